// The drawing pieces shared by the tile and block art of every stage set.
#include "tiles.h"

#include "palette.h"

#include <cmath>

uint32_t hash3(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// ---- solid tiles ----------------------------------------------------------------------------
// The tile language: everything the rope catches is an opaque block in an ink frame with a brass
// bolt in each corner. What the rope does not catch (ice, glass, the plain block object) is
// smooth and pale, with diagonal shine and no bolts. Nothing else on a sheet has bolts.

// One brass bolt head (2 x 2, lit from the top left) in a round ink collar.
void bolt(Canvas& c, int x, int y) {
    hline(c, x, x + 1, y - 1, OUTLINE);
    hline(c, x, x + 1, y + 2, OUTLINE);
    vline(c, x - 1, y, y + 1, OUTLINE);
    vline(c, x + 2, y, y + 1, OUTLINE);
    pset(c, x, y, WHITE);
    pset(c, x + 1, y, col(R_GOLD, 13));
    pset(c, x, y + 1, col(R_GOLD, 11));
    pset(c, x + 1, y + 1, col(R_GOLD, 6));
}

// The mark of every tile and block that catches the rope: a bolt in each corner.
void hook_bolts(Canvas& c, int ox, int oy) {
    bolt(c, ox + 3, oy + 3);
    bolt(c, ox + 27, oy + 3);
    bolt(c, ox + 3, oy + 27);
    bolt(c, ox + 27, oy + 27);
}

void earth_fill(Canvas& c, int ox, int oy, int x0, int y0, int w, int h, int ramp, int base,
                int seed) {
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) {
            uint32_t r = hash3(x, y, seed) & 255;
            int s = base;
            if (r < 18)
                s = base - 2;
            else if (r < 34)
                s = base + 2;
            if (dither(x, y, 0.15f)) s -= 1;
            pset(c, ox + x, oy + y, col(ramp, s));
        }
    }
    // A few pebbles, lit from the top left.
    for (int k = 0; k < 3; k++) {
        uint32_t r = hash3(k, seed, 7);
        int px = x0 + 6 + int(r % uint32_t(w > 14 ? w - 12 : 2)),
            py = y0 + 6 + int((r >> 8) % uint32_t(h > 14 ? h - 12 : 2));
        pset(c, ox + px, oy + py, col(ramp, base + 4));
        pset(c, ox + px + 1, oy + py, col(ramp, base + 2));
        pset(c, ox + px, oy + py + 1, col(ramp, base - 2));
        pset(c, ox + px + 1, oy + py + 1, col(ramp, base - 3));
    }
}

// The frame of a solid tile: an ink line all round, so that a single tile stands out as a whole
// block on any backdrop and packed tiles read as packed blocks; on the sides named in flags
// (the block's outer faces) a light or dark bevel inside it.
void block_frame(Canvas& c, int ox, int oy, int flags, int ramp, int base) {
    if (flags & E_LEFT) vline(c, ox + 1, oy, oy + 31, col(ramp, base + 3));
    if (flags & E_RIGHT) vline(c, ox + 30, oy, oy + 31, col(ramp, base - 3));
    if (flags & E_BOTTOM) hline(c, ox, ox + 31, oy + 30, col(ramp, base - 4));
    if (flags & E_TOP) hline(c, ox, ox + 31, oy + 1, col(ramp, base + 4));
    frame_rect(c, ox, oy, 32, 32, OUTLINE);
}

void grass_top(Canvas& c, int ox, int oy, int ramp, int flags) {
    for (int x = 0; x < 32; x++) {
        int depth = 5 + int(hash3(x, 3, ramp) % 3) + ((x % 7) == 3 ? 2 : 0);
        for (int y = 1; y < depth; y++) {
            int s = y == 1 ? 14 : y < 3 ? 12 : 10;
            if (y == depth - 1) s = 6;
            pset(c, ox + x, oy + y, col(ramp, s));
        }
        pset(c, ox + x, oy + depth, col(ramp, 4));
    }
    // Rounded ends where the grass stops.
    if (flags & E_LEFT) {
        pset(c, ox, oy, KEY);
        pset(c, ox + 1, oy + 1, OUTLINE);
    }
    if (flags & E_RIGHT) {
        pset(c, ox + 31, oy, KEY);
        pset(c, ox + 30, oy + 1, OUTLINE);
    }
}

void brick_tile(Canvas& c, int ox, int oy, int ramp, int flags, int base, bool weathered) {
    for (int row = 0; row < 4; row++) {
        int shift = (row & 1) ? 8 : 0;
        for (int b = -1; b < 3; b++) {
            int bx = b * 16 + shift, by = row * 8;
            for (int y = 0; y < 8; y++) {
                for (int x = 0; x < 16; x++) {
                    int px = bx + x, py = by + y;
                    if (px < 0 || px > 31) continue;
                    int s = base;
                    if (y == 7 || x == 15)
                        s = base - 3; // mortar
                    else if (y == 0 || x == 0)
                        s = base + 2; // lit edge
                    else if (y == 6 || x == 14)
                        s = base - 1; // shaded edge
                    else if (hash3(px, py, ramp) % 11 == 0)
                        s = base - 1;
                    // Weathered: soot in the mortar, moss specks on the faces.
                    if (weathered && s == base - 3) s = base - 5;
                    bool moss = weathered && s == base && hash3(px, py, 17) % 9 == 0;
                    pset(c, ox + px, oy + py, moss ? col(R_GREEN, 9) : col(ramp, s));
                }
            }
        }
    }
    block_frame(c, ox, oy, flags, ramp, base);
    hook_bolts(c, ox, oy);
}

