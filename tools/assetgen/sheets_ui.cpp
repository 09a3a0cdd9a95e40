// Interface sheets: palette picture, status-bar font and labels, frame overlay, pause menu,
// playback pad, record marks, minimap frame, and the small sheets that are loaded but not drawn.
#include "assetgen.h"
#include "palette.h"
#include "ui_common.h"

#include <string>

TextStyle style_label() {
    TextStyle st;
    st.ink = col(R_GOLD, 15);
    st.ink2 = col(R_GOLD, 12);
    st.shadow = OUTLINE;
    return st;
}

TextStyle style_menu() {
    TextStyle st;
    st.ink = WHITE;
    st.ink2 = col(R_SKY, 13);
    st.shadow = OUTLINE;
    st.outline = true;
    return st;
}

TextStyle style_digits() {
    TextStyle st;
    st.ink = WHITE;
    st.ink2 = col(R_SKY, 13);
    st.shadow = OUTLINE;
    st.bold = true;
    return st;
}

void draw_panel(Canvas& c, int x, int y, int w, int h, bool solid) {
    for (int j = y + 2; j < y + h - 2; j++)
        for (int i = x + 2; i < x + w - 2; i++)
            if (solid || ((i + j) & 1)) pset(c, i, j, solid ? col(R_BLUE, 2) : grey(0));
    // Rims: outline, then light top-left and dark bottom-right bevel.
    frame_rect(c, x, y, w, h, OUTLINE);
    hline(c, x + 1, x + w - 2, y + 1, col(R_SKY, 12));
    vline(c, x + 1, y + 1, y + h - 2, col(R_SKY, 10));
    hline(c, x + 1, x + w - 2, y + h - 2, col(R_BLUE, 4));
    vline(c, x + w - 2, y + 2, y + h - 2, col(R_BLUE, 5));
    // Rounded corners.
    pset(c, x, y, KEY);
    pset(c, x + w - 1, y, KEY);
    pset(c, x, y + h - 1, KEY);
    pset(c, x + w - 1, y + h - 1, KEY);
}

void draw_sparkle(Canvas& c, int x, int y, int size, uint8_t v) {
    for (int k = -size; k <= size; k++) {
        pset(c, x + k, y, k == 0 ? WHITE : v);
        pset(c, x, y + k, k == 0 ? WHITE : v);
    }
    if (size >= 3) {
        pset(c, x - 1, y - 1, v);
        pset(c, x + 1, y - 1, v);
        pset(c, x - 1, y + 1, v);
        pset(c, x + 1, y + 1, v);
    }
}

void draw_banner(Canvas& c, int cx, int y, const char* text, int ramp) {
    TextStyle st;
    st.ink = WHITE;
    st.ink2 = col(ramp, 13);
    st.shadow = col(ramp, 3);
    st.outline = true;
    st.scale = 2;
    int w = text_width(text, st) + 24;
    int x = cx - w / 2;
    fill_rect(c, x + 2, y + 2, w - 4, 22, col(ramp, 6));
    hline(c, x + 2, x + w - 3, y + 2, col(ramp, 10));
    hline(c, x + 2, x + w - 3, y + 23, col(ramp, 3));
    frame_rect(c, x + 1, y + 1, w - 2, 24, OUTLINE);
    // Ribbon tails.
    for (int k = 0; k < 6; k++) {
        vline(c, x - 6 + k, y + 6 + k / 2, y + 22 - k / 2, col(ramp, 4));
        vline(c, x + w + 5 - k, y + 6 + k / 2, y + 22 - k / 2, col(ramp, 4));
    }
    draw_text_centred(c, cx, y + 6, text, st);
    draw_sparkle(c, x + 4, y, 3, col(R_GOLD, 13));
    draw_sparkle(c, x + w - 5, y + 25, 3, col(R_GOLD, 13));
}

