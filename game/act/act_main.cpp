// The action scene driver: set-up, the stage state machine frame by frame, the iris, release.
#include "act.h"

#include <cstdio>
#include <cstring>

#include "../function.h"
#include "../layer.h"
#include "../util_snd.h"

enum { SLOT_IRIS = 72, SLOT_OVERLAY = 109, SLOT_NEW_TIME = 68, SLOT_NEW_JUMPS = 69 };
enum { OPENING_FRAMES = 15, CLOSING_START = 140, SEQUENCE_FRAMES = 180 };

static bool in_playback() {
    return gameflag[CFG_PLAYBACK] == 1;
}

// Stage numbers advance with wrapping: a number read from a file can be the largest int.
static int32_t next_stage(int32_t n) {
    return (int32_t)((uint32_t)n + 1u);
}

// ---- Set-up ------------------------------------------------------------------------------

// The scene's bitmaps in the order they are loaded, all with the colour key but slot 127.
struct BitmapEntry {
    int slot;
    const char* path; // may hold one %d: the player look or the stage set
    int arg;          // 0 none, 1 the player look (config slot 122), 2 the stage set
};
static const BitmapEntry kBitmaps[] = {
    {1, "image/player/ri%d.bmp", 1},      {2, "image/player/mgc1.bmp", 0},
    {3, "image/player/atk1.bmp", 0},      {4, "image/player/atk2.bmp", 0},
    {5, "image/player/atkf.bmp", 0},      {10, "image/map/map%d_1.bmp", 2},
    {11, "image/map/map%d_2.bmp", 2},     {12, "image/map/item%d.bmp", 2},
    {15, "image/sys/map_f0.bmp", 0},      {16, "image/sys/map_f1.bmp", 0},
    {17, "image/sys/map_f2.bmp", 0},      {18, "image/sys/fonts2.bmp", 0},
    {19, "image/sys/sc.bmp", 0},          {20, "image/sys/p_data.bmp", 0},
    {21, "image/sys/skill.bmp", 0},       {22, "image/sys/hp.bmp", 0},
    {23, "image/sys/hp2.bmp", 0},         {24, "image/sys/pause.bmp", 0},
    {40, "image/enm/e32.bmp", 0},         {41, "image/enm/e48.bmp", 0},
    {42, "image/enm/e64.bmp", 0},         {50, "image/enm/e_shot.bmp", 0},
    {51, "image/player/font_d.bmp", 0},   {52, "image/player/hp.bmp", 0},
    {60, "image/sys/menu.bmp", 0},        {61, "image/title/scl.bmp", 0},
    {62, "image/sys/window_item.bmp", 0}, {65, "image/player/arm.bmp", 0},
    {66, "image/player/arm2.bmp", 0},     {67, "image/sys/input.bmp", 0},
    {68, "image/sys/new.bmp", 0},         {69, "image/sys/new2.bmp", 0},
    {70, "image/sys/mini_map.bmp", 0},    {72, "image/bak/0.bmp", 0},
    {109, "image/sys/waku.bmp", 0},
};

static void load_bitmaps() {
    for (const BitmapEntry& b : kBitmaps) {
        int arg = b.arg == 1 ? gameflag[CFG_LOOK] : stage;
        snprintf(act_path, sizeof act_path, b.path, arg);
        LoadBitmap(act_path, b.slot, 1);
    }
    LoadBitmap("image/color.bmp", 127, 0);
}

// Music by stage group of five: groups 1, 5 and 9 play music 1, groups 2 and 6 music 2,
// 3 and 7 music 3, 4 and 8 music 4, and the last group music 5 (6 in the hidden set).
static const int kGroupMusic[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 5};

// The music a start of stage n chooses, or -1 to keep what plays. A new run starts the music of
// its group; later starts change it only on the first stage of a group.
static int stage_music(int32_t n, int32_t set, bool new_run) {
    if (n < 1 || n > 50) return -1;
    if (!new_run && (n - 1) % 5 != 0) return -1;
    int m = kGroupMusic[(n - 1) / 5];
    return m == 5 && set == 2 ? 6 : m;
}

static void choose_music(int32_t n) {
    int m = -1;
    if (gameflag[CFG_NEW_RUN_MUSIC] == 1)
        m = stage_music(n, stage, true);
    else if (gameflag[CFG_KEEP_MUSIC] == 0)
        m = stage_music(n, stage, false);
    if (m >= 0) soundPlayBgm(m);
    gameflag[CFG_NEW_RUN_MUSIC] = 0;
    gameflag[CFG_KEEP_MUSIC] = 0;
}

// An all-stages run continues the clock of its packed time in config slot 135.
static void continue_all_stages_clock() {
    int32_t packed = gameflag[CFG_ALL_CLOCK];
    play_time[0] += get2keta(packed, 1);
    if (play_time[0] >= 60) {
        play_time[0] -= 60;
        play_time[1] += 1;
    }
    play_time[1] += get2keta(packed, 100);
    if (play_time[1] >= 60) {
        play_time[1] -= 60;
        play_time[2] += 1;
    }
    play_time[2] += get2keta(packed, 10000);
    if (play_time[2] > 998) {
        play_time[2] = 999;
        play_time[1] = 59;
        play_time[0] = 59;
    }
}

