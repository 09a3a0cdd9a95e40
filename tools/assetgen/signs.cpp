// Signs on boards (the arrows of row 0 and the teaching signs of row 6) and the exit marks.
// They are scenery: muted, no bolts, no glass shine, no chevrons, none of the hazards' bright
// red, gold or white, so that nothing they show is taken for a thing of play.
#include "palette.h"
#include "stagec.h"
#include "tiles.h"
#include "ui_common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Pictures on a board: light stone for the rope and the air, dark ink for the player, the
// things of play in their own muted colours.
const uint8_t kIcon = col(R_STONE, 14);
const uint8_t kIconDark = col(R_STONE, 5);
const uint8_t kInk = grey(1);

// The player, 4 x 7: standing, or hanging with the arms up.
void figure(Canvas& c, int x, int y, bool hanging) {
    static const char* const stand[7] = {".##.", ".##.", "####", ".##.", ".##.", "#..#", "#..#"};
    static const char* const hang[7] = {"#..#", "####", ".##.", ".##.", ".##.", "#..#", "#..#"};
    const char* const* rows = hanging ? hang : stand;
    for (int j = 0; j < 7; j++)
        for (int i = 0; i < 4; i++)
            if (rows[j][i] == '#') pset(c, x + i, y + j, kInk);
}

// A hook point: a small dark block with a light top edge.
void hook_point(Canvas& c, int x, int y) {
    fill_rect(c, x, y, 4, 3, grey(4));
    hline(c, x, x + 3, y, grey(10));
}

// Filled arrow heads: a triangle (not a chevron) pointing up, down, left or right from its tip.
void head_up(Canvas& c, int x, int y, uint8_t v) {
    for (int k = 0; k < 3; k++) hline(c, x - k, x + k, y + k, v);
}
void head_down(Canvas& c, int x, int y, uint8_t v) {
    for (int k = 0; k < 3; k++) hline(c, x - k, x + k, y - k, v);
}
void head_left(Canvas& c, int x, int y, uint8_t v) {
    for (int k = 0; k < 3; k++) vline(c, x + k, y - k, y + k, v);
}
void head_right(Canvas& c, int x, int y, uint8_t v) {
    for (int k = 0; k < 3; k++) vline(c, x - k, y - k, y + k, v);
}

// A key cap with two small arrows, left and right.
void left_right_cap(Canvas& c, int x, int y) {
    draw_key_cap(c, x, y, 13, 12, KEY_BLANK, 0, false);
    head_left(c, x + 2, y + 5, grey(2));
    head_right(c, x + 10, y + 5, grey(2));
    hline(c, x + 4, x + 8, y + 5, grey(2));
}

// A key cap with a diagonal arrow, up and to the right.
void diagonal_cap(Canvas& c, int x, int y) {
    draw_key_cap(c, x, y, 11, 12, KEY_BLANK, 0, false);
    line(c, x + 3, y + 8, x + 7, y + 4, grey(2));
    hline(c, x + 5, x + 7, y + 3, grey(2));
    vline(c, x + 8, y + 3, y + 5, grey(2));
}

void rope(Canvas& c, int x0, int y0, int x1, int y1) {
    line(c, x0, y0, x1, y1, kIcon);
}

void dotted(Canvas& c, int x0, int y0, int x1, int y1, uint8_t v) {
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= n; k += 2) {
        float t = n ? float(k) / float(n) : 0;
        pset(c, int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), v);
    }
}

void letter_cap(Canvas& c, int x, int y, char letter) {
    draw_key_cap(c, x, y, 11, 12, KEY_LETTER, letter, false);
}

