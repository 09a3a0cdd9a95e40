// Title scene: menu, stage choice with its records, the falling logo, and every start of a run.
#include "title.h"

#include <cstring>

#include "act/act.h"
#include "function.h"
#include "layer.h"
#include "notice.h"
#include "scene.h"
#include "util_snd.h"

namespace title {
int32_t mode;
int32_t uracount;
int32_t a[2];
int32_t b;
int32_t scene_exit;
int32_t kane[KANE_RECORDS][KANE_WORDS];
char string[1024];
} // namespace title

using namespace title;

enum {
    ITEM_ALL_STAGES = -1,
    ITEM_NEW_RUN = 0,
    ITEM_REPLAY = 1,
    ITEM_DEMO = 2,
    ITEM_OPTION = 3,
    ITEM_QUIT = 4
};
enum { STAGE_LAST = 50, REPEAT_FRAMES = 12 };
enum { SE_NO = 4, SE_SELECT = 5 };

// The ways to leave the title for the action scene.
enum Start { START_NEW_RUN, START_BEST_TIME, START_FEWEST_JUMPS, START_DEMO, START_ALL_STAGES };

static bool extras() {
    return gameflag[CFG_EXTRAS] == 1;
}
static int32_t selected_set() {
    return gameflag[CFG_HIDDEN_SET] == 1 ? 2 : 1;
}
static int32_t record_offset() {
    return gameflag[CFG_HIDDEN_SET] == 1 ? 50 : 0;
}

static void load_logo() {
    LoadBitmap(gameflag[CFG_HIDDEN_SET] != 0 ? "image/title/title5_ura.bmp"
                                             : "image/title/title5.bmp",
               7, 1);
}

// ---- Logo ---------------------------------------------------------------------------------

void title_kane_set(int x, int height) {
    for (auto& k : kane) {
        if (k[K_ACTIVE] != 0) continue;
        memset(k, 0, sizeof k);
        k[K_ACTIVE] = 1;
        k[K_X] = x;
        k[K_HEIGHT] = height;
        k[K_BUDGET] = 6;
        return;
    }
}

void title_k_jmp(int index) {
    if (index < 0 || index >= KANE_RECORDS) return;
    int32_t* k = kane[index];
    // 1. Resting: the next bounce starts with the remaining budget as its speed.
    if (k[K_SPEED] == K_RESTING) {
        if (k[K_BUDGET] > 0) {
            k[K_SPEED] = k[K_BUDGET];
            k[K_BUDGET]--;
        }
        return;
    }
    // 2. Every tenth frame gravity takes 3 off the speed, down to -8.
    if (++k[K_FRAME] > 9) {
        k[K_FRAME] = 0;
        int32_t v = k[K_SPEED];
        if (v >= 2 && v <= 5)
            v = -3;
        else
            v = v - 3 < -8 ? -8 : v - 3;
        k[K_SPEED] = v;
    }
    // 3. Pixels per frame: the cube of the speed over 25.
    int32_t v = k[K_SPEED];
    k[K_HEIGHT] += v * v * v / 25;
    // 4. At or below the baseline the logo rests (its height is not lifted back to 139).
    if (k[K_HEIGHT] <= 139) k[K_SPEED] = K_RESTING;
}

void title_kane_disp() {
    for (int i = 0; i < KANE_RECORDS; i++) {
        if (kane[i][K_ACTIVE] != 1) continue;
        BltRect(7, kane[i][K_X], 144 - kane[i][K_HEIGHT], 0, 64, 192, 96);
        title_k_jmp(i);
    }
}

// ---- Replay checks --------------------------------------------------------------------------

static int replay_exists(int kind) {
    replay_path(string, sizeof string, kind, selected_set(), gameflag[CFG_STAGE]);
    uint8_t byte;
    return LoadFile(string, &byte, 1) == 0 ? 1 : 0;
}

int replay_file_find() {
    return replay_exists(0);
}
int replay_file_find2() {
    return replay_exists(1);
}

// ---- Starts ---------------------------------------------------------------------------------

void title_init_save_data() {
    // The work record has just been zeroed: every word not named there stays 0.
    work_save_new_run(selected_set(), gameflag[CFG_STAGE]);
}

