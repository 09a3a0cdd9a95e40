// The player: five looks with every pose of the sheet, the rope and hook sheet, sparks and dust.
#include "assetgen.h"
#include "canvas.h"
#include "palette.h"
#include "sprite.h"
#include "ui_common.h"

#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

// One costume of the player (config slot 122 picks it).
struct Look {
    uint8_t skin, hair, hat, hat2, shirt, pants, boots, scarf;
    int headgear; // 0 cap, 1 hood, 2 pointed hat, 3 headband, 4 ears
};

const Look kLooks[5] = {
    {col(R_SKIN, 11), col(R_WOOD, 6), col(R_RED, 9), col(R_RED, 12), col(R_RED, 8), col(R_BLUE, 6),
     col(R_WOOD, 5), col(R_GOLD, 11), 0},
    {col(R_SKIN, 11), col(R_GOLD, 10), col(R_GREEN, 8), col(R_GREEN, 11), col(R_GREEN, 7),
     col(R_WOOD, 7), col(R_WOOD, 4), col(R_RED, 9), 1},
    {col(R_SKIN, 10), col(R_STONE, 12), col(R_VIOLET, 7), col(R_GOLD, 12), col(R_VIOLET, 8),
     col(R_STONE, 5), col(R_VIOLET, 4), col(R_CYAN, 10), 2},
    {col(R_SKIN, 9), col(R_STONE, 3), col(R_STONE, 5), col(R_RED, 9), col(R_STONE, 6),
     col(R_STONE, 4), col(R_STONE, 3), col(R_RED, 10), 3},
    {col(R_SKIN, 12), col(R_ORANGE, 10), col(R_ORANGE, 10), col(R_PINK, 12), col(R_SKY, 10),
     col(R_SKY, 5), col(R_PINK, 7), col(R_PINK, 10), 4},
};

enum Eyes { EYES_OPEN, EYES_BLINK, EYES_X, EYES_HAPPY, EYES_WIDE };

// Joint angles in degrees: 0 points straight down, positive swings forward (the facing side).
struct Pose {
    float bob = 0;             // whole body down (pixels)
    float lean = 0;            // neck forward of the hip (pixels)
    float thigh[2] = {0, 0};   // back leg, front leg
    float knee[2] = {0, 0};    // shin bend backward from the thigh
    float arm[2] = {10, -10};  // back arm, front arm
    float elbow[2] = {20, 20}; // forearm bend forward from the upper arm
    int eyes = EYES_OPEN;
    int mouth = 0;        // 0 none, 1 open, 2 smile
    float rot = 0;        // whole body, degrees (positive tips backward)
    float dx = 0, dy = 0; // whole body shift
    float scarf = 0;      // scarf flutter phase (radians)
    float scarf_lift = 0; // 0 hangs behind, 1 streams upward (falling)
    float squash = 0;     // crouch depth for landing (pixels)
};

enum Part { P_BACK = 1, P_LEG, P_BODY, P_LEG2, P_SCARF, P_HEAD, P_HAIR, P_HAT, P_ARM, P_HAND };

void limb(Sprite& s, float x, float y, float a1, float bend, float l1, float l2, float r, uint8_t v,
          int part, float* ex, float* ey) {
    float t1 = a1 * kPi / 180.0f;
    float kx = x + std::sin(t1) * l1, ky = y + std::cos(t1) * l1;
    float t2 = (a1 + bend) * kPi / 180.0f;
    float fx = kx + std::sin(t2) * l2, fy = ky + std::cos(t2) * l2;
    sp_capsule(s, x, y, kx, ky, r, v, part);
    sp_capsule(s, kx, ky, fx, fy, r, v, part);
    *ex = fx;
    *ey = fy;
}

void draw_leg(Sprite& s, const Look& lk, const Pose& p, int i, float hip_y, int part) {
    float hx = 16 + (i ? 1.0f : -1.0f);
    float fx, fy;
    // Legs bend backward at the knee: the shin swings behind the thigh.
    limb(s, hx, hip_y, p.thigh[i], -p.knee[i], 4.2f, 4.2f, 1.6f, lk.pants, part, &fx, &fy);
    float a = (p.thigh[i] - p.knee[i]) * kPi / 180.0f;
    // Boot: a short foot pointing forward, perpendicular to the shin.
    float bx = fx + std::cos(a) * 1.6f, by = fy - std::sin(a) * 1.6f;
    sp_capsule(s, fx - std::cos(a) * 0.2f, fy, bx, by, 1.7f, lk.boots, part);
}

