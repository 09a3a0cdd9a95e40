// Ending scene: one still picture in three layers with music, until one of the six keys is pushed.
#include "ending.h"

#include "function.h"
#include "layer.h"
#include "scene.h"
#include "util_snd.h"

namespace ending {
int32_t scene_exit;
} // namespace ending

using namespace ending;

void ending_init() {
    scene_exit = 1;
    LoadBitmap("image/bak/1.bmp", 1, 0);
    LoadBitmap("image/end/1.bmp", 2, 1);
    // The middle layer differs between the normal and the hidden stage set.
    LoadBitmap(gameflag[CFG_HIDDEN_SET] != 0 ? "image/end/3.bmp" : "image/end/2.bmp", 3, 1);
    soundPlayBgm(1);
    layer_ending_init();
}

void ending_keys() {
    // After a run the player's layer shows its results page first, which takes the keys.
    if (layer_results_keys()) return;
    bool pushed = false;
    for (int i = CFG_KEY_UP; i <= CFG_KEY_JUMP; i++) pushed = pushed || IsPushKey(gameflag[i]);
    if (pushed) {
        g_scene = 1;
        scene_exit = 0;
    }
}

void ending_drow() {
    // The screen is not cleared: without the back layer the previous frame shows through.
    Blt(1, 0, 0);
    Blt(3, 0, 0);
    Blt(2, 0, 0);
    layer_results_draw();
    KeyInput();
}

void ending_relese() {
    ReleaseAllBitmaps();
    // The slot that was started: a stop of slot 0 does nothing when "sound/bgm/01.ogg" is
    // missing, and the music would play on.
    soundStopBgm(1);
}

void ending_main() {
    run_scene(ending_init, ending_keys, ending_drow, ending_relese, &scene_exit);
}