static void start(Start kind) {
    ResetGameFlag2();
    title_init_save_data();
    switch (kind) {
    case START_NEW_RUN:
        gameflag[CFG_ALL_STAGES] = 0;
        gameflag[CFG_RESTORE_STAGE] = -1;
        gameflag[CFG_PLAYBACK] = 0;
        break;
    case START_BEST_TIME:
    case START_FEWEST_JUMPS:
        gameflag[CFG_ALL_STAGES] = 0;
        gameflag[CFG_REPLAY_KIND] = kind == START_BEST_TIME ? 0 : 1;
        gameflag[CFG_RESTORE_STAGE] = gameflag[CFG_STAGE];
        gameflag[CFG_PLAYBACK] = 1;
        break;
    case START_DEMO: // always stage 1 of the demonstration set; slot 127 is left alone
        gameflag[CFG_REPLAY_KIND] = 0;
        gameflag[CFG_RESTORE_STAGE] = gameflag[CFG_STAGE];
        gameflag[CFG_PLAYBACK] = 1;
        gameflag2[SD_STAGE] = 1;
        gameflag2[SD_SET] = 0;
        break;
    case START_ALL_STAGES:
        gameflag[CFG_ALL_CLOCK] = 1000000;
        gameflag[CFG_ALL_DEATHS] = 0;
        gameflag[CFG_ALL_STAGES] = 1;
        gameflag[CFG_RESTORE_STAGE] = -1;
        gameflag[CFG_PLAYBACK] = 0;
        gameflag2[SD_SET] = 1;
        gameflag2[SD_STAGE] = 1;
        break;
    }
    gameflag[CFG_NEW_RUN_MUSIC] = 1;
    work_save_write();
    ResetGameFlag2();
    SaveGameFlag2("save/item_wk.sav");
    g_scene = 2;
    scene_exit = 0;
}

// ---- Keys -----------------------------------------------------------------------------------

// The selected stage comes from the config record and may hold anything: the steps are taken
// in 64 bits so that no value overflows.
static void stage_left() {
    soundPlaySe(SE_SELECT);
    int64_t v = (int64_t)gameflag[CFG_STAGE] - 1;
    if (v <= 0) v = gameflag[CFG_STAGE_OPEN] < STAGE_LAST ? gameflag[CFG_STAGE_OPEN] : STAGE_LAST;
    gameflag[CFG_STAGE] = (int32_t)v;
}

static void stage_right() {
    soundPlaySe(SE_SELECT);
    int64_t v = (int64_t)gameflag[CFG_STAGE] + 1;
    if (v > gameflag[CFG_STAGE_OPEN] || v > STAGE_LAST) v = 1;
    gameflag[CFG_STAGE] = (int32_t)v;
}

void title_keys() {
    const int32_t first = extras() ? ITEM_ALL_STAGES : ITEM_NEW_RUN;
    // 1. Cursor.
    if (IsPushKey(gameflag[CFG_KEY_UP])) {
        soundPlaySe(SE_SELECT);
        if (--mode < first) mode = ITEM_QUIT;
    } else if (IsPushKey(gameflag[CFG_KEY_DOWN])) {
        soundPlaySe(SE_SELECT);
        if (++mode > ITEM_QUIT) mode = first;
    }
    // 2. Left and right: the stage on item 0, the replay scope on item 1.
    int32_t& scope = gameflag[CFG_REPLAY_SCOPE];
    if (IsPushKey(gameflag[CFG_KEY_LEFT])) {
        if (mode == ITEM_NEW_RUN)
            stage_left();
        else if (mode == ITEM_REPLAY) {
            soundPlaySe(SE_SELECT);
            scope = scope <= 0 ? 1 : scope - 1;
        }
    } else if (IsPushKey(gameflag[CFG_KEY_RIGHT])) {
        if (mode == ITEM_NEW_RUN)
            stage_right();
        else if (mode == ITEM_REPLAY) {
            soundPlaySe(SE_SELECT);
            scope = scope == 0 ? 1 : 0;
        }
    }
    // 3. Auto-repeat: b also counts the push frame, so a held key steps again every 12 frames.
    // Off item 0 the count stops at 12, which acts exactly like counting on.
    if (IsPressKey(gameflag[CFG_KEY_LEFT])) {
        if (b < REPEAT_FRAMES) b++;
        if (mode == ITEM_NEW_RUN && b > REPEAT_FRAMES - 1) {
            b = 0;
            stage_left();
        }
    } else if (IsPressKey(gameflag[CFG_KEY_RIGHT])) {
        if (b < REPEAT_FRAMES) b++;
        if (mode == ITEM_NEW_RUN && b > REPEAT_FRAMES - 1) {
            b = 0;
            stage_right();
        }
    } else {
        b = 0;
    }
    // 4. OK.
    if (IsPushOKKey()) {
        switch (mode) {
        case ITEM_ALL_STAGES:
            if (extras()) start(START_ALL_STAGES);
            break;
        case ITEM_NEW_RUN:
            start(START_NEW_RUN);
            return; // a start on item 0 or 1 ends this frame's keys
        case ITEM_REPLAY:
            if (replay_file_find() == 1) {
                start(START_BEST_TIME);
                return;
            }
            soundPlaySe(SE_NO);
            break;
        case ITEM_DEMO:
            start(START_DEMO);
            break;
        case ITEM_OPTION:
            g_scene = 3;
            gameflag[CFG_RESTORE_STAGE] = -1;
            scene_exit = 0;
            break;
        case ITEM_QUIT:
            gameflag[CFG_RESTORE_STAGE] = -1;
            g_scene = 0;
            scene_exit = 0;
            break;
        default:
            break;
        }
    }
    // 5. Cancel: the 16th push on item 0 toggles the hidden set; on item 1 the fewest-jumps
    // playback.
    if (IsPushCancelKey()) {
        if (mode == ITEM_NEW_RUN && extras()) {
            if (++uracount > 15) {
                gameflag[CFG_HIDDEN_SET] = gameflag[CFG_HIDDEN_SET] == 0 ? 1 : 0;
                load_logo();
                uracount = 0;
            }
        }
        if (mode == ITEM_REPLAY) {
            if (replay_file_find2() == 1)
                start(START_FEWEST_JUMPS);
            else
                soundPlaySe(SE_NO);
        }
    }
    // 6. The player look; a stored look out of range steps without overflow.
    if (IsPushKey(gameflag[CFG_KEY_MENU])) {
        int32_t last = extras() ? 4 : 2;
        int32_t& look = gameflag[CFG_LOOK];
        look = look >= last ? 0 : look + 1;
    }
}