void draw_arm(Sprite& s, const Look& lk, const Pose& p, int i, float sh_x, float sh_y, int part) {
    float hx, hy;
    limb(s, sh_x, sh_y, p.arm[i], p.elbow[i], 3.4f, 3.2f, 1.25f, lk.shirt, part, &hx, &hy);
    sp_circle(s, hx, hy, 1.5f, lk.skin, P_HAND);
}

void draw_head(Sprite& s, const Look& lk, const Pose& p, float hx, float hy) {
    // Hair behind the head, the face, then the headgear.
    sp_circle(s, hx - 0.6f, hy - 0.3f, 5.9f, lk.hair, P_HAIR);
    sp_circle(s, hx + 0.4f, hy + 0.4f, 5.3f, lk.skin, P_HEAD);
    // Fringe over the forehead, back of the head in hair colour.
    float fringe[] = {hx - 5.8f, hy - 1.0f, hx - 4.0f, hy - 5.2f, hx + 2.0f, hy - 6.0f,
                      hx + 5.6f, hy - 2.6f, hx + 4.6f, hy - 1.6f, hx + 1.0f, hy - 2.6f,
                      hx - 2.0f, hy - 1.2f, hx - 3.2f, hy + 2.8f, hx - 5.6f, hy + 2.4f};
    sp_poly(s, fringe, 9, lk.hair, P_HAIR);
    switch (lk.headgear) {
    case 0: { // cap with a forward brim
        float cap[] = {hx - 5.6f, hy - 2.0f, hx - 4.6f, hy - 5.4f, hx - 1.0f, hy - 7.0f,
                       hx + 3.0f, hy - 6.6f, hx + 5.2f, hy - 4.0f, hx + 5.4f, hy - 2.4f};
        sp_poly(s, cap, 6, lk.hat, P_HAT);
        sp_capsule(s, hx + 2.0f, hy - 2.6f, hx + 7.6f, hy - 2.2f, 0.9f, lk.hat2, P_HAT);
        sp_dot(s, hx - 0.6f, hy - 5.6f, col(R_GOLD, 13));
        break;
    }
    case 1: { // hood, with its point falling behind
        float hood[] = {hx - 6.6f, hy + 3.6f, hx - 6.8f, hy - 2.0f, hx - 3.4f, hy - 6.6f, hx + 2.0f,
                        hy - 7.2f, hx + 5.8f, hy - 4.2f, hx + 6.4f, hy - 0.8f, hx + 3.4f, hy - 3.0f,
                        hx - 2.0f, hy - 2.4f, hx - 4.4f, hy + 1.0f, hx - 4.6f, hy + 4.4f};
        sp_poly(s, hood, 10, lk.hat, P_HAT);
        float tip[] = {hx - 4.0f, hy - 5.0f, hx - 9.4f, hy - 3.0f, hx - 6.0f, hy - 1.0f};
        sp_poly(s, tip, 3, lk.hat, P_HAT);
        break;
    }
    case 2: { // pointed hat with a wide brim and a star
        float cone[] = {hx - 4.4f,  hy - 3.6f, hx - 2.0f,  hy - 9.6f, hx - 5.0f,
                        hy - 12.6f, hx + 0.6f, hy - 10.0f, hx + 4.6f, hy - 3.6f};
        sp_poly(s, cone, 5, lk.hat, P_HAT);
        sp_capsule(s, hx - 7.0f, hy - 3.2f, hx + 7.2f, hy - 3.2f, 1.1f, lk.hat, P_HAT);
        sp_dot(s, hx + 0.2f, hy - 6.4f, lk.hat2);
        sp_dot(s, hx - 0.8f, hy - 6.4f, lk.hat2);
        sp_dot(s, hx - 0.3f, hy - 7.4f, lk.hat2);
        sp_dot(s, hx - 0.3f, hy - 5.4f, lk.hat2);
        break;
    }
    case 3: { // dark hair with a red headband and trailing tails
        sp_capsule(s, hx - 5.4f, hy - 2.4f, hx + 5.6f, hy - 2.4f, 1.0f, lk.hat2, P_HAT);
        float wave = std::sin(p.scarf) * 1.5f;
        sp_capsule(s, hx - 5.6f, hy - 2.2f, hx - 9.0f, hy - 1.0f + wave, 0.8f, lk.hat2, P_HAT);
        sp_capsule(s, hx - 5.6f, hy - 1.8f, hx - 8.4f, hy + 1.6f - wave, 0.8f, lk.hat2, P_HAT);
        break;
    }
    default: { // two pointed ears on the hair
        float e1[] = {hx - 5.0f, hy - 3.0f, hx - 4.6f, hy - 9.6f, hx - 1.2f, hy - 5.4f};
        float e2[] = {hx + 0.6f, hy - 5.6f, hx + 3.6f, hy - 9.8f, hx + 4.6f, hy - 3.6f};
        sp_poly(s, e1, 3, lk.hat, P_HAT);
        sp_poly(s, e2, 3, lk.hat, P_HAT);
        sp_dot(s, hx - 3.9f, hy - 5.6f, lk.hat2);
        sp_dot(s, hx + 3.3f, hy - 6.0f, lk.hat2);
        break;
    }
    }
    // Face: eyes on the facing side.
    const uint8_t ink = OUTLINE;
    float ex1 = hx + 1.6f, ex2 = hx + 4.0f, ey = hy + 0.2f;
    switch (p.eyes) {
    case EYES_OPEN:
    case EYES_WIDE:
        sp_dot(s, ex1, ey, ink);
        sp_dot(s, ex1, ey + 1, ink);
        sp_dot(s, ex2, ey, ink);
        sp_dot(s, ex2, ey + 1, ink);
        if (p.eyes == EYES_WIDE) {
            sp_dot(s, ex1, ey - 1, ink);
            sp_dot(s, ex2, ey - 1, ink);
        }
        break;
    case EYES_BLINK:
        sp_dot(s, ex1, ey + 1, ink);
        sp_dot(s, ex1 + 0.9f, ey + 1, ink);
        sp_dot(s, ex2, ey + 1, ink);
        break;
    case EYES_X:
        sp_dot(s, ex1 - 0.5f, ey - 0.5f, ink);
        sp_dot(s, ex1 + 0.5f, ey + 0.5f, ink);
        sp_dot(s, ex1 + 0.5f, ey - 0.5f, ink);
        sp_dot(s, ex1 - 0.5f, ey + 0.5f, ink);
        sp_dot(s, ex2, ey - 0.5f, ink);
        sp_dot(s, ex2, ey + 0.5f, ink);
        break;
    default: // happy arcs
        sp_dot(s, ex1 - 0.5f, ey + 0.6f, ink);
        sp_dot(s, ex1 + 0.5f, ey - 0.4f, ink);
        sp_dot(s, ex2 - 0.5f, ey - 0.4f, ink);
        sp_dot(s, ex2 + 0.5f, ey + 0.6f, ink);
        break;
    }
    sp_dot(s, hx + 3.0f, hy + 2.6f, col(R_PINK, 11)); // cheek
    if (p.mouth == 1) {
        sp_dot(s, hx + 3.2f, hy + 3.6f, col(R_RED, 4));
        sp_dot(s, hx + 3.2f, hy + 4.4f, col(R_RED, 4));
    } else if (p.mouth == 2) {
        sp_dot(s, hx + 2.6f, hy + 3.6f, col(R_RED, 5));
        sp_dot(s, hx + 3.6f, hy + 3.6f, col(R_RED, 5));
    }
}