// The signs of row 6: what a chapter's first room teaches, a key and a small picture each.
void teach(Canvas& c, int ox, int oy, int v) {
    switch (v) {
    case 600: // swing: left and right while hanging; the arc of the swing under the hook
        left_right_cap(c, ox + 2, oy + 5);
        hook_point(c, ox + 22, oy + 4);
        rope(c, ox + 23, oy + 7, ox + 21, oy + 11);
        figure(c, ox + 19, oy + 11, true);
        for (int k = -6; k <= 6; k += 2) {
            int y = oy + 17 - int(std::lround(3.0f * (1 - k * k / 36.0f)));
            pset(c, ox + 23 + k, y + 1, kIcon);
        }
        break;
    case 601: // let go: Z up again; the rope left on its hook, the player dropping
        letter_cap(c, ox + 3, oy + 5, 'Z');
        hook_point(c, ox + 21, oy + 4);
        rope(c, ox + 22, oy + 7, ox + 22, oy + 9);
        figure(c, ox + 20, oy + 11, true);
        vline(c, ox + 27, oy + 8, oy + 14, kIcon);
        head_down(c, ox + 27, oy + 17, kIcon);
        break;
    case 602: // jump off the rope: X while hanging; the jump rises from the rope's end
        letter_cap(c, ox + 3, oy + 5, 'X');
        hook_point(c, ox + 16, oy + 4);
        rope(c, ox + 17, oy + 7, ox + 18, oy + 12);
        figure(c, ox + 16, oy + 12, true);
        for (int k = 0; k <= 8; k += 2) pset(c, ox + 21 + k, oy + 12 - (k * (10 - k)) / 6, kIcon);
        head_right(c, ox + 29, oy + 12, kIcon);
        break;
    case 603: // diagonal aim: hold a diagonal while Z shoots; the rope flies to a far hook
        diagonal_cap(c, ox + 2, oy + 5);
        letter_cap(c, ox + 13, oy + 5, 'Z');
        hook_point(c, ox + 25, oy + 4);
        dotted(c, ox + 24, oy + 17, ox + 27, oy + 8, kIcon);
        break;
    case 604: // ice and glass: the rope passes through the pane to the hook beyond
        letter_cap(c, ox + 3, oy + 5, 'Z');
        hook_point(c, ox + 24, oy + 4);
        frame_rect(c, ox + 17, oy + 10, 14, 5, col(R_SKY, 11));
        hline(c, ox + 18, ox + 29, oy + 12, col(R_SKY, 9));
        rope(c, ox + 19, oy + 18, ox + 25, oy + 7);
        break;
    case 605: // rising air slows a fall: the player drifting down over the wavy air
        for (int w = 0; w < 3; w++)
            for (int y = 6; y <= 18; y++)
                pset(c, ox + 5 + w * 5 + int(std::lround(std::sin(y * 0.9f + w) * 1.2f)), oy + y,
                     kIcon);
        figure(c, ox + 22, oy + 5, false);
        for (int k = 0; k < 3; k++) hline(c, ox + 20 + 2 * k, ox + 21 + 2 * k, oy + 14 + k, kIcon);
        break;
    case 606: // lifts: the player rides the slab up and down
        fill_rect(c, ox + 5, oy + 13, 14, 3, grey(10));
        hline(c, ox + 5, ox + 18, oy + 15, grey(5));
        figure(c, ox + 10, oy + 6, false);
        vline(c, ox + 25, oy + 8, oy + 14, kIconDark);
        head_up(c, ox + 25, oy + 5, kIconDark);
        head_down(c, ox + 25, oy + 17, kIconDark);
        break;
    case 607: // planks: stand on the board; the rope goes through it to the hook above
        fill_rect(c, ox + 3, oy + 13, 20, 2, col(R_WOOD, 12));
        hline(c, ox + 3, ox + 22, oy + 15, col(R_WOOD, 5));
        line(c, ox + 5, oy + 16, ox + 7, oy + 18, col(R_WOOD, 5));
        line(c, ox + 20, oy + 16, ox + 18, oy + 18, col(R_WOOD, 5));
        figure(c, ox + 6, oy + 6, false);
        hook_point(c, ox + 24, oy + 4);
        dotted(c, ox + 19, oy + 18, ox + 25, oy + 7, kIcon);
        break;
    case 608: // hook blocks: the rope catches a block that moves along its track
        fill_rect(c, ox + 13, oy + 5, 7, 6, grey(9));
        frame_rect(c, ox + 13, oy + 5, 7, 6, grey(3));
        head_left(c, ox + 4, oy + 7, kIconDark);
        hline(c, ox + 6, ox + 10, oy + 7, kIconDark);
        hline(c, ox + 23, ox + 27, oy + 7, kIconDark);
        head_right(c, ox + 29, oy + 7, kIconDark);
        rope(c, ox + 16, oy + 11, ox + 16, oy + 12);
        figure(c, ox + 14, oy + 12, true);
        break;
    case 614: // walk: the left and right arrow keys
        draw_key_cap(c, ox + 4, oy + 5, 11, 12, KEY_LEFT, 0, false);
        draw_key_cap(c, ox + 17, oy + 5, 11, 12, KEY_RIGHT, 0, false);
        break;
    case 615: // aim up and climb: the up arrow key, a rope rising to its hook
        draw_key_cap(c, ox + 5, oy + 5, 11, 12, KEY_UP, 0, false);
        vline(c, ox + 23, oy + 9, oy + 16, kIcon);
        vline(c, ox + 24, oy + 9, oy + 16, kIconDark);
        for (int k = 0; k < 3; k++) hline(c, ox + 23 - k, ox + 24 + k, oy + 6 + k, kIcon);
        break;
    case 616: // rope: Z, a rope thrown up to a hook
        letter_cap(c, ox + 3, oy + 5, 'Z');
        line(c, ox + 17, oy + 17, ox + 25, oy + 9, kIcon);
        line(c, ox + 18, oy + 17, ox + 26, oy + 9, kIconDark);
        hline(c, ox + 23, ox + 28, oy + 7, kIcon);
        vline(c, ox + 25, oy + 5, oy + 10, kIcon);
        pset(c, ox + 23, oy + 8, kIcon);
        pset(c, ox + 28, oy + 8, kIcon);
        break;
    case 617: // jump: X, an arc with an arrow head
        letter_cap(c, ox + 3, oy + 5, 'X');
        for (int k = 0; k <= 12; k++) {
            float t = k / 12.0f;
            int x = ox + 16 + k, y = oy + 17 - int(std::lround(10 * 4 * t * (1 - t)));
            if (k % 2 == 0) pset(c, x, y, kIcon);
        }
        hline(c, ox + 26, ox + 28, oy + 16, kIcon);
        vline(c, ox + 28, oy + 14, oy + 16, kIcon);
        break;
    case 618: // pause: C, two bars
        letter_cap(c, ox + 3, oy + 5, 'C');
        fill_rect(c, ox + 18, oy + 7, 3, 9, kIcon);
        fill_rect(c, ox + 24, oy + 7, 3, 9, kIcon);
        vline(c, ox + 20, oy + 7, oy + 15, kIconDark);
        vline(c, ox + 26, oy + 7, oy + 15, kIconDark);
        break;
    default: // 619: a plain board
        break;
    }
}