void stone_tile(Canvas& c, int ox, int oy, int ramp, int base, int style) {
    bevel_box(c, ox, oy, 32, 32, ramp, base);
    fill_rect(c, ox + 2, oy + 2, 28, 28, col(ramp, base));
    hline(c, ox + 1, ox + 30, oy + 1, col(ramp, base + 2));
    vline(c, ox + 1, oy + 1, oy + 30, col(ramp, base + 1));
    hline(c, ox + 1, ox + 30, oy + 30, col(ramp, base - 2));
    vline(c, ox + 30, oy + 1, oy + 30, col(ramp, base - 1));
    for (int y = 3; y < 29; y++)
        for (int x = 3; x < 29; x++)
            if (hash3(x, y, base + style) % 13 == 0) pset(c, ox + x, oy + y, col(ramp, base - 1));
    if (style == 1) { // moss on top
        for (int x = 0; x < 32; x++) {
            int d = 2 + int(hash3(x, 1, 5) % 4);
            for (int y = 0; y < d; y++) pset(c, ox + x, oy + y, col(R_GREEN, y == 0 ? 12 : 9));
        }
    } else if (style == 2) { // crack
        int x = 20, y = 6;
        for (int k = 0; k < 10; k++) {
            pset(c, ox + x, oy + y, col(ramp, base - 4));
            pset(c, ox + x + 1, oy + y, col(ramp, base + 2));
            y += 2;
            x += (k % 3 == 0) ? -1 : (k % 3 == 1) ? 1 : 0;
        }
    } else if (style == 3) { // carved diamond
        for (int k = 0; k < 7; k++) {
            pset(c, ox + 16 - k, oy + 9 + k, col(ramp, base - 3));
            pset(c, ox + 16 + k, oy + 9 + k, col(ramp, base + 3));
            pset(c, ox + 16 - k, oy + 23 - k, col(ramp, base - 3));
            pset(c, ox + 16 + k, oy + 23 - k, col(ramp, base + 3));
        }
    }
    frame_rect(c, ox, oy, 32, 32, OUTLINE);
    hook_bolts(c, ox, oy);
}

// Two parallel streaks of shine from the bottom left to the top right: the mark of the smooth
// things the rope slides off.
void shine(Canvas& c, int ox, int oy, int ramp) {
    for (int k = 0; k < 20; k++) {
        pset(c, ox + 6 + k, oy + 25 - k, WHITE);
        pset(c, ox + 7 + k, oy + 25 - k, WHITE);
        pset(c, ox + 8 + k, oy + 25 - k, col(ramp, 14));
        if (k < 12) {
            pset(c, ox + 14 + k, oy + 27 - k, WHITE);
            pset(c, ox + 15 + k, oy + 27 - k, col(ramp, 14));
        }
    }
}

// Glass: a pale pane, half of the pixels left transparent so the backdrop shows through, a
// light rim inside the ink line, the shine, no bolts. Ice adds frost flecks.
void glass_tile(Canvas& c, int ox, int oy, int ramp, bool smooth) {
    for (int y = 1; y < 31; y++) {
        for (int x = 1; x < 31; x++) {
            bool on = smooth ? ((x + y) % 2 == 0) : ((x + 2 * y) % 3 != 0);
            if (on) pset(c, ox + x, oy + y, col(ramp, smooth ? 11 : 12));
        }
    }
    shine(c, ox, oy, ramp);
    frame_rect(c, ox, oy, 32, 32, OUTLINE);
    hline(c, ox + 1, ox + 30, oy + 1, col(ramp, 15));
    vline(c, ox + 1, oy + 1, oy + 30, col(ramp, 14));
    hline(c, ox + 1, ox + 30, oy + 30, col(ramp, 9));
    vline(c, ox + 30, oy + 1, oy + 30, col(ramp, 9));
    if (!smooth) {
        // Frost flecks for the ice look.
        for (int k = 0; k < 6; k++) {
            uint32_t r = hash3(k, 9, ramp);
            pset(c, ox + 4 + int(r % 24), oy + 4 + int((r >> 8) % 24), WHITE);
        }
    }
}

// Metal plate with rivets along the edges and bolts in the corners.
void metal_tile(Canvas& c, int ox, int oy, int ramp, int base, int style) {
    bevel_box(c, ox, oy, 32, 32, ramp, base);
    if (style == 1) { // horizontal girder
        fill_rect(c, ox, oy + 10, 32, 12, col(ramp, base - 2));
        for (int k = 0; k < 4; k++)
            line(c, ox + 8 * k, oy + 21, ox + 8 * k + 8, oy + 10, col(ramp, base + 1));
    } else if (style == 2) { // vertical girder
        fill_rect(c, ox + 10, oy, 12, 32, col(ramp, base - 2));
        for (int k = 0; k < 4; k++)
            line(c, ox + 10, oy + 8 * k, ox + 21, oy + 8 * k + 8, col(ramp, base + 1));
    } else if (style == 3) { // grate
        for (int k = 4; k < 30; k += 4) {
            hline(c, ox + 3, ox + 28, oy + k, col(ramp, base - 2));
            vline(c, ox + k, oy + 3, oy + 28, col(ramp, base - 2));
        }
    } else if (style == 4) { // diamond tread
        for (int y = 7; y < 26; y += 4)
            for (int x = 7 + (y / 4 % 2) * 2; x < 26; x += 4) {
                pset(c, ox + x, oy + y, col(ramp, base + 3));
                pset(c, ox + x + 1, oy + y + 1, col(ramp, base - 3));
            }
    } else { // plain plate with a rivet line along the middle
        for (int x = 9; x < 24; x += 5) {
            pset(c, ox + x, oy + 15, col(ramp, base + 4));
            pset(c, ox + x + 1, oy + 16, col(ramp, base - 4));
        }
    }
    frame_rect(c, ox, oy, 32, 32, OUTLINE);
    hook_bolts(c, ox, oy);
}
