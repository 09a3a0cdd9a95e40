// The one 256-colour palette that every picture of the game shares, with named ramps into it.
#pragma once
#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
};

// Entry 0 is the transparent key colour (black). Entries 1..15 are a neutral ramp from the outline
// colour to white; entries 16..255 are fifteen hue ramps of sixteen shades, darkest first.
extern Rgb g_palette[256];
void palette_build();

enum Ramp : int {
    R_RED,
    R_ORANGE,
    R_GOLD,
    R_LIME,
    R_GREEN,
    R_TEAL,
    R_CYAN,
    R_SKY,
    R_BLUE,
    R_VIOLET,
    R_PINK,
    R_SKIN,
    R_WOOD,
    R_STONE,
    R_SAND,
    R_COUNT
};

constexpr uint8_t KEY = 0;     // transparent where a sheet is loaded with the colour key
constexpr uint8_t OUTLINE = 1; // the dark outline around every sprite
constexpr uint8_t WHITE = 15;
constexpr int RAMP_SHADES = 16;

// Neutral grey, s = 0 (outline) .. 14 (white).
constexpr uint8_t grey(int s) {
    return uint8_t(1 + (s < 0 ? 0 : s > 14 ? 14 : s));
}
// Shade s (0 darkest .. 15 lightest) of a hue ramp.
constexpr uint8_t col(int ramp, int s) {
    return uint8_t(16 + ramp * RAMP_SHADES + (s < 0 ? 0 : s > 15 ? 15 : s));
}

// The same colour d steps lighter (d > 0) or darker (d < 0) along its own ramp; KEY stays KEY.
uint8_t shade_shift(uint8_t c, int d);

// Minimap dots read from image/color.bmp: snacks at (127, 127), the player at (127, 191).
constexpr uint8_t MINIMAP_SNACK = col(R_RED, 11);
constexpr uint8_t MINIMAP_PLAYER = col(R_CYAN, 13);