void draw_scarf(Sprite& s, const Look& lk, const Pose& p, float nx, float ny) {
    // The scarf's loose end trails behind the neck and ripples; when falling it streams upward.
    float len = 6.0f;
    float base = 80.0f + 70.0f * p.scarf_lift; // degrees from straight down, toward the back
    float px = nx - 1, py = ny;
    for (int k = 0; k < 3; k++) {
        float a = (base + std::sin(p.scarf + k * 1.3f) * 18.0f) * kPi / 180.0f;
        float qx = px - std::sin(a) * len / 3, qy = py + std::cos(a) * len / 3;
        sp_capsule(s, px, py, qx, qy, 1.2f - k * 0.2f, lk.scarf, P_SCARF);
        px = qx;
        py = qy;
    }
    sp_capsule(s, nx - 2.2f, ny, nx + 2.2f, ny, 1.3f, lk.scarf, P_SCARF);
}

void draw_player(Canvas& sheet, int cx, int cy, const Look& lk, const Pose& p, bool left) {
    Sprite s = sprite_new(32, 32);
    s.pivot_x = 16;
    s.pivot_y = 22;
    s.rot = p.rot;
    s.tx = p.dx;
    s.ty = p.dy;
    s.mirror = left;
    float hip_y = 22.6f + p.bob + p.squash;
    float neck_x = 16 + p.lean, neck_y = 16.4f + p.bob + p.squash * 1.2f;
    float head_x = 16 + p.lean * 1.3f, head_y = 10.2f + p.bob + p.squash * 1.3f;
    // Legs: squash bends the knees so the feet stay on the ground.
    Pose q = p;
    draw_arm(s, lk, q, 0, neck_x - 1.2f, neck_y + 1.0f, P_BACK);
    draw_leg(s, lk, q, 0, hip_y, P_LEG);
    sp_capsule(s, 16, hip_y - 0.6f, neck_x, neck_y + 0.8f, 3.8f, lk.shirt, P_BODY);
    sp_capsule(s, 15.0f, hip_y - 0.2f, 17.4f, hip_y - 0.2f, 1.0f, lk.pants, P_BODY);
    draw_leg(s, lk, q, 1, hip_y, P_LEG2);
    draw_scarf(s, lk, p, neck_x, neck_y);
    // A raised front arm goes behind the head so that the face stays readable.
    bool raised = std::fabs(p.arm[1]) > 110;
    if (raised) draw_arm(s, lk, q, 1, neck_x + 0.8f, neck_y + 1.2f, P_ARM);
    draw_head(s, lk, p, head_x, head_y);
    if (!raised) draw_arm(s, lk, q, 1, neck_x + 0.8f, neck_y + 1.2f, P_ARM);
    sp_finish(s, sheet, cx, cy);
}

