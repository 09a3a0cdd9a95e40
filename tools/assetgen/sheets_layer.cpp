// The player's layer pictures: its font in every style, the strips behind the status bands,
// panels, the bar of the chosen row, the snack arrow, the pit splash and the snack pop. Their
// layout is shared with the game (game/layer_sheet.h).
#include "assetgen.h"
#include "layer_sheet.h"
#include "palette.h"
#include "ui_common.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint8_t kPlate = col(R_BLUE, 1); // the status bands' label plates

// ---- Font ---------------------------------------------------------------------------------------

struct Ink {
    uint8_t top, bottom;
};

// Keeps every other pixel (half) or every fourth (quarter) of a block: text that fades out.
void thin_block(Canvas& c, int y, int h, int keep) {
    for (int j = y; j < y + h; j++)
        for (int i = 0; i < c.w; i++) {
            bool kept = keep == 2 ? ((i + j) & 1) == 0 : (i % 2 == 0 && j % 2 == 0);
            if (!kept) pset(c, i, j, KEY);
        }
}

void font_block(Canvas& c, const LayerFontBlock& b, Ink ink) {
    TextStyle st;
    st.ink = ink.top;
    st.ink2 = ink.bottom;
    st.shadow = OUTLINE;
    st.outline = true;
    st.scale = b.scale;
    for (int k = 0; k < LAYER_FONT_CHARS; k++) {
        const int x = (k % LAYER_FONT_COLS) * b.cell_w + 1;
        const int y = b.y + (k / LAYER_FONT_COLS) * b.cell_h + 1;
        draw_text(c, x, y, std::string(1, char(LAYER_FONT_FIRST + k)), st);
    }
}

void gen_layer_font() {
    Canvas c = canvas_new(LAYER_FONT_W, LAYER_FONT_H);
    const Ink white = {WHITE, col(R_SKY, 13)};
    const Ink gold = {col(R_GOLD, 15), col(R_GOLD, 12)};
    const Ink grey_ink = {grey(9), grey(7)};
    const struct {
        LayerTextStyle style;
        Ink ink;
        int keep; // 1 all, 2 half, 4 quarter
    } kStyles[] = {
        {LT_WHITE, white, 1},       {LT_GOLD, gold, 1},         {LT_GREY, grey_ink, 1},
        {LT_BIG, white, 1},         {LT_BIG_GOLD, gold, 1},     {LT_WHITE_HALF, white, 2},
        {LT_GOLD_HALF, gold, 2},    {LT_BIG_HALF, white, 2},    {LT_WHITE_QUARTER, white, 4},
        {LT_GOLD_QUARTER, gold, 4}, {LT_BIG_QUARTER, white, 4},
    };
    for (const auto& s : kStyles) {
        const LayerFontBlock& b = kLayerFont[s.style];
        font_block(c, b, s.ink);
        if (s.keep > 1) thin_block(c, b.y, b.cell_h * LAYER_FONT_ROWS, s.keep);
    }
    save_bmp(c, "image/sys/layer_font.bmp");
}

// ---- Interface pieces ---------------------------------------------------------------------------

// The strips: a plate with a lit line and an ink line on the side that faces the room.
void bands(Canvas& c) {
    const LayerRect t = LR_BAND_TOP, b = LR_BAND_BOTTOM, tab = LR_BAND_TAB;
    fill_rect(c, t.x, t.y, t.w, t.h, kPlate);
    hline(c, t.x, t.x + t.w - 1, t.y + t.h - 2, col(R_BLUE, 5));
    hline(c, t.x, t.x + t.w - 1, t.y + t.h - 1, OUTLINE);
    fill_rect(c, b.x, b.y, b.w, b.h, kPlate);
    hline(c, b.x, b.x + b.w - 1, b.y, OUTLINE);
    hline(c, b.x, b.x + b.w - 1, b.y + 1, col(R_BLUE, 5));
    // The tab reaches down into the band's own rows so that no line runs under the label; its
    // right end is cut on a slant.
    const int right = 72;
    for (int j = 0; j < tab.h; j++) {
        const int end = right + (j < 4 ? j - 4 : 0);
        for (int i = 0; i <= end; i++) pset(c, tab.x + i, tab.y + j, kPlate);
        if (j < 10) pset(c, tab.x + end + 1, tab.y + j, OUTLINE);
        if (j < 10) pset(c, tab.x + end, tab.y + j, j == 0 ? OUTLINE : col(R_BLUE, 5));
    }
    hline(c, tab.x, tab.x + right - 5, tab.y, OUTLINE);
    hline(c, tab.x, tab.x + right - 5, tab.y + 1, col(R_BLUE, 5));
}

