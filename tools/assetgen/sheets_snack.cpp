// Snacks: 32, 48 and 64 pixel sheets with one row per kind, the four bosses, and the unused shot.
#include "assetgen.h"
#include "canvas.h"
#include "palette.h"
#include "ui_common.h"

#include <cmath>
#include <string>

namespace {

// Coordinates of the designs are fractions of the cell size s.
struct Cell {
    // The cell only points at the canvas and does not own it, so the canvas must outlive every use
    // of the cell.
    Canvas* c;
    int ox, oy;
    float s;
    // X and Y turn a fraction into a canvas position by adding the cell's origin. With ox 0 and s
    // 48, u 0.5 gives 24. Nothing clamps the fraction, so a value outside 0 to 1 lands outside the
    // cell.
    float X(float u) const { return ox + u * s; }
    float Y(float v) const { return oy + v * s; }
    // A length takes no origin, so radii, widths and heights go through L and never through X or
    // Y.
    float L(float d) const { return d * s; }
};

void ball(const Cell& k, float u, float v, float r, int ramp, int lo, int hi) {
    shade_ball(*k.c, k.X(u), k.Y(v), k.L(r), ramp, lo, hi);
}
void ellipse(const Cell& k, float u, float v, float ru, float rv, uint8_t col_) {
    fill_ellipse(*k.c, k.X(u), k.Y(v), k.L(ru), k.L(rv), col_);
}
void rect(const Cell& k, float u, float v, float w, float h, uint8_t col_) {
    // The corner is truncated but the size is rounded up, so a thin band keeps at least one pixel.
    // A height of 0.05 in a 64 pixel cell is 3.2 and becomes 4 rows.
    fill_rect(*k.c, int(k.X(u)), int(k.Y(v)), int(std::ceil(k.L(w))), int(std::ceil(k.L(h))), col_);
}
void seg(const Cell& k, float u0, float v0, float u1, float v1, float r, uint8_t col_) {
    // The radius never drops below 0.6 pixel, which keeps fine lines visible in small cells: 0.012
    // of a 32 pixel cell would be only 0.384.
    thick_line(*k.c, k.X(u0), k.Y(v0), k.X(u1), k.Y(v1), std::max(0.6f, k.L(r)), col_);
}
void poly(const Cell& k, std::initializer_list<float> uv, uint8_t col_) {
    // Room for 32 points, stored as x, y pairs. The list must hold an even number of values,
    // because the loop takes two at a time and looks for the exact end. Points beyond the 32nd are
    // ignored.
    float p[64];
    int n = 0;
    for (auto it = uv.begin(); it != uv.end() && n < 64; it += 2, n += 2) {
        p[n] = k.X(*it);
        p[n + 1] = k.Y(*(it + 1));
    }
    // n counts floats while fill_poly is given a number of points, hence the halving.
    fill_poly(*k.c, p, n / 2, col_);
}
void shine(const Cell& k, float u, float v) {
    pset(*k.c, int(k.X(u)), int(k.Y(v)), WHITE);
    // Small cells get a single highlight pixel; from 48 pixels up it grows by one pixel to the
    // right and one below.
    if (k.s >= 48) {
        pset(*k.c, int(k.X(u)) + 1, int(k.Y(v)), WHITE);
        pset(*k.c, int(k.X(u)), int(k.Y(v)) + 1, col(R_SKY, 14));
    }
}
// Dithered band shading along a box: lit top, dark bottom.
void shaded_box(const Cell& k, float u, float v, float w, float h, int ramp, int lo, int hi) {
    // The far edges are computed as positions and are exclusive, so a shape starting where this
    // box ends meets it without a gap. At size 48, a box from 0.5 with height 0.14 stops before
    // row 30, and a rect at 0.64 starts on row 30.
    int x0 = int(k.X(u)), y0 = int(k.Y(v)), x1 = int(k.X(u + w)), y1 = int(k.Y(v + h));
    for (int y = y0; y < y1; y++) {
        // t runs from 1 on the top row to 0 on the bottom row. The max keeps the divisor at 1 for
        // a box one row high.
        float t = 1.0f - float(y - y0) / float(std::max(1, y1 - y0 - 1));
        for (int x = x0; x < x1; x++) {
            // The light also falls off to the right, from full strength at the left edge to half
            // at the right edge.
            float side = 1.0f - float(x - x0) / float(std::max(1, x1 - x0 - 1)) * 0.5f;
            // With lo 8 and hi 12, the top left pixel gets 12, the top right 10 and the whole
            // bottom row 8.
            float s = lo + (hi - lo) * t * side;
            int si = int(s);
            // The fraction lost by the cast goes to dither together with the pixel position; where
            // it answers true, the pixel takes the next shade up, which blends neighbouring
            // shades.
            if (dither(x, y, s - si)) si++;
            pset(*k.c, x, y, col(ramp, si));
        }
    }
}

void apple(const Cell& k) {
    ball(k, 0.5f, 0.58f, 0.34f, R_RED, 4, 13);
    seg(k, 0.5f, 0.28f, 0.54f, 0.14f, 0.03f, col(R_WOOD, 5));
    ellipse(k, 0.66f, 0.2f, 0.11f, 0.05f, col(R_GREEN, 9));
    shine(k, 0.36f, 0.44f);
}
void cherries(const Cell& k) {
    seg(k, 0.34f, 0.62f, 0.55f, 0.15f, 0.025f, col(R_GREEN, 6));
    seg(k, 0.7f, 0.66f, 0.55f, 0.15f, 0.025f, col(R_GREEN, 6));
    ellipse(k, 0.64f, 0.16f, 0.1f, 0.05f, col(R_GREEN, 9));
    ball(k, 0.32f, 0.7f, 0.18f, R_RED, 4, 13);
    ball(k, 0.68f, 0.73f, 0.18f, R_RED, 4, 12);
    shine(k, 0.26f, 0.63f);
    shine(k, 0.62f, 0.66f);
}
void strawberry(const Cell& k) {
    poly(k, {0.18f, 0.35f, 0.82f, 0.35f, 0.5f, 0.92f}, col(R_RED, 8));
    ball(k, 0.5f, 0.42f, 0.3f, R_RED, 5, 12);
    // The ball has covered the upper part of the first triangle, so a second, narrower one is
    // painted over it to join the round top to the point.
    poly(k, {0.3f, 0.5f, 0.7f, 0.5f, 0.5f, 0.9f}, col(R_RED, 8));
    // Nine seeds in three rows of three, with the middle row shifted right by 0.06. Seed 4 is
    // column 1 of row 1 and lands at 0.54, 0.59.
    for (int i = 0; i < 9; i++)
        pset(*k.c, int(k.X(0.3f + (i % 3) * 0.18f + (i / 3 % 2) * 0.06f)),
             int(k.Y(0.45f + (i / 3) * 0.14f)), col(R_GOLD, 13));
    poly(k, {0.28f, 0.2f, 0.5f, 0.3f, 0.72f, 0.2f, 0.6f, 0.14f, 0.5f, 0.22f, 0.4f, 0.14f},
         col(R_GREEN, 8));
    shine(k, 0.36f, 0.36f);
}
void donut(const Cell& k) {
    ball(k, 0.5f, 0.55f, 0.36f, R_WOOD, 6, 11);
    ellipse(k, 0.5f, 0.5f, 0.31f, 0.27f, col(R_PINK, 11));
    ellipse(k, 0.5f, 0.55f, 0.1f, 0.08f, KEY);
    // The list mixes ramp numbers with WHITE, which is a finished colour. The loop must therefore
    // test for WHITE and pass only the others through col.
    const int sp[5] = {R_GOLD, R_CYAN, R_GREEN, WHITE, R_SKY};
    for (int i = 0; i < 10; i++) {
        // Ten steps of 0.63 radians make about one full turn, so the sprinkles spread evenly
        // around the hole.
        float a = i * 0.63f;
        int r = sp[i % 5];
        uint8_t v = r == WHITE ? WHITE : col(r, 12);
        pset(*k.c, int(k.X(0.5f + std::cos(a) * 0.2f)), int(k.Y(0.5f + std::sin(a) * 0.17f)), v);
    }
    shine(k, 0.33f, 0.38f);
}
void candy(const Cell& k) {
    poly(k, {0.3f, 0.5f, 0.06f, 0.3f, 0.06f, 0.72f}, col(R_PINK, 10));
    poly(k, {0.7f, 0.5f, 0.94f, 0.3f, 0.94f, 0.72f}, col(R_PINK, 10));
    // Painted after the wrapper ends so that it hides their inner tips: they reach 0.3 and 0.7,
    // while the ball spans 0.28 to 0.72.
    ball(k, 0.5f, 0.51f, 0.22f, R_PINK, 6, 14);
    seg(k, 0.38f, 0.36f, 0.6f, 0.66f, 0.035f, WHITE);
    shine(k, 0.42f, 0.4f);
}
void cupcake(const Cell& k) {
    poly(k, {0.24f, 0.55f, 0.76f, 0.55f, 0.68f, 0.9f, 0.32f, 0.9f}, col(R_SKY, 9));
    for (int i = 0; i < 4; i++)
        seg(k, 0.32f + i * 0.12f, 0.58f, 0.34f + i * 0.1f, 0.88f, 0.012f, col(R_SKY, 6));
    ball(k, 0.5f, 0.47f, 0.27f, R_PINK, 8, 15);
    ball(k, 0.5f, 0.3f, 0.16f, R_PINK, 9, 15);
    ball(k, 0.56f, 0.16f, 0.08f, R_RED, 6, 13);
    shine(k, 0.42f, 0.26f);
}
void ice_cream(const Cell& k) {
    poly(k, {0.28f, 0.5f, 0.72f, 0.5f, 0.5f, 0.95f}, col(R_GOLD, 9));
    for (int i = 0; i < 3; i++)
        seg(k, 0.32f + i * 0.1f, 0.52f, 0.5f + i * 0.04f, 0.9f, 0.012f, col(R_WOOD, 6));
    ball(k, 0.5f, 0.42f, 0.22f, R_SAND, 10, 15);
    ball(k, 0.5f, 0.24f, 0.16f, R_PINK, 8, 14);
    shine(k, 0.44f, 0.2f);
}
void cookie(const Cell& k) {
    ball(k, 0.5f, 0.55f, 0.36f, R_GOLD, 5, 11);
    for (int i = 0; i < 6; i++) {
        // Six steps of 1.05 radians are close to a full turn; the 0.3 only rotates the ring of
        // chips.
        float a = i * 1.05f + 0.3f;
        ellipse(k, 0.5f + std::cos(a) * 0.2f, 0.55f + std::sin(a) * 0.18f, 0.045f, 0.04f,
                col(R_WOOD, 3));
    }
    ellipse(k, 0.5f, 0.55f, 0.045f, 0.04f, col(R_WOOD, 3));
}
void banana(const Cell& k) {
    for (int i = 0; i <= 20; i++) {
        float t = i / 20.0f;
        // Sine is negative over this whole range, so subtracting it moves the balls below 0.3 and
        // the arc sags in the middle.
        float a = 3.6f + t * 2.0f;
        // The radius swells from 0.03 at both ends to 0.13 in the middle, giving tapered tips.
        float r = 0.1f * std::sin(t * 3.14159f) + 0.03f;
        ball(k, 0.5f + std::cos(a) * 0.34f, 0.3f - std::sin(a) * 0.34f, r, R_GOLD, 8, 14);
    }
    seg(k, 0.82f, 0.28f, 0.86f, 0.2f, 0.03f, col(R_WOOD, 4));
}
void rice_ball(const Cell& k) {
    poly(k, {0.5f, 0.14f, 0.88f, 0.82f, 0.12f, 0.82f}, WHITE);
    ball(k, 0.5f, 0.6f, 0.3f, R_STONE, 11, 15);
    poly(k, {0.5f, 0.16f, 0.84f, 0.8f, 0.16f, 0.8f}, col(R_STONE, 14));
    rect(k, 0.34f, 0.6f, 0.32f, 0.24f, col(R_GREEN, 2));
    shine(k, 0.42f, 0.36f);
}

void cake_slice(const Cell& k) {
    poly(k, {0.1f, 0.45f, 0.7f, 0.3f, 0.9f, 0.45f, 0.9f, 0.8f, 0.1f, 0.85f}, col(R_SAND, 12));
    shaded_box(k, 0.1f, 0.5f, 0.8f, 0.14f, R_GOLD, 8, 12);
    rect(k, 0.1f, 0.64f, 0.8f, 0.06f, col(R_RED, 9));
    shaded_box(k, 0.1f, 0.7f, 0.8f, 0.14f, R_GOLD, 8, 12);
    // The icing reuses the top three corners of the base shape and ends at 0.5, where the upper
    // sponge layer begins.
    poly(k, {0.1f, 0.45f, 0.7f, 0.3f, 0.9f, 0.45f, 0.9f, 0.5f, 0.1f, 0.5f}, WHITE);
    ball(k, 0.65f, 0.3f, 0.1f, R_RED, 5, 13);
    shine(k, 0.6f, 0.26f);
}
void pizza(const Cell& k) {
    poly(k, {0.12f, 0.2f, 0.88f, 0.2f, 0.5f, 0.92f}, col(R_GOLD, 12));
    poly(k, {0.18f, 0.28f, 0.82f, 0.28f, 0.5f, 0.84f}, col(R_ORANGE, 10));
    seg(k, 0.12f, 0.2f, 0.88f, 0.2f, 0.05f, col(R_WOOD, 9));
    ball(k, 0.4f, 0.38f, 0.07f, R_RED, 5, 10);
    ball(k, 0.6f, 0.42f, 0.07f, R_RED, 5, 10);
    ball(k, 0.5f, 0.6f, 0.06f, R_RED, 5, 10);
    ellipse(k, 0.44f, 0.52f, 0.04f, 0.03f, col(R_GREEN, 8));
}
void burger(const Cell& k, int ramp_bun) {
    ellipse(k, 0.5f, 0.4f, 0.4f, 0.25f, col(ramp_bun, 10));
    ball(k, 0.5f, 0.42f, 0.38f, ramp_bun, 7, 13);
    // Painting KEY over the lower part of the ball leaves only the top bun. It must come before
    // the fillings, which are drawn into the same area.
    rect(k, 0.08f, 0.5f, 0.84f, 0.4f, KEY);
    for (int i = 0; i < 5; i++)
        pset(*k.c, int(k.X(0.3f + i * 0.1f)), int(k.Y(0.3f - (i % 2) * 0.04f)), col(R_SAND, 15));
    poly(k,
         {0.08f, 0.5f, 0.92f, 0.5f, 0.86f, 0.58f, 0.74f, 0.54f, 0.6f, 0.6f, 0.46f, 0.54f, 0.3f,
          0.6f, 0.16f, 0.55f},
         col(R_GREEN, 9));
    rect(k, 0.12f, 0.56f, 0.76f, 0.08f, col(R_GOLD, 12));
    // Starts at 0.62, slightly above the lower edge of the slice before it at 0.64, so no gap can
    // show between them.
    shaded_box(k, 0.1f, 0.62f, 0.8f, 0.12f, R_WOOD, 3, 7);
    shaded_box(k, 0.12f, 0.74f, 0.76f, 0.12f, ramp_bun, 7, 11);
    shine(k, 0.34f, 0.26f);
}
void pudding(const Cell& k) {
    ellipse(k, 0.5f, 0.86f, 0.42f, 0.08f, col(R_SKY, 13));
    poly(k, {0.26f, 0.3f, 0.74f, 0.3f, 0.84f, 0.84f, 0.16f, 0.84f}, col(R_GOLD, 12));
    shaded_box(k, 0.22f, 0.5f, 0.56f, 0.34f, R_GOLD, 10, 14);
    poly(k,
         {0.26f, 0.3f, 0.74f, 0.3f, 0.78f, 0.48f, 0.66f, 0.42f, 0.56f, 0.5f, 0.44f, 0.42f, 0.3f,
          0.5f, 0.22f, 0.46f},
         col(R_WOOD, 5));
    ball(k, 0.5f, 0.22f, 0.08f, R_RED, 5, 13);
    shine(k, 0.3f, 0.56f);
}
void watermelon(const Cell& k) {
    // Three nested triangles painted from largest to smallest, so each leaves a rim of the one
    // before.
    poly(k, {0.06f, 0.4f, 0.94f, 0.4f, 0.5f, 0.92f}, col(R_GREEN, 6));
    poly(k, {0.11f, 0.4f, 0.89f, 0.4f, 0.5f, 0.86f}, col(R_LIME, 12));
    poly(k, {0.15f, 0.4f, 0.85f, 0.4f, 0.5f, 0.82f}, col(R_RED, 9));
    for (int i = 0; i < 5; i++)
        ellipse(k, 0.3f + i * 0.1f, 0.5f + (i % 2) * 0.08f, 0.02f, 0.035f, OUTLINE);
    seg(k, 0.15f, 0.42f, 0.85f, 0.42f, 0.02f, col(R_RED, 12));
}
void pie(const Cell& k) {
    ellipse(k, 0.5f, 0.62f, 0.44f, 0.22f, col(R_GOLD, 9));
    ellipse(k, 0.5f, 0.56f, 0.4f, 0.18f, col(R_GOLD, 12));
    ellipse(k, 0.5f, 0.56f, 0.32f, 0.13f, col(R_VIOLET, 6));
    for (int i = 0; i < 3; i++) {
        seg(k, 0.24f + i * 0.2f, 0.45f, 0.34f + i * 0.2f, 0.67f, 0.025f, col(R_GOLD, 13));
    }
    // Drawn late so that the front crust covers the lower ends of the lattice strips, which reach
    // 0.67.
    rect(k, 0.06f, 0.62f, 0.88f, 0.12f, col(R_GOLD, 8));
    for (int i = 0; i < 8; i++)
        pset(*k.c, int(k.X(0.1f + i * 0.11f)), int(k.Y(0.66f)), col(R_GOLD, 11));
}

void whole_cake(const Cell& k) {
    ellipse(k, 0.5f, 0.86f, 0.46f, 0.08f, col(R_SKY, 13));
    shaded_box(k, 0.14f, 0.42f, 0.72f, 0.42f, R_SAND, 10, 15);
    // This ellipse and the next are centred on the bottom and top edges of the box and share its
    // half width of 0.36, which makes the flat box look round.
    ellipse(k, 0.5f, 0.84f, 0.36f, 0.06f, col(R_SAND, 11));
    ellipse(k, 0.5f, 0.42f, 0.36f, 0.09f, WHITE);
    rect(k, 0.14f, 0.6f, 0.72f, 0.05f, col(R_PINK, 10));
    for (int i = 0; i < 5; i++)
        ball(k, 0.24f + i * 0.13f, 0.38f - (i % 2) * 0.02f, 0.06f, R_RED, 5, 13);
    seg(k, 0.5f, 0.18f, 0.5f, 0.33f, 0.025f, col(R_SKY, 12));
    ellipse(k, 0.5f, 0.14f, 0.025f, 0.04f, col(R_GOLD, 14));
}
void drumstick(const Cell& k) {
    seg(k, 0.3f, 0.7f, 0.14f, 0.86f, 0.05f, col(R_SAND, 14));
    ball(k, 0.1f, 0.84f, 0.06f, R_SAND, 10, 15);
    ball(k, 0.16f, 0.92f, 0.06f, R_SAND, 10, 15);
    ball(k, 0.56f, 0.44f, 0.3f, R_ORANGE, 4, 11);
    ball(k, 0.4f, 0.6f, 0.16f, R_ORANGE, 4, 10);
    shine(k, 0.46f, 0.3f);
    shine(k, 0.5f, 0.28f);
}
void lollipop(const Cell& k) {
    seg(k, 0.5f, 0.55f, 0.5f, 0.95f, 0.03f, WHITE);
    ball(k, 0.5f, 0.38f, 0.32f, R_PINK, 6, 14);
    for (int i = 0; i < 40; i++) {
        // Angle and radius grow together into a spiral of about two and a half turns. The last
        // radius is 0.2925, inside the candy's 0.32.
        float a = i * 0.4f, r = i * 0.0075f;
        pset(*k.c, int(k.X(0.5f + std::cos(a) * r)), int(k.Y(0.38f + std::sin(a) * r)), WHITE);
    }
    shine(k, 0.36f, 0.24f);
}
void grapes(const Cell& k) {
    seg(k, 0.5f, 0.08f, 0.5f, 0.24f, 0.03f, col(R_WOOD, 5));
    ellipse(k, 0.64f, 0.14f, 0.12f, 0.05f, col(R_GREEN, 9));
    const float g[10][2] = {{0.3f, 0.3f},  {0.5f, 0.3f},  {0.7f, 0.3f},  {0.4f, 0.46f},
                            {0.6f, 0.46f}, {0.3f, 0.46f}, {0.7f, 0.46f}, {0.5f, 0.62f},
                            {0.4f, 0.76f}, {0.6f, 0.76f}};
    for (auto& p : g) ball(k, p[0], p[1], 0.11f, R_VIOLET, 4, 13);
    ball(k, 0.5f, 0.9f, 0.09f, R_VIOLET, 4, 13);
}

// Bosses, drawn in a 128 pixel cell; their touch boxes are narrower than the cell.
void giant_cake(const Cell& k) {
    // Touched between heights 20 and 108: a wide three-tier cake on a plate.
    ellipse(k, 0.5f, 0.82f, 0.48f, 0.06f, col(R_SKY, 13));
    shaded_box(k, 0.06f, 0.58f, 0.88f, 0.24f, R_SAND, 10, 15);
    // Each higher tier is painted later and reaches 0.02 into the one below; the rows of balls
    // then cover these seams.
    shaded_box(k, 0.18f, 0.4f, 0.64f, 0.2f, R_PINK, 9, 14);
    shaded_box(k, 0.3f, 0.24f, 0.4f, 0.18f, R_SAND, 10, 15);
    for (int i = 0; i < 8; i++) ball(k, 0.1f + i * 0.115f, 0.59f, 0.035f, R_PINK, 8, 15);
    for (int i = 0; i < 6; i++) ball(k, 0.22f + i * 0.11f, 0.41f, 0.03f, R_SAND, 12, 15);
    for (int i = 0; i < 4; i++) ball(k, 0.35f + i * 0.1f, 0.22f, 0.04f, R_RED, 5, 13);
    seg(k, 0.5f, 0.12f, 0.5f, 0.2f, 0.012f, col(R_SKY, 12));
    ellipse(k, 0.5f, 0.1f, 0.012f, 0.025f, col(R_GOLD, 14));
}
void giant_jelly(const Cell& k) {
    ellipse(k, 0.5f, 0.92f, 0.48f, 0.06f, col(R_SKY, 13));
    shaded_box(k, 0.08f, 0.16f, 0.84f, 0.76f, R_GREEN, 7, 13);
    // Steps in pixels rather than fractions, colouring every second row for a broken highlight.
    for (int y = int(k.Y(0.16f)); y < int(k.Y(0.92f)); y += 2)
        pset(*k.c, int(k.X(0.2f)), y, col(R_LIME, 14));
    ellipse(k, 0.5f, 0.16f, 0.42f, 0.06f, col(R_LIME, 13));
    ball(k, 0.32f, 0.5f, 0.1f, R_RED, 6, 13);
    ball(k, 0.68f, 0.66f, 0.08f, R_GOLD, 8, 14);
    ball(k, 0.55f, 0.34f, 0.07f, R_PINK, 8, 14);
    ball(k, 0.5f, 0.08f, 0.08f, R_RED, 5, 13);
    shine(k, 0.16f, 0.24f);
}
void giant_parfait(const Cell& k) {
    // Touched only in the middle 64 pixels: a tall glass.
    poly(k, {0.3f, 0.16f, 0.7f, 0.16f, 0.62f, 0.6f, 0.38f, 0.6f}, col(R_SKY, 13));
    shaded_box(k, 0.33f, 0.4f, 0.34f, 0.18f, R_PINK, 9, 13);
    shaded_box(k, 0.32f, 0.28f, 0.36f, 0.12f, R_SAND, 12, 15);
    shaded_box(k, 0.31f, 0.18f, 0.38f, 0.1f, R_WOOD, 4, 8);
    rect(k, 0.47f, 0.6f, 0.06f, 0.22f, col(R_SKY, 12));
    ellipse(k, 0.5f, 0.84f, 0.16f, 0.04f, col(R_SKY, 12));
    ball(k, 0.5f, 0.13f, 0.12f, R_SAND, 11, 15);
    ball(k, 0.52f, 0.05f, 0.05f, R_RED, 5, 13);
    seg(k, 0.6f, 0.02f, 0.66f, 0.2f, 0.015f, col(R_GOLD, 10));
}
void giant_burger(const Cell& k) {
    burger(k, R_GOLD);
}

using Draw = void (*)(const Cell&);

// Row 0 is left without a design because kinds start at 1, so kind 3 of the 48 pixel sheet sits at
// y 144. The height is fixed at eleven rows, which allows at most 10 kinds; designs must hold at
// least count entries.
void gen_row_sheet(int size, const Draw* designs, int count, const char* path) {
    Canvas c = canvas_new(size, size * 11);
    for (int kind = 1; kind <= count; kind++) {
        // Each design gets its own canvas, so the outline step works on that picture alone.
        Canvas cell = canvas_new(size, size);
        Cell k{&cell, 0, 0, float(size)};
        designs[kind - 1](k);
        outline_region(cell, 0, 0, size, size, OUTLINE);
        blit(c, cell, 0, size * kind);
    }
    save_bmp(c, path);
}

void burger48(const Cell& k) {
    burger(k, R_ORANGE);
}

} // namespace

