// Layout of the player's layer pictures: where the generator draws each piece and the game cuts
// it out. Plain constants, shared by the game and tools/assetgen.
#pragma once

// ---- "image/sys/layer_font.bmp" ----------------------------------------------------------------
// One block per text style; each block holds the characters 32 to 95 (blank to '_') in 4 rows of
// 16 cells, the 5 x 7 glyph (10 x 14 in the big styles) one pixel in from the cell's corner with
// a one-pixel outline around it. Lower-case letters are drawn from the capitals.
enum LayerTextStyle {
    LT_WHITE,
    LT_GOLD,
    LT_GREY,
    LT_BIG,
    LT_BIG_GOLD,
    // The fading text: every other pixel of the full styles, then every fourth.
    LT_WHITE_HALF,
    LT_GOLD_HALF,
    LT_BIG_HALF,
    LT_WHITE_QUARTER,
    LT_GOLD_QUARTER,
    LT_BIG_QUARTER,
    LT_STYLES
};

struct LayerFontBlock {
    int y;      // top of the block in the sheet
    int cell_w; // cell size in pixels
    int cell_h;
    int advance; // pixels from one character to the next
    int scale;   // 1 for the 5 x 7 glyphs, 2 for the big ones
};

enum { LAYER_FONT_FIRST = 32, LAYER_FONT_CHARS = 64, LAYER_FONT_COLS = 16, LAYER_FONT_ROWS = 4 };
enum { LAYER_FONT_SMALL_H = 4 * 10, LAYER_FONT_BIG_H = 4 * 16 };

constexpr LayerFontBlock kLayerFont[LT_STYLES] = {
    {0, 8, 10, 6, 1},     {40, 8, 10, 6, 1},  {80, 8, 10, 6, 1},    {120, 12, 16, 12, 2},
    {184, 12, 16, 12, 2}, {248, 8, 10, 6, 1}, {288, 8, 10, 6, 1},   {328, 12, 16, 12, 2},
    {392, 8, 10, 6, 1},   {432, 8, 10, 6, 1}, {472, 12, 16, 12, 2},
};
enum { LAYER_FONT_W = 192, LAYER_FONT_H = 536 }; // 16 big cells wide, the eleven blocks high

// ---- "image/sys/layer_ui.bmp" -------------------------------------------------------------------
struct LayerRect {
    int x, y, w, h;
};

// The solid strips behind the status bands: the top band (screen rows 0 to 11), the bottom band
// (rows 228 to 239) and the tab above its left end behind the mode label (rows 218 to 229).
constexpr LayerRect LR_BAND_TOP = {0, 0, 320, 12};
constexpr LayerRect LR_BAND_BOTTOM = {0, 12, 320, 12};
constexpr LayerRect LR_BAND_TAB = {0, 24, 80, 12};
enum { BAND_TOP_Y = 0, BAND_BOTTOM_Y = 228, BAND_TAB_Y = 218 };

// A panel in nine pieces of 8 x 8 (corners, edges, inside), and the bar behind the chosen row in
// three (a 6-pixel cap at each end, a 12-pixel middle).
constexpr LayerRect LR_PANEL = {0, 40, 24, 24};
constexpr LayerRect LR_BAR = {24, 40, 24, 12};
enum { PANEL_PIECE = 8, BAR_CAP = 6, BAR_MIDDLE = 12 };
// Tiles that darken what lies behind: every other pixel, every fourth.
constexpr LayerRect LR_SHADE_HALF = {48, 40, 16, 16};
constexpr LayerRect LR_SHADE_QUARTER = {64, 40, 16, 16};
// A cleared stage's star and the empty star of one not yet cleared.
constexpr LayerRect LR_STAR = {80, 40, 9, 9};
constexpr LayerRect LR_STAR_EMPTY = {90, 40, 9, 9};
// A dash in the style of the status bands' digit cells, on their plate: covers a digit cell.
constexpr LayerRect LR_DASH = {100, 40, 10, 8};

// Animation strips, frames side by side from the rectangle's corner.
// The arrow to the nearest snack: frame k points k * 45 degrees clockwise from the right.
constexpr LayerRect LR_ARROW = {0, 64, 16, 16};
// The splash at the bottom of the view where the player fell; its bottom row stands on the edge.
constexpr LayerRect LR_SPLASH = {0, 80, 48, 40};
// The pop of an eaten snack, centred on where the snack was.
constexpr LayerRect LR_POP = {0, 120, 40, 40};
enum { LAYER_ARROW_FRAMES = 8, LAYER_SPLASH_FRAMES = 6, LAYER_POP_FRAMES = 6 };

enum { LAYER_UI_W = 320, LAYER_UI_H = 160 };
