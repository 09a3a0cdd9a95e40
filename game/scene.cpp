// The scene manager and the common scene loop.
#include "scene.h"

#include "act/act.h"
#include "ending.h"
#include "function.h"
#include "init.h"
#include "logo.h"
#include "option.h"
#include "title.h"

void scenemanager() {
    static void (*const kScenes[5])() = {title_main, act_main, option_main, ending_main, logo_main};
    for (;;) {
        uint32_t n = (uint32_t)g_scene;
        if (n < 1 || n > 5) {
            if (platform::kQuitEndsProgram) return;
            // A web page cannot be closed by the game: a quit keeps the settings, as the end of
            // the program would, and the title comes back.
            SaveConfig();
            g_scene = 1;
            continue;
        }
        kScenes[n - 1]();
    }
}

int scene_frame_end() {
    FlipScreen();
    FPSWait();
    return system_keys();
}

void run_scene(void (*init)(), void (*keys)(), void (*drow)(), void (*relese)(),
               int32_t* scene_exit) {
    init();
    // init must leave the flag nonzero, as title_init does; when keys clears it, that frame is
    // still drawn and shown before relese.
    while (*scene_exit) {
        keys();
        drow();
        if (!scene_frame_end()) *scene_exit = 0;
    }
    relese();
}
