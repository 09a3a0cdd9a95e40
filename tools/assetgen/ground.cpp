// The chapters' ground: five solid styles per stage set, one hook tile for each role a cell
// plays in the ground (fill, top and its ends, underside, bar, lone ring, side faces).
#include "palette.h"
#include "stagec.h"
#include "tiles.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

enum Material { M_EARTH, M_LOGS, M_STONE, M_PLATE, M_BRICK, M_CLOUD, M_CRYSTAL };
enum Cap { C_NONE, C_GRASS, C_MOSS, C_SNOW, C_TREAD, C_SLAB, C_FLUFF };

// One chapter's ground. The middle shade keeps every face light enough to stand out from the
// darkest backdrop of its chapter while the ink frame carries it on the light ones.
struct GroundStyle {
    Material mat;
    int ramp, base;
    Cap cap;
    int cap_ramp;
    int ring_ramp; // the ring set into a lone tile: the hook point
};

// Slots 0..4 of each set, in the order of its chapters (stage_looks.cpp).
const GroundStyle kStyles[3][SOLID_STYLES] = {
    // 0 demonstration: autumn earth; the other slots as the normal set's.
    {{M_EARTH, R_WOOD, 8, C_GRASS, R_ORANGE, R_STONE},
     {M_LOGS, R_WOOD, 10, C_MOSS, R_LIME, R_STONE},
     {M_STONE, R_STONE, 10, C_SNOW, R_SKY, R_STONE},
     {M_PLATE, R_SKY, 8, C_TREAD, R_SKY, R_GOLD},
     {M_STONE, R_SAND, 10, C_SLAB, R_SAND, R_GOLD}},
    // 1 normal: meadow earth, forest woodpile, frost stone, quarry steel, summit granite.
    {{M_EARTH, R_WOOD, 8, C_GRASS, R_GREEN, R_STONE},
     {M_LOGS, R_WOOD, 10, C_MOSS, R_LIME, R_STONE},
     {M_STONE, R_STONE, 10, C_SNOW, R_SKY, R_STONE},
     {M_PLATE, R_SKY, 8, C_TREAD, R_SKY, R_GOLD},
     {M_STONE, R_SAND, 10, C_SLAB, R_SAND, R_GOLD}},
    // 2 hidden: sea basalt, dream cloud stone, spire crystal, aqueduct terracotta, gorge slate.
    {{M_STONE, R_BLUE, 9, C_GRASS, R_TEAL, R_SKY},
     {M_CLOUD, R_PINK, 9, C_FLUFF, R_PINK, R_GOLD},
     {M_CRYSTAL, R_CYAN, 8, C_SNOW, R_CYAN, R_STONE},
     {M_BRICK, R_ORANGE, 8, C_SLAB, R_SAND, R_STONE},
     {M_STONE, R_STONE, 9, C_GRASS, R_LIME, R_WOOD}},
};

bool top_role(int role) {
    return role == ROLE_TOP || role == ROLE_TOP_LEFT || role == ROLE_TOP_RIGHT ||
           role == ROLE_BLOCK || role == ROLE_RING;
}

// The faces a role shows to the air.
int faces_of(int role) {
    switch (role) {
    case ROLE_TOP:
        return E_TOP;
    case ROLE_TOP_LEFT:
        return E_TOP | E_LEFT;
    case ROLE_TOP_RIGHT:
        return E_TOP | E_RIGHT;
    case ROLE_UNDER:
        return E_BOTTOM;
    case ROLE_BLOCK:
    case ROLE_RING:
        return E_TOP | E_LEFT | E_RIGHT | E_BOTTOM;
    case ROLE_FACE_LEFT:
        return E_LEFT;
    case ROLE_FACE_RIGHT:
        return E_RIGHT;
    default:
        return 0;
    }
}

// A woodpile: four log ends, each with its growth rings round the heart and its bark, dark
// gaps between them.
void log_end(Canvas& c, int ox, int oy, float cx, float cy, float r, int ramp, int base) {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            if (d > r) continue;
            int s = base + 1 - (int(d * 4.0f / r * 2.0f) % 3 == 0 ? 2 : 0) - int(2 * d / r);
            if (d > r - 1.6f) s = base - 3; // the bark
            if (x + y < cx + cy - r * 0.6f && d > r - 1.6f) s = base - 1;
            pset(c, ox + x, oy + y, col(ramp, s));
        }
}

void logs_fill(Canvas& c, int ox, int oy, int ramp, int base, bool one) {
    fill_rect(c, ox, oy, 32, 32, col(ramp, base - 4));
    if (one) {
        log_end(c, ox, oy, 15.5f, 15.5f, 15.5f, ramp, base);
        return;
    }
    for (int k = 0; k < 4; k++)
        log_end(c, ox, oy, 7.5f + 16 * (k % 2), 7.5f + 16 * (k / 2), 7.8f, ramp, base);
}