// A snack drawn anywhere (gallery, ending): size class 1..4 and kind as in the sheets.
void draw_snack(Canvas& c, int x, int y, int size_class, int kind);

namespace {
// The position in a table fixes the kind: entry 0 is kind 1. Reordering moves rows in the sheets,
// and a change of length must be repeated in the counts of draw_snack and gen_snack_sheets.
const Draw k32[10] = {apple,   cherries,  strawberry, donut,  candy,
                      cupcake, ice_cream, cookie,     banana, rice_ball};
const Draw k48[6] = {cake_slice, pizza, burger48, pudding, watermelon, pie};
const Draw k64[4] = {whole_cake, drumstick, lollipop, grapes};
const Draw kBoss[4] = {giant_cake, giant_jelly, giant_parfait, giant_burger};
} // namespace

void draw_snack(Canvas& c, int x, int y, int size_class, int kind) {
    // Slot 0 is a filler in all three arrays, so the size class can index them directly.
    const int sizes[5] = {0, 32, 48, 64, 128};
    const Draw* tables[5] = {nullptr, k32, k48, k64, kBoss};
    const int counts[5] = {0, 10, 6, 4, 4};
    // Unknown classes or kinds draw nothing. The class is tested first because it then indexes
    // counts.
    if (size_class < 1 || size_class > 4 || kind < 1 || kind > counts[size_class]) return;
    int s = sizes[size_class];
    Canvas cell = canvas_new(s, s);
    Cell k{&cell, 0, 0, float(s)};
    tables[size_class][kind - 1](k);
    outline_region(cell, 0, 0, s, s, OUTLINE);
    blit(c, cell, x, y);
}

void gen_snack_sheets() {
    gen_row_sheet(32, k32, 10, "image/enm/e32.bmp");
    gen_row_sheet(48, k48, 6, "image/enm/e48.bmp");
    gen_row_sheet(64, k64, 4, "image/enm/e64.bmp");
    for (int b = 1; b <= 4; b++) {
        Canvas c = canvas_new(128, 256);
        // The boss goes into the lower half, matching the sheets, where kind 1 also starts one
        // cell down.
        draw_snack(c, 0, 128, 4, b);
        save_bmp(c, "image/enm/boss" + std::to_string(b) + ".bmp");
    }
    Canvas shot = canvas_new(16, 16);
    // Radius 5 around the centre leaves about 3 pixels on each side, enough room for the outline.
    shade_ball(shot, 8, 8, 5, R_PINK, 6, 15);
    outline_region(shot, 0, 0, 16, 16, OUTLINE);
    save_bmp(shot, "image/enm/e_shot.bmp");
}
