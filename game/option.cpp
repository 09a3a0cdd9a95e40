// Option scene. PLACEHOLDER until the real scene lands: a black screen that ends the program
// on any push of the six mapped keys.
#include "option.h"

#include "function.h"
#include "scene.h"

namespace option {
int32_t scene_exit;
} // namespace option

void option_init() { option::scene_exit = 1; }

void option_keys() {
    for (int i = CFG_KEY_UP; i <= CFG_KEY_JUMP; i++) {
        if (IsPushKey(gameflag[i])) {
            g_scene = 0;
            option::scene_exit = 0;
        }
    }
}

void option_drow() {
    ClearSecondary();
    KeyInput();
}

void option_relese() { ReleaseAllBitmaps(); }

void option_main() { run_scene(option_init, option_keys, option_drow, option_relese, &option::scene_exit); }
