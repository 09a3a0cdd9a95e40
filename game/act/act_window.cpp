// Pause menu: continue, retry the stage, or return to the title, over the frozen room.
#include "../function.h"
#include "../layer.h"
#include "../util_snd.h"
#include "act.h"

enum { MENU_CONTINUE = 0, MENU_RETRY = 1, MENU_TITLE = 2 };

void window_choose(int item) {
    if (item == MENU_CONTINUE) {
        sn = SN_PLAY;
    } else if (item == MENU_RETRY) {
        gameflag[CFG_KEEP_MUSIC] = 1; // the restarted stage keeps the current music
        sn = SN_LEAVE;
    } else if (item == MENU_TITLE) {
        g_scene = 1;
        sn = SN_LEAVE;
    }
}

void window_keys() {
    // The player's layer has its own menu: four rows with QUIT, a solid panel.
    if (layer_owns_menu()) {
        layer_window_keys();
        return;
    }
    int32_t& cursor = demo[0];
    // 1. Up wins over down.
    if (IsPushKey(gameflag[CFG_KEY_UP])) {
        soundPlaySe(5);
        cursor = cursor <= MENU_CONTINUE ? MENU_TITLE : cursor - 1;
    } else if (IsPushKey(gameflag[CFG_KEY_DOWN])) {
        soundPlaySe(5);
        cursor = cursor >= MENU_TITLE ? MENU_CONTINUE : cursor + 1;
    }
    // 2. OK.
    if (IsPushOKKey()) window_choose(cursor);
    // 3. Cancel wins over an OK of the same frame.
    if (IsPushCancelKey()) sn = SN_PLAY;
}

void window_disp() {
    if (layer_owns_menu()) {
        layer_window_disp();
        return;
    }
    // One cursor row per player look; a look from the config record can be any value, and a
    // row beyond the sheet simply draws nothing (the product is kept inside the int range).
    int64_t row_y = 32 * (int64_t)gameflag[CFG_LOOK];
    if (row_y >= -32768 && row_y <= 32767)
        BltRect(61, 96, 64 + 32 * demo[0], 0, (int)row_y, 32, 32);
    Blt(60, 0, 0);
}
