// Title scene. PLACEHOLDER until the real scene lands: a black screen that ends the program
// on any push of the six mapped keys.
#include "title.h"

#include "function.h"
#include "scene.h"

namespace title {
int32_t scene_exit;
} // namespace title

void title_init() { title::scene_exit = 1; }

void title_keys() {
    for (int i = CFG_KEY_UP; i <= CFG_KEY_JUMP; i++) {
        if (IsPushKey(gameflag[i])) {
            g_scene = 0;
            title::scene_exit = 0;
        }
    }
}

void title_drow() {
    ClearSecondary();
    KeyInput();
}

void title_relese() { ReleaseAllBitmaps(); }

void title_main() { run_scene(title_init, title_keys, title_drow, title_relese, &title::scene_exit); }