// Standing: breathing, a blink on frame 6, the scarf stirring.
Pose pose_stand(int f) {
    Pose p;
    p.bob = (f == 3 || f == 4 || f == 5) ? 1.0f : 0.0f;
    p.arm[0] = 8;
    p.arm[1] = -6;
    p.elbow[0] = 12;
    p.elbow[1] = 16;
    p.thigh[0] = -6;
    p.thigh[1] = 6;
    p.knee[0] = 2;
    p.knee[1] = 6;
    p.eyes = f == 6 ? EYES_BLINK : EYES_OPEN;
    p.scarf = f * kPi / 4;
    return p;
}

// Walking: a full stride over eight frames, arms swinging against the legs.
Pose pose_walk(int f) {
    Pose p;
    float ph = f * 2 * kPi / 8;
    float sw = std::sin(ph);
    p.thigh[1] = 32 * sw;
    p.thigh[0] = -32 * sw;
    p.knee[1] = sw < 0 ? 40 * -sw : 8;
    p.knee[0] = sw > 0 ? 40 * sw : 8;
    p.arm[1] = -36 * sw;
    p.arm[0] = 36 * sw;
    p.elbow[0] = p.elbow[1] = 35;
    p.bob = std::fabs(std::cos(ph)) > 0.7f ? 0.0f : -1.0f;
    p.lean = 1.0f;
    p.scarf = ph * 2;
    p.mouth = 0;
    return p;
}

// Rising: front knee tucked, front arm reaching up, back arm swept down.
Pose pose_rise(int f) {
    Pose p;
    float w = std::sin(f * 2 * kPi / 8);
    p.thigh[1] = 70 + 6 * w;
    p.knee[1] = 95;
    p.thigh[0] = -18 - 4 * w;
    p.knee[0] = 24;
    p.arm[1] = 160 + 8 * w;
    p.elbow[1] = 10;
    p.arm[0] = -40;
    p.elbow[0] = 20;
    p.lean = 0.8f;
    p.mouth = 2;
    p.scarf = f * kPi / 2;
    p.scarf_lift = 0.2f;
    return p;
}

// Falling or hanging: both arms up holding the line, legs dangling and kicking a little.
Pose pose_fall(int f) {
    Pose p;
    float w = std::sin(f * 2 * kPi / 8);
    p.arm[1] = 140 + 6 * w;
    p.arm[0] = -140 + 6 * w;
    p.elbow[0] = p.elbow[1] = 8;
    p.thigh[1] = 14 + 10 * w;
    p.thigh[0] = -8 - 10 * w;
    p.knee[1] = 14;
    p.knee[0] = 20;
    p.eyes = EYES_WIDE;
    p.mouth = 1;
    p.scarf = f * kPi / 2;
    p.scarf_lift = 1.0f;
    return p;
}