// ---- Drawing --------------------------------------------------------------------------------

// A source row of a sheet from a config value that can be anything: kept inside the 16-bit
// range of a rectangle; anything further out is no row of any sheet and is not drawn.
static bool sheet_row(int64_t base, int64_t step, int32_t value, int* out) {
    int64_t y = base + step * value;
    if (y < -32768 || y > 32767) return false;
    *out = (int)y;
    return true;
}

void title_drow() {
    // 1.-2. Background.
    ClearSecondary();
    Blt(5, 0, 0);
    // 3. The character picture slides in over 10 frames.
    Blt(1, 100 - a[0], a[1]);
    a[0] = a[0] - 10 < 0 ? 0 : a[0] - 10;
    a[1] = a[1] - 20 < 0 ? 0 : a[1] - 20;
    // 4.-5. Menu picture and logo.
    Blt(2, 0, 0);
    title_kane_disp();
    // 6. Cursor, one row per player look.
    int row;
    if (sheet_row(0, 32, gameflag[CFG_LOOK], &row)) BltRect(3, 96, 128 + 16 * mode, 0, row, 32, 32);
    // 7. Selected stage.
    BltNumericImage2(gameflag[CFG_STAGE], 2, 262, 148, 18, 0, 0, 10, 8);
    // 8. Replay scope.
    if (sheet_row(56, 8, gameflag[CFG_REPLAY_SCOPE], &row)) BltRect(18, 262, 164, 0, row, 100, 8);
    // 9. Labels of the records.
    BltRect(18, 5, 230, 0, 24, 100, 8);
    BltRect(18, 50, 230, 0, 8, 100, 8);
    // 10. Best time of the selected stage. A selected stage outside 1 to 50 has no record
    // slots and shows zeros.
    int32_t t = GetGameFlag(RecordTimeSlot(record_offset(), gameflag[CFG_STAGE]));
    BltNumericImage(get2keta(t, 1), 2, 110, 230, 18, 0, 0, 10, 8);
    BltNumericImage(get2keta(t, 100), 2, 80, 230, 18, 0, 0, 10, 8);
    BltNumericImage(get2keta(t, 10000), 2, 50, 230, 18, 0, 0, 10, 8);
    // 11. Fewest jumps.
    BltRect(18, 150, 230, 0, 80, 100, 8);
    int32_t j = GetGameFlag(RecordJumpSlot(record_offset(), gameflag[CFG_STAGE]));
    BltNumericImage2(j, 3, 185, 230, 18, 0, 0, 10, 8);
    layer_title_draw(); // the player's layer: true records, progress, the stage's name
    // 12. Frame overlay.
    if (gameflag[CFG_NO_OVERLAY] == 0) Blt(109, -160, -120);
    // Saving problems and a repaired config, which would otherwise reach only standard error.
    notice_drow();
    // 13. The input of the next frame's keys.
    KeyInput();
}

// ---- Scene ----------------------------------------------------------------------------------

void title_init() {
    // 1. State.
    mode = 0;
    scene_exit = 1;
    memset(kane, 0, sizeof kane);
    uracount = 0;
    b = 0;
    // 2. Bitmaps.
    LoadBitmap("image/title/title_lomira.bmp", 1, 1);
    LoadBitmap(extras() ? "image/title/title2_2.bmp" : "image/title/title2.bmp", 2, 1);
    LoadBitmap("image/title/scl.bmp", 3, 1);
    LoadBitmap("image/bak/1_256.bmp", 5, 0);
    load_logo();
    LoadBitmap("image/sys/fonts2.bmp", 18, 1);
    LoadBitmap("image/sys/waku.bmp", 109, 1);
    // 3.-4. The character picture and the logo start outside their places.
    a[0] = 100;
    a[1] = 200;
    title_kane_set(0, 300);
    // 5.-6. After a playback the stage it started from is selected again.
    if (gameflag[CFG_RESTORE_STAGE] != -1) gameflag[CFG_STAGE] = gameflag[CFG_RESTORE_STAGE];
    if (gameflag[CFG_STAGE] > STAGE_LAST) gameflag[CFG_STAGE] = STAGE_LAST;
    // 7. Music.
    soundPlayBgm(0);
    layer_title_init();
}

void title_relese() {
    ReleaseAllBitmaps();
    soundStopBgm(0);
}

void title_main() {
    run_scene(title_init, title_keys, title_drow, title_relese, &scene_exit);
}
