// Tile sheets (back and front layers) and object sheets for the three stage sets.
#include "assetgen.h"
#include "canvas.h"
#include "palette.h"
#include "stagec.h"
#include "tiles.h"
#include "ui_common.h"

#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

// The colour mood of one stage set. The base shades keep every solid tile's face light enough
// to stand out from the darkest backdrops (night, cave) while its ink frame carries it on the
// light ones.
struct Theme {
    // These hold ramp numbers rather than colours. A drawing function pairs one with a shade
    // through col(ramp, shade), so the same picture code serves all three stage sets.
    int grass, earth, brick, stone, metal, glass, plant, accent, water, flame;
    int earth_base, brick_base;
};

// Indexed by set number, the same number that goes into the sheet file names. The values are
// positional and follow the field order of Theme, so a field added or moved there has to be
// matched in all three rows.
const Theme kThemes[3] = {
    // 0 demonstration: autumn.
    {R_ORANGE, R_WOOD, R_RED, R_SAND, R_STONE, R_SKY, R_GOLD, R_RED, R_SKY, R_ORANGE, 8, 9},
    // 1 normal: meadow and old stone.
    {R_GREEN, R_WOOD, R_SAND, R_STONE, R_STONE, R_CYAN, R_LIME, R_RED, R_SKY, R_ORANGE, 8, 8},
    // 2 hidden: crystal night; pale sky-blue glass, so that the glass walls of its rooms do
    // not tint every chapter alike.
    {R_TEAL, R_VIOLET, R_BLUE, R_STONE, R_BLUE, R_SKY, R_CYAN, R_PINK, R_CYAN, R_PINK, 9, 10},
};

// ---- scenery --------------------------------------------------------------------------------
// Scenery stays muted and unoutlined so that it never reads as something to stand on.

void bush(Canvas& c, int ox, int oy, int ramp) {
    // The two lower balls touch the cell's bottom edge (24 + 8 and 23 + 9 are both 32), which
    // seats the bush on the ground. The upper ball comes last so that it overlaps them, one shade
    // lighter.
    shade_ball(c, ox + 10, oy + 24, 8, ramp, 2, 7);
    shade_ball(c, ox + 21, oy + 23, 9, ramp, 2, 7);
    shade_ball(c, ox + 15, oy + 18, 8, ramp, 3, 8);
}

void flowers(Canvas& c, int ox, int oy, int stem, int petal) {
    for (int k = 0; k < 4; k++) {
        // Stems stand at 5, 12, 19 and 26. hash3 varies their tops between rows 18 and 23, and
        // because the petal ramp is one of its inputs, sets with different accents can get
        // different heights.
        int x = 5 + k * 7, top = 18 + int(hash3(k, 1, petal) % 6);
        vline(c, ox + x, oy + top, oy + 31, col(stem, 5));
        pset(c, ox + x - 1, oy + 27, col(stem, 6));
        // Even stems get gold petals and odd ones the given ramp, so two of the four flowers carry
        // the accent colour.
        int pr = (k % 2) ? petal : R_GOLD;
        pset(c, ox + x - 1, oy + top, col(pr, 9));
        pset(c, ox + x + 1, oy + top, col(pr, 9));
        pset(c, ox + x, oy + top - 1, col(pr, 10));
        pset(c, ox + x, oy + top + 1, col(pr, 7));
        // The centre goes on last because it replaces the top pixel of the stem.
        pset(c, ox + x, oy + top, col(R_GOLD, 12));
    }
}

void tall_grass(Canvas& c, int ox, int oy, int ramp) {
    for (int k = 0; k < 9; k++) {
        // Nine blades three pixels apart, 10 to 21 pixels tall. The last three pixels of a blade
        // bend one pixel to the left for even k and to the right for odd k, while the shade climbs
        // from 3 at the root to 6 at the tip.
        int x = 2 + k * 3 + int(hash3(k, 2, ramp) % 2), h = 10 + int(hash3(k, 4, ramp) % 12);
        for (int y = 0; y < h; y++)
            pset(c, ox + x + (y > h - 4 ? (k % 2 ? 1 : -1) : 0), oy + 31 - y,
                 col(ramp, 3 + y * 4 / h));
    }
}

// A muted wall panel: its face, a light top-left rim and a dark bottom-right rim, so that one
// panel alone reads as a piece of wall and a mass of them as a panelled wall, never as a hole.
void wall_edges(Canvas& c, int ox, int oy, int ramp, int face) {
    // The rims are relative to the face shade: a face of 5 gives 8 on top, 7 on the left and 3 on
    // the dark sides. The face must be at least 2, because bg_wall's face of 2 already brings the
    // dark rim down to shade 0.
    hline(c, ox, ox + 31, oy, col(ramp, face + 3));
    vline(c, ox, oy, oy + 31, col(ramp, face + 2));
    hline(c, ox, ox + 31, oy + 31, col(ramp, face - 2));
    // Starts one row down so that the top right corner keeps the light rim.
    vline(c, ox + 31, oy + 1, oy + 31, col(ramp, face - 2));
}

// An arched window with its frame and sill, set into whatever wall is already drawn there.
void window_in_wall(Canvas& c, int ox, int oy, int ramp, int frame) {
    // The frame is laid down as a solid shape, a rectangle with an ellipse for the arch. The
    // smaller glass painted over it leaves two pixels of frame at either side, so the frame has to
    // come first.
    fill_rect(c, ox + 8, oy + 11, 16, 16, col(ramp, frame));
    fill_ellipse(c, ox + 16, oy + 11, 8, 6, col(ramp, frame));
    fill_rect(c, ox + 10, oy + 12, 12, 15, col(R_BLUE, 3));
    fill_ellipse(c, ox + 16, oy + 12, 6, 5, col(R_BLUE, 3));
    // The bars cross the glass and so must follow it. They use the frame's own shade to read as
    // one piece with it.
    vline(c, ox + 16, oy + 7, oy + 26, col(ramp, frame));
    hline(c, ox + 10, ox + 21, oy + 17, col(ramp, frame));
    pset(c, ox + 12, oy + 10, col(R_SKY, 8));
    pset(c, ox + 13, oy + 9, col(R_SKY, 8));
    pset(c, ox + 11, oy + 12, col(R_SKY, 7));
    // The sill.
    fill_rect(c, ox + 6, oy + 27, 20, 2, col(ramp, frame + 2));
    // Two shades under the frame, as the sill's top is two above. window_tile passes 7 and gets 9
    // over 5, while the dark walls pass 4 and get 6 over 2.
    hline(c, ox + 6, ox + 25, oy + 29, col(ramp, frame - 2));
}

// Scenery 4: a window only ever comes in a piece of stone wall.
void window_tile(Canvas& c, int ox, int oy, int ramp) {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // Bricks are 16 wide and 8 high, and odd rows shift by half a brick. In row 0 the
            // upright joints fall at x = 15 and 31, in row 1 at x = 7 and 23, where (7 + 8) % 16
            // is 15.
            int row = y / 8, bx = (x + (row & 1) * 8) % 16;
            int s = (y % 8 == 7 || bx == 15) ? 3 : 5;
            pset(c, ox + x, oy + y, col(ramp, s));
        }
    // The rims cover the outermost bricks, then the window goes over the wall. Its frame shade of
    // 7 is two above the face of 5, so the frame stands out from the bricks.
    wall_edges(c, ox, oy, ramp, 5);
    window_in_wall(c, ox, oy, ramp, 7);
}