// Landing: knees bent deep, arms out for balance.
Pose pose_land() {
    Pose p;
    p.squash = 3.0f;
    p.thigh[1] = 50;
    p.knee[1] = 90;
    p.thigh[0] = -30;
    p.knee[0] = 10;
    p.arm[1] = 70;
    p.arm[0] = -60;
    p.elbow[0] = p.elbow[1] = 20;
    p.lean = 1.5f;
    p.eyes = EYES_BLINK;
    return p;
}

// Hit: a jolt with X eyes, then a tumble backward that ends flat on the back.
Pose pose_dead(int f) {
    Pose p;
    p.eyes = EYES_X;
    p.mouth = 1;
    p.arm[1] = 130;
    p.arm[0] = -130;
    p.elbow[0] = p.elbow[1] = 30;
    p.thigh[1] = 30;
    p.thigh[0] = -30;
    p.knee[0] = p.knee[1] = 20;
    p.scarf_lift = 0.8f;
    p.scarf = f * 1.1f;
    const float rot[8] = {0, -10, -35, -60, -80, -90, -90, -90};
    const float lift[8] = {-2, -4, -4, -3, -1, 0, 0, 0};
    p.rot = rot[f];
    p.dy = lift[f];
    if (f >= 5) {
        // Lying on the back: limbs splayed, the body low in the cell.
        p.arm[1] = 120;
        p.arm[0] = 150;
        p.thigh[1] = 20;
        p.thigh[0] = -10;
        p.dy = 6.0f;
        p.dx = 1.0f;
    }
    return p;
}

// Cleared: a crouch, a hop with both arms up, and a held victory pose.
Pose pose_clear(int f) {
    Pose p;
    p.eyes = EYES_HAPPY;
    p.mouth = 2;
    p.scarf = f * kPi / 3;
    if (f == 0 || f == 1) {
        p.squash = f == 0 ? 1.0f : 2.5f;
        p.thigh[1] = 40;
        p.knee[1] = 70;
        p.thigh[0] = -20;
        p.knee[0] = 20;
        p.arm[0] = p.arm[1] = 30;
    } else if (f <= 5) {
        p.dy = -float(f == 2 ? 3 : f == 3 ? 5 : f == 4 ? 4 : 2);
        p.arm[1] = 140;
        p.arm[0] = -140;
        p.elbow[0] = p.elbow[1] = 0;
        p.thigh[1] = 30;
        p.knee[1] = 60;
        p.thigh[0] = -10;
        p.knee[0] = 30;
        p.scarf_lift = 0.7f;
    } else if (f == 6) {
        p.squash = 1.5f;
        p.arm[1] = 150;
        p.arm[0] = -150;
        p.thigh[1] = 20;
        p.knee[1] = 30;
    } else {
        p.arm[1] = 165; // one fist up, the other on the hip
        p.elbow[1] = -10;
        p.arm[0] = -30;
        p.elbow[0] = 80;
        p.thigh[1] = 8;
        p.thigh[0] = -12;
    }
    return p;
}

void gen_player_look(int look) {
    const Look& lk = kLooks[look];
    Canvas sheet = canvas_new(640, 32 * 18);
    for (int dir = 0; dir < 2; dir++) {
        bool left = dir == 1;
        for (int f = 0; f < 8; f++) {
            draw_player(sheet, 32 * f, 32 * (dir + 0), lk, pose_stand(f), left);
            draw_player(sheet, 32 * f, 32 * (dir + 2), lk, pose_walk(f), left);
            draw_player(sheet, 32 * f, 32 * (dir + 4), lk, pose_rise(f), left);
            draw_player(sheet, 32 * f, 32 * (dir + 14), lk, pose_fall(f), left);
            draw_player(sheet, 32 * (f + 10), 32 * (dir + 0), lk, pose_dead(f), left);
            draw_player(sheet, 32 * f, 32 * (dir + 16), lk, pose_clear(f), left);
        }
        draw_player(sheet, 32 * 8, 32 * (dir + 14), lk, pose_land(), left);
    }
    save_bmp(sheet, "image/player/ri" + std::to_string(look) + ".bmp");
}

// ---- rope and hook ------------------------------------------------------------------------

