// Option scene: sound tests, the rope's look, the picture viewer, and the totals of the records.
#include "option.h"

#include <cstdio>
#include <cstring>

#include "function.h"
#include "layer.h"
#include "scene.h"
#include "settings_page.h"
#include "util_snd.h"

namespace option {
int32_t mode;
int32_t selct[ROWS];
int32_t ag;
int32_t a;
int32_t scene_exit;
char string[1024];
int32_t tolal_time[TOTAL_WORDS];
int32_t tolal_time2[TOTAL_WORDS];
int32_t tolal_time3[TOTAL_WORDS];
} // namespace option

using namespace option;

enum { SE_NO = 4, SE_SELECT = 5 };
enum { PICTURE_LAST = 99 };

// Stops the slot that plays: a stop of slot 0 does nothing when "sound/bgm/01.ogg" is missing.
static void stop_music() {
    int playing = soundPlayingBgm();
    soundStopBgm(playing >= 0 ? playing : 0);
}

static void load_picture() {
    snprintf(string, sizeof string, "image/option/%d_f.bmp", (int)selct[ROW_PICTURE]);
    LoadBitmap(string, 10, 0);
}

// Adds one packed best time to a total of frames, seconds and minutes; past 998 minutes the
// total reads 999:59:59.
static void add_time(int32_t* total, int32_t packed) {
    total[T_FRAMES] += get2keta(packed, 1);
    if (total[T_FRAMES] > 59) {
        total[T_SECONDS]++;
        total[T_FRAMES] -= 60;
    }
    total[T_SECONDS] += get2keta(packed, 100);
    if (total[T_SECONDS] > 59) {
        total[T_MINUTES]++;
        total[T_SECONDS] -= 60;
    }
    total[T_MINUTES] += get2keta(packed, 10000);
    if (total[T_MINUTES] > 998) {
        total[T_MINUTES] = 999;
        total[T_SECONDS] = 59;
        total[T_FRAMES] = 59;
    }
}

// The sum of 50 jump records from the config record: summed in 64 bits and kept inside the
// int range, since stored records can hold any value.
static int32_t sum_slots(int first) {
    int64_t s = 0;
    for (int n = 0; n < 50; n++) s += gameflag[first + n];
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return (int32_t)s;
}

void option_init() {
    // 1. State.
    scene_exit = 1;
    mode = ROW_MUSIC;
    ag = 0;
    memset(selct, 0, sizeof selct);
    a = 0;
    memset(tolal_time, 0, sizeof tolal_time);
    memset(tolal_time2, 0, sizeof tolal_time2);
    memset(tolal_time3, 0, sizeof tolal_time3);
    // 2. Bitmaps; no music starts.
    LoadBitmap("image/title/scl.bmp", 3, 1);
    LoadBitmap("image/title/potion_bak.bmp", 5, 0);
    LoadBitmap("image/sys/fonts2.bmp", 6, 1);
    LoadBitmap(gameflag[CFG_HIDDEN_SET] == 1 ? "image/title/option2.bmp"
                                             : "image/title/option1.bmp",
               7, 1);
    // 3. Totals of the best times and the fewest jumps of both stage sets.
    for (int n = 1; n <= 50; n++) {
        add_time(tolal_time, gameflag[CFG_BEST_TIME + n]);
        add_time(tolal_time2, gameflag[CFG_BEST_TIME + 50 + n]);
    }
    tolal_time[T_COUNT] = sum_slots(CFG_BEST_JUMPS + 1);
    tolal_time2[T_COUNT] = sum_slots(CFG_BEST_JUMPS + 51);
    // 4. The best all-stages run.
    tolal_time3[T_FRAMES] = get2keta(gameflag[CFG_ALL_BEST_TIME], 1);
    tolal_time3[T_SECONDS] = get2keta(gameflag[CFG_ALL_BEST_TIME], 100);
    tolal_time3[T_MINUTES] = get2keta(gameflag[CFG_ALL_BEST_TIME], 10000);
    tolal_time3[T_COUNT] = gameflag[CFG_ALL_BEST_DEATHS];
    // 5. The rope's look.
    selct[ROW_LINK] = gameflag[CFG_LINK_STYLE];
    layer_option_init();
}

static int32_t row_cap(int32_t row) {
    switch (row) {
    case ROW_MUSIC:
        return 6;
    case ROW_EFFECT:
    case ROW_LINK:
        return 8;
    case ROW_PICTURE:
        return ag == 1 ? PICTURE_LAST : INT32_MAX;
    default:
        return 0;
    }
}

