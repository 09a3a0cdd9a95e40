// Backdrops behind the rooms, the iris square, the ending layers and the option scene's gallery.
#include "assetgen.h"
#include "palette.h"
#include "stagec.h"
#include "ui_common.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// Mixes two coordinates and a seed into 32 bits that look random but depend on nothing else, so
// each run of the tool scatters the same details. The unsigned products wrap by design. Callers
// that scatter things by index pass a different constant as y, so that stars, trees and crystals
// do not share a sequence.
uint32_t hash2(int x, int y, int seed) {
    uint32_t h =
        uint32_t(x) * 2654435761u ^ uint32_t(y) * 2246822519u ^ uint32_t(seed) * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    return h ^ (h >> 13);
}

// Sky from shade a at the top to shade b at the horizon line, dithered between shades.
void sky(Canvas& c, int ramp, float a, float b, int y0, int y1) {
    for (int y = y0; y < y1; y++) {
        float t = float(y - y0) / float(y1 - y0);
        // The shade moves from a towards b but stops just short of it, as t stays below 1. From 8
        // to 13.5 over 170 rows, row 85 gives 10.75: shade 10, raised to 11 where dither accepts
        // 0.75. The ramp may also fall, as in the forest.
        float s = a + (b - a) * t;
        for (int x = 0; x < c.w; x++) {
            int si = int(s);
            if (dither(x, y, s - si)) si++;
            pset(c, x, y, col(ramp, si));
        }
    }
}

// Rolling silhouette: everything below a sum of sines is filled, with a lit rim on top.
void hills(Canvas& c, float base, float amp, float freq, int seed, uint8_t fill, uint8_t rim) {
    for (int x = 0; x < c.w; x++) {
        float fx = x * freq;
        // The three weights add up to 1, so the crest stays within amp of base: base 185 with amp
        // 14 keeps it between rows 171 and 199. The sum is subtracted because y grows downwards.
        float h =
            base - amp * (0.6f * std::sin(fx + seed) + 0.3f * std::sin(fx * 2.3f + seed * 1.7f) +
                          0.1f * std::sin(fx * 5.1f + seed * 0.3f));
        int top = int(h);
        for (int y = top; y < c.h; y++) pset(c, x, y, y == top ? rim : fill);
    }
}

// Adds four triangle waves of periods 160, 80, 53.3 and 40 columns, the shorter ones lower, into a
// ridge that never drops below base. The seed shifts each wave by a different amount and must not
// be negative, since fmod keeps the sign and the waves would turn into pits.
void mountains(Canvas& c, float base, float height, int seed, int ramp, int shade) {
    // One entry more than the canvas is wide: the light on a column depends on the height of the
    // column to its right.
    std::vector<float> top(size_t(c.w) + 1);
    for (int x = 0; x <= c.w; x++) {
        float h = 0;
        for (int k = 0; k < 4; k++) {
            float period = 160.0f / (k + 1);
            float px = std::fmod(x + seed * 37.0f * (k + 1), period) / period;
            // The peaks can stand higher than height: the weights 1/1.5, 1/2.5, 1/3.5 and 1/4.5
            // add up to about 1.57, so a height of 60 allows about 94 rows above base.
            h += (1 - std::fabs(px * 2 - 1)) * height / (k + 1.5f);
        }
        top[size_t(x)] = base - h;
    }
    for (int x = 0; x < c.w; x++) {
        // Faces that rise to the right catch the light from the left.
        bool lit = top[size_t(x) + 1] < top[size_t(x)];
        int t = int(top[size_t(x)]);
        // Uses shades up to shade + 3: the body is shade or, when lit, shade + 1, and the crest
        // row is two lighter. backdrop_ice picks out the crest by these numbers.
        for (int y = t; y < c.h; y++)
            pset(c, x, y, col(ramp, shade + (lit ? 1 : 0) + (y == t ? 2 : 0)));
    }
}

