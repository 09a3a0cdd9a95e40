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

void draw_key_cap(Canvas& c, int x, int y, int w, int h, KeyLegend legend, char letter, bool lit) {
    hline(c, x + 1, x + w - 2, y, OUTLINE);
    hline(c, x + 1, x + w - 2, y + h - 1, OUTLINE);
    vline(c, x, y + 1, y + h - 2, OUTLINE);
    vline(c, x + w - 1, y + 1, y + h - 2, OUTLINE);
    const int face_h = h - 4;
    fill_rect(c, x + 1, y + 1, w - 2, face_h, lit ? col(R_GOLD, 13) : grey(11));
    hline(c, x + 1, x + w - 2, y + 1, lit ? col(R_GOLD, 15) : grey(13));
    fill_rect(c, x + 1, y + 1 + face_h, w - 2, 2, lit ? col(R_GOLD, 7) : grey(6));
    const uint8_t ink = lit ? OUTLINE : grey(2);
    const int cx = x + w / 2, cy = y + 1 + face_h / 2;
    switch (legend) {
    case KEY_LEFT:
    case KEY_RIGHT: {
        int s = legend == KEY_LEFT ? -1 : 1;
        for (int k = 0; k < 3; k++) vline(c, cx + s * (2 - k), cy - k, cy + k, ink);
        hline(c, cx - s * 2, cx, cy, ink);
        break;
    }
    case KEY_UP:
    case KEY_DOWN: {
        int s = legend == KEY_UP ? -1 : 1;
        int my = y + 1 + (face_h - 1) / 2;
        for (int k = 0; k < 3; k++) hline(c, cx - k, cx + k, my + s * (2 - k), ink);
        vline(c, cx, my - s * 2, my, ink);
        break;
    }
    case KEY_LETTER: {
        TextStyle st;
        st.ink = ink;
        st.shadow = 0;
        draw_text(c, cx - 2, y + 1 + (face_h - 7) / 2, std::string(1, letter), st);
        break;
    }
    default:
        break;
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

// The status bars print these strips straight over play, so every word and digit sits on a
// dark plate of its own: the bars read the same over a bright sky and a dark cave. The plates
// of the digits and of the time separators join into one band behind a whole number.
constexpr uint8_t kPlate = col(R_BLUE, 1);

void gen_fonts2() {
    Canvas c = canvas_new(100, 136);
    TextStyle dg = style_digits();
    fill_rect(c, 0, 0, 100, 8, kPlate);
    for (int d = 0; d < 10; d++) draw_text(c, 10 * d + 1, 0, std::string(1, char('0' + d)), dg);
    TextStyle lb = style_label();
    // Separators between the two-digit fields of a time: minutes:seconds:frames.
    fill_rect(c, 20, 8, 10, 8, kPlate);
    fill_rect(c, 50, 8, 10, 8, kPlate);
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
    for (const Label& l : kLabels) {
        fill_rect(c, 0, l.y, text_width(l.text, lb) + 2, 8, kPlate);
        draw_text(c, 1, l.y, l.text, lb);
    }
    save_bmp(c, "image/sys/fonts2.bmp");
}

// The notice font: ASCII 32 to 95 in cells of 6 x 9, 16 a row, each glyph on a dark plate of
// its own (not colour-keyed), so that a line of notice reads as one band over any picture.
void gen_notice_font() {
    Canvas c = canvas_new(16 * 6, 4 * 9);
    fill_rect(c, 0, 0, 16 * 6, 4 * 9, kPlate);
    TextStyle st = style_label();
    for (int ch = 32; ch <= 95; ch++)
        draw_text(c, (ch - 32) % 16 * 6, (ch - 32) / 16 * 9 + 1, std::string(1, char(ch)), st);
    save_bmp(c, "image/sys/notice.bmp");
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

// Playback display: small key caps that light up, low in their cells so that they sit just
// above the status band (the pad cell is drawn at (10, 150), the key cells at (90, 190) and
// (130, 190)); everything else in the cells is transparent.
// Pad cells, one per combination of held directions: none (0,0), up (64,0), down (128,0),
// right+up (192,0), left+up (256,0), right (64,64), left (128,64), left+down (192,64),
// right+down (256,64): the four arrow keys in their usual inverted T.
void draw_pad(Canvas& c, int ox, int oy, bool up, bool down, bool left, bool right) {
    draw_key_cap(c, ox + 12, oy + 44, 9, 9, KEY_UP, 0, up);
    draw_key_cap(c, ox + 2, oy + 54, 9, 9, KEY_LEFT, 0, left);
    draw_key_cap(c, ox + 12, oy + 54, 9, 9, KEY_DOWN, 0, down);
    draw_key_cap(c, ox + 22, oy + 54, 9, 9, KEY_RIGHT, 0, right);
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
    // The rope key and the jump key both show the cells at (0,128) up and (32,128) held, so
    // their caps carry no letter. The lettered caps beside them, Z up and held at (64,128) and
    // (96,128), X at (128,128) and (160,128), are for a display that draws each key from cells
    // of its own.
    for (int k = 0; k < 6; k++) {
        KeyLegend legend = k < 2 ? KEY_BLANK : KEY_LETTER;
        char letter = k < 2 ? 0 : k < 4 ? 'Z' : 'X';
        draw_key_cap(c, 32 * k + 2, 128 + 17, 13, 13, legend, letter, k % 2 == 1);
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
    gen_notice_font();
    gen_waku();
    gen_menu();
    gen_input();
    gen_record_marks();
    gen_minimap();
    gen_sys_spares();
}