// A dressed stone block: speckles and a lighter rim inside the frame.
void stone_fill(Canvas& c, int ox, int oy, int ramp, int base, int seed) {
    fill_rect(c, ox, oy, 32, 32, col(ramp, base));
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            uint32_t r = hash3(x, y, seed) % 17;
            if (r == 0) pset(c, ox + x, oy + y, col(ramp, base - 2));
            if (r == 1) pset(c, ox + x, oy + y, col(ramp, base + 1));
        }
    hline(c, ox + 2, ox + 29, oy + 2, col(ramp, base + 1));
    vline(c, ox + 2, oy + 2, oy + 29, col(ramp, base + 1));
    hline(c, ox + 2, ox + 29, oy + 29, col(ramp, base - 2));
    vline(c, ox + 29, oy + 2, oy + 29, col(ramp, base - 2));
}

// Steel plate: a rivet row along each long side.
void plate_fill(Canvas& c, int ox, int oy, int ramp, int base, int style) {
    fill_rect(c, ox, oy, 32, 32, col(ramp, base));
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if ((x + 3 * y) % 23 == 0) pset(c, ox + x, oy + y, col(ramp, base + 1));
    if (style == 1) { // girder: a lattice of braces
        fill_rect(c, ox, oy + 9, 32, 14, col(ramp, base - 2));
        for (int k = 0; k < 4; k++)
            line(c, ox + 8 * k, oy + 22, ox + 8 * k + 8, oy + 9, col(ramp, base + 2));
    } else if (style == 2) { // grate
        for (int k = 5; k < 28; k += 4) vline(c, ox + k, oy + 8, oy + 25, col(ramp, base - 3));
    }
    for (int x = 8; x < 25; x += 8) {
        pset(c, ox + x, oy + 12, col(ramp, base + 4));
        pset(c, ox + x + 1, oy + 13, col(ramp, base - 4));
        pset(c, ox + x, oy + 20, col(ramp, base + 4));
        pset(c, ox + x + 1, oy + 21, col(ramp, base - 4));
    }
}

void brick_fill(Canvas& c, int ox, int oy, int ramp, int base) {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int row = y / 8, bx = (x + (row & 1) * 8) % 16;
            int s = base;
            if (y % 8 == 7 || bx == 15)
                s = base - 3;
            else if (y % 8 == 0 || bx == 0)
                s = base + 2;
            else if (hash3(x, y, ramp) % 11 == 0)
                s = base - 1;
            pset(c, ox + x, oy + y, col(ramp, s));
        }
}

// Cloud stone: soft lumps, each lit from the top left.
void cloud_fill(Canvas& c, int ox, int oy, int ramp, int base, int seed) {
    fill_rect(c, ox, oy, 32, 32, col(ramp, base - 1));
    for (int k = 0; k < 6; k++) {
        uint32_t r = hash3(k, seed, 3);
        float x = float(4 + (k % 3) * 12 + int(r % 5)),
              y = float(6 + (k / 3) * 16 + int((r >> 4) % 5));
        shade_ball(c, ox + x, oy + y, 7.5f, ramp, base - 1, base + 2);
    }
}

// Crystal columns: upright prisms, each lit on its left face and dark on its right, with a
// few bright flecks.
void crystal_fill(Canvas& c, int ox, int oy, int ramp, int base, int seed) {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int px = (x + (y / 16) * 4) % 8;
            int s = px < 2 ? base + 2 : px < 5 ? base : px < 7 ? base - 2 : base - 4;
            if ((y + (x / 8) * 5) % 16 == 0) s = base - 4; // the prisms' joints
            pset(c, ox + x, oy + y, col(ramp, s));
        }
    for (int k = 0; k < 3; k++) {
        uint32_t r = hash3(k, seed, 9);
        pset(c, ox + 5 + int(r % 22), oy + 6 + int((r >> 8) % 20), col(ramp, 14));
    }
}

void material(Canvas& c, int ox, int oy, const GroundStyle& g, int role, int seed) {
    switch (g.mat) {
    case M_EARTH:
        earth_fill(c, ox, oy, 0, 0, 32, 32, g.ramp, g.base, seed);
        if (role == ROLE_FILL2) { // a stone set in the earth
            shade_ball(c, ox + 16, oy + 17, 8.5f, R_STONE, 5, 10);
            shade_ball(c, ox + 9, oy + 24, 4.0f, R_STONE, 5, 9);
        }
        break;
    case M_LOGS:
        logs_fill(c, ox, oy, g.ramp, g.base, role == ROLE_RING);
        break;
    case M_STONE:
        stone_fill(c, ox, oy, g.ramp, g.base, seed);
        if (role == ROLE_FILL2) hline(c, ox, ox + 31, oy + 16, col(g.ramp, g.base - 3));
        break;
    case M_PLATE:
        plate_fill(c, ox, oy, g.ramp, g.base, role == ROLE_BLOCK ? 1 : role == ROLE_UNDER ? 2 : 0);
        break;
    case M_BRICK:
        brick_fill(c, ox, oy, g.ramp, g.base);
        break;
    case M_CLOUD:
        cloud_fill(c, ox, oy, g.ramp, g.base, seed);
        break;
    default:
        crystal_fill(c, ox, oy, g.ramp, g.base, seed);
        break;
    }
}