// Draws one link segment through the cell centre along angle a (degrees clockwise from up).
void draw_link(Canvas& c, int ox, int oy, float a, int style) {
    float t = a * kPi / 180.0f;
    float ux = std::sin(t), uy = -std::cos(t);
    float cx = ox + 16.0f, cy = oy + 16.0f;
    const float half = 12.0f;
    float x0 = cx - ux * half, y0 = cy - uy * half, x1 = cx + ux * half, y1 = cy + uy * half;
    Canvas tmp = canvas_new(32, 32);
    float lx0 = x0 - ox, ly0 = y0 - oy, lx1 = x1 - ox, ly1 = y1 - oy;
    float lcx = 16, lcy = 16;
    auto along = [&](float s, float* px, float* py) {
        *px = lcx + ux * s;
        *py = lcy + uy * s;
    };
    switch (style) {
    case 0: // braided rope
        thick_line(tmp, lx0, ly0, lx1, ly1, 1.6f, col(R_WOOD, 9));
        for (float s2 = -half; s2 <= half; s2 += 3) {
            float px, py;
            along(s2, &px, &py);
            pset(tmp, int(px - uy), int(py + ux), col(R_WOOD, 5));
        }
        break;
    case 1: // steel chain
        for (float s2 = -half + 2; s2 <= half - 1; s2 += 6) {
            float px, py;
            along(s2, &px, &py);
            thick_line(tmp, px - ux * 2, py - uy * 2, px + ux * 2, py + uy * 2, 1.8f,
                       col(R_STONE, 11));
            thick_line(tmp, px - ux * 1, py - uy * 1, px + ux * 1, py + uy * 1, 0.6f, KEY);
        }
        break;
    case 2: // red ribbon
        thick_line(tmp, lx0, ly0, lx1, ly1, 1.4f, col(R_RED, 9));
        thick_line(tmp, lx0, ly0, lx1, ly1, 0.5f, col(R_RED, 12));
        break;
    case 3: // beads
        for (float s2 = -half; s2 <= half; s2 += 4) {
            float px, py;
            along(s2, &px, &py);
            int k = int((s2 + half) / 4) % 3;
            fill_circle(tmp, px, py, 1.7f,
                        k == 0   ? col(R_PINK, 11)
                        : k == 1 ? col(R_SKY, 11)
                                 : col(R_GOLD, 12));
        }
        break;
    case 4: // vine with leaves
        thick_line(tmp, lx0, ly0, lx1, ly1, 1.1f, col(R_GREEN, 7));
        for (float s2 = -half + 3; s2 <= half; s2 += 8) {
            float px, py;
            along(s2, &px, &py);
            fill_ellipse(tmp, px - uy * 2.2f, py + ux * 2.2f, 1.6f, 1.6f, col(R_LIME, 10));
        }
        break;
    case 5: // energy beam
        thick_line(tmp, lx0, ly0, lx1, ly1, 1.8f, col(R_CYAN, 9));
        thick_line(tmp, lx0, ly0, lx1, ly1, 0.7f, col(R_CYAN, 15));
        break;
    case 6: // gold chain
        for (float s2 = -half + 2; s2 <= half - 1; s2 += 5) {
            float px, py;
            along(s2, &px, &py);
            fill_circle(tmp, px, py, 2.0f, col(R_GOLD, 11));
            fill_circle(tmp, px, py, 0.8f, KEY);
        }
        break;
    case 7: // candy stripes
        for (float s2 = -half; s2 < half; s2 += 1) {
            float px, py, qx, qy;
            along(s2, &px, &py);
            along(s2 + 1, &qx, &qy);
            int k = int(std::floor((s2 + half) / 3)) % 2;
            thick_line(tmp, px, py, qx, qy, 1.7f, k ? col(R_RED, 9) : WHITE);
        }
        break;
    default: // star dots
        for (float s2 = -half + 2; s2 <= half; s2 += 6) {
            float px, py;
            along(s2, &px, &py);
            int x = int(px), y = int(py);
            uint8_t v = col(R_GOLD, 13);
            pset(tmp, x, y, WHITE);
            pset(tmp, x - 1, y, v);
            pset(tmp, x + 1, y, v);
            pset(tmp, x, y - 1, v);
            pset(tmp, x, y + 1, v);
        }
        break;
    }
    outline_region(tmp, 0, 0, 32, 32, OUTLINE);
    blit(c, tmp, ox, oy);
}

