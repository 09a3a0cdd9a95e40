// Builds the shared palette: a neutral ramp and fifteen hue ramps with warm lights and cool
// shadows.
#include "palette.h"

#include <cmath>

Rgb g_palette[256];

namespace {

struct RampDef {
    float hue; // degrees
    float sat; // peak saturation 0..1
    float lo;  // lightness of shade 0
    float hi;  // lightness of shade 15
};

// Hue, saturation and lightness span of each ramp, in the order of enum Ramp.
const RampDef kRamps[R_COUNT] = {
    {356, 0.78f, 0.10f, 0.90f}, // red
    {24, 0.90f, 0.10f, 0.90f},  // orange
    {46, 0.92f, 0.10f, 0.94f},  // gold
    {82, 0.70f, 0.08f, 0.90f},  // lime
    {128, 0.62f, 0.06f, 0.88f}, // green
    {168, 0.60f, 0.06f, 0.88f}, // teal
    {188, 0.75f, 0.08f, 0.93f}, // cyan
    {206, 0.72f, 0.08f, 0.94f}, // sky
    {228, 0.66f, 0.08f, 0.90f}, // blue
    {268, 0.55f, 0.08f, 0.90f}, // violet
    {322, 0.70f, 0.10f, 0.92f}, // pink
    {22, 0.62f, 0.22f, 0.95f},  // skin
    {26, 0.48f, 0.06f, 0.78f},  // wood
    {222, 0.16f, 0.08f, 0.90f}, // stone
    {42, 0.40f, 0.12f, 0.94f},  // sand
};

float hue_to_rgb(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

Rgb hsl(float h, float s, float l) {
    h = std::fmod(h + 360.0f, 360.0f) / 360.0f;
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    auto to8 = [](float v) {
        int i = int(std::lround(v * 255.0f));
        return uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
    };
    return {to8(hue_to_rgb(p, q, h + 1.0f / 3)), to8(hue_to_rgb(p, q, h)),
            to8(hue_to_rgb(p, q, h - 1.0f / 3))};
}

bool same(const Rgb& a, const Rgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

void palette_build() {
    g_palette[0] = {0, 0, 0};
    // Neutral ramp, slightly cool in the dark end so outlines read as ink rather than holes.
    for (int s = 0; s < 15; s++) {
        float t = s / 14.0f;
        int v = int(std::lround(18 + t * (255 - 18)));
        int b = v + int(std::lround((1 - t) * 12));
        g_palette[1 + s] = {uint8_t(v), uint8_t(v > 8 ? v - int((1 - t) * 4) : v),
                            uint8_t(b > 255 ? 255 : b)};
    }
    for (int r = 0; r < R_COUNT; r++) {
        const RampDef& d = kRamps[r];
        for (int s = 0; s < RAMP_SHADES; s++) {
            float t = s / 15.0f;
            float l = d.lo + (d.hi - d.lo) * t;
            // Shadows lean toward violet, lights toward yellow: one warm light from the top left.
            float shift = (t - 0.5f) * 2;
            float target = shift < 0 ? 250.0f : 55.0f;
            float dh = target - d.hue;
            if (dh > 180) dh -= 360;
            if (dh < -180) dh += 360;
            float amount = std::fabs(shift) * (r == R_STONE ? 0.05f : 0.12f);
            float h = d.hue + dh * amount;
            float sat = d.sat * (0.75f + 0.25f * (1 - std::fabs(shift)));
            g_palette[16 + r * RAMP_SHADES + s] = hsl(h, sat, l);
        }
    }
    // Every entry must be a colour of its own: the display conversion maps colours to the nearest
    // screen entry, so a duplicate would silently turn into its twin (or into the key colour).
    for (int i = 1; i < 256; i++) {
        for (;;) {
            bool clash = false;
            for (int j = 0; j < i; j++) clash = clash || same(g_palette[i], g_palette[j]);
            if (!clash) break;
            g_palette[i].b = uint8_t(g_palette[i].b < 255 ? g_palette[i].b + 1 : 254);
            g_palette[i].r = uint8_t(g_palette[i].r < 255 ? g_palette[i].r + 1 : 254);
        }
    }
}

uint8_t shade_shift(uint8_t c, int d) {
    if (c == KEY) return KEY;
    if (c < 16) {
        int s = c - 1 + d;
        return grey(s);
    }
    int ramp = (c - 16) / RAMP_SHADES;
    int s = (c - 16) % RAMP_SHADES + d;
    return col(ramp, s);
}