// ---- exit marks ----------------------------------------------------------------------------
// An open way on, never a pit: the passage glows green (the colour of a way out, used by
// nothing else in a room) and a filled arrow points where the edge leads; a side exit is a
// stone doorway, a top or bottom exit a band of light.

const int kGlow = R_GREEN;

// The dimmed light of the passage: every other pixel, so the backdrop shows through.
void passage(Canvas& c, int x0, int y0, int w, int h, float strength) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if ((x + y) % 2 == 0 && dither(x0 + x, y0 + y, strength))
                pset(c, x0 + x, y0 + y, col(kGlow, 3));
}

void glow_arrow_side(Canvas& c, int ox, int oy, bool left) {
    const uint8_t lit = col(kGlow, 11), dark = col(kGlow, 6);
    int tip = left ? ox + 5 : ox + 26, cy = oy + 16;
    for (int k = 0; k < 6; k++) {
        int x = left ? tip + k : tip - k;
        vline(c, x, cy - k, cy + k, lit);
        pset(c, x, cy + k, dark);
    }
    int s0 = left ? tip + 6 : tip - 14, s1 = left ? tip + 14 : tip - 6;
    fill_rect(c, s0, cy - 1, s1 - s0 + 1, 3, lit);
    hline(c, s0, s1, cy + 1, dark);
}

void glow_arrow_vertical(Canvas& c, int ox, int oy, bool up) {
    const uint8_t lit = col(kGlow, 11), dark = col(kGlow, 6);
    int tip = up ? oy + 6 : oy + 25, cx = ox + 15;
    for (int k = 0; k < 6; k++) {
        int y = up ? tip + k : tip - k;
        hline(c, cx - k, cx + k, y, lit);
        pset(c, cx + k, y, dark);
    }
    int s0 = up ? tip + 6 : tip - 13, s1 = up ? tip + 13 : tip - 6;
    fill_rect(c, cx - 1, s0, 3, s1 - s0 + 1, lit);
    vline(c, cx + 1, s0, s1, dark);
}

// A dark green line round the arrow drawn in the cell at (ox, oy), so that it reads on a green
// backdrop as well as on any other.
void arrow_outline(Canvas& c, int ox, int oy) {
    const uint8_t lit = col(kGlow, 11), dark = col(kGlow, 6), line = col(kGlow, 1);
    auto arrow = [&](int x, int y) {
        uint8_t v = pget(c, ox + x, oy + y);
        return x >= 0 && y >= 0 && x < 32 && y < 32 && (v == lit || v == dark);
    };
    std::vector<std::pair<int, int>> ring;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (!arrow(x, y) &&
                (arrow(x - 1, y) || arrow(x + 1, y) || arrow(x, y - 1) || arrow(x, y + 1)))
                ring.push_back({x, y});
    for (const auto& p : ring) pset(c, ox + p.first, oy + p.second, line);
}

// The door jamb on the room's side of a side exit, lit from the left.
void jamb(Canvas& c, int x, int oy) {
    fill_rect(c, x, oy, 6, 32, col(R_STONE, 7));
    vline(c, x, oy, oy + 31, col(R_STONE, 9));
    vline(c, x + 5, oy, oy + 31, col(R_STONE, 4));
    for (int y = 7; y < 32; y += 8) hline(c, x, x + 5, oy + y, col(R_STONE, 5));
}