// Five puffs, widest in the middle, then a flat base that joins them. The highlights come last,
// smaller and shifted up and left, so that the base cannot cover them; they need shade + 1 to
// exist in the ramp.
void cloud(Canvas& c, float x, float y, float w, int ramp, int shade) {
    for (int k = 0; k < 5; k++) {
        float cx = x + (k - 2) * w * 0.22f, r = w * (0.22f - std::fabs(k - 2.0f) * 0.04f);
        fill_ellipse(c, cx, y - r * 0.3f, r, r * 0.8f, col(ramp, shade));
    }
    fill_ellipse(c, x, y, w * 0.5f, w * 0.12f, col(ramp, shade));
    for (int k = 0; k < 5; k++) {
        float cx = x + (k - 2) * w * 0.22f - w * 0.04f,
              r = w * (0.16f - std::fabs(k - 2.0f) * 0.03f);
        fill_ellipse(c, cx, y - r * 0.6f, r, r * 0.6f, col(ramp, shade + 1));
    }
}

// One hash supplies the whole star: its low bits the column, higher bits the row and the
// brightness. About a quarter come out white, and about a third of those get four dim arms. With a
// count above 0, y1 must be above 0 too, as it is a divisor.
void stars(Canvas& c, int count, int seed, int y1) {
    for (int k = 0; k < count; k++) {
        uint32_t r = hash2(k, 1, seed);
        int x = int(r % uint32_t(c.w)), y = int((r >> 9) % uint32_t(y1));
        int b = int((r >> 20) % 4);
        pset(c, x, y, b == 0 ? WHITE : col(R_SKY, 12 + b));
        if (b == 0 && (r >> 24) % 3 == 0) {
            pset(c, x - 1, y, col(R_SKY, 11));
            pset(c, x + 1, y, col(R_SKY, 11));
            pset(c, x, y - 1, col(R_SKY, 11));
            pset(c, x, y + 1, col(R_SKY, 11));
        }
    }
}

void trees(Canvas& c, int seed, float base, uint8_t trunk_c, uint8_t leaf) {
    for (int k = 0; k < 9; k++) {
        uint32_t r = hash2(k, 2, seed);
        // Trunks cannot touch: they start 38 apart plus a shift of at most 19, so at least 19
        // columns lie between two starts, and a trunk is at most 10 wide.
        int x = int(k * 38 + r % 20), w = 6 + int(r % 5);
        fill_rect(c, x, 0, w, c.h, trunk_c);
        fill_ellipse(c, x + w / 2.0f, base - 140 - float(r % 30), 34, 26, leaf);
    }
}

// Painted from far to near. Mountains and hills fill down to the bottom of the canvas, so a layer
// drawn too early would be buried by the ones behind it.
void backdrop_day(Canvas& c) {
    sky(c, R_SKY, 8, 13.5f, 0, 170);
    cloud(c, 60, 50, 70, R_SKY, 14);
    cloud(c, 230, 80, 90, R_SKY, 14);
    cloud(c, 150, 30, 40, R_SKY, 13);
    mountains(c, 190, 70, 3, R_STONE, 10);
    hills(c, 185, 14, 0.02f, 1, col(R_GREEN, 6), col(R_GREEN, 8));
    hills(c, 212, 10, 0.035f, 4, col(R_GREEN, 4), col(R_GREEN, 6));
}

// Two skies meet at row 100, both near their lightest there, which puts the glow in the middle of
// the picture rather than at its edge.
void backdrop_sunset(Canvas& c) {
    sky(c, R_ORANGE, 7, 13, 0, 100);
    sky(c, R_PINK, 12, 8, 100, 240);
    shade_ball(c, 220, 120, 34, R_GOLD, 11, 15);
    hills(c, 160, 20, 0.018f, 2, col(R_VIOLET, 4), col(R_VIOLET, 6));
    hills(c, 200, 12, 0.03f, 5, col(R_VIOLET, 2), col(R_VIOLET, 4));
    cloud(c, 80, 60, 70, R_PINK, 11);
}

// The shafts are bands 14 pixels wide, repeated every 80; x + y / 2 leans them one pixel to the
// left for every two rows down. The hills come last and cover the feet of trunks and shafts.
void backdrop_forest(Canvas& c) {
    sky(c, R_GREEN, 5, 2, 0, 240);
    trees(c, 3, 240, col(R_GREEN, 3), col(R_GREEN, 4));
    // Light shafts through the canopy.
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (((x + y / 2) % 80) < 14 && dither(x, y, 0.12f)) pset(c, x, y, col(R_LIME, 6));
    hills(c, 215, 8, 0.04f, 7, col(R_GREEN, 1), col(R_GREEN, 3));
}

