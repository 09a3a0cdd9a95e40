// Front-end pictures: the team logo, the title's character, menu, cursors and game logo, and the
// option page with its tiled background.
#include "assetgen.h"
#include "palette.h"
#include "ui_common.h"

#include <cmath>
#include <string>

namespace {

// Fills the opaque pixels of a mask with a top-to-bottom ramp and bevels its upper edges.
void paint_gradient_mask(Canvas& c, int x, int y, int w, int h, int ramp, int top, int bottom) {
    Canvas src = c;
    for (int j = y; j < y + h; j++) {
        float t = float(j - y) / float(h > 1 ? h - 1 : 1);
        float s = top + (bottom - top) * t;
        for (int i = x; i < x + w; i++) {
            if (pget(src, i, j) == KEY) continue;
            int si = int(s);
            if (dither(i, j, s - si)) si++;
            bool edge_up = pget(src, i, j - 1) == KEY;
            bool edge_down = pget(src, i, j + 1) == KEY;
            int v = si + (edge_up ? 2 : 0) - (edge_down ? 2 : 0);
            pset(c, i, j, col(ramp, v));
        }
    }
}

void gen_team_logo() {
    Canvas c = canvas_new(320, 240);
    // Emblem: a ring with a grappling hook through it, lit from the top left.
    shade_ball(c, 160, 86, 34, R_BLUE, 3, 11);
    fill_circle(c, 160, 86, 24, KEY);
    shade_ball(c, 160, 86, 22, R_SKY, 6, 14);
    Canvas hook = canvas_new(64, 64);
    thick_line(hook, 32, 8, 32, 44, 3.0f, col(R_STONE, 12));
    thick_line(hook, 32, 44, 16, 34, 2.6f, col(R_STONE, 12));
    thick_line(hook, 32, 44, 48, 34, 2.6f, col(R_STONE, 12));
    thick_line(hook, 16, 34, 18, 26, 2.0f, col(R_STONE, 14));
    thick_line(hook, 48, 34, 46, 26, 2.0f, col(R_STONE, 14));
    fill_circle(hook, 32, 8, 4.5f, col(R_STONE, 9));
    fill_circle(hook, 32, 8, 2.0f, KEY);
    outline_region(hook, 0, 0, 64, 64, OUTLINE);
    blit(c, hook, 128, 52);
    outline_region(c, 100, 40, 120, 100, OUTLINE);
    TextStyle big;
    big.scale = 3;
    big.ink = WHITE;
    big.ink2 = col(R_SKY, 12);
    big.shadow = col(R_BLUE, 3);
    big.outline = true;
    draw_text_centred(c, 160, 136, "VOK TEAM", big);
    TextStyle small = style_label();
    draw_text_centred(c, 160, 170, "PRESENTS", small);
    save_bmp(c, "image/a_logo.bmp");
}

} // namespace

