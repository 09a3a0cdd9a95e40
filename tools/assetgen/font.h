// The game's own 5 x 7 bitmap font: labels, menus and digit strips.
#pragma once
#include "canvas.h"

#include <string>

struct TextStyle {
    uint8_t ink = 15;     // glyph colour
    uint8_t ink2 = 0;     // lower half colour (0: same as ink), a simple two-tone gradient
    uint8_t shadow = 1;   // drop shadow colour (0: none)
    bool bold = false;    // strokes doubled to the right: 6 px wide glyphs
    int scale = 1;        // whole-pixel scaling of the glyph grid
    bool outline = false; // full 1 px outline instead of a drop shadow
};

// Draws text with its top-left corner at (x, y); returns the advance in pixels. Unknown
// characters draw as a space. Lower-case letters are drawn as capitals.
int draw_text(Canvas& c, int x, int y, const std::string& text, const TextStyle& st);
int text_width(const std::string& text, const TextStyle& st);
// Draws text centred on cx.
void draw_text_centred(Canvas& c, int cx, int y, const std::string& text, const TextStyle& st);