void act_init() {
    layer_act_begin(); // the player's layer notes how the scene starts, before step 8 clears it
    // 1. Scene words.
    act::scene_exit = 1;
    sn = SN_OPENING;
    bak_cnt = 0;
    atk_rr2 = 1;
    stage = 0;
    Jump_counts = 0;
    replay_time = 1;
    replay_time_MAX = REPLAY_WORDS - 1;
    next_px = next_py = 0;
    atk_rr1 = 22;

    // 2. Records and tables.
    memset(player, 0, sizeof player);
    memset(demo, 0, sizeof demo);
    memset(map1, 0, sizeof map1);
    memset(map2, 0, sizeof map2);
    memset(map_data, 0, sizeof map_data);
    memset(item, 0, sizeof item);
    memset(enemy, 0, sizeof enemy);
    memset(pshotf2, 0, sizeof pshotf2);
    memset(pjumpf, 0, sizeof pjumpf);
    memset(item_wk, 0, sizeof item_wk);
    memset(save_data, 0, sizeof save_data);
    memset(play_time, 0, sizeof play_time);
    memset(replay, 0, sizeof replay);
    memset(replay_load_key, 0, sizeof replay_load_key);
    memset(act_path, 0, sizeof act_path);

    // 3. The run record from the work save; a missing file leaves it zero.
    save_file_load();

    // 4. Player start values, stage number and set.
    player[P_ROPE_TURN] = 1;
    player[P_HP] = 1;
    player[P_ROPE_LEN] = 32;
    player[P_ROPE_ANGLE] = 0;
    rope_holds_no_object();
    gameflag[CFG_STAGE] = save_data[SD_STAGE];
    stage = save_data[SD_SET];

    // 5. The room; without one the run is over and the first frame leaves.
    if (room_load_start(save_data[SD_STAGE]) != 0) {
        g_scene = in_playback() ? 1 : 4;
        sn = SN_LEAVE;
    }

    // 6. On the ground at the start position.
    player[P_VSPEED] = 10;
    player[P_RESPAWN_X] = player[P_X];
    player[P_RESPAWN_Y] = player[P_Y];
    player[P_STATE] = PS_STAND;

    // 7. A playback without its replay goes back to the title at once.
    if (in_playback() && !replay_file_load()) {
        g_scene = 1;
        sn = SN_LEAVE;
        layer_act_ready();
        return;
    }

    // 8-10. Music, the all-stages clock, bitmaps.
    choose_music(save_data[SD_STAGE]);
    if (gameflag[CFG_ALL_STAGES] == 1) continue_all_stages_clock();
    load_bitmaps();
    layer_act_ready();
}

void act_relese() {
    layer_act_end();
    save_file_w();
    ReleaseAllBitmaps();
}

// ---- Sequences -----------------------------------------------------------------------------

void act_iris(int side, int offset) {
    if (side <= 0 || !g_draw_enabled) return; // only draws
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 8; j++)
            BltRect(SLOT_IRIS, offset + 32 * i, offset + 32 * j, 0, 0, side, side);
}

// The closing iris of the cleared and dying sequences: invisible for 140 frames, then squares
// growing by 2 pixels a frame from the cell centres until they cover the screen.
static void closing_iris(int32_t c) {
    int32_t t = c - CLOSING_START;
    if (t < 0) return;
    act_iris(t * 2 < 32 ? t * 2 : 32, 16 - t > 0 ? 16 - t : 0);
}

void stage_start() {
    // A key pushed during the opening does not count as pushed when play begins.
    KeyInput();
    int32_t c = ++demo[0];
    act_iris(32 - 2 * c > 0 ? 32 - 2 * c : 0, c < 16 ? c : 16);
    if (c > OPENING_FRAMES) sn = SN_PLAY;
}

void stage_endj() {
    if (player[P_HP] > 0) return;
    player[P_STATE] = PS_DEAD;
    player[P_ANIM_TICK] = 0;
    player[P_ANIM_FRAME] = 0;
    sn = SN_DYING;
    demo[0] = 0;
}

void stage_end() {
    int32_t c = ++demo[0];
    closing_iris(c);
    if (c <= SEQUENCE_FRAMES) return;
    // The count comes from "save/config": compared before it is stepped, so that no stored
    // value can overflow.
    int32_t& deaths = gameflag[CFG_ALL_DEATHS];
    deaths = deaths < 999 ? deaths + 1 : 999;
    if (gameflag[CFG_ALL_STAGES] == 1) {
        play_time[4] = play_time_packed();
        gameflag[CFG_ALL_CLOCK] = play_time[4];
    }
    gameflag[CFG_KEEP_MUSIC] = 1;
    sn = SN_LEAVE; // the same stage number starts again
}