void backdrop_cave(Canvas& c) {
    sky(c, R_VIOLET, 2, 3, 0, 240);
    for (int x = 0; x < 320; x++) {
        // Dividing x by 12 gives twelve neighbouring columns the same hash, so they form one
        // spike.
        uint32_t r = hash2(x / 12, 3, 9);
        // Full length at the middle column, 6 less for each column away from it. With r % 50 at 30
        // the tip hangs 40 rows down and column 0 of the spike 4; a negative length draws nothing.
        int len = 10 + int(r % 50) - std::abs((x % 12) - 6) * 6;
        for (int y = 0; y < len; y++) pset(c, x, y, col(R_VIOLET, 1));
        // Other bits of the same hash size the spike on the floor, so that it does not mirror the
        // one above it.
        int up = 10 + int((r >> 8) % 40) - std::abs((x % 12) - 6) * 5;
        for (int y = 0; y < up; y++) pset(c, x, 239 - y, col(R_VIOLET, 1));
    }
    for (int k = 0; k < 7; k++) {
        uint32_t r = hash2(k, 4, 2);
        int x = int(r % 300) + 10, y = 150 + int((r >> 8) % 70);
        float p[6] = {x - 5.f, float(y + 12), float(x), float(y - 12), x + 5.f, float(y + 12)};
        fill_poly(c, p, 3, col(R_CYAN, 7));
        line(c, x, y - 10, x - 2, y + 10, col(R_CYAN, 11));
    }
}

void backdrop_night(Canvas& c) {
    sky(c, R_BLUE, 1, 5, 0, 200);
    stars(c, 140, 5, 170);
    shade_ball(c, 250, 50, 20, R_SAND, 10, 15);
    // A disc in the sky's darkest shade, set 8 to the right and 6 up, bites into the moon and
    // leaves a crescent. The stars are already drawn, so none shows through the moon.
    fill_circle(c, 258, 44, 17, col(R_BLUE, 1));
    mountains(c, 200, 60, 7, R_BLUE, 2);
    hills(c, 214, 10, 0.03f, 3, col(R_BLUE, 1), col(R_BLUE, 3));
}

void backdrop_castle(Canvas& c) {
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            // Bricks are 32 x 16, and odd rows shift by half a brick. The dark joint is tested
            // before the lit edge, so a pixel that lies on both becomes joint.
            int row = y / 16, bx = (x + (row & 1) * 16) % 32;
            int s = 3;
            if (y % 16 == 15 || bx == 31)
                s = 1;
            else if (y % 16 == 0 || bx == 0)
                s = 4;
            else if (hash2(x, y, 6) % 17 == 0)
                s = 2;
            pset(c, x, y, col(R_STONE, s));
        }
    }
    // Each window is painted from the outside in: a dark arched frame, the sky pane 4 pixels
    // inside it, then the bars and the sill on top.
    for (int k = 0; k < 3; k++) {
        int x = 40 + k * 110;
        fill_rect(c, x, 60, 40, 70, col(R_BLUE, 3));
        fill_ellipse(c, x + 20, 60, 20, 16, col(R_BLUE, 3));
        fill_rect(c, x + 4, 62, 32, 66, col(R_SKY, 6));
        fill_ellipse(c, x + 20, 62, 16, 13, col(R_SKY, 6));
        stars(c, 0, 0, 0);
        vline(c, x + 20, 48, 128, col(R_STONE, 2));
        hline(c, x + 4, x + 35, 92, col(R_STONE, 2));
        fill_rect(c, x - 4, 130, 48, 6, col(R_STONE, 5));
    }
    for (int k = 0; k < 2; k++) {
        int x = 100 + k * 110;
        fill_rect(c, x, 20, 20, 60, col(R_RED, 4));
        // Tapers the banner's end by one pixel on each side per row, from 20 wide at row 80 to 10
        // wide at row 85.
        for (int j = 0; j < 6; j++) hline(c, x + j, x + 19 - j, 80 + j, col(R_RED, 4));
        fill_rect(c, x + 6, 36, 8, 8, col(R_GOLD, 6));
    }
}

