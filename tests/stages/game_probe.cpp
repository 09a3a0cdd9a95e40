// What the stage checks ask of the game itself: the status band, the camera range, a start
// from the title.
#include "game_probe.h"

#include <algorithm>

#include "act/act.h"
#include "headless.h"
#include "init.h"
#include "title.h"

void DrawnStatusBand(int32_t set, int32_t n, int32_t* top, int32_t* bottom) {
    // Every label and digit cell of the sheet opaque (palette entry 1; entry 0 is the key).
    MakeDirs("image/sys");
    WriteBmpFilled("image/sys/fonts2.bmp", 200, 160, 1);
    LoadBitmap("image/sys/fonts2.bmp", 18, 1);
    SetDefaultGameFlag();
    gameflag[CFG_PLAYBACK] = 0;
    gameflag[CFG_ALL_STAGES] = 0;
    stage = set;
    save_data[SD_STAGE] = n;
    ClearSecondary();
    mapdisp();
    *top = 240;
    *bottom = 0;
    for (int y = 120; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (ScreenPixel(x, y) != 0) {
                *top = std::min(*top, (int32_t)y);
                *bottom = std::max(*bottom, (int32_t)y + 1);
            }
    if (*bottom == 0) *top = *bottom = 240; // nothing drawn at the bottom
    ReleaseAllBitmaps();
}

void CameraRange(int32_t* lo, int32_t* hi) {
    *lo = INT32_MAX;
    *hi = INT32_MIN;
    for (int32_t y = -200; y <= 700; y++) {
        player[P_X] = 100;
        player[P_Y] = y;
        bakdisp1();
        *lo = std::min(*lo, d_y);
        *hi = std::max(*hi, d_y);
    }
}

namespace {

// One frame of the title with the buttons held at its end, then one with none: the keys step
// of the second frame acts on the push once.
void Tap(int button) {
    HoldButtons({button});
    title_keys();
    title_drow();
    HoldButtons({});
    title_keys();
    title_drow();
}

} // namespace

std::string StartFromTitle(int32_t set, int32_t n) {
    SetDefaultGameFlag();
    gameflag[CFG_EXTRAS] = 1;
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_STAGE] = 1;
    gameflag[CFG_RESTORE_STAGE] = -1;
    gameflag[CFG_HIDDEN_SET] = 0;
    g_scene = 1;
    HoldButtons({});
    KeyInput();
    KeyInput();
    title_init();
    if (set == 2)
        for (int i = 0; i < 16; i++) Tap(BTN_Y);
    for (int32_t i = 1; i < n; i++) Tap(BTN_RIGHT);
    Tap(BTN_A);
    title_relese();
    std::string what;
    if (g_scene != 2) return "the title did not start the action scene";
    act_init();
    if (g_scene == 4)
        what = "the ending started instead";
    else if (g_scene != 2 || sn != SN_OPENING)
        what = "the action scene did not open a stage";
    else if (save_data[SD_SET] != set || save_data[SD_STAGE] != n)
        what = "stage " + std::to_string(save_data[SD_STAGE]) + " of set " +
               std::to_string(save_data[SD_SET]) + " started";
    act_relese();
    HoldButtons({});
    return what;
}