void draw_game_logo(Canvas& c, int x, int y, bool hidden) {
    Canvas m = canvas_new(192, 96);
    // Three chunky letters drawn with round strokes: V, O, K.
    const uint8_t ink = WHITE;
    const float r = 6.5f;
    thick_line(m, 26, 14, 44, 58, r, ink);
    thick_line(m, 62, 14, 44, 58, r, ink);
    for (int j = 0; j < 96; j++)
        for (int i = 0; i < 192; i++) {
            float dx = (i + 0.5f - 96) / 20.0f, dy = (j + 0.5f - 36) / 23.0f;
            float d = dx * dx + dy * dy;
            float dxi = (i + 0.5f - 96) / 8.0f, dyi = (j + 0.5f - 36) / 11.0f;
            if (d <= 1.0f && dxi * dxi + dyi * dyi > 1.0f) pset(m, i, j, ink);
        }
    thick_line(m, 134, 14, 134, 58, r, ink);
    thick_line(m, 166, 14, 140, 38, r, ink);
    thick_line(m, 144, 34, 168, 58, r, ink);
    int ramp = hidden ? R_VIOLET : R_GOLD;
    paint_gradient_mask(m, 0, 6, 192, 60, ramp, 15, 8);
    outline_region(m, 0, 0, 192, 96, hidden ? col(R_PINK, 4) : col(R_RED, 3));
    outline_region(m, 0, 0, 192, 96, OUTLINE);
    // The rope swoops under the letters from a hook caught on the V.
    for (int i = 0; i < 150; i++) {
        float t = i / 149.0f;
        float px = 22 + t * 150, py = 70 - std::sin(t * 3.14159f) * 6 + t * 2;
        uint8_t v = (i / 4) % 2 ? col(R_WOOD, 9) : col(R_WOOD, 11);
        fill_circle(m, px, py, 1.6f, v);
    }
    fill_circle(m, 172, 72, 3.0f, col(R_STONE, 12));
    thick_line(m, 172, 72, 180, 66, 1.4f, col(R_STONE, 13));
    thick_line(m, 172, 72, 180, 78, 1.4f, col(R_STONE, 13));
    outline_region(m, 0, 64, 192, 20, OUTLINE);
    TextStyle sub = style_label();
    if (hidden) sub.ink = col(R_PINK, 14), sub.ink2 = col(R_VIOLET, 12);
    draw_text_centred(m, 96, 84, hidden ? "HIDDEN STAGES" : "GRAPPLE ROPE ACTION", sub);
    if (hidden) {
        draw_sparkle(m, 20, 14, 4, col(R_PINK, 12));
        draw_sparkle(m, 172, 20, 3, col(R_CYAN, 12));
        draw_sparkle(m, 160, 50, 2, col(R_PINK, 12));
    }
    blit(c, m, x, y);
}

namespace {

void gen_title_logos() {
    for (int hidden = 0; hidden < 2; hidden++) {
        Canvas c = canvas_new(192, 160);
        draw_game_logo(c, 0, 64, hidden != 0);
        save_bmp(c, hidden ? "image/title/title5_ura.bmp" : "image/title/title5.bmp");
    }
}

// The character picture slides to (100, 0): the player swinging on the rope, four times enlarged.
void gen_title_character() {
    Canvas c = canvas_new(220, 240);
    Canvas cell = canvas_new(32, 32);
    draw_player_pose(cell, 0, 0, 0, 3, 2, true);
    // Rope from the top edge to the hands.
    // The rope from the top edge down to the raised hands.
    for (int j = 0; j < 60; j++) {
        uint8_t v = (j / 4) % 2 ? col(R_WOOD, 8) : col(R_WOOD, 11);
        fill_rect(c, 128 + j / 20, j, 5, 1, v);
    }
    outline_region(c, 110, 0, 40, 62, OUTLINE);
    blit_scaled(c, cell, 0, 0, 32, 32, 66, 28, 4);
    save_bmp(c, "image/title/title_lomira.bmp");
}

// Menu items -1..4 sit beside the cursor at (96, 128 + 16 m); their text rows are at 148 + 16 m.
void gen_title_menu(bool extras) {
    Canvas c = canvas_new(320, 240);
    int top = extras ? 124 : 140;
    draw_panel(c, 90, top, 228, 228 - top - 4, true);
    TextStyle st = style_menu();
    const char* items[6] = {"ALL STAGES", "START", "REPLAY", "DEMO", "OPTION", "QUIT"};
    for (int m = extras ? -1 : 0; m <= 4; m++) draw_text(c, 134, 148 + 16 * m, items[m + 1], st);
    TextStyle lb = style_label();
    draw_text(c, 214, 148, "STAGE", lb);
    draw_text(c, 253, 148, "<", lb);
    draw_text(c, 284, 148, ">", lb);
    // A dimmed strip under the records line at y 230.
    for (int j = 228; j < 240; j++)
        for (int i = 0; i < 320; i++)
            if ((i + j) & 1) pset(c, i, j, grey(0));
    save_bmp(c, extras ? "image/title/title2_2.bmp" : "image/title/title2.bmp");
}

// Cursor icons (one row per look) and the option page's small arrow at (32, 0, 5, 7).
void gen_cursors() {
    Canvas c = canvas_new(64, 160);
    for (int look = 0; look < 5; look++) {
        Canvas cell = canvas_new(32, 48);
        draw_look_icon(cell, 0, 12, look);
        blit_rect(c, cell, 0, 0, 32, 32, 0, 32 * look);
    }
    float arrow[6] = {32, 0, 37, 3.5f, 32, 7};
    fill_poly(c, arrow, 3, col(R_GOLD, 13));
    pset(c, 32, 0, col(R_GOLD, 15));
    pset(c, 32, 6, col(R_ORANGE, 9));
    save_bmp(c, "image/title/scl.bmp");
}

// A 100 x 100 tile that repeats without seams: diamonds on a quartered lattice.
void gen_option_background() {
    Canvas c = canvas_new(100, 100);
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 100; x++) {
            int lx = x % 25, ly = y % 25;
            int d = std::abs(lx - 12) + std::abs(ly - 12);
            uint8_t v = col(R_BLUE, 3);
            if (d < 9) v = col(R_BLUE, 4);
            if (d == 9) v = col(R_BLUE, 5);
            if (d < 3) v = col(R_VIOLET, 6);
            if (((x / 25) + (y / 25)) & 1) v = shade_shift(v, 1);
            pset(c, x, y, v);
        }
    }
    save_bmp(c, "image/title/potion_bak.bmp");
}