// A pillar is built from the ground up: 7 the base on its plinth (standing on the cell's bottom
// edge), 5 the fluted shaft, 6 the capital under whatever it carries.
void pillar(Canvas& c, int ox, int oy, int ramp, int part) {
    // The shaft fills columns 9 to 22 and darkens from left to right. Columns 12, 16 and 20 lose
    // one more shade and become the flutes. It is drawn for all three parts over the cell's full
    // height, so stacked cells join without a gap.
    for (int x = 9; x < 23; x++) {
        int s = x < 12 ? 7 : x < 18 ? 6 : x < 21 ? 5 : 4;
        if ((x - 9) % 4 == 3) s -= 1;
        vline(c, ox + x, oy, oy + 31, col(ramp, s));
    }
    vline(c, ox + 8, oy, oy + 31, col(ramp, 3));
    vline(c, ox + 23, oy, oy + 31, col(ramp, 3));
    if (part == 1) { // capital
        // The capital starts at the cell's top row, so it meets whatever sits in the cell above.
        // It paints over the shaft already drawn there.
        fill_rect(c, ox + 3, oy, 26, 5, col(ramp, 6));
        hline(c, ox + 3, ox + 28, oy, col(ramp, 8));
        hline(c, ox + 3, ox + 28, oy + 4, col(ramp, 3));
        fill_rect(c, ox + 6, oy + 5, 20, 3, col(ramp, 5));
        hline(c, ox + 6, ox + 25, oy + 7, col(ramp, 3));
    } else if (part == 2) { // base on a plinth
        // The plinth below this moulding runs down to row 31, closing the pillar at the cell's
        // bottom edge.
        fill_rect(c, ox + 6, oy + 21, 20, 3, col(ramp, 6));
        hline(c, ox + 6, ox + 25, oy + 21, col(ramp, 8));
        fill_rect(c, ox + 3, oy + 24, 26, 8, col(ramp, 5));
        hline(c, ox + 3, ox + 28, oy + 24, col(ramp, 7));
        vline(c, ox + 3, oy + 24, oy + 31, col(ramp, 6));
        vline(c, ox + 28, oy + 24, oy + 31, col(ramp, 3));
        hline(c, ox + 3, ox + 28, oy + 31, col(ramp, 2));
    }
}

void chain_bg(Canvas& c, int ox, int oy) {
    // Links 6 pixels apart that end inside the cell.
    for (int y = 0; y < 28; y += 6) {
        fill_ellipse(c, ox + 16, oy + y + 3, 2.5f, 3.5f, col(R_STONE, 5));
        // Writing KEY into the middle turns the disc into a ring. It replaces whatever was there
        // before, so when draw_scenery hangs the chain on a wall the holes go through the wall's
        // pixels as well.
        fill_ellipse(c, ox + 16, oy + y + 3, 1.0f, 2.0f, KEY);
    }
}

void fence(Canvas& c, int ox, int oy) {
    // Posts stand at columns 3, 14 and 25, each with a single raised pixel as its point.
    for (int k = 0; k < 3; k++) {
        fill_rect(c, ox + 3 + k * 11, oy + 12, 4, 20, col(R_WOOD, 6));
        pset(c, ox + 4 + k * 11, oy + 11, col(R_WOOD, 6));
    }
    // The rails span all 32 columns, so fences in neighbouring cells join up. They come after the
    // posts and therefore pass in front of them.
    fill_rect(c, ox, oy + 16, 32, 3, col(R_WOOD, 5));
    fill_rect(c, ox, oy + 25, 32, 3, col(R_WOOD, 5));
}

void lantern_post(Canvas& c, int ox, int oy, bool lit, int frame) {
    fill_rect(c, ox + 15, oy + 12, 2, 20, col(R_STONE, 4));
    fill_rect(c, ox + 11, oy + 3, 10, 10, col(R_STONE, 3));
    // A lit lantern flickers between shades 12 and 13 as the step number changes parity. An unlit
    // one ignores the frame, which is why the still scenery can pass 0.
    uint8_t glow = lit ? col(R_GOLD, 12 + (frame % 2)) : col(R_GOLD, 6);
    fill_rect(c, ox + 13, oy + 5, 6, 6, glow);
    if (lit) pset(c, ox + 15, oy + 6, WHITE);
}

void mushroom(Canvas& c, int ox, int oy, int ramp) {
    fill_rect(c, ox + 13, oy + 22, 6, 10, col(R_SAND, 8));
    fill_ellipse(c, ox + 16, oy + 22, 10, 7, col(ramp, 6));
    fill_rect(c, ox + 5, oy + 23, 22, 3, KEY);
    fill_rect(c, ox + 13, oy + 23, 6, 9, col(R_SAND, 8));
    pset(c, ox + 12, oy + 18, col(R_SAND, 11));
    // The strip just cleared to KEY also cut through the stem, so the stem is painted again from
    // row 23 down.
    pset(c, ox + 19, oy + 19, col(R_SAND, 11));
    pset(c, ox + 16, oy + 16, col(R_SAND, 11));
}

void rock(Canvas& c, int ox, int oy, int ramp) {
    shade_ball(c, ox + 16, oy + 30, 11, ramp, 2, 7);
    fill_rect(c, ox, oy + 31, 32, 1, KEY);
}

void vines(Canvas& c, int ox, int oy, int ramp) {
    for (int k = 0; k < 3; k++) {
        // Lengths run from 18 to 31 pixels, so a vine ends inside its cell instead of continuing
        // into the one below.
        int x = 6 + k * 10, len = 18 + int(hash3(k, 3, ramp) % 14);
        for (int y = 0; y < len; y++) {
            // The sine sways the strand sideways by a pixel or so, and adding k shifts the phase
            // so that the three strands do not bend in step. Leaves hang on the right at rows 2,
            // 7, 12 and so on, following the same sway.
            int dx = int(std::lround(std::sin(y * 0.4f + k) * 1.5f));
            pset(c, ox + x + dx, oy + y, col(ramp, 4));
            if (y % 5 == 2) {
                pset(c, ox + x + dx + 1, oy + y, col(ramp, 6));
                pset(c, ox + x + dx + 2, oy + y + 1, col(ramp, 5));
            }
        }
    }
}

void trunk(Canvas& c, int ox, int oy) {
    // The full cell height is filled so that trunk cells can be stacked. The shade falls from 6 on
    // the left to 3 on the right, as if lit from the left.
    for (int x = 10; x < 22; x++) {
        int s = x < 13 ? 6 : x < 19 ? 5 : 3;
        vline(c, ox + x, oy, oy + 31, col(R_WOOD, s));
    }
    for (int y = 2; y < 32; y += 7) hline(c, ox + 12, ox + 15, oy + y, col(R_WOOD, 3));
}

void canopy(Canvas& c, int ox, int oy, int ramp) {
    shade_ball(c, ox + 16, oy + 16, 14, ramp, 2, 7);
    for (int k = 0; k < 12; k++) {
        // One hash supplies both coordinates: its low bits pick the column and the bits from 8
        // upwards the row. Both land between 6 and 25, within the reach of the ball.
        uint32_t r = hash3(k, 5, ramp);
        pset(c, ox + 6 + int(r % 20), oy + 6 + int((r >> 8) % 20), col(ramp, 8));
    }
}

void cloud_bg(Canvas& c, int ox, int oy) {
    fill_ellipse(c, ox + 11, oy + 20, 8, 5, col(R_SKY, 12));
    fill_ellipse(c, ox + 20, oy + 17, 9, 7, col(R_SKY, 13));
    fill_ellipse(c, ox + 16, oy + 21, 12, 4, col(R_SKY, 12));
}

void bg_wall(Canvas& c, int ox, int oy, int ramp, int kind) {
    // Dark walls behind play, to fill interiors: plain, brick, panel, wallpaper.
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            int s = 2;
            if (kind == 1) {
                // The same brick bond as in window_tile, but darker: face 2, joint 1, and a lit
                // top row of 3. The joint test comes first, so an upright joint stays dark through
                // that lit row.
                int row = y / 8, bx = (x + (row & 1) * 8) % 16;
                if (y % 8 == 7 || bx == 15)
                    s = 1;
                else if (y % 8 == 0)
                    s = 3;
            } else if (kind == 2) {
                if (x == 0 || y == 0) s = 3;
                if (x == 31 || y == 31) s = 1;
            } else if (kind == 3) {
                // Two sets of diagonals eight pixels apart cross into a lattice. Adding 32 keeps x
                // - y from going negative and leaves the pattern unchanged, since 32 is a multiple
                // of 8; for the same reason it runs on from tile to tile.
                if (((x + y) % 8 == 0) || ((x - y + 32) % 8 == 0)) s = 3;
            } else if (hash3(x, y, ramp) % 9 == 0)
                s = 3;
            pset(c, ox + x, oy + y, col(ramp, s));
        }
    }
    // Must follow the pattern, whose outer pixels it replaces. A face of 2 gives a rim of 5 on
    // top, 4 on the left and 0 on the dark sides.
    wall_edges(c, ox, oy, ramp, 2);
}

