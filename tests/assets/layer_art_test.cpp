// The pictures of the player's layer: solid strips and panels, every glyph in every style with
// the fading styles thinner, arrows that point their way, a splash and a pop in every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "asset_files.h"
#include "layer_sheet.h"

namespace {

using assets::load_pic;
using assets::Pic;

// Every pixel of the rectangle is opaque.
bool solid(const Pic& p, int x, int y, int w, int h) {
    return p.opaque(x, y, w, h) == w * h;
}

int glyph_pixels(const Pic& f, int style, char ch) {
    const LayerFontBlock& b = kLayerFont[style];
    const int k = ch - LAYER_FONT_FIRST;
    return f.opaque((k % LAYER_FONT_COLS) * b.cell_w, b.y + (k / LAYER_FONT_COLS) * b.cell_h,
                    b.cell_w, b.cell_h);
}

// The light pixels of a glyph: its ink without the outline.
int glyph_ink(const Pic& f, int style, char ch) {
    const LayerFontBlock& b = kLayerFont[style];
    const int k = ch - LAYER_FONT_FIRST;
    const int x0 = (k % LAYER_FONT_COLS) * b.cell_w, y0 = b.y + (k / LAYER_FONT_COLS) * b.cell_h;
    int n = 0;
    for (int y = y0; y < y0 + b.cell_h; y++)
        for (int x = x0; x < x0 + b.cell_w; x++) n += f.at(x, y) != 0 && f.luma(x, y) > 100;
    return n;
}

TEST(LayerArt, StripsPanelAndBarAreSolidWhereTextGoes) {
    Pic ui = load_pic("image/sys/layer_ui.bmp");
    ASSERT_TRUE(ui.ok);
    EXPECT_GE(ui.w, LAYER_UI_W);
    EXPECT_GE(ui.h, LAYER_UI_H);
    // The bands' text: rows 2 to 9 at the top, 230 to 237 below, 220 to 227 on the tab.
    EXPECT_TRUE(solid(ui, LR_BAND_TOP.x, LR_BAND_TOP.y, LR_BAND_TOP.w, LR_BAND_TOP.h));
    EXPECT_TRUE(solid(ui, LR_BAND_BOTTOM.x, LR_BAND_BOTTOM.y, LR_BAND_BOTTOM.w, LR_BAND_BOTTOM.h));
    EXPECT_TRUE(solid(ui, LR_BAND_TAB.x, LR_BAND_TAB.y, 68, LR_BAND_TAB.h));
    // The tab ends in a slant: its far corner is clear.
    EXPECT_EQ(ui.at(LR_BAND_TAB.x + LR_BAND_TAB.w - 1, LR_BAND_TAB.y), 0);
    // The panel's middle piece and its edges, the bar's middle.
    EXPECT_TRUE(solid(ui, LR_PANEL.x + PANEL_PIECE, LR_PANEL.y + 1, PANEL_PIECE, 2 * PANEL_PIECE));
    EXPECT_TRUE(solid(ui, LR_PANEL.x + 1, LR_PANEL.y + PANEL_PIECE, 2 * PANEL_PIECE, PANEL_PIECE));
    EXPECT_TRUE(solid(ui, LR_BAR.x + BAR_CAP, LR_BAR.y, BAR_MIDDLE, LR_BAR.h));
    // Shades: every other pixel, every fourth.
    EXPECT_EQ(ui.opaque(LR_SHADE_HALF.x, LR_SHADE_HALF.y, 16, 16), 128);
    EXPECT_EQ(ui.opaque(LR_SHADE_QUARTER.x, LR_SHADE_QUARTER.y, 16, 16), 64);
    // The dash cell covers a digit cell whole, on the digits' own plate.
    EXPECT_TRUE(solid(ui, LR_DASH.x, LR_DASH.y, LR_DASH.w, LR_DASH.h));
    Pic fonts2 = load_pic("image/sys/fonts2.bmp");
    ASSERT_TRUE(fonts2.ok);
    EXPECT_EQ(ui.at(LR_DASH.x, LR_DASH.y), fonts2.at(0, 0));
    EXPECT_EQ(ui.at(LR_BAND_TOP.x + 100, LR_BAND_TOP.y + 5), fonts2.at(0, 0));
}

TEST(LayerArt, EveryGlyphInEveryStyleAndTheFadingStylesThinner) {
    Pic f = load_pic("image/sys/layer_font.bmp");
    ASSERT_TRUE(f.ok);
    EXPECT_GE(f.w, LAYER_FONT_W);
    EXPECT_GE(f.h, LAYER_FONT_H);
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.,!?-'/&";
    const struct {
        int full, half, quarter;
    } fades[] = {{LT_WHITE, LT_WHITE_HALF, LT_WHITE_QUARTER},
                 {LT_GOLD, LT_GOLD_HALF, LT_GOLD_QUARTER},
                 {LT_BIG, LT_BIG_HALF, LT_BIG_QUARTER}};
    for (char ch : chars) {
        for (int s : {LT_WHITE, LT_GOLD, LT_GREY, LT_BIG, LT_BIG_GOLD})
            EXPECT_GT(glyph_pixels(f, s, ch), 0) << ch << " style " << s;
        for (const auto& fade : fades) {
            const double full = glyph_pixels(f, fade.full, ch);
            EXPECT_NEAR(glyph_pixels(f, fade.half, ch) / full, 0.5, 0.15) << ch;
            EXPECT_NEAR(glyph_pixels(f, fade.quarter, ch) / full, 0.25, 0.15) << ch;
        }
    }
    // The big glyphs are the small ones at twice the size.
    for (char ch : chars) EXPECT_EQ(glyph_ink(f, LT_BIG, ch), 4 * glyph_ink(f, LT_WHITE, ch)) << ch;
    EXPECT_EQ(glyph_pixels(f, LT_WHITE, ' '), 0);
}

// Ink light on a dark outline, so that text reads over any room.
TEST(LayerArt, TextIsLightInkOnADarkOutline) {
    Pic f = load_pic("image/sys/layer_font.bmp");
    ASSERT_TRUE(f.ok);
    for (int s : {LT_WHITE, LT_GOLD, LT_BIG}) {
        const LayerFontBlock& b = kLayerFont[s];
        const int k = 'H' - LAYER_FONT_FIRST;
        const int x0 = (k % LAYER_FONT_COLS) * b.cell_w,
                  y0 = b.y + (k / LAYER_FONT_COLS) * b.cell_h;
        // The glyph's first pixel (the top of H's left stroke) and the outline left of it.
        EXPECT_GT(f.luma(x0 + 1, y0 + 1), 150) << s;
        EXPECT_LT(f.luma(x0, y0 + 1), 60) << s;
    }
}

// An arrow is wider at its head than at its tail: frame k has more gold ahead of its centre
// than behind it, along k * 45 degrees.
TEST(LayerArt, EachArrowFramePointsItsWay) {
    Pic ui = load_pic("image/sys/layer_ui.bmp");
    ASSERT_TRUE(ui.ok);
    for (int k = 0; k < LAYER_ARROW_FRAMES; k++) {
        const double a = k * 0.7853981633974483;
        int ahead = 0, behind = 0, left = 0, right = 0;
        for (int y = 0; y < LR_ARROW.h; y++)
            for (int x = 0; x < LR_ARROW.w; x++) {
                const int px = LR_ARROW.x + LR_ARROW.w * k + x, py = LR_ARROW.y + y;
                if (ui.at(px, py) == 0 || ui.luma(px, py) < 100) continue;
                const double dx = x + 0.5 - 8.0, dy = y + 0.5 - 8.0;
                const double along = dx * std::cos(a) + dy * std::sin(a);
                const double across = -dx * std::sin(a) + dy * std::cos(a);
                if (along >= 1 && along <= 4) ahead++;
                if (along <= -1 && along >= -4) behind++;
                if (across < -1) left++;
                if (across > 1) right++;
            }
        EXPECT_GT(ahead, behind * 13 / 10) << "frame " << k;
        EXPECT_NEAR(left, right, 3) << "frame " << k << ": not symmetric about its direction";
    }
}

TEST(LayerArt, SplashRisesFromTheEdgeAndPopShowsInEveryFrame) {
    Pic ui = load_pic("image/sys/layer_ui.bmp");
    ASSERT_TRUE(ui.ok);
    for (int f = 0; f < LAYER_SPLASH_FRAMES; f++) {
        const int x = LR_SPLASH.x + LR_SPLASH.w * f;
        EXPECT_GT(ui.opaque(x, LR_SPLASH.y, LR_SPLASH.w, LR_SPLASH.h), 60) << f;
        // It stands on the edge: its bottom row holds pixels.
        EXPECT_GT(ui.opaque(x, LR_SPLASH.y + LR_SPLASH.h - 1, LR_SPLASH.w, 1), 0) << f;
    }
    for (int f = 0; f < LAYER_POP_FRAMES; f++)
        EXPECT_GT(ui.opaque(LR_POP.x + LR_POP.w * f, LR_POP.y, LR_POP.w, LR_POP.h), 40) << f;
}

} // namespace