// The arch over a doorway: a quarter circle from the jamb over the top of the cell.
void arch(Canvas& c, int ox, int oy, bool left) {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int ax = left ? 29 - x : x - 2; // distance from the jamb's outer face
            float d = std::sqrt(float(ax * ax) + float((y - 31) * (y - 31)) * 0.9f);
            if (ax < 0 || d < 25.0f || d > 31.0f) continue;
            int s = d < 26.0f ? 4 : d > 30.0f ? 9 : 7;
            pset(c, ox + x, oy + y, col(R_STONE, s));
        }
}

void side_mark(Canvas& c, int ox, int oy, bool left, bool top) {
    passage(c, left ? ox : ox + 6, oy, 26, 32, 0.55f);
    jamb(c, left ? ox + 26 : ox, oy);
    if (top) arch(c, ox, oy, left);
    glow_arrow_side(c, ox, oy, left);
    arrow_outline(c, ox, oy);
}

// A top or bottom exit: the light of the way out, brightest at the edge it leads through, and
// its arrow. No rails: marks side by side along a wide opening join into one band of light
// instead of a row of bars.
void shaft_mark(Canvas& c, int ox, int oy, bool up) {
    for (int y = 0; y < 32; y++) {
        float t = up ? 1.0f - y / 40.0f : (y + 8) / 40.0f;
        for (int x = 0; x < 32; x++)
            if ((x + y) % 2 == 0 && dither(x, y, t)) pset(c, ox + x, oy + y, col(kGlow, 4));
    }
    glow_arrow_vertical(c, ox, oy, up);
    arrow_outline(c, ox, oy);
}

} // namespace

// A wooden board on a post whose foot is the cell's bottom edge, so that a sign placed on a floor
// stands on it.
void sign_board(Canvas& c, int ox, int oy) {
    fill_rect(c, ox + 14, oy + 20, 4, 12, col(R_WOOD, 6));
    vline(c, ox + 14, oy + 20, oy + 31, col(R_WOOD, 8));
    vline(c, ox + 17, oy + 20, oy + 31, col(R_WOOD, 4));
    fill_rect(c, ox + 1, oy + 3, 30, 17, col(R_WOOD, 9));
    frame_rect(c, ox + 1, oy + 3, 30, 17, col(R_WOOD, 4));
    hline(c, ox + 2, ox + 29, oy + 4, col(R_WOOD, 11));
    hline(c, ox + 2, ox + 29, oy + 18, col(R_WOOD, 7));
    for (int k = 0; k < 5; k++) {
        uint32_t r = hash3(k, 11, 3);
        pset(c, ox + 3 + int(r % 26), oy + 6 + int((r >> 8) % 11), col(R_WOOD, 8));
    }
}

void arrow_sign(Canvas& c, int ox, int oy, int dir) {
    sign_board(c, ox, oy);
    const uint8_t a = kIcon, d = kIconDark;
    int cy = oy + 11;
    if (dir == 0) { // right
        fill_rect(c, ox + 7, cy - 1, 12, 3, a);
        for (int k = 0; k < 5; k++) vline(c, ox + 23 - k, cy - k, cy + k, a);
        hline(c, ox + 7, ox + 19, cy + 2, d);
    } else if (dir == 1) { // left
        fill_rect(c, ox + 13, cy - 1, 12, 3, a);
        for (int k = 0; k < 5; k++) vline(c, ox + 8 + k, cy - k, cy + k, a);
        hline(c, ox + 13, ox + 24, cy + 2, d);
    } else { // up
        fill_rect(c, ox + 15, cy - 2, 3, 9, a);
        for (int k = 0; k < 5; k++) hline(c, ox + 16 - k, ox + 16 + k, oy + 5 + k, a);
    }
}

bool has_teaching_sign(int v) {
    return (v >= 600 && v <= 608) || (v >= 614 && v <= 619);
}

void teaching_sign(Canvas& c, int ox, int oy, int v) {
    sign_board(c, ox, oy);
    teach(c, ox, oy, v);
}

void exit_mark(Canvas& c, int ox, int oy, int v) {
    switch (v) {
    case MARK_LEFT_ARCH:
    case MARK_LEFT:
        side_mark(c, ox, oy, true, v == MARK_LEFT_ARCH);
        break;
    case MARK_RIGHT_ARCH:
    case MARK_RIGHT:
        side_mark(c, ox, oy, false, v == MARK_RIGHT_ARCH);
        break;
    case MARK_TOP:
        shaft_mark(c, ox, oy, true);
        break;
    default:
        shaft_mark(c, ox, oy, false);
        break;
    }
}