// The option page: rows at 58 + 8 m beside the cursor at x 50, values at x 200, records below.
void gen_option_page(bool hidden) {
    Canvas c = canvas_new(320, 240);
    draw_panel(c, 36, 10, 262, 196, true);
    TextStyle head = style_menu();
    head.scale = 2;
    head.ink2 = col(R_GOLD, 12);
    draw_text_centred(c, 167, 22, "OPTIONS", head);
    TextStyle st = style_menu();
    st.outline = false;
    const char* rows[5] = {"MUSIC TEST", "SOUND TEST", "ROPE STYLE", "GALLERY", "ENDING"};
    for (int m = 0; m < 5; m++) draw_text(c, 60, 57 + 8 * m, rows[m], st);
    draw_text(c, 60, 57 + 8 * 15, "SAVE AND EXIT", st);
    hline(c, 46, 288, 100, col(R_SKY, 7));
    TextStyle lb = style_label();
    TextStyle dg = style_digits();
    struct Line {
        int y;
        const char* text;
        bool time;
    };
    const Line lines[] = {{104, "PLAY TIME", true},          {112, "NORMAL TIME", true},
                          {120, "NORMAL JUMPS", false},      {136, "ALL STAGES BEST", true},
                          {144, "ALL STAGES MISSES", false}, {160, "HIDDEN TIME", true},
                          {168, "HIDDEN JUMPS", false}};
    for (const Line& l : lines) {
        if (!hidden && l.y >= 160) continue;
        draw_text(c, 60, l.y, l.text, lb);
        if (l.time) {
            draw_text(c, 221, l.y, ":", dg);
            draw_text(c, 251, l.y, ":", dg);
        }
    }
    hline(c, 46, 288, 131, col(R_SKY, 7));
    TextStyle hint = style_label();
    hint.ink = col(R_SKY, 13);
    hint.ink2 = col(R_SKY, 11);
    draw_text_centred(c, 167, 190, "LEFT / RIGHT: CHANGE", hint);
    save_bmp(c, hidden ? "image/title/option2.bmp" : "image/title/option1.bmp");
}

} // namespace

void gen_title_pictures() {
    gen_team_logo();
    gen_title_logos();
    gen_title_character();
    gen_title_menu(false);
    gen_title_menu(true);
    gen_cursors();
    gen_option_background();
    gen_option_page(false);
    gen_option_page(true);
}