void option_keys() {
    // The player's layer: its settings page takes the keys while it is open.
    if (settings_page_is_open()) {
        settings_page_keys();
        return;
    }
    const int32_t before = mode;
    // 1. Rows, only in the list.
    if (ag == 0) {
        if (IsPushKey(gameflag[CFG_KEY_UP])) {
            soundPlaySe(SE_SELECT);
            if (mode == ROW_MUSIC)
                mode = ROW_STORE;
            else if (mode == ROW_STORE)
                mode = ROW_ENDING;
            else
                mode--;
        } else if (IsPushKey(gameflag[CFG_KEY_DOWN])) {
            soundPlaySe(SE_SELECT);
            if (mode == ROW_ENDING)
                mode = ROW_STORE;
            else if (mode == ROW_STORE)
                mode = ROW_MUSIC;
            else
                mode++;
        }
    }
    layer_option_rows(before); // the player's layer: its SETTINGS row in the order
    // 2. Values. The rope's look comes from the config record and may start anywhere: the
    // steps never overflow, and a value above the cap is brought down to it.
    const bool has_value = mode >= ROW_MUSIC && mode <= ROW_PICTURE;
    if (IsPushKey(gameflag[CFG_KEY_LEFT])) {
        soundPlaySe(SE_SELECT);
        if (has_value) {
            int32_t& v = selct[mode];
            v = v <= 0 ? 0 : v - 1;
            if (mode == ROW_PICTURE && ag == 1) load_picture();
        }
    } else if (IsPushKey(gameflag[CFG_KEY_RIGHT])) {
        soundPlaySe(SE_SELECT);
        if (has_value) {
            int32_t& v = selct[mode];
            int32_t cap = row_cap(mode);
            v = v >= cap ? cap : v + 1;
            if (mode == ROW_PICTURE && ag == 1) load_picture();
        }
    }
    // 3. OK.
    if (IsPushOKKey()) {
        switch (mode) {
        case ROW_MUSIC:
            soundPlayBgm(selct[ROW_MUSIC]);
            break;
        case ROW_EFFECT:
            soundPlaySe(selct[ROW_EFFECT]);
            break;
        case ROW_PICTURE:
            ag = 1;
            load_picture();
            break;
        case ROW_ENDING:
            if (gameflag[CFG_EXTRAS] == 1) {
                g_scene = 4;
                scene_exit = 0;
            } else {
                soundPlaySe(SE_NO);
            }
            break;
        case ROW_STORE:
            gameflag[CFG_LINK_STYLE] = selct[ROW_LINK];
            SaveGameFlag("config/config.fig");
            g_scene = 1;
            scene_exit = 0;
            break;
        default:
            break;
        }
        layer_option_ok(); // the player's layer: its SETTINGS row opens the settings page
    }
    // 4. Cancel; it always closes the viewer.
    if (IsPushCancelKey()) {
        switch (mode) {
        case ROW_MUSIC:
            stop_music();
            break;
        case ROW_EFFECT:
            soundStopSeAll();
            break;
        case ROW_LINK:
            selct[ROW_LINK] = 0;
            break;
        default:
            break;
        }
        ag = 0;
    }
}

static void draw_time(const int32_t* total, int y) {
    BltNumericImage2(total[T_MINUTES], 3, 180, y, 6, 0, 0, 10, 8);
    BltNumericImage(total[T_SECONDS], 2, 230, y, 6, 0, 0, 10, 8);
    BltNumericImage(total[T_FRAMES], 2, 260, y, 6, 0, 0, 10, 8);
}

static void draw_count(const int32_t* total, int y) {
    BltNumericImage2(total[T_COUNT], 4, 170, y, 6, 0, 0, 10, 8);
}

void option_drow() {
    // 1.-2. The tiled background drifts up and to the left.
    ClearSecondary();
    if (++a > 100) a = 0;
    for (int x = 0; x <= 400; x += 100)
        for (int y = 0; y <= 300; y += 100) Blt(5, x - a, y - a);
    if (ag == 1) {
        // 3. The picture viewer.
        Blt(10, 0, 0);
        BltNumericImage(selct[ROW_PICTURE], 2, 300, 230, 6, 0, 0, 10, 8);
    } else {
        // 4. The page, the cursor and the values of rows 0 to 2.
        Blt(7, 0, 0);
        BltRect(3, 50, 58 + 8 * mode, 32, 0, 5, 7);
        BltNumericImage(selct[ROW_MUSIC], 2, 200, 56, 6, 0, 0, 10, 8);
        BltNumericImage(selct[ROW_EFFECT], 2, 200, 64, 6, 0, 0, 10, 8);
        BltNumericImage(selct[ROW_LINK], 2, 200, 72, 6, 0, 0, 10, 8);
        // 5. Play time, the totals and the best all-stages run.
        BltNumericImage2(gameflag[CFG_CLOCK_HOURS], 3, 180, 104, 6, 0, 0, 10, 8);
        BltNumericImage(gameflag[CFG_CLOCK_MINUTES], 2, 230, 104, 6, 0, 0, 10, 8);
        BltNumericImage(gameflag[CFG_CLOCK_SECONDS], 2, 260, 104, 6, 0, 0, 10, 8);
        draw_time(tolal_time, 112);
        draw_count(tolal_time, 120);
        draw_time(tolal_time3, 136);
        draw_count(tolal_time3, 144);
        if (gameflag[CFG_HIDDEN_SET] == 1) {
            draw_time(tolal_time2, 160);
            draw_count(tolal_time2, 168);
        }
        layer_option_draw(); // the player's layer: sums of the cleared stages only
    }
    settings_page_draw(); // the player's layer: its settings page, while it is open
    // 6. The input of the next frame's keys.
    KeyInput();
}

void option_relese() {
    settings_page_close();
    ReleaseAllBitmaps();
    stop_music();
}

void option_main() {
    run_scene(option_init, option_keys, option_drow, option_relese, &scene_exit);
}
