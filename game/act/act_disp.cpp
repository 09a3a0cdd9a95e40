// Player drawing and animation, the rope, the status bars, the snack counter and the minimap.
#include "act.h"

#include "../function.h"
#include "../layer.h"

namespace {

enum {
    PLAYER_SHEET_SLOT = 1,
    ROPE_SHEET_SLOT = 4,
    FONT_SLOT = 18,
    INPUT_SLOT = 67,
    MINIMAP_SLOT = 70,
    COLOR_SLOT = 127,
    LINK_STYLES = 9
};

// The player's screen x and the height term of its screen y; the sprite's top-left corner is
// drawn at (dp_x, 208 - dp_y).
int32_t dp_x, dp_y;

// The link style comes from the config record, which a file may fill with anything: it is
// kept to the nine rows the rope sheet holds.
int32_t link_style() {
    int32_t s = gameflag[CFG_LINK_STYLE];
    if (s < 0) return 0;
    if (s >= LINK_STYLES) return LINK_STYLES - 1;
    return s;
}

// Rope sheet column: 22.5-degree sectors centred on multiples of 22.5 degrees; angles 349 to
// 359 fall in sector 16, which is sector 0 again (so does any angle outside 0 to 359).
int32_t rope_column(int32_t angle) {
    const int64_t i = ((int64_t)angle * 100 + 1100) / 2250;
    return (i >= 0 && i <= 15) ? (int32_t)i : 0;
}

void set_pose(int32_t col, int32_t row) {
    player[P_POSE_COL] = col;
    player[P_POSE_ROW] = row;
}

void label(int x, int y, int srcy) {
    BltRect(FONT_SLOT, x, y, 0, srcy, 100, 8);
}
void digits(int value, int n, int x, int y) {
    BltNumericImage(value, n, x, y, FONT_SLOT, 0, 0, 10, 8);
}
void digits2(int value, int n, int x, int y) {
    BltNumericImage2(value, n, x, y, FONT_SLOT, 0, 0, 10, 8);
}

// Direction-pad cells of the playback display, by horizontal (none, left, right) and
// vertical (none, up, down) input; left is tested before right, up before down.
const int kPadCell[3][3][2] = {
    {{0, 0}, {64, 0}, {128, 0}},
    {{128, 64}, {256, 0}, {192, 64}},
    {{64, 64}, {192, 0}, {256, 64}},
};

void playback_display() {
    if (stage != 0) label(260, 2, 32);
    const int h = replay_load_key[RK_LEFT] ? 1 : (replay_load_key[RK_RIGHT] ? 2 : 0);
    const int v = replay_load_key[RK_UP] ? 1 : (replay_load_key[RK_DOWN] ? 2 : 0);
    BltRect(INPUT_SLOT, 10, 150, kPadCell[h][v][0], kPadCell[h][v][1], 64, 64);
    BltRect(INPUT_SLOT, 90, 190, replay_load_key[RK_ROPE] ? 32 : 0, 128, 32, 32);
    BltRect(INPUT_SLOT, 130, 190, replay_load_key[RK_JUMP] ? 32 : 0, 128, 32, 32);
}

// Source height of the mode label at the bottom left, or -1 for none.
int mode_label(int32_t n) {
    if (gameflag[CFG_ALL_STAGES] == 1) return 128;
    if (stage == 2) return 112;
    if (n >= 1 && n <= 15) return 88;
    if (n >= 16 && n <= 35) return 96;
    if (n >= 36 && n <= 50) return 104;
    return -1;
}

} // namespace

void fram_set() {
    switch (player[P_STATE]) {
    case PS_STAND:
        player[P_ANIM_WAIT] = 20;
        break;
    case PS_WALK:
        player[P_ANIM_WAIT] = 5;
        break;
    case PS_AIR:
        player[P_ANIM_WAIT] = 5;
        break;
    case PS_CLEARED:
        player[P_ANIM_WAIT] = 10;
        break;
    default:
        break; // the dead pose keeps the speed of the state before death
    }
}

