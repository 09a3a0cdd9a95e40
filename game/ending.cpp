// Ending scene. PLACEHOLDER until the real scene lands: a black screen that ends the program
// on any push of the six mapped keys.
#include "ending.h"

#include "function.h"
#include "scene.h"

namespace ending {
int32_t scene_exit;
} // namespace ending

void ending_init() { ending::scene_exit = 1; }

void ending_keys() {
    for (int i = CFG_KEY_UP; i <= CFG_KEY_JUMP; i++) {
        if (IsPushKey(gameflag[i])) {
            g_scene = 0;
            ending::scene_exit = 0;
        }
    }
}

void ending_drow() {
    ClearSecondary();
    KeyInput();
}

void ending_relese() { ReleaseAllBitmaps(); }

void ending_main() { run_scene(ending_init, ending_keys, ending_drow, ending_relese, &ending::scene_exit); }