void banner(Canvas& c, int ox, int oy, int ramp) {
    hline(c, ox + 4, ox + 27, oy + 2, col(R_WOOD, 6));
    fill_rect(c, ox + 7, oy + 3, 18, 22, col(ramp, 5));
    for (int k = 0; k < 6; k++) { hline(c, ox + 7 + k, ox + 24 - k, oy + 25 + k / 2, KEY); }
    fill_rect(c, ox + 7, oy + 25, 18, 4, col(ramp, 5));
    for (int k = 0; k < 9; k++) { pset(c, ox + 16 - k, oy + 28 + (k > 4 ? 0 : 0), KEY); }
    fill_rect(c, ox + 12, oy + 8, 8, 8, col(R_GOLD, 8));
    // Filling the middle with the cloth's own colour leaves a square gold ring two pixels wide.
    fill_rect(c, ox + 14, oy + 10, 4, 4, col(ramp, 5));
}

void crystal_bg(Canvas& c, int ox, int oy, int ramp) {
    float p1[8] = {ox + 10.f, oy + 32.f, ox + 8.f,  oy + 18.f,
                   ox + 12.f, oy + 10.f, ox + 15.f, oy + 32.f};
    float p2[8] = {ox + 16.f, oy + 32.f, ox + 17.f, oy + 12.f,
                   ox + 21.f, oy + 4.f,  ox + 25.f, oy + 32.f};
    fill_poly(c, p1, 4, col(ramp, 6));
    fill_poly(c, p2, 4, col(ramp, 7));
    // crystal_glow draws its brighter line over exactly these end points, so the two calls have to
    // move together.
    line(c, ox + 21, oy + 6, ox + 19, oy + 28, col(ramp, 10));
}

void bones(Canvas& c, int ox, int oy) {
    shade_ball(c, ox + 12, oy + 26, 5, R_SAND, 4, 9);
    pset(c, ox + 10, oy + 26, grey(1));
    pset(c, ox + 13, oy + 26, grey(1));
    thick_line(c, ox + 18, oy + 29, ox + 28, oy + 27, 1.0f, col(R_SAND, 8));
}

// Rising air for slow-fall tiles: white chevrons pointing up, edged below in dark teal so that
// they show on a pale sky as well as a dark one, over a dotted trail; transparent between. Two
// columns of chevrons 16 pixels apart that climb 4 pixels a step, so the four animation steps
// loop and stacked tiles join into one rising column.
void updraft(Canvas& c, int ox, int oy, int phase) {
    for (int column = 0; column < 2; column++) {
        // The wings reach three pixels to either side, so the columns cover 5 to 11 and 20 to 26
        // and stay clear of each other and of the cell's sides.
        int cx = column ? 23 : 8;
        for (int j = 0; j < 2; j++) {
            // The second modulo is needed because % keeps the sign in C++: phase 1 gives -4 for
            // the first chevron, which becomes row 28. Larger phases work too, and build_back
            // passes values such as 22. Four steps climb 16 pixels, exactly the distance between
            // two chevrons, which closes the loop.
            int apex = ((j * 16 + column * 8 - phase * 4) % 32 + 32) % 32;
            for (int dx = -3; dx <= 3; dx++) {
                int y = apex + std::abs(dx);
                // The row grows with the distance from the middle, so the apex is the highest
                // point and the chevron points up. Each row is wrapped by itself, so a chevron cut
                // off at the bottom continues at the top of the same tile.
                pset(c, ox + cx + dx, oy + y % 32, std::abs(dx) < 3 ? WHITE : col(R_TEAL, 13));
                pset(c, ox + cx + dx, oy + (y + 1) % 32, col(R_TEAL, 9));
                pset(c, ox + cx + dx, oy + (y + 2) % 32, col(R_TEAL, 3));
            }
            // Dots 7, 10 and 13 rows below the apex fill the gap before the next chevron, which
            // starts at 16.
            for (int t = 7; t < 14; t += 3) pset(c, ox + cx, oy + (apex + t) % 32, col(R_TEAL, 10));
        }
    }
}

// ---- animated scenery (four steps) ---------------------------------------------------------

void torch(Canvas& c, int ox, int oy, int f, int ramp) {
    fill_rect(c, ox + 14, oy + 16, 4, 14, col(R_WOOD, 5));
    fill_rect(c, ox + 12, oy + 14, 8, 3, col(R_STONE, 5));
    // The steps give a sway of about 0, 1.5, 0 and -1.5 pixels, so the fourth leads back into the
    // first. The outer flame takes half of it, the core all of it and the spark twice as much,
    // which makes the flame seem to bend from its foot.
    float sway = std::sin(f * kPi / 2) * 1.5f;
    fill_ellipse(c, ox + 16 + sway * 0.5f, oy + 9, 4.5f, 6.5f + (f % 2), col(ramp, 10));
    fill_ellipse(c, ox + 16 + sway, oy + 10, 2.8f, 4.0f, col(R_GOLD, 13));
    fill_ellipse(c, ox + 16 + sway, oy + 11, 1.3f, 2.0f, WHITE);
    pset(c, ox + 16 + int(sway * 2), oy + 1 + (f % 2), col(ramp, 9));
}

void water_surface(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int x = 0; x < 32; x++) {
        // One full wave fits the 32 columns, so neighbouring cells join. It moves 8 pixels a step
        // and is back at its start after four. The crest lies between rows 6 and 10.
        int top = 8 + int(std::lround(std::sin((x + f * 8) * 2 * kPi / 32) * 2));
        for (int y = top; y < 32; y++) {
            // Below the crest a checkerboard leaves half the pixels unset, which lets the things
            // behind show through the water. water_body uses the same parity, so the two tiles
            // continue each other.
            bool on = y == top || ((x + y) % 2 == 0);
            if (on) pset(c, ox + x, oy + y, y == top ? col(ramp, 14) : col(ramp, 7));
        }
    }
}

void water_body(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if ((x + y) % 2 == 0) pset(c, ox + x, oy + y, col(ramp, 6));
    for (int k = 0; k < 3; k++) {
        // Bubbles rise 8 rows a step and wrap, so four steps close the loop. The 64 keeps the sum
        // positive, its lowest value otherwise being 28 - 24 - 22 = -18. No combination lands on
        // row 0, so the glint one row higher stays inside the cell.
        int by = (28 - f * 8 - k * 11 + 64) % 32, bx = 6 + k * 9;
        pset(c, ox + bx, oy + by, col(ramp, 13));
        pset(c, ox + bx + 1, oy + by - 1, col(ramp, 12));
    }
}

void waving_grass(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int k = 0; k < 7; k++) {
        int x = 3 + k * 4, h = 12 + int(hash3(k, 7, ramp) % 10);
        // A quarter turn of the sine per step loops after four steps. The 0.7 per blade delays the
        // neighbour, so the bend travels across the tile like a gust.
        float bend = std::sin(f * kPi / 2 + k * 0.7f) * 3;
        for (int y = 0; y < h; y++) {
            float t = float(y) / h;
            // Squaring t keeps the root still and gives the tip nearly the full bend: halfway up,
            // a bend of 3 moves the blade by 0.75 before rounding. The shade rises from 5 to 9
            // along the way.
            pset(c, ox + x + int(std::lround(bend * t * t)), oy + 31 - y,
                 col(ramp, 5 + int(t * 5)));
        }
    }
}