void panel_and_bar(Canvas& c) {
    draw_panel(c, LR_PANEL.x, LR_PANEL.y, LR_PANEL.w, LR_PANEL.h, true);
    const LayerRect r = LR_BAR;
    fill_rect(c, r.x + 1, r.y + 1, r.w - 2, r.h - 2, col(R_BLUE, 8));
    hline(c, r.x + 1, r.x + r.w - 2, r.y + 1, col(R_SKY, 12));
    hline(c, r.x + 1, r.x + r.w - 2, r.y + r.h - 2, col(R_BLUE, 5));
    frame_rect(c, r.x, r.y, r.w, r.h, col(R_GOLD, 12));
    // Rounded caps.
    for (int j : {0, r.h - 1}) {
        pset(c, r.x, r.y + j, KEY);
        pset(c, r.x + r.w - 1, r.y + j, KEY);
    }
}

void shades(Canvas& c) {
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) {
            if (((i + j) & 1) == 0) pset(c, LR_SHADE_HALF.x + i, LR_SHADE_HALF.y + j, OUTLINE);
            if (i % 2 == 0 && j % 2 == 0)
                pset(c, LR_SHADE_QUARTER.x + i, LR_SHADE_QUARTER.y + j, OUTLINE);
        }
}

// A five-pointed star in a 9 x 9 box: filled gold for a cleared stage; for one not yet
// cleared the same star in grey with a dark inside.
void star(Canvas& c, const LayerRect& r, bool filled) {
    float xy[20];
    for (int k = 0; k < 10; k++) {
        const float a = -1.5707963f + float(k) * 0.6283185f;
        const float rad = k % 2 == 0 ? 4.6f : 1.9f;
        xy[2 * k] = 4.5f + rad * std::cos(a);
        xy[2 * k + 1] = 4.9f + rad * std::sin(a);
    }
    Canvas s = canvas_new(r.w, r.h);
    fill_poly(s, xy, 10, filled ? col(R_GOLD, 14) : grey(3));
    if (filled) pset(s, 4, 3, WHITE);
    outline_region(s, 0, 0, r.w, r.h, filled ? OUTLINE : grey(8));
    blit(c, s, r.x, r.y);
}

void dash(Canvas& c) {
    const LayerRect r = LR_DASH;
    fill_rect(c, r.x, r.y, r.w, r.h, kPlate);
    draw_text(c, r.x + 1, r.y, "-", style_digits());
}

// True when at least half of the 4 x 4 samples of pixel (i, j) fall inside the polygon.
bool covered(const float* xy, int n, int i, int j) {
    int in = 0;
    for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 4; sx++) {
            const float px = float(i) + (float(sx) + 0.5f) / 4.0f;
            const float py = float(j) + (float(sy) + 0.5f) / 4.0f;
            bool inside_poly = false;
            for (int p = 0, q = n - 1; p < n; q = p++) {
                const float xp = xy[2 * p], yp = xy[2 * p + 1], xq = xy[2 * q], yq = xy[2 * q + 1];
                if ((yp > py) != (yq > py) && px < (xq - xp) * (py - yp) / (yq - yp) + xp)
                    inside_poly = !inside_poly;
            }
            in += inside_poly;
        }
    return in >= 8;
}

// The arrow to the nearest snack: a gold arrow with a lit rim and a dark outline, frame k
// turned k * 45 degrees clockwise from pointing right.
void arrows(Canvas& c) {
    const float shape[14] = {7.2f, 0.0f,  0.0f,  6.6f, 0.0f,  2.6f, -6.2f,
                             2.6f, -6.2f, -2.6f, 0.0f, -2.6f, 0.0f, -6.6f};
    for (int k = 0; k < LAYER_ARROW_FRAMES; k++) {
        const float a = float(k) * 0.7853982f;
        const float ca = std::cos(a), sa = std::sin(a);
        float xy[14];
        for (int p = 0; p < 7; p++) {
            const float x = shape[2 * p], y = shape[2 * p + 1];
            xy[2 * p] = 8.0f + x * ca - y * sa;
            xy[2 * p + 1] = 8.0f + x * sa + y * ca;
        }
        Canvas s = canvas_new(16, 16);
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++)
                if (covered(xy, 7, i, j)) pset(s, i, j, col(R_GOLD, 12));
        // Lit on the upper and left sides, like every sprite of the game.
        for (int j = 15; j >= 0; j--)
            for (int i = 15; i >= 0; i--)
                if (pget(s, i, j) != KEY && (pget(s, i - 1, j) == KEY || pget(s, i, j - 1) == KEY))
                    pset(s, i, j, col(R_GOLD, 15));
        outline_region(s, 0, 0, 16, 16, OUTLINE, true);
        blit(c, s, LR_ARROW.x + 16 * k, LR_ARROW.y);
    }
}