// A three-pronged grappling hook pointing along angle a; open prongs while it flies.
void draw_hook(Canvas& c, int ox, int oy, float a, bool flying) {
    float t = a * kPi / 180.0f;
    float ux = std::sin(t), uy = -std::cos(t);
    float vx = -uy, vy = ux; // sideways
    Canvas tmp = canvas_new(32, 32);
    const float cx = 16, cy = 16;
    uint8_t metal = col(R_STONE, 11), dark = col(R_STONE, 6), bright = col(R_STONE, 14);
    // Shank from behind the tip to the crown.
    thick_line(tmp, cx - ux * 6, cy - uy * 6, cx + ux * 3, cy + uy * 3, 1.3f, metal);
    fill_circle(tmp, cx - ux * 6.5f, cy - uy * 6.5f, 1.8f, dark); // eye of the hook
    float spread = flying ? 5.5f : 4.0f;
    for (int side = -1; side <= 1; side += 2) {
        float bx = cx + ux * 3, by = cy + uy * 3;
        float mx = bx + ux * 2 + vx * side * spread, my = by + uy * 2 + vy * side * spread;
        float tx = mx - ux * 3 + vx * side * 1.0f, ty = my - uy * 3 + vy * side * 1.0f;
        thick_line(tmp, bx, by, mx, my, 1.1f, metal);
        thick_line(tmp, mx, my, tx, ty, 0.8f, bright);
    }
    thick_line(tmp, cx + ux * 3, cy + uy * 3, cx + ux * 7, cy + uy * 7, 1.0f, bright);
    pset(tmp, int(cx + ux * 7.5f), int(cy + uy * 7.5f), WHITE);
    if (flying) {
        // Speed streaks behind the hook.
        for (int k = 0; k < 3; k++) {
            float sx = cx - ux * (9 + k * 2) + vx * (k - 1) * 3,
                  sy = cy - uy * (9 + k * 2) + vy * (k - 1) * 3;
            thick_line(tmp, sx, sy, sx - ux * 3, sy - uy * 3, 0.5f, col(R_CYAN, 13));
        }
    }
    outline_region(tmp, 0, 0, 32, 32, OUTLINE);
    blit(c, tmp, ox, oy);
}

void gen_rope_sheet() {
    Canvas sheet = canvas_new(512, 32 * 12);
    for (int i = 0; i < 16; i++) {
        float a = i * 22.5f;
        draw_hook(sheet, 32 * i, 32, a, false);
        draw_hook(sheet, 32 * i, 64, a, true);
        for (int style = 0; style < 9; style++) draw_link(sheet, 32 * i, 96 + 32 * style, a, style);
    }
    save_bmp(sheet, "image/player/atk2.bmp");
}

// Sparks: 4 x 4 frames at y 32, from a white flash to a dying ember. Dust: 32 x 32 at y 48.
void gen_effect_sheet() {
    Canvas c = canvas_new(128, 80);
    const uint8_t spark[10][3] = {{WHITE, col(R_GOLD, 15), col(R_GOLD, 13)},
                                  {WHITE, col(R_GOLD, 14), col(R_GOLD, 12)},
                                  {col(R_GOLD, 15), col(R_GOLD, 13), col(R_ORANGE, 12)},
                                  {col(R_GOLD, 14), col(R_GOLD, 12), col(R_ORANGE, 11)},
                                  {col(R_GOLD, 13), col(R_ORANGE, 12), col(R_ORANGE, 10)},
                                  {col(R_GOLD, 12), col(R_ORANGE, 11), col(R_ORANGE, 9)},
                                  {col(R_ORANGE, 12), col(R_ORANGE, 10), 0},
                                  {col(R_ORANGE, 11), col(R_RED, 9), 0},
                                  {col(R_ORANGE, 9), 0, 0},
                                  {col(R_RED, 8), 0, 0}};
    for (int f = 0; f < 10; f++) {
        int x = 4 * f, y = 32;
        // A plus-shaped sparkle that shrinks: centre, arms, corners.
        if (spark[f][2]) {
            pset(c, x, y, spark[f][2]);
            pset(c, x + 3, y, spark[f][2]);
            pset(c, x, y + 3, spark[f][2]);
            pset(c, x + 3, y + 3, spark[f][2]);
        }
        if (spark[f][1]) {
            pset(c, x + 1, y, spark[f][1]);
            pset(c, x + 2, y + 3, spark[f][1]);
            pset(c, x, y + 2, spark[f][1]);
            pset(c, x + 3, y + 1, spark[f][1]);
        }
        fill_rect(c, x + 1, y + 1, 2, 2, spark[f][0]);
        if (f >= 6) {
            fill_rect(c, x + 1, y + 1, 2, 2, 0);
            pset(c, x + 1, y + 1, spark[f][0]);
            if (spark[f][1]) pset(c, x + 2, y + 2, spark[f][1]);
        }
    }
    for (int f = 0; f < 4; f++) {
        int ox = 32 * f, oy = 48;
        float spread = 5 + f * 3.5f;
        float r = 3.6f + f * 0.9f - (f == 3 ? 1.5f : 0);
        int lo = 8 - f, hi = 14 - f;
        Canvas tmp = canvas_new(32, 32);
        // Puffs roll out from under the feet to both sides and thin out.
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 2; k++) {
                float px = 16 + side * (spread - k * 3.5f), py = 28 - k * 2.5f - f * 0.8f;
                float rr = r - k * 0.8f;
                if (rr > 0.8f) shade_ball(tmp, px, py, rr, R_SAND, lo, hi);
            }
        }
        if (f < 2) shade_ball(tmp, 16, 29, 3.0f - f, R_SAND, lo, hi);
        if (f == 3) {
            // The last frame breaks up into a few specks.
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    if (pget(tmp, x, y) && dither(x, y, 0.5f)) pset(tmp, x, y, 0);
        } else {
            outline_region(tmp, 0, 0, 32, 32, col(R_SAND, 3));
        }
        blit(c, tmp, ox, oy);
    }
    save_bmp(c, "image/player/atkf.bmp");
}