void backdrop_ice(Canvas& c) {
    sky(c, R_CYAN, 9, 14, 0, 180);
    mountains(c, 200, 90, 11, R_SKY, 10);
    // Turns the ridge crests to snow: mountains() was given shade 10, so its crest rows are 12 or
    // 13. This has to run before the hills, whose fill is also shade 12 and would be recoloured
    // with them.
    for (int x = 0; x < 320; x++)
        for (int y = 0; y < 240; y++)
            if (pget(c, x, y) == col(R_SKY, 12) || pget(c, x, y) == col(R_SKY, 13))
                pset(c, x, y, col(R_SKY, 14));
    hills(c, 215, 8, 0.03f, 2, col(R_SKY, 12), WHITE);
    for (int k = 0; k < 80; k++) {
        uint32_t r = hash2(k, 7, 3);
        pset(c, int(r % 320), int((r >> 9) % 240), WHITE);
    }
}

void backdrop_dream(Canvas& c) {
    sky(c, R_VIOLET, 3, 9, 0, 240);
    for (int y = 20; y < 120; y++)
        for (int x = 0; x < 320; x++) {
            // The centre of the light band swings between rows 25 and 95. Its density is one half
            // at the centre and fades to nothing 10 rows away.
            float wave = 60 + 25 * std::sin(x * 0.03f) + 10 * std::sin(x * 0.07f + 1);
            if (std::fabs(y - wave) < 10 && dither(x, y, 0.5f - std::fabs(y - wave) / 20))
                pset(c, x, y, col(R_TEAL, 10));
        }
    stars(c, 90, 8, 240);
    // Far-off islands: small, two shades darker than the sky around them and with no lit rim,
    // so that nobody takes them for ledges of the room.
    for (int k = 0; k < 3; k++) {
        float x = 50 + k * 110, y = 150 + (k % 2) * 30;
        fill_ellipse(c, x, y, 18, 4, col(R_VIOLET, 5));
        float p[6] = {x - 16, y, x, y + 16, x + 16, y};
        fill_poly(c, p, 3, col(R_VIOLET, 5));
    }
}

} // namespace

// Numbers from 9 up go to draw_place. The default branch draws 8, and also takes 0 or a negative
// number, so a wrong low number gives the dream picture instead of an error.
void draw_backdrop(Canvas& c, int n) {
    if (n >= 9) {
        draw_place(c, n);
        return;
    }
    switch (n) {
    case 1:
        backdrop_day(c);
        break;
    case 2:
        backdrop_sunset(c);
        break;
    case 3:
        backdrop_forest(c);
        break;
    case 4:
        backdrop_cave(c);
        break;
    case 5:
        backdrop_night(c);
        break;
    case 6:
        backdrop_castle(c);
        break;
    case 7:
        backdrop_ice(c);
        break;
    default:
        backdrop_dream(c);
        break;
    }
}

