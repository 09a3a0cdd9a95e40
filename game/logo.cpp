// Logo scene: one picture on black for 182 frames or until a mapped key is pushed.
#include "logo.h"

#include "function.h"
#include "scene.h"
#include "util_snd.h"

namespace logo {
int32_t scene_exit;
int32_t demo;
} // namespace logo

using namespace logo;

void logo_init() {
    demo = 0;
    scene_exit = 1;
    LoadBitmap("image/a_logo.bmp", 2, 1);
    soundStopBgm(0);
}

void logo_keys() {
    bool pushed = false;
    for (int i = CFG_KEY_UP; i <= CFG_KEY_JUMP; i++) pushed = pushed || IsPushKey(gameflag[i]);
    if (pushed || demo > 180) {
        g_scene = 1;
        scene_exit = 0;
    }
}

void logo_drow() {
    ClearSecondary();
    demo++;
    Blt(2, 0, 0);
    KeyInput();
}

void logo_relese() {
    ReleaseAllBitmaps();
    soundStopBgm(0);
}

void logo_main() {
    run_scene(logo_init, logo_keys, logo_drow, logo_relese, &scene_exit);
}