// Sheets the action scene loads but never draws: small, valid, in the game's style.
void gen_player_spares() {
    Canvas mgc = canvas_new(32, 32);
    shade_ball(mgc, 16, 16, 9, R_VIOLET, 5, 14);
    outline_region(mgc, 0, 0, 32, 32, OUTLINE);
    save_bmp(mgc, "image/player/mgc1.bmp");

    Canvas atk = canvas_new(32, 32);
    thick_line(atk, 6, 26, 26, 6, 2.0f, col(R_STONE, 11));
    outline_region(atk, 0, 0, 32, 32, OUTLINE);
    save_bmp(atk, "image/player/atk1.bmp");

    Canvas font = canvas_new(100, 8);
    for (int d = 0; d < 10; d++) fill_rect(font, 10 * d + 2, 1, 5, 6, col(R_GOLD, 12));
    save_bmp(font, "image/player/font_d.bmp");

    Canvas hp = canvas_new(16, 16);
    shade_ball(hp, 8, 8, 6, R_RED, 6, 14);
    outline_region(hp, 0, 0, 16, 16, OUTLINE);
    save_bmp(hp, "image/player/hp.bmp");

    for (int k = 0; k < 2; k++) {
        Canvas arm = canvas_new(32, 32);
        thick_line(arm, 10, 16, 22, 16, 1.4f, kLooks[0].shirt);
        fill_circle(arm, 23, 16, 1.8f, kLooks[0].skin);
        if (k) flip_h_region(arm, 0, 0, 32, 32);
        outline_region(arm, 0, 0, 32, 32, OUTLINE);
        save_bmp(arm, k ? "image/player/arm2.bmp" : "image/player/arm.bmp");
    }
}

} // namespace

// The cursor icon of a look (image/title/scl.bmp): the player's head and shoulders, facing right.
void draw_look_icon(Canvas& c, int x, int y, int look) {
    Pose p = pose_stand(0);
    p.mouth = 2;
    draw_player(c, x, y, kLooks[look], p, false);
}

// A full-size pose for pictures outside play (title, gallery, ending).
void draw_player_pose(Canvas& c, int x, int y, int look, int pose, int frame, bool left) {
    Pose p;
    switch (pose) {
    case 0:
        p = pose_stand(frame);
        break;
    case 1:
        p = pose_walk(frame);
        break;
    case 2:
        p = pose_rise(frame);
        break;
    case 3:
        p = pose_fall(frame);
        break;
    case 4:
        p = pose_clear(frame);
        break;
    default:
        p = pose_dead(frame);
        break;
    }
    draw_player(c, x, y, kLooks[look], p, left);
}

void gen_player_sheets() {
    for (int look = 0; look < 5; look++) gen_player_look(look);
    gen_rope_sheet();
    gen_effect_sheet();
    gen_player_spares();
}