void flag(Canvas& c, int ox, int oy, int f, int ramp) {
    vline(c, ox + 6, oy + 2, oy + 31, col(R_STONE, 7));
    pset(c, ox + 6, oy + 1, col(R_GOLD, 12));
    for (int x = 0; x < 18; x++) {
        // The wave is scaled by x / 18, so it is zero where the cloth meets the pole and strongest
        // at the free end.
        int dy = int(std::lround(std::sin((x - f * 4) * 0.45f) * 1.6f * x / 18.0f));
        for (int y = 0; y < 10; y++)
            pset(c, ox + 7 + x, oy + 3 + y + dy, col(ramp, y < 2 ? 10 : 8));
    }
}

void waterfall(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int x = 2; x < 30; x++) {
        for (int y = 0; y < 32; y++) {
            // Each column gets its own offset from hash3, which breaks the bands into separate
            // streaks. The pattern repeats after 16 rows, so stacked tiles line up. A step shifts
            // it by 8, half a period, so steps 0 and 2 show the same picture, as do 1 and 3.
            int band = (y + f * 8 + int(hash3(x, 0, 3) % 16)) % 16;
            uint8_t v = band < 2 ? col(ramp, 15) : band < 8 ? col(ramp, 11) : col(ramp, 9);
            // Every third diagonal stays open to show what is behind, except in the two bright
            // rows of a band, which are solid.
            if ((x + y) % 3 != 0 || band < 2) pset(c, ox + x, oy + y, v);
        }
    }
}

void fireflies(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int k = 0; k < 4; k++) {
        // A quarter turn per step carries each light round a small circle, with k * 1.5 spreading
        // their starting points.
        float a = (f + k * 1.5f) * kPi / 2;
        int x = 6 + k * 7 + int(std::cos(a) * 3), y = 8 + (k % 2) * 12 + int(std::sin(a) * 3);
        // In any one step exactly one of the four lights is dark: k = 0 in step 3, k = 1 in step
        // 2, and so on.
        bool on = (f + k) % 4 != 3;
        if (!on) continue;
        pset(c, ox + x, oy + y, col(ramp, 15));
        pset(c, ox + x + 1, oy + y, col(ramp, 11));
        pset(c, ox + x, oy + y + 1, col(ramp, 11));
    }
}

void gear_bg(Canvas& c, int ox, int oy, int f) {
    fill_circle(c, ox + 16, oy + 16, 9, col(R_STONE, 4));
    for (int k = 0; k < 8; k++) {
        // Teeth are 45 degrees apart and a step turns them by 11.25, so after four steps each
        // tooth stands where the next one was and the loop closes.
        float a = (k * 45 + f * 11.25f) * kPi / 180;
        thick_line(c, ox + 16 + std::cos(a) * 9, oy + 16 + std::sin(a) * 9,
                   ox + 16 + std::cos(a) * 12, oy + 16 + std::sin(a) * 12, 1.6f, col(R_STONE, 4));
    }
    fill_circle(c, ox + 16, oy + 16, 3, col(R_STONE, 2));
}

void twinkle(Canvas& c, int ox, int oy, int f, int ramp) {
    const int size[4] = {1, 2, 3, 2};
    for (int k = 0; k < 2; k++) {
        // The two stars run half a cycle apart: in step 0 the first has arms of 1 and the second
        // arms of 3, and in step 2 it is the other way round.
        int x = k ? 22 : 9, y = k ? 22 : 10, s = size[(f + k * 2) % 4];
        for (int d = -s; d <= s; d++) {
            pset(c, ox + x + d, oy + y, col(ramp, 13));
            pset(c, ox + x, oy + y + d, col(ramp, 13));
        }
        pset(c, ox + x, oy + y, WHITE);
    }
}

void crystal_glow(Canvas& c, int ox, int oy, int f, int ramp) {
    crystal_bg(c, ox, oy, ramp);
    // The highlight pulses through 8, 10, 12 and 10. With the 3 added below, the line uses shades
    // 11, 13, 15 and 13, so 12 is the largest value that keeps it at shade 15.
    int s = 8 + (f == 1 ? 2 : f == 2 ? 4 : f == 3 ? 2 : 0);
    line(c, ox + 21, oy + 6, ox + 19, oy + 28, col(ramp, s + 3));
    pset(c, ox + 21, oy + 5, f == 2 ? WHITE : col(ramp, 12));
}

void candle(Canvas& c, int ox, int oy, int f) {
    fill_rect(c, ox + 13, oy + 18, 6, 14, col(R_SAND, 12));
    vline(c, ox + 13, oy + 18, oy + 31, col(R_SAND, 14));
    int sway = (f == 1) ? 1 : (f == 3) ? -1 : 0;
    fill_ellipse(c, ox + 16 + sway, oy + 13, 2.2f, 3.5f, col(R_ORANGE, 11));
    fill_ellipse(c, ox + 16 + sway, oy + 14, 1.0f, 1.8f, col(R_GOLD, 15));
}

void falling_leaves(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int k = 0; k < 3; k++) {
        // Leaves fall 8 rows a step and wrap after 32, drifting up to three pixels sideways. The
        // start rows 0, 11 and 22 put the lowest leaf on row 30, so its shadow pixel one row
        // further down still fits the cell.
        int y = (k * 11 + f * 8) % 32, x = 5 + k * 10 + int(std::sin((f + k) * kPi / 2) * 3);
        pset(c, ox + x, oy + y, col(ramp, 10));
        pset(c, ox + x + 1, oy + y, col(ramp, 8));
        pset(c, ox + x + 1, oy + y + 1, col(ramp, 6));
    }
}

void fountain(Canvas& c, int ox, int oy, int f, int ramp) {
    fill_rect(c, ox + 6, oy + 26, 20, 6, col(R_STONE, 6));
    hline(c, ox + 6, ox + 25, oy + 26, col(R_STONE, 9));
    for (int k = -2; k <= 2; k++) {
        for (int t = 0; t < 12; t++) {
            float tt = t / 12.0f;
            // A drop's path is the parabola tt * (1 - tt). At t = 6 it is 20 * 0.25 * 2.2 = 11
            // rows up, on row 14. The sideways reach grows with k, so the middle jet goes straight
            // up and the outer ones arch. Every fourth drop sits a row higher and is brighter, and
            // the choice moves by one drop a step.
            int x = 16 + int(k * 5 * tt),
                y = 25 - int(20 * tt * (1 - tt) * 2.2f + ((f + t) % 4 == 0 ? 1 : 0));
            pset(c, ox + x, oy + y, col(ramp, (t + f) % 4 == 0 ? 15 : 11));
        }
    }
}

void lamp_blink(Canvas& c, int ox, int oy, int f, int ramp) {
    fill_rect(c, ox + 10, oy + 10, 12, 12, col(R_STONE, 3));
    // Two steps on and two off. Both the light and the dark end of the ball's shading change, so
    // the lamp looks unlit rather than merely dimmer.
    bool on = f < 2;
    shade_ball(c, ox + 16, oy + 16, 4.5f, ramp, on ? 8 : 3, on ? 15 : 6);
}

void sparkle_anim(Canvas& c, int ox, int oy, int f, int ramp) {
    for (int k = 0; k < 3; k++) {
        int x = 6 + k * 10, y = 6 + ((k * 9 + f * 5) % 20);
        // The arm length grows 0, 1, 2 and the spot then vanishes for one step. Adding k staggers
        // the spots, and their row changes from step to step, between 6 and 25.
        int s = (f + k) % 4;
        if (s == 3) continue;
        for (int d = -s; d <= s; d++) {
            pset(c, ox + x + d, oy + y, col(ramp, 12));
            pset(c, ox + x, oy + y + d, col(ramp, 12));
        }
        pset(c, ox + x, oy + y, WHITE);
    }
}