// The splash: a flash at the edge, then dust puffs rising and drops thrown up and falling back.
void splash(Canvas& c) {
    const LayerRect r = LR_SPLASH;
    struct Drop {
        float vx, vy, size;
    };
    const Drop kDrops[] = {{-10.0f, 18.0f, 2.6f}, {-6.0f, 24.0f, 2.2f}, {-2.0f, 28.0f, 2.8f},
                           {2.5f, 26.0f, 2.2f},   {6.5f, 22.0f, 2.6f},  {10.5f, 17.0f, 2.2f},
                           {-15.0f, 11.0f, 1.8f}, {15.0f, 12.0f, 1.8f}};
    for (int f = 0; f < LAYER_SPLASH_FRAMES; f++) {
        Canvas s = canvas_new(r.w, r.h);
        const float t = float(f) + 1.0f;
        const float cx = float(r.w) / 2.0f, base = float(r.h);
        // Dust puffs at the edge, growing and greying.
        const uint8_t puff = f < 2 ? WHITE : f < 4 ? grey(13) : grey(11);
        for (int k = -1; k <= 1; k++) {
            const float pr = 5.0f + 1.2f * float(f) - (k == 0 ? 0.0f : 1.5f);
            fill_circle(s, cx + float(k) * (6.0f + float(f)), base - 1.0f, pr, puff);
        }
        if (f == 0) fill_ellipse(s, cx, base, 13.0f, 11.0f, WHITE);
        for (const Drop& d : kDrops) {
            const float x = cx + d.vx * t * 0.45f;
            const float y = base - 4.0f - (d.vy * t * 0.45f - 1.25f * t * t);
            if (y > base - 2.0f) continue;
            const float size = d.size * (1.0f - float(f) * 0.08f);
            fill_circle(s, x, y, size, f < 3 ? WHITE : grey(12));
        }
        outline_region(s, 0, 0, r.w, r.h, OUTLINE);
        blit(c, s, r.x + r.w * f, r.y);
    }
}

// The pop: a white burst, then a gold ring with sparkles flying out and fading.
void pop(Canvas& c) {
    const LayerRect r = LR_POP;
    const float cx = 19.5f, cy = 19.5f;
    for (int f = 0; f < LAYER_POP_FRAMES; f++) {
        Canvas s = canvas_new(r.w, r.h);
        const float ring = 6.0f + 2.4f * float(f);
        if (f == 0) fill_circle(s, cx, cy, 8.0f, WHITE);
        if (f >= 1 && f <= 4) {
            fill_circle(s, cx, cy, ring, f == 1 ? WHITE : col(R_GOLD, 12));
            fill_circle(s, cx, cy, ring - (f <= 2 ? 3.0f : 2.0f), KEY);
        }
        for (int k = 0; k < 8; k++) {
            const float a = float(k) * 0.7853982f;
            const float d = std::min(ring + 4.0f, 17.0f);
            const int x = int(std::lround(cx + d * std::cos(a)));
            const int y = int(std::lround(cy + d * std::sin(a)));
            if (f >= 1) draw_sparkle(s, x, y, f < 4 ? 2 : 1, col(R_GOLD, 13));
        }
        outline_region(s, 0, 0, r.w, r.h, OUTLINE);
        blit(c, s, r.x + r.w * f, r.y);
    }
}

void gen_layer_ui() {
    Canvas c = canvas_new(LAYER_UI_W, LAYER_UI_H);
    bands(c);
    panel_and_bar(c);
    shades(c);
    star(c, LR_STAR, true);
    star(c, LR_STAR_EMPTY, false);
    dash(c);
    arrows(c);
    splash(c);
    pop(c);
    save_bmp(c, "image/sys/layer_ui.bmp");
}

} // namespace

void gen_layer_sheets() {
    gen_layer_font();
    gen_layer_ui();
}
