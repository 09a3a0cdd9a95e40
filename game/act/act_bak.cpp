// Camera and map drawing: the backdrop and back layer behind the actors, solid and front tiles
// in front of them.
#include "act.h"

#include "../function.h"

enum { SLOT_BACK_SHEET = 10, SLOT_FRONT_SHEET = 11, SLOT_BACKDROP = 113 };

// Tile v of a sheet: column v mod 100, row v / 100; animated tiles take the row of the moment,
// 7 to 10, each for 10 frames.
static void draw_tile(int slot, int32_t v, int sx, int sy) {
    int src_row = is_animated_tile(v) ? 7 + bak_cnt / 10 : v / 100;
    BltRect(slot, sx, sy, 32 * (v % 100), 32 * src_row, 32, 32);
}

// Cells near the view: at most 13 columns and 10 rows.
static bool near_view(int c, int r) {
    return 32 * c >= d_x - 32 && 32 * c <= d_x + 352 && 32 * r >= d_y - 32 && 32 * r <= d_y + 272;
}

// The camera holds the player at screen x 160 and height 120 and stops at the room's edges.
static void place_camera() {
    int32_t x = player[P_X], y = player[P_Y];
    d_x = x <= 159 ? 0 : (x >= 480 ? 320 : x - 160);
    d_y = y <= 119 ? 240 : (y >= 344 ? 16 : 360 - y);
}

void bakdisp1() {
    if (++bak_cnt > 39) bak_cnt = 0;
    place_camera();
    // The cell loops below only draw: a frame without drawing (headless runs) skips them.
    if (!g_draw_enabled) return;
    Blt(SLOT_BACKDROP, 0, 0);
    for (int c = 0; c < MAP_COLS; c++) {
        for (int r = 0; r < MAP_ROWS; r++) {
            if (!near_view(c, r)) continue;
            int32_t v = map1[r * MAP_COLS + c];
            int sx = 32 * c - d_x, sy = 32 * r - 16 - d_y;
            // Solid cells get the empty tile here; the tile itself is drawn over the actors.
            draw_tile(SLOT_BACK_SHEET, is_solid_tile(v) ? 0 : v, sx, sy);
        }
    }
}

void bakdisp2() {
    if (!g_draw_enabled) return;
    for (int c = 0; c < MAP_COLS; c++) {
        for (int r = 0; r < MAP_ROWS; r++) {
            if (!near_view(c, r)) continue;
            int32_t e = map1[r * MAP_COLS + c];
            int32_t g = map2[r * MAP_COLS + c];
            int sx = 32 * c - d_x, sy = 32 * r - 16 - d_y;
            if (is_solid_tile(e)) {
                draw_tile(SLOT_BACK_SHEET, e, sx, sy);
                draw_tile(SLOT_FRONT_SHEET, g, sx, sy);
            } else if (is_animated_tile(g)) {
                draw_tile(SLOT_FRONT_SHEET, g, sx, sy);
            }
        }
    }
}