void mist(Canvas& c, int ox, int oy, int f) {
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            // The density t moves between 0.05 and 0.45 and is then scaled by y / 32, so the mist
            // is empty at the top and thickest at the bottom. The wave is 32 pixels wide and moves
            // 8 a step, so it joins sideways and loops.
            float t = 0.25f + 0.2f * std::sin((x + f * 8) * 2 * kPi / 32 + y * 0.2f);
            if (dither(x, y, t * (y / 32.0f))) pset(c, ox + x, oy + y, col(R_SKY, 14));
        }
    }
}

// The index is the column on the sheet and f picks the row, 7 + f. Both the back and the front
// sheet use this table, so reordering a case changes the picture under that column in both of
// them, for every stage set.
void draw_animated(Canvas& c, int ox, int oy, int index, int f, const Theme& t) {
    switch (index) {
    case 0:
        torch(c, ox, oy, f, t.flame);
        break;
    case 1:
        water_surface(c, ox, oy, f, t.water);
        break;
    case 2:
        water_body(c, ox, oy, f, t.water);
        break;
    case 3:
        waving_grass(c, ox, oy, f, t.grass);
        break;
    case 4:
        flag(c, ox, oy, f, t.accent);
        break;
    case 5:
        waterfall(c, ox, oy, f, t.water);
        break;
    case 6:
        fireflies(c, ox, oy, f, t.plant);
        break;
    case 7:
        gear_bg(c, ox, oy, f);
        break;
    case 8:
        twinkle(c, ox, oy, f, R_GOLD);
        break;
    case 9:
        crystal_glow(c, ox, oy, f, t.glass);
        break;
    case 10:
        candle(c, ox, oy, f);
        break;
    case 11:
        falling_leaves(c, ox, oy, f, t.plant);
        break;
    case 12:
        fountain(c, ox, oy, f, t.water);
        break;
    case 13:
        lamp_blink(c, ox, oy, f, t.accent);
        break;
    case 14:
        sparkle_anim(c, ox, oy, f, t.glass);
        break;
    case 15:
        mist(c, ox, oy, f);
        break;
    case 16:
        lantern_post(c, ox, oy, true, f);
        break;
    case 17:
        twinkle(c, ox, oy, f, t.glass);
        break;
    default:
        updraft(c, ox, oy, f);
        break; // 718, 719
    }
}

void draw_scenery(Canvas& c, int ox, int oy, int v, const Theme& t) {
    // A tile value is its place on the sheet: v = 318 is row 3, column 18. Rows 1 and 2 do not
    // come through here, as build_back draws their ground styles itself.
    int row = v / 100, colm = v % 100;
    if (row == 0) {
        switch (colm) {
        case 1:
            bush(c, ox, oy, t.grass);
            break;
        case 2:
            flowers(c, ox, oy, t.grass, t.accent);
            break;
        case 3:
            tall_grass(c, ox, oy, t.grass);
            break;
        case 4:
            window_tile(c, ox, oy, t.stone);
            break;
        case 5:
            pillar(c, ox, oy, t.stone, 0);
            break;
        case 6:
            pillar(c, ox, oy, t.stone, 1);
            break;
        case 7:
            pillar(c, ox, oy, t.stone, 2);
            break;
        case 8:
            chain_bg(c, ox, oy);
            break;
        case 9:
            arrow_sign(c, ox, oy, 0);
            break;
        case 10:
            arrow_sign(c, ox, oy, 1);
            break;
        case 11:
            arrow_sign(c, ox, oy, 2);
            break;
        case 12:
            fence(c, ox, oy);
            break;
        case 13:
            lantern_post(c, ox, oy, false, 0);
            break;
        case 14:
            mushroom(c, ox, oy, t.accent);
            break;
        case 15:
            rock(c, ox, oy, t.stone);
            break;
        case 16:
            vines(c, ox, oy, t.grass);
            break;
        case 17:
            trunk(c, ox, oy);
            break;
        case 18:
            canopy(c, ox, oy, t.grass);
            break;
        default:
            cloud_bg(c, ox, oy);
            break;
        }
        return;
    }
    // Row 6: the signs that teach the verbs and things of play (609..613 are kept free).
    if (row == 6) {
        // A value without a sign leaves its cell as the new canvas had it.
        if (has_teaching_sign(v)) teaching_sign(c, ox, oy, v);
        return;
    }
    // Row 5 columns 14..19: the exit marks.
    if (exit_mark_edge(v) >= 0) {
        // Tested before the general rows, because the column rule below would otherwise give these
        // cells a wall, a prop or a lantern.
        exit_mark(c, ox, oy, v);
        return;
    }
    // Rows 3 to 5: walls to fill interiors and more props, in three hues.
    int ramps[3] = {t.stone, t.earth, t.brick};
    // Row 3 takes the stone ramp, row 4 earth and row 5 brick. The row must be at least 3 here, or
    // the index would be negative.
    int ramp = ramps[(row - 3) % 3];
    // Both halves of a row share these ten pictures, so column 14 starts from the same case as
    // column 4. The block after the switch then thins out some of the second half.
    switch (colm % 10) {
    case 0:
        bg_wall(c, ox, oy, ramp, 0);
        break;
    case 1:
        bg_wall(c, ox, oy, ramp, 1);
        break;
    case 2:
        bg_wall(c, ox, oy, ramp, 2);
        break;
    case 3:
        bg_wall(c, ox, oy, ramp, 3);
        break;
    case 4:
        // The window needs a wall behind it, so the bricks go first. A frame of 4 suits the dark
        // face of 2, where window_tile uses 7 on a face of 5.
        bg_wall(c, ox, oy, ramp, 1);
        window_in_wall(c, ox, oy, ramp, 4);
        break;
    case 5:
        banner(c, ox, oy, t.accent);
        break;
    case 6:
        crystal_bg(c, ox, oy, ramp);
        break;
    case 7:
        bones(c, ox, oy);
        break;
    case 8:
        bg_wall(c, ox, oy, ramp, 2);
        lantern_post(c, ox, oy, false, 0);
        break;
    default:
        bg_wall(c, ox, oy, ramp, 0);
        chain_bg(c, ox, oy);
        break;
    }
    if (colm >= 10) {
        // The second half of each row: the same props over plain air, for open areas.
        if (colm % 10 < 4) {
            // This applies to columns 10 to 13, the four bare walls. Pixels the dither rejects are
            // cleared to KEY, which turns the solid wall into a see-through screen.
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    if (!dither(x, y, 0.5f)) pset(c, ox + x, oy + y, KEY);
        }
    }
}