void moss_top(Canvas& c, int ox, int oy, int ramp, int faces) {
    for (int x = 0; x < 32; x++) {
        int d = 4 + int(hash3(x / 2, 4, ramp) % 3);
        if (x % 9 == 4) d += 4; // a drip
        for (int y = 1; y < d; y++)
            pset(c, ox + x, oy + y, col(ramp, y == 1 ? 12 : y < 3 ? 10 : 8 - (y > 5)));
        pset(c, ox + x, oy + d, col(ramp, 4));
    }
    if (faces & E_LEFT) pset(c, ox, oy, KEY);
    if (faces & E_RIGHT) pset(c, ox + 31, oy, KEY);
}

void snow_top(Canvas& c, int ox, int oy, int faces) {
    for (int x = 0; x < 32; x++) {
        int d = 5 + int(std::lround(std::sin(x * 0.45f) * 1.2f));
        for (int y = 1; y < d; y++) pset(c, ox + x, oy + y, y < 3 ? WHITE : col(R_SKY, 13));
        pset(c, ox + x, oy + d, col(R_SKY, 9));
    }
    if (faces & E_LEFT) {
        pset(c, ox, oy, KEY);
        pset(c, ox + 1, oy + 1, OUTLINE);
    }
    if (faces & E_RIGHT) {
        pset(c, ox + 31, oy, KEY);
        pset(c, ox + 30, oy + 1, OUTLINE);
    }
}

// A tread strip along the top of a plate: a raised band with diamond bumps.
void tread_top(Canvas& c, int ox, int oy, int ramp, int base) {
    fill_rect(c, ox + 1, oy + 1, 30, 6, col(ramp, base + 3));
    hline(c, ox + 1, ox + 30, oy + 7, col(ramp, base - 3));
    for (int x = 3; x < 30; x += 4) {
        pset(c, ox + x, oy + 3, col(ramp, base + 5));
        pset(c, ox + x + 1, oy + 4, col(ramp, base));
    }
}

void slab_top(Canvas& c, int ox, int oy, int ramp, int base) {
    fill_rect(c, ox + 1, oy + 1, 30, 6, col(ramp, base + 2));
    hline(c, ox + 1, ox + 30, oy + 1, col(ramp, base + 4));
    hline(c, ox + 1, ox + 30, oy + 7, col(ramp, base - 4));
    for (int x = 2; x < 30; x++)
        if (hash3(x, 2, ramp) % 6 == 0) pset(c, ox + x, oy + 4, col(ramp, base));
}

void fluff_top(Canvas& c, int ox, int oy, int ramp) {
    for (int k = 0; k < 5; k++) {
        float x = 5.0f + k * 5.5f;
        fill_ellipse(c, ox + x, oy + 4, 4.5f, 3.5f, col(ramp, 13));
        fill_ellipse(c, ox + x - 1, oy + 3, 2.5f, 1.8f, col(ramp, 15));
    }
    hline(c, ox, ox + 31, oy, OUTLINE);
}

void cap(Canvas& c, int ox, int oy, const GroundStyle& g, int faces) {
    switch (g.cap) {
    case C_GRASS:
        grass_top(c, ox, oy, g.cap_ramp, faces & (E_LEFT | E_RIGHT));
        break;
    case C_MOSS:
        moss_top(c, ox, oy, g.cap_ramp, faces);
        break;
    case C_SNOW:
        snow_top(c, ox, oy, faces);
        break;
    case C_TREAD:
        tread_top(c, ox, oy, g.ramp, g.base);
        break;
    case C_SLAB:
        slab_top(c, ox, oy, g.cap_ramp, g.base);
        break;
    case C_FLUFF:
        fluff_top(c, ox, oy, g.cap_ramp);
        break;
    default:
        break;
    }
}

// The ring a lone tile carries: a round ring in its ink line, lit from the top left.
void ring(Canvas& c, int ox, int oy, int ramp) {
    const float cx = ox + 15.5f, cy = oy + 18.5f;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float dx = ox + x - cx, dy = oy + y - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d < 4.0f || d > 8.0f) continue;
            int s = d < 5.0f || d > 7.0f ? -1 : (dx + dy < 0 ? 12 : 8);
            pset(c, ox + x, oy + y, s < 0 ? OUTLINE : col(ramp, s));
        }
}

} // namespace

void ground_style_tile(Canvas& c, int ox, int oy, int set, int style, int role) {
    const GroundStyle& g = kStyles[set < 0 || set > 2 ? 1 : set][style];
    const int faces = faces_of(role);
    const int seed = style * 16 + role + set * 97;
    material(c, ox, oy, g, role, seed);
    block_frame(c, ox, oy, faces, g.ramp, g.base);
    if (top_role(role)) cap(c, ox, oy, g, faces);
    if (role == ROLE_RING) ring(c, ox, oy, g.ring_ramp);
    hook_bolts(c, ox, oy);
}