namespace {

void gen_fonts2() {
    Canvas c = canvas_new(100, 136);
    TextStyle dg = style_digits();
    for (int d = 0; d < 10; d++) draw_text(c, 10 * d + 1, 0, std::string(1, char('0' + d)), dg);
    TextStyle lb = style_label();
    // Separators between the two-digit fields of a time: minutes:seconds:frames.
    draw_text(c, 22, 8, ":", dg);
    draw_text(c, 52, 8, ":", dg);
    struct Label {
        int y;
        const char* text;
    };
    // The words must fit left of the digits that follow them on screen (see the status bars).
    const Label kLabels[] = {{16, "TIME"},    {24, "BEST"},     {32, "REPLAY"},     {40, "STAGE"},
                             {48, "TOTAL"},   {56, "CONTINUE"}, {64, "ONE ONLY"},   {72, "SNACK"},
                             {80, "JUMP"},    {88, "ROOKIE"},   {96, "RANGER"},     {104, "MASTER"},
                             {112, "HIDDEN"}, {120, "MISS"},    {128, "ALL STAGES"}};
    for (const Label& l : kLabels) draw_text(c, 1, l.y, l.text, lb);
    save_bmp(c, "image/sys/fonts2.bmp");
}

// The frame overlay is drawn at (-160, -120), so the screen is its rectangle (160, 120, 320, 240):
// a thin ink border with rounded corners, transparent everywhere play shows.
void gen_waku() {
    Canvas c = canvas_new(640, 480);
    const int x0 = 160, y0 = 120, w = 320, h = 240;
    frame_rect(c, x0, y0, w, h, OUTLINE);
    const int r = 5;
    for (int j = 0; j < r; j++) {
        for (int i = 0; i < r; i++) {
            float dx = r - i - 0.5f, dy = r - j - 0.5f;
            if (dx * dx + dy * dy > float(r * r)) {
                pset(c, x0 + i, y0 + j, OUTLINE);
                pset(c, x0 + w - 1 - i, y0 + j, OUTLINE);
                pset(c, x0 + i, y0 + h - 1 - j, OUTLINE);
                pset(c, x0 + w - 1 - i, y0 + h - 1 - j, OUTLINE);
            }
        }
    }
    save_bmp(c, "image/sys/waku.bmp");
}

// Pause menu drawn over the frozen room and over the cursor (x 96, y 64 / 96 / 128): the cursor
// column stays transparent.
void gen_menu() {
    Canvas c = canvas_new(320, 240);
    // The panel starts right of the cursor cells (x 96..127), so the cursor stands beside it.
    draw_panel(c, 130, 28, 132, 140, false);
    TextStyle title = style_menu();
    title.scale = 2;
    title.ink2 = col(R_GOLD, 12);
    draw_text_centred(c, 196, 38, "PAUSE", title);
    TextStyle st = style_menu();
    const char* items[3] = {"CONTINUE", "RETRY", "TITLE"};
    for (int i = 0; i < 3; i++) draw_text(c, 142, 64 + 32 * i + 20, items[i], st);
    save_bmp(c, "image/sys/menu.bmp");
}

// Playback display: a direction pad per combination of pressed directions, and a key cap up and
// down. Cells: none (0,0), up (64,0), down (128,0), right+up (192,0), left+up (256,0),
// right (64,64), left (128,64), left+down (192,64), right+down (256,64); keys at (0,128), (32,128).
void draw_pad(Canvas& c, int ox, int oy, bool up, bool down, bool left, bool right) {
    shade_ball(c, ox + 32, oy + 32, 27, R_STONE, 3, 8);
    const uint8_t off = col(R_STONE, 10), on = col(R_GOLD, 13);
    auto arm = [&](int dx, int dy, bool lit) {
        int x = ox + 32 + dx * 12 - 6, y = oy + 32 + dy * 12 - 6;
        bevel_box(c, x, y, 12, 12, lit ? R_GOLD : R_STONE, lit ? 11 : 9);
        (void)off;
        (void)on;
    };
    bevel_box(c, ox + 26, oy + 26, 12, 12, R_STONE, 8);
    arm(0, -1, up);
    arm(0, 1, down);
    arm(-1, 0, left);
    arm(1, 0, right);
    // Arrow heads on each arm.
    auto tri = [&](float x0, float y0, float x1, float y1, float x2, float y2, bool lit) {
        float p[6] = {x0, y0, x1, y1, x2, y2};
        fill_poly(c, p, 3, lit ? WHITE : col(R_STONE, 5));
    };
    float cx = ox + 32.0f, cy = oy + 32.0f;
    tri(cx - 3, cy - 13, cx + 3, cy - 13, cx, cy - 17, up);
    tri(cx - 3, cy + 13, cx + 3, cy + 13, cx, cy + 17, down);
    tri(cx - 13, cy - 3, cx - 13, cy + 3, cx - 17, cy, left);
    tri(cx + 13, cy - 3, cx + 13, cy + 3, cx + 17, cy, right);
    outline_region(c, ox, oy, 64, 64, OUTLINE);
}

void gen_input() {
    Canvas c = canvas_new(320, 160);
    draw_pad(c, 0, 0, false, false, false, false);
    draw_pad(c, 64, 0, true, false, false, false);
    draw_pad(c, 128, 0, false, true, false, false);
    draw_pad(c, 192, 0, true, false, false, true);
    draw_pad(c, 256, 0, true, false, true, false);
    draw_pad(c, 64, 64, false, false, false, true);
    draw_pad(c, 128, 64, false, false, true, false);
    draw_pad(c, 192, 64, false, true, true, false);
    draw_pad(c, 256, 64, false, true, false, true);
    for (int k = 0; k < 2; k++) {
        int ox = 32 * k, oy = 128;
        // A round key cap, raised when up, sunk and lit when held.
        if (k == 0) {
            fill_ellipse(c, ox + 16, oy + 20, 12, 9, col(R_STONE, 3));
            shade_ball(c, ox + 16, oy + 15, 11, R_STONE, 5, 12);
        } else {
            fill_ellipse(c, ox + 16, oy + 20, 12, 9, col(R_RED, 3));
            shade_ball(c, ox + 16, oy + 18, 11, R_RED, 7, 15);
        }
        outline_region(c, ox, oy, 32, 32, OUTLINE);
    }
    save_bmp(c, "image/sys/input.bmp");
}

void gen_record_marks() {
    Canvas a = canvas_new(320, 240);
    draw_banner(a, 160, 84, "NEW BEST TIME!", R_RED);
    save_bmp(a, "image/sys/new.bmp");
    Canvas b = canvas_new(320, 240);
    draw_banner(b, 160, 122, "FEWEST JUMPS!", R_BLUE);
    save_bmp(b, "image/sys/new2.bmp");
}

// Minimap frame, drawn at (2, 12): the dots of a 20 x 16 room fall inside its 60 x 48 box.
void gen_minimap() {
    Canvas c = canvas_new(60, 48);
    for (int j = 1; j < 47; j++)
        for (int i = 1; i < 59; i++)
            if ((i + j) & 1) pset(c, i, j, col(R_BLUE, 1));
    frame_rect(c, 0, 0, 60, 48, col(R_SKY, 10));
    pset(c, 0, 0, KEY);
    pset(c, 59, 0, KEY);
    pset(c, 0, 47, KEY);
    pset(c, 59, 47, KEY);
    save_bmp(c, "image/sys/mini_map.bmp");
}

void gen_sys_spares() {
    const char* names[] = {"map_f0", "map_f1", "map_f2", "sc",    "p_data",
                           "skill",  "hp",     "hp2",    "pause", "window_item"};
    int k = 0;
    for (const char* n : names) {
        Canvas c = canvas_new(32, 32);
        draw_panel(c, 0, 0, 32, 32, true);
        shade_ball(c, 16, 16, 6, R_RED + (k % 10), 5, 14);
        save_bmp(c, std::string("image/sys/") + n + ".bmp");
        k++;
    }
}

} // namespace

// image/color.bmp: the palette as 16 x 16 swatches, with the two minimap dot colours painted in
// the 3 x 3 boxes that the minimap reads at (127, 127) and (127, 191).
void gen_palette_picture() {
    Canvas c = canvas_new(256, 256);
    for (int i = 0; i < 256; i++) fill_rect(c, (i % 16) * 16, (i / 16) * 16, 16, 16, uint8_t(i));
    fill_rect(c, 127, 127, 3, 3, MINIMAP_SNACK);
    fill_rect(c, 127, 191, 3, 3, MINIMAP_PLAYER);
    save_bmp(c, "image/color.bmp");
}

void gen_ui_sheets() {
    gen_fonts2();
    gen_waku();
    gen_menu();
    gen_input();
    gen_record_marks();
    gen_minimap();
    gen_sys_spares();
}