// Front-layer decorations, drawn over solid blocks in front of the actors.
void front_decoration(Canvas& c, int ox, int oy, int k, const Theme& t) {
    switch (k) {
    case 1: // grass fringe hanging over the block's top
        for (int x = 0; x < 32; x++) {
            // The fringe hangs 3 to 7 pixels deep, varying by column. Its top row has shade 13 and
            // the next starts at 9, darkening to 4 at the longest tip.
            int d = 3 + int(hash3(x, 1, 9) % 5);
            for (int y = 0; y < d; y++) pset(c, ox + x, oy + y, col(t.grass, y == 0 ? 13 : 10 - y));
        }
        break;
    // Hashing x / 3 and y / 3 gives a whole 3 by 3 square one answer, so the moss comes in
    // patches, about one square in five, instead of as single specks.
    case 2: // moss patches
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (hash3(x / 3, y / 3, 4) % 5 == 0)
                    pset(c, ox + x, oy + y, col(R_GREEN, 7 + (x + y) % 2));
        break;
    case 3: // cracks
        for (int k2 = 0; k2 < 2; k2++) {
            int x = 8 + k2 * 14, y = 2;
            for (int s = 0; s < 14; s++) {
                pset(c, ox + x, oy + y, OUTLINE);
                y += 2;
                // Each step goes two rows down and moves -1, 0 or 1 sideways, so the crack wanders
                // from row 2 to row 28.
                x += int(hash3(s, k2, 3) % 3) - 1;
            }
        }
        break;
    case 4:
        vines(c, ox, oy, t.grass);
        break;
    case 5:
        // Lifted by 20 rows, so the stems end on row 11 of the block's face. The blossoms may rise
        // above the cell, and as this is the top row of the sheet, the drawing calls have to
        // accept negative rows here.
        flowers(c, ox, oy - 20, t.grass, t.accent);
        break;
    case 6: // snow cap
        for (int x = 0; x < 32; x++) {
            // The depth follows a wave between 3 and 5 rows. The last row of each column is pale
            // blue, which gives the white cap a visible lower edge.
            int d = 4 + int(std::lround(std::sin(x * 0.5f) * 1.5f));
            for (int y = 0; y < d; y++)
                pset(c, ox + x, oy + y, y == d - 1 ? col(R_SKY, 11) : WHITE);
        }
        break;
    case 7: // icicles along the bottom
        for (int k2 = 0; k2 < 5; k2++) {
            // Icicles are 5 to 9 pixels long and end on row 30. Their right-hand column stops two
            // pixels earlier, which tapers them to a point.
            int x = 3 + k2 * 6, len = 5 + int(hash3(k2, 2, 2) % 5);
            for (int y = 0; y < len; y++) {
                pset(c, ox + x, oy + 31 - len + y, col(R_SKY, 14));
                if (y < len - 2) pset(c, ox + x + 1, oy + 31 - len + y, col(R_SKY, 11));
            }
        }
        break;
    case 8: // dark shade for the underside of overhangs
        // The density rises with y from nothing at the top to just under a half at the bottom, so
        // the shade fades in without a visible edge.
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (dither(x, y, 0.5f * y / 32.0f)) pset(c, ox + x, oy + y, OUTLINE);
        break;
    case 9: // embedded gem
        shade_ball(c, ox + 9, oy + 24, 3.5f, t.accent, 6, 15);
        break;
    case 10:
        bones(c, ox, oy - 6);
        break;
    case 11: // roots
        for (int k2 = 0; k2 < 3; k2++) {
            int x = 6 + k2 * 9;
            for (int y = 20; y < 32; y++)
                pset(c, ox + x + (y % 4 == 0 ? 1 : 0), oy + y, col(R_WOOD, 4));
        }
        break;
    case 12:
        mushroom(c, ox, oy - 2, t.accent);
        break;
    case 13: // chain across the face
        // The links lie on their sides, six pixels apart. Their KEY centres let the block behind
        // the front layer show through.
        for (int x = 0; x < 28; x += 6) {
            fill_ellipse(c, ox + x + 3, oy + 16, 3.5f, 2.2f, col(R_STONE, 9));
            fill_ellipse(c, ox + x + 3, oy + 16, 2.0f, 0.8f, KEY);
        }
        break;
    case 14:
        arrow_sign(c, ox, oy, 0);
        break;
    case 15:
        arrow_sign(c, ox, oy, 1);
        break;
    case 16:
        arrow_sign(c, ox, oy, 2);
        break;
    case 17: // moss drip from the top corners
        for (int x = 0; x < 32; x++) {
            // The drip is 10 rows deep at the left corner and 9 at the right, shrinking towards a
            // strip of 2 in the middle: x = 0 gives 10, x = 7 gives 3, x = 31 gives 9.
            int d = x < 8 ? 10 - x : x > 24 ? x - 22 : 2;
            for (int y = 0; y < d; y++) pset(c, ox + x, oy + y, col(R_GREEN, 8 - y / 3));
        }
        break;
    case 18: // light shaft on the face
        // Bands four pixels wide repeat every 16 and lean one pixel to the right for two rows
        // down. The 32 keeps the left side positive, as y / 2 reaches 15. A full tile leans by 16,
        // one whole period, so stacked tiles continue the shaft.
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if ((x - y / 2 + 32) % 16 < 4 && dither(x, y, 0.4f))
                    pset(c, ox + x, oy + y, col(R_GOLD, 14));
        break;
    default: // pebbles on the top
        for (int k2 = 0; k2 < 4; k2++) shade_ball(c, ox + 5 + k2 * 7, oy + 3, 2.2f, t.stone, 5, 12);
        break;
    }
}

Canvas build_back(int set) {
    const Theme& t = kThemes[set];
    // Twenty columns and eleven rows of 32-pixel cells. The tile value v sits at column v % 100
    // and row v / 100, and the loops below fill the sheet row by row.
    Canvas back = canvas_new(640, 352);
    // Starts at 1, so the cell of value 0 stays empty.
    for (int v = 1; v < 20; v++) draw_scenery(back, 32 * v, 0, v, t);
    // Rows 1 and 2: the five chapters' ground styles, then ice (119) and glass (219).
    for (int v = 100; v <= 218; v++) {
        // A negative style means the value has no ground tile. The loop also runs through 120 to
        // 199, which have no column on this sheet, so style_of_value has to answer below 0 for
        // them.
        int style = style_of_value(v);
        if (style < 0) continue;
        int first = 0, count = 0;
        style_range(style, &first, &count);
        // v - first is the tile's place within its style, counted from 0, so a style's tiles can
        // move on the sheet without a change to how they are drawn.
        ground_style_tile(back, 32 * (v % 100), 32 * (v / 100), set, style, v - first);
    }
    // These come after the loop, which also visits 119, so the glass picture is the one that stays
    // in that cell.
    glass_tile(back, 32 * 19, 32, t.glass, false);
    glass_tile(back, 32 * 19, 64, t.glass, true);
    for (int row = 3; row <= 6; row++)
        for (int k = 0; k < 20; k++) {
            // The four values picked out below show updraft in place of a wall or prop. They stand
            // still, and k + row freezes them in different phases: 318 gives 21 and 319 gives 22.
            int v = row * 100 + k;
            if (v == 318 || v == 319 || v == 418 || v == 419)
                updraft(back, 32 * k, 32 * row, k + row);
            else
                draw_scenery(back, 32 * k, 32 * row, v, t);
        }
    // Each step fills a row of its own, 7 to 10, so the steps of one tile lie exactly 32 pixels
    // apart vertically.
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 20; k++) draw_animated(back, 32 * k, 32 * (7 + f), k, f, t);
    return back;
}

void gen_tile_sheets(int set) {
    const Theme& t = kThemes[set];
    save_bmp(build_back(set), "image/map/map" + std::to_string(set) + "_1.bmp");
    // The front sheet has the size and the animated rows of the back sheet, but its top row holds
    // the decorations and rows 1 to 6 stay empty. The same value therefore means different things
    // in the two layers.
    Canvas front = canvas_new(640, 352);
    for (int k = 1; k < 20; k++) front_decoration(front, 32 * k, 0, k, t);
    // Animated front tiles: things in front of the player (grass, water, mist, waterfall,
    // sparkles).
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 20; k++) draw_animated(front, 32 * k, 32 * (7 + f), k, f, t);
    save_bmp(front, "image/map/map" + std::to_string(set) + "_2.bmp");
}

// ---- objects --------------------------------------------------------------------------------
// Hazards are the brightest things in a room after the player: light bodies in red, gold and
// white inside a full ink outline, so that the body carries them on dark backdrops and the
// outline on light ones. No scenery uses their colours at their brightness.

// Diagonal gold-and-ink warning stripes, three pixels wide.
void hazard_stripes(Canvas& c, int x, int y, int w, int h) {
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            // The sum uses sheet coordinates, not the offset within the rectangle. Sums 0 to 2 are
            // gold, 3 to 5 ink, 6 to 8 gold again, so the stripes run on between adjoining
            // rectangles.
            bool gold = ((x + i + y + j) / 3) % 2 == 0;
            uint8_t v = gold ? col(R_GOLD, j == 0 ? 15 : 13) : grey(j == 0 ? 3 : 1);
            pset(c, x + i, y + j, v);
        }
}