void playerdisp() {
    int32_t* p = player;
    const int32_t state = p[P_STATE];
    // 1. animation clock; the dead and cleared poses hold their last frame. The tick counts
    // up to the wait from below; the wait is still 0 in the scene's first frame, when nothing
    // fires (a tick that somehow passed the wait fires at once instead of never).
    p[P_ANIM_TICK] += 1;
    if (p[P_ANIM_WAIT] > 0 && p[P_ANIM_TICK] >= p[P_ANIM_WAIT]) {
        p[P_ANIM_TICK] = 0;
        p[P_ANIM_FRAME] += 1;
        if (p[P_ANIM_FRAME] > 7)
            p[P_ANIM_FRAME] = (state == PS_DEAD || state == PS_CLEARED) ? 7 : 0;
    }
    // 2. the wait for the next frame
    fram_set();
    // 3. screen position: the camera rule applied to the player
    const int32_t x = p[P_X], y = p[P_Y];
    dp_x = x <= 159 ? x : (x >= 480 ? x - 320 : 160);
    dp_y = y <= 119 ? y : (y >= 344 ? y - 224 : 120);
    // 4. pose
    if (state == PS_STAND) {
        p[P_POSE_COL] = 0;
        p[P_POSE_ROW] = 0;
        if (p[P_LAND_TIMER] > 0) {
            p[P_POSE_ROW] = 7;
            p[P_ANIM_FRAME] = 8;
        } else if (p[P_ANIM_FRAME] == 8) {
            p[P_ANIM_FRAME] = 0;
        }
    }
    if (p[P_LAND_TIMER] > 0) p[P_LAND_TIMER] -= 1;
    if (state != PS_STAND) {
        p[P_LAND_TIMER] = 0;
        switch (state) {
        case PS_WALK:
            set_pose(0, 1);
            break;
        case PS_AIR:
            set_pose(0, p[P_VSPEED] < 0 ? 7 : 2);
            break;
        case PS_DEAD:
            set_pose(1, 0);
            break;
        case PS_CLEARED:
            set_pose(0, 8);
            break;
        default:
            break;
        }
    }
    // 5. rope: links on the line toward the tip, then the hook head. What follows only draws: a
    // frame without drawing (headless runs) skips it.
    if (!g_draw_enabled) return;
    const int32_t srcx = 32 * rope_column(p[P_ROPE_ANGLE]);
    const int32_t links = p[P_ROPE_LEN] == 32 ? 1 : 4;
    for (int32_t k = 1; k <= links; k++) {
        BltRect(ROPE_SHEET_SLOT, dp_x + k * (p[P_ROPE_DX] / 5),
                208 - (dp_y + k * (p[P_ROPE_DY] / 5)), srcx, 96 + 32 * link_style(), 32, 32);
    }
    BltRect(ROPE_SHEET_SLOT, dp_x + p[P_ROPE_DX], 208 - (dp_y + p[P_ROPE_DY]), srcx,
            32 + 32 * p[P_ROPE_GROWING], 32, 32);
    // 6. body, over the rope
    BltRect(PLAYER_SHEET_SLOT, dp_x, 208 - dp_y, 32 * (p[P_ANIM_FRAME] + 10 * p[P_POSE_COL]),
            32 * (p[P_DIR] + 2 * p[P_POSE_ROW]), 32, 32);
}

// The status bars only draw, from the records: a frame without drawing skips them.
void snack_counter_disp() {
    if (!g_draw_enabled) return;
    int n = 0;
    for (int i = 0; i < ENEMY_USED; i++)
        if (enemy[i][E_ACTIVE] == 1) n++;
    label(100, 2, 72);
    digits2(n, 2, 140, 2);
}

void minimap_disp() {
    if (!g_draw_enabled) return;
    // In play the player's layer may show the minimap too (a setting, off by default).
    if (gameflag[CFG_PLAYBACK] == 0 && !layer_minimap_in_play()) return;
    Blt(MINIMAP_SLOT, 2, 12);
    // 3 x 3 dots, one per 32-pixel cell; two colours picked from the palette image
    BltRect(COLOR_SLOT, 3 * (player[P_X] / 32) + 2, 54 - 3 * (player[P_Y] / 32), 127, 191, 3, 3);
    for (int i = 0; i < ENEMY_USED; i++) {
        const int32_t* e = enemy[i];
        if (e[E_ACTIVE] != 1) continue;
        BltRect(COLOR_SLOT, 3 * (e[E_X] / 32) + 2, 54 - 3 * (e[E_Y] / 32), 127, 127, 3, 3);
    }
}

void mapdisp() {
    if (!g_draw_enabled) return;
    const int32_t n = save_data[SD_STAGE];
    const int k = stage == 2 ? 50 : 0;
    const bool all_stages = gameflag[CFG_ALL_STAGES] == 1;
    // 1. playback: the playback label and the input display
    if (gameflag[CFG_PLAYBACK] == 1) playback_display();
    // 2. the demonstration shows its jump count only
    if (stage == 0) {
        label(180, 2, 80);
        digits2(Jump_counts, 3, 210, 2);
        return;
    }
    // 3. mode label
    const int mode = mode_label(n);
    if (mode >= 0) label(5, 220, mode);
    // 4. stage number
    label(10, 2, 40);
    digits2(n, 2, 60, 2);
    // 5. deaths of the all-stages run, or the jumps of this attempt
    if (all_stages) {
        label(180, 2, 120);
        digits2(gameflag[CFG_ALL_DEATHS], 3, 220, 2);
    } else {
        label(180, 2, 80);
        digits2(Jump_counts, 2, 230, 2);
    }
    // 6. bottom labels
    label(50, 230, 8);
    label(5, 230, 16);
    label(200, 230, 8);
    label(155, 230, 24);
    // 7. clock
    digits(play_time[0], 2, 110, 230);
    digits(play_time[1], 2, 80, 230);
    digits(play_time[2], 2, 50, 230);
    // 8. record: the all-stages best time, or the stage's best time. A stage number outside
    // 1 to 50 (a room exit or a work save can hold anything) has no record slot and shows 0,
    // instead of another stage's record or a word beyond the record.
    const int32_t t = all_stages ? gameflag[CFG_ALL_BEST_TIME] : GetGameFlag(RecordTimeSlot(k, n));
    digits(get2keta(t, 1), 2, 260, 230);
    digits(get2keta(t, 100), 2, 230, 230);
    digits(get2keta(t, 10000), 2, 200, 230);
}