namespace {

// The action scene cuts the iris squares from the top-left 32 x 32 of this picture, loaded with
// the colour key, so they are drawn in the darkest ink rather than in the key colour.
void gen_iris() {
    Canvas c = canvas_new(320, 240, grey(0));
    save_bmp(c, "image/bak/0.bmp");
}

void gen_ending() {
    // Layer 2 (normal set): the player on a hill among the snacks eaten on the way.
    Canvas a = canvas_new(320, 240);
    hills(a, 196, 16, 0.02f, 6, col(R_GREEN, 7), col(R_GREEN, 11));
    for (int x = 0; x < 320; x += 3)
        vline(a, x, 196 - 16 + int(std::sin(x * 0.02f + 6) * 0), 196 - 14, KEY);
    hills(a, 196, 16, 0.02f, 6, col(R_GREEN, 7), col(R_GREEN, 11));
    Canvas cell = canvas_new(32, 32);
    draw_player_pose(cell, 0, 0, 0, 4, 7, false);
    // Three times 32 is 96, so a left edge of 112 centres the player on the 320 columns.
    blit_scaled(a, cell, 0, 0, 32, 32, 112, 86, 3);
    draw_snack(a, 30, 150, 3, 1);
    draw_snack(a, 226, 148, 3, 2);
    draw_snack(a, 92, 176, 1, 1);
    draw_snack(a, 200, 180, 1, 4);
    draw_snack(a, 60, 190, 2, 3);
    draw_snack(a, 250, 196, 1, 7);
    save_bmp(a, "image/end/2.bmp");

    // Layer 2 (hidden set): all five looks under a night sky that covers the day behind it.
    Canvas b = canvas_new(320, 240);
    backdrop_dream(b);
    hills(b, 200, 12, 0.025f, 3, col(R_VIOLET, 2), col(R_PINK, 8));
    for (int look = 0; look < 5; look++) {
        // A new cell for each look, so that nothing of the previous pose is left in it. At double
        // size the fifth look starts at 256 and ends exactly at the right edge.
        Canvas p = canvas_new(32, 32);
        draw_player_pose(p, 0, 0, look, 4, 7, look >= 3);
        blit_scaled(b, p, 0, 0, 32, 32, 16 + look * 60, 130, 2);
    }
    save_bmp(b, "image/end/3.bmp");

    // Layer 3: the words.
    Canvas t = canvas_new(320, 240);
    TextStyle big = style_menu();
    big.scale = 3;
    big.ink2 = col(R_GOLD, 12);
    draw_text_centred(t, 160, 16, "THE END", big);
    // Taken afresh from style_menu(), so the title's scale and gold ink do not carry over to this
    // line.
    TextStyle st = style_menu();
    draw_text_centred(t, 160, 50, "THANK YOU FOR PLAYING!", st);
    TextStyle lb = style_label();
    draw_text_centred(t, 160, 226, "PUSH A KEY", lb);
    save_bmp(t, "image/end/1.bmp");
}

// Paints over rows 0 to 20 whatever is there, so callers add it last and keep their subjects below
// it.
void caption(Canvas& c, const char* text) {
    fill_rect(c, 0, 0, 320, 20, grey(1));
    hline(c, 0, 319, 20, col(R_SKY, 9));
    TextStyle st = style_menu();
    draw_text_centred(c, 160, 6, text, st);
}

void gallery_scene(Canvas& c, int set, int backdrop, const char* title) {
    draw_backdrop(c, backdrop);
    Canvas sheet = build_back_sheet(set);
    Canvas objs = build_object_sheet(set);
    // A small room: ground with a gap, a floating ledge, a hook row, scenery and a few snacks.
    for (int i = 0; i < 10; i++) {
        // Leaves a gap 32 pixels wide at column 128. The cells on both sides of it take the corner
        // pieces, so that the ground ends cleanly there.
        if (i == 4) continue;
        int v = style_value(0, i == 3 ? ROLE_TOP_RIGHT : i == 5 ? ROLE_TOP_LEFT : ROLE_TOP);
        int fill = style_value(0, ROLE_FILL);
        // A style value packs a sheet cell as row * 100 + column: 203 would be column 3 of row 2,
        // at pixel (96, 64).
        blit_rect(c, sheet, 32 * (v % 100), 32 * (v / 100), 32, 32, 32 * i, 176);
        blit_rect(c, sheet, 32 * (fill % 100), 32 * (fill / 100), 32, 32, 32 * i, 208);
    }
    // A ledge of the first chapter's ground: its left end, its top, its right end.
    for (int i = 6; i < 9; i++) {
        int v = style_value(0, i == 6 ? ROLE_TOP_LEFT : i == 8 ? ROLE_TOP_RIGHT : ROLE_TOP);
        blit_rect(c, sheet, 32 * (v % 100), 32 * (v / 100), 32, 32, 32 * i, 80);
    }
    blit_rect(c, sheet, 32 * 19, 32, 32, 32, 32 * 2, 80);
    // Scenery is placed at row 144, so that its 32 rows end where the ground's top begins, at 176.
    blit_rect(c, sheet, 32 * 1, 0, 32, 32, 32 * 1, 144);
    blit_rect(c, sheet, 32 * 2, 0, 32, 32, 32 * 7, 144);
    blit_rect(c, sheet, 32 * 9, 0, 32, 32, 32 * 8, 144);
    blit_rect(c, objs, 32, 0, 32, 32, 32 * 4, 208);
    blit_rect(c, objs, 32 * 21, 192, 32, 32, 32 * 4, 128);
    Canvas p = canvas_new(32, 32);
    draw_player_pose(p, 0, 0, set == 2 ? 2 : set == 0 ? 1 : 0, 3, 1, false);
    blit(c, p, 150, 100);
    // Runs from the middle of the player's cell, (150 + 16, 100 + 16), to a point inside the
    // ledge's left end, which covers columns 192 to 223 and rows 80 to 111.
    thick_line(c, 166, 116, 222, 96, 0.8f, col(R_WOOD, 10));
    draw_snack(c, 256, 144, 1, 3);
    draw_snack(c, 96, 48, 1, 6);
    draw_snack(c, 20, 138, 2, 1);
    caption(c, title);
}

void gen_gallery() {
    {
        Canvas c = canvas_new(320, 240);
        draw_backdrop(c, 1);
        for (int look = 0; look < 5; look++) {
            Canvas p = canvas_new(32, 32);
            draw_player_pose(p, 0, 0, look, 0, 0, false);
            blit_scaled(c, p, 0, 0, 32, 32, 8 + look * 62, 90, 2);
        }
        caption(c, "FIVE LOOKS");
        save_bmp(c, "image/option/0_f.bmp");
    }
    {
        Canvas c = canvas_new(320, 240);
        draw_backdrop(c, 2);
        // The snack number counts from 1, hence k - 1 for the position. The step grows with the
        // size, 31, 52 and 78 pixels, so that each row fills the width.
        for (int k = 1; k <= 10; k++) draw_snack(c, 8 + (k - 1) * 31, 36, 1, k);
        for (int k = 1; k <= 6; k++) draw_snack(c, 10 + (k - 1) * 52, 84, 2, k);
        for (int k = 1; k <= 4; k++) draw_snack(c, 12 + (k - 1) * 78, 150, 3, k);
        caption(c, "SNACKS");
        save_bmp(c, "image/option/1_f.bmp");
    }
    {
        Canvas c = canvas_new(320, 240);
        draw_backdrop(c, 5);
        draw_snack(c, 20, 28, 4, 1);
        draw_snack(c, 172, 28, 4, 2);
        Canvas small = canvas_new(128, 128);
        draw_snack(small, 0, 0, 4, 3);
        // Centres a 128 pixel cell, (320 - 128) / 2 = 96, and rests it on the bottom edge, 112 +
        // 128 = 240.
        blit(c, small, 96, 112);
        caption(c, "BIG SNACKS");
        save_bmp(c, "image/option/2_f.bmp");
    }
    {
        Canvas c = canvas_new(320, 240);
        gallery_scene(c, 1, 9, "MEADOW");
        save_bmp(c, "image/option/3_f.bmp");
    }
    {
        Canvas c = canvas_new(320, 240);
        gallery_scene(c, 0, 2, "AUTUMN");
        save_bmp(c, "image/option/4_f.bmp");
    }
    {
        Canvas c = canvas_new(320, 240);
        gallery_scene(c, 2, 25, "CRYSTAL NIGHT");
        save_bmp(c, "image/option/5_f.bmp");
    }
}

} // namespace

// Picture 0 is the iris square from gen_iris, so the numbered backdrops start at 1. Each gets a
// new canvas and is saved twice with the same pixels, under its number and with _256 added;
// raising BACKDROP_LAST needs a picture for the new number in draw_place.
void gen_backdrops() {
    gen_iris();
    for (int n = 1; n <= BACKDROP_LAST; n++) {
        Canvas c = canvas_new(320, 240);
        draw_backdrop(c, n);
        save_bmp(c, "image/bak/" + std::to_string(n) + ".bmp");
        save_bmp(c, "image/bak/" + std::to_string(n) + "_256.bmp");
    }
    gen_ending();
    gen_gallery();
}