void obj_spikes(Canvas& c, int ox, int oy) {
    hazard_stripes(c, ox + 1, oy + 25, 30, 6);
    for (int k = 0; k < 4; k++) {
        // Spikes are centred at 4.5, 12.2, 19.9 and 27.6. With 3.6 to either side they span 0.9 to
        // 31.2, just within the cell.
        float x = ox + 4.5f + k * 7.7f;
        float full[6] = {x - 3.6f, float(oy + 25), x, float(oy + 4), x + 3.6f, float(oy + 25)};
        float left[6] = {x - 3.6f, float(oy + 25), x, float(oy + 4), x, float(oy + 25)};
        fill_poly(c, full, 3, col(R_STONE, 10));
        // The left half is painted again in a lighter shade over the full triangle, so the spike
        // looks lit from the left.
        fill_poly(c, left, 3, col(R_STONE, 14));
        vline(c, int(x), oy + 9, oy + 24, WHITE);
        // Blood-red tips.
        for (int j = 0; j < 5; j++)
            hline(c, int(x) - j / 2, int(x) + j / 3, oy + 4 + j, col(R_RED, 11));
        pset(c, int(x), oy + 4, col(R_RED, 13));
    }
    // The outline follows the finished silhouette, so it has to be the last step. The other
    // hazards and the chest end the same way.
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

void obj_fire(Canvas& c, int ox, int oy) {
    fill_rect(c, ox + 3, oy + 27, 26, 4, col(R_WOOD, 6));
    for (int k = 0; k < 2; k++) line(c, ox + 4, oy + 28 + k, ox + 27, oy + 30 - k, col(R_WOOD, 9));
    float p1[10] = {float(ox + 3),  float(oy + 28), float(ox + 6), float(oy + 9),  float(ox + 12),
                    float(oy + 15), float(ox + 16), float(oy + 1), float(ox + 29), float(oy + 28)};
    // The flames are nested from large to small, red, orange, gold and then the white core, and
    // must be drawn in that order or the larger would hide the smaller. The three flame shapes
    // stand on row 28, among the logs.
    fill_poly(c, p1, 5, col(R_RED, 9));
    float p2[10] = {float(ox + 7),  float(oy + 28), float(ox + 9), float(oy + 14), float(ox + 14),
                    float(oy + 19), float(ox + 17), float(oy + 7), float(ox + 25), float(oy + 28)};
    fill_poly(c, p2, 5, col(R_ORANGE, 11));
    float p3[8] = {float(ox + 11), float(oy + 28), float(ox + 14), float(oy + 15),
                   float(ox + 18), float(oy + 19), float(ox + 21), float(oy + 28)};
    fill_poly(c, p3, 4, col(R_GOLD, 14));
    fill_ellipse(c, ox + 16, oy + 25, 3, 2.5f, WHITE);
    pset(c, ox + 25, oy + 7, col(R_ORANGE, 13));
    pset(c, ox + 5, oy + 4, col(R_ORANGE, 12));
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

void obj_saw(Canvas& c, int ox, int oy) {
    for (int k = 0; k < 12; k++) {
        // Twelve teeth share the circle at 30 degrees each. The root runs from a to a + 0.52
        // radians, nearly the full 30 degrees, and the tip at a + 0.3 lies slightly past the
        // middle, which leans the teeth one way round.
        float a = k * 30 * kPi / 180, b = a + 0.3f;
        float p[6] = {ox + 16 + std::cos(a) * 10,         oy + 16 + std::sin(a) * 10,
                      ox + 16 + std::cos(b) * 15.5f,      oy + 16 + std::sin(b) * 15.5f,
                      ox + 16 + std::cos(a + 0.52f) * 10, oy + 16 + std::sin(a + 0.52f) * 10};
        fill_poly(c, p, 3, col(R_STONE, 14));
    }
    // The disc's radius of 11 covers the tooth roots at 10, so the teeth seem to grow out of it.
    // The spokes and then the red hub go on top.
    shade_ball(c, ox + 16, oy + 16, 11, R_STONE, 8, 15);
    for (int k = 0; k < 3; k++) {
        float a = k * 120 * kPi / 180;
        thick_line(c, ox + 16, oy + 16, ox + 16 + std::cos(a) * 8, oy + 16 + std::sin(a) * 8, 1.0f,
                   col(R_STONE, 7));
    }
    shade_ball(c, ox + 16, oy + 16, 4, R_RED, 8, 14);
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

// A bramble of two crimson stems with long pale thorns: sharp, not leafy, so it never reads as
// a bush.
void obj_thorns(Canvas& c, int ox, int oy) {
    // The height of stem k at column x: a wave of three pixels around row 12 or 23. Thorns and
    // stems both use it, which is what keeps the thorns rooted when the curve is changed.
    auto stem_y = [](int k, float x) {
        return 12.0f + k * 11.0f + std::sin(x * 0.4f + k * 2.6f) * 3.0f;
    };
    // Thorns first, so that the stems cover their roots.
    for (int k = 0; k < 2; k++)
        for (int n = 0; n < 6; n++) {
            float x = 3.0f + n * 5.2f + k * 2.5f;
            float y = stem_y(k, x);
            // Thorns alternate up and down along a stem, and the second stem starts the other way.
            // The lean cycles through -1.5, 0 and 1.5 so that they do not look combed.
            float dir = (n + k) % 2 ? -1.0f : 1.0f;
            float lean = (n % 3 - 1) * 1.5f;
            float p[6] = {ox + x - 2.2f,       oy + y,        ox + x + lean,
                          oy + y + dir * 7.5f, ox + x + 2.2f, oy + y};
            fill_poly(c, p, 3, col(R_GOLD, 13));
            // Sits about four fifths of the way to the tip, following the lean, to give the point
            // a glint.
            pset(c, ox + int(x + lean * 0.8f), oy + int(y + dir * 6.0f), WHITE);
        }
    for (int k = 0; k < 2; k++)
        for (int x = 0; x < 31; x++) {
            int yy = int(std::lround(stem_y(k, float(x))));
            pset(c, ox + x, oy + yy - 1, col(R_RED, 12));
            pset(c, ox + x, oy + yy, col(R_RED, 10));
            pset(c, ox + x, oy + yy + 1, col(R_RED, 8));
        }
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

void obj_chest(Canvas& c, int ox, int oy, bool open) {
    bevel_box(c, ox + 4, oy + 16, 24, 15, R_WOOD, 7);
    fill_rect(c, ox + 4, oy + 21, 24, 2, col(R_GOLD, 10));
    // Both states share the body drawn above, so the chest does not jump when the pictures are
    // swapped. Open, the lid moves up to rows 4 to 11 and gold shows beneath it; closed, the lid
    // covers the body's top rows and the lock bridges lid and body.
    if (open) {
        fill_rect(c, ox + 6, oy + 12, 20, 5, col(R_GOLD, 14));
        bevel_box(c, ox + 4, oy + 4, 24, 8, R_WOOD, 8);
        pset(c, ox + 10, oy + 10, WHITE);
        pset(c, ox + 20, oy + 13, WHITE);
    } else {
        bevel_box(c, ox + 4, oy + 10, 24, 8, R_WOOD, 8);
        fill_rect(c, ox + 14, oy + 17, 4, 5, col(R_GOLD, 12));
    }
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

// The block the rope does not catch: frosted glass, pale and smooth, with the shine of the glass
// tiles and no bolts.
void obj_plain_block(Canvas& c, int ox, int oy, int ramp) {
    for (int y = 1; y < 31; y++)
        for (int x = 1; x < 31; x++)
            pset(c, ox + x, oy + y, col(ramp, (x + 2 * y) % 5 == 0 ? 12 : 10));
    hline(c, ox + 1, ox + 30, oy + 1, col(ramp, 15));
    vline(c, ox + 1, oy + 1, oy + 30, col(ramp, 14));
    hline(c, ox + 1, ox + 30, oy + 30, col(ramp, 7));
    vline(c, ox + 30, oy + 1, oy + 30, col(ramp, 8));
    frame_rect(c, ox + 4, oy + 4, 24, 24, col(ramp, 12));
    shine(c, ox, oy, ramp);
    // The fill left a border of one pixel for this frame. The block takes up the whole cell, so a
    // plain rectangle does as its outline.
    frame_rect(c, ox, oy, 32, 32, OUTLINE);
}

void obj_hook_block(Canvas& c, int ox, int oy, int k, const Theme& t) {
    // Four looks repeat with k: crate, stone, metal and brick. They differ in looks alone; the
    // frame and bolts at the end are common to them.
    int style = k % 4;
    if (style == 0) { // wooden crate
        bevel_box(c, ox, oy, 32, 32, R_WOOD, 9);
        fill_rect(c, ox + 3, oy + 3, 26, 26, col(R_WOOD, 8));
        for (int y = 8; y < 26; y += 6) hline(c, ox + 3, ox + 28, oy + y, col(R_WOOD, 5));
        frame_rect(c, ox + 2, oy + 2, 28, 28, col(R_WOOD, 11));
    } else if (style == 1) {
        stone_tile(c, ox, oy, t.stone, 8, 0);
    } else if (style == 2) {
        // A blue metal ramp gets a base shade of 10 instead of 8. Among the themes this applies to
        // set 2.
        metal_tile(c, ox, oy, t.metal, t.metal == R_BLUE ? 10 : 8, 4);
    } else {
        stone_tile(c, ox, oy, t.brick, t.brick_base, 3);
    }
    frame_rect(c, ox, oy, 32, 32, OUTLINE);
    // Drawn last so that no face or frame covers the bolts, the sign by which the player tells a
    // block the rope catches.
    hook_bolts(c, ox, oy);
}

// Planks: blocks to stand on that the rope does not catch; thin, no bolts.
void obj_platform(Canvas& c, int ox, int oy, int k) {
    // Wood, stone and sand take turns, so build_objects gets a wooden plank first by passing k -
    // 21.
    int ramp = (k % 3 == 0) ? R_WOOD : (k % 3 == 1) ? R_STONE : R_SAND;
    bevel_box(c, ox, oy, 32, 9, ramp, 8);
    for (int x = 7; x < 32; x += 8) vline(c, ox + x, oy + 1, oy + 7, col(ramp, 5));
    // Brackets under the plank.
    for (int side = 0; side < 2; side++) {
        int x = side ? 24 : 4;
        line(c, ox + x, oy + 9, ox + x + (side ? 4 : -0), oy + 17, col(R_STONE, 6));
        line(c, ox + x + 1, oy + 9, ox + x + 1 + (side ? 4 : 0), oy + 17, col(R_STONE, 8));
    }
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

void arrows(Canvas& c, int cx, int cy, bool vertical, uint8_t v) {
    // Draws two heads pointing away from the centre. For k = 0 the bar is one pixel long at
    // distance 4, the tip; for k = 2 it is five pixels long at distance 2, the base.
    for (int s = -1; s <= 1; s += 2) {
        for (int k = 0; k < 3; k++) {
            if (vertical)
                hline(c, cx - k, cx + k, cy + s * (4 - k), v);
            else
                vline(c, cx + s * (4 - k), cy - k, cy + k, v);
        }
    }
}

void obj_lift(Canvas& c, int ox, int oy, bool vertical) {
    bevel_box(c, ox, oy, 32, 12, R_GOLD, 9);
    for (int x = 0; x < 32; x += 6) { line(c, ox + x, oy + 11, ox + x + 3, oy + 8, OUTLINE); }
    // The plate covers columns 10 to 21 and rows 12 to 21. Arrows centred on (16, 17) reach four
    // pixels out, so they fit on it in either direction.
    fill_rect(c, ox + 10, oy + 12, 12, 10, col(R_STONE, 5));
    arrows(c, ox + 16, oy + 17, vertical, col(R_GOLD, 14));
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

// A hook block that hurts: the bolted red block the rope catches, ringed with bright spikes,
// arrows for its travel.
void obj_spiked_hook(Canvas& c, int ox, int oy, bool vertical) {
    for (int k = 0; k < 4; k++) {
        // Spikes sit at 6, 12.7, 19.4 and 26.1 along all four sides, six pixels long. Those facing
        // up and left are lighter than those facing down and right, to match light from the upper
        // left.
        float a = 6.0f + k * 6.7f;
        float up[6] = {ox + a - 2.5f, oy + 6.f, ox + a, oy + 0.f, ox + a + 2.5f, oy + 6.f};
        float dn[6] = {ox + a - 2.5f, oy + 26.f, ox + a, oy + 32.f, ox + a + 2.5f, oy + 26.f};
        float lf[6] = {ox + 6.f, oy + a - 2.5f, ox + 0.f, oy + a, ox + 6.f, oy + a + 2.5f};
        float rt[6] = {ox + 26.f, oy + a - 2.5f, ox + 32.f, oy + a, ox + 26.f, oy + a + 2.5f};
        fill_poly(c, up, 3, col(R_STONE, 15));
        fill_poly(c, dn, 3, col(R_STONE, 12));
        fill_poly(c, lf, 3, col(R_STONE, 14));
        fill_poly(c, rt, 3, col(R_STONE, 12));
    }
    // Comes after the spikes because it covers their bases, one pixel of which reaches under the
    // block.
    bevel_box(c, ox + 5, oy + 5, 22, 22, R_RED, 10);
    frame_rect(c, ox + 5, oy + 5, 22, 22, OUTLINE);
    bolt(c, ox + 8, oy + 8);
    bolt(c, ox + 22, oy + 8);
    bolt(c, ox + 8, oy + 22);
    bolt(c, ox + 22, oy + 22);
    arrows(c, ox + 16, oy + 16, vertical, WHITE);
    outline_region(c, ox, oy, 32, 32, OUTLINE);
}

Canvas build_objects(int set) {
    const Theme& t = kThemes[set];
    // 32 columns and 8 rows of 32-pixel cells. The first cell stays empty, and rows 1 to 4 are
    // left blank.
    Canvas c = canvas_new(1024, 256);
    obj_spikes(c, 32, 0);
    obj_fire(c, 64, 0);
    obj_saw(c, 96, 0);
    obj_thorns(c, 128, 0);
    obj_chest(c, 160, 0, false);
    obj_chest(c, 192, 0, true);
    obj_plain_block(c, 224, 0, t.glass);
    for (int k = 0; k < 32; k++) obj_hook_block(c, 32 * k, 160, k, t);
    // The k + 1 shifts the cycle of four looks by one against the row above, so blocks in the same
    // column differ and this row begins with stone instead of a crate.
    for (int k = 0; k <= 20; k++) obj_hook_block(c, 32 * k, 192, k + 1, t);
    // Takes over at column 21, where the hook blocks stop, so the two loops together fill the
    // row's 32 cells without overlap.
    for (int k = 21; k < 32; k++) obj_platform(c, 32 * k, 192, k - 21);
    obj_lift(c, 32, 224, true);
    obj_lift(c, 64, 224, false);
    obj_spiked_hook(c, 96, 224, true);
    obj_spiked_hook(c, 128, 224, false);
    return c;
}

} // namespace

// Gives code outside this unnamed namespace access to the sheet without saving a file. The set
// must be 0, 1 or 2, as it indexes kThemes unchecked; the same holds for build_object_sheet.
Canvas build_back_sheet(int set) {
    return build_back(set);
}
Canvas build_object_sheet(int set) {
    return build_objects(set);
}

void gen_map_sheets() {
    // The limit matches the size of kThemes. Each pass writes three pictures, for set 0
    // map0_1.bmp, map0_2.bmp and item0.bmp, so a further set needs a theme row as well as a higher
    // limit.
    for (int set = 0; set < 3; set++) {
        gen_tile_sheets(set);
        save_bmp(build_objects(set), "image/map/item" + std::to_string(set) + ".bmp");
    }
}