// The stage number advances and the highest open stage follows it.
static void advance_stage() {
    save_data[SD_STAGE] = next_stage(save_data[SD_STAGE]);
    if (gameflag[CFG_STAGE_OPEN] < save_data[SD_STAGE])
        gameflag[CFG_STAGE_OPEN] = save_data[SD_STAGE];
}

// Records of the cleared stage: kept only for stage numbers 1 to 50, whatever a file held.
static void keep_records(int time_slot, int jump_slot) {
    replay_file_save_w();
    if (time_slot >= 0 && play_time[4] < gameflag[time_slot]) {
        gameflag[time_slot] = play_time[4];
        replay_file_save(0);
    }
    if (jump_slot >= 0 && Jump_counts < gameflag[jump_slot]) {
        gameflag[jump_slot] = Jump_counts;
        replay_file_save(1);
    }
}

void stage_claer() {
    int k = stage == 2 ? 50 : 0;
    int32_t n = save_data[SD_STAGE];
    int time_slot = RecordTimeSlot(k, n), jump_slot = RecordJumpSlot(k, n);
    bool playback = gameflag[CFG_PLAYBACK] != 0;

    // 1. The clock is stopped in this state.
    int32_t c = ++demo[0];
    play_time[4] = play_time_packed();

    // 2. The new-record marks.
    if (gameflag[CFG_ALL_STAGES] != 1 && !playback) {
        if (jump_slot >= 0 && gameflag[jump_slot] > Jump_counts) Blt(SLOT_NEW_JUMPS, 0, 0);
        if (time_slot >= 0 && gameflag[time_slot] > play_time[4]) Blt(SLOT_NEW_TIME, 0, 0);
    }

    // 3. The iris closes.
    closing_iris(c);

    // 4. The next stage number.
    if (c > SEQUENCE_FRAMES) {
        if (playback) {
            replay_file_save_w();
            save_data[SD_STAGE] = next_stage(n);
            if (gameflag[CFG_REPLAY_SCOPE] == 1 || stage == 0) g_scene = 1;
        } else if (gameflag[CFG_ALL_STAGES] == 1) {
            gameflag[CFG_ALL_CLOCK] = play_time[4];
            advance_stage();
        } else {
            keep_records(time_slot, jump_slot);
            advance_stage();
        }
        sn = SN_LEAVE;
    }

    // 5. The cleared pose.
    if (player[P_STATE] != PS_CLEARED) {
        player[P_STATE] = PS_CLEARED;
        player[P_ANIM_TICK] = 0;
        player[P_ANIM_FRAME] = 0;
    }
}

// ---- One frame -----------------------------------------------------------------------------

void act_drow() {
    ClearSecondary();
    switch (sn) {
    case SN_OPENING:
        bakdisp1();
        playerdisp();
        enm_disp();
        bakdisp2();
        stage_start();
        break;
    case SN_PLAY:
        act_keys();
        bakdisp1();
        item_disp();
        enm_disp();
        playerdisp();
        p_jump_f_disp();
        bakdisp2();
        p_shot_f2_disp();
        layer_bands(); // the player's layer: solid strips behind the bands
        minimap_disp();
        snack_counter_disp();
        mapdisp();
        stage_endj();
        break;
    case SN_CLEARED:
        bakdisp1();
        item_disp();
        playerdisp();
        bakdisp2();
        p_shot_f2_disp();
        stage_claer();
        layer_bands();
        minimap_disp();
        snack_counter_disp();
        mapdisp();
        break;
    case SN_DYING:
        bakdisp1();
        item_disp();
        enm_disp();
        jmp(); // the body keeps falling
        playerdisp();
        bakdisp2();
        p_shot_f2_disp();
        layer_bands(); // the player's layer: solid strips behind the bands
        minimap_disp();
        snack_counter_disp();
        mapdisp();
        stage_end();
        break;
    case SN_MENU:
        window_keys();
        bakdisp1();
        item_disp();
        enm_disp();
        playerdisp();
        p_jump_f_disp();
        bakdisp2();
        p_shot_f2_disp();
        layer_bands(); // the player's layer: solid strips behind the bands
        minimap_disp();
        snack_counter_disp();
        mapdisp();
        window_disp();
        break;
    default:
        if (sn > 5) {
            act::scene_exit = 0;
            player[P_X] = next_px;
            player[P_Y] = next_py;
        }
        break;
    }
    layer_act_frame(); // the player's layer reads the frame's records and draws over it
    if (gameflag[CFG_NO_OVERLAY] == 0) Blt(SLOT_OVERLAY, -160, -120);
    FlipScreen();
    KeyInput();
}

int act_step_frame() {
    act_drow();
    FPSWait();
    if (!system_keys()) act::scene_exit = 0;
    return act::scene_exit;
}

void act_main() {
    act_init();
    while (act::scene_exit) act_step_frame();
    act_relese();
}
