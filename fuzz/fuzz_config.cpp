// Fuzz target: any "save/config", then a start and frames of every scene, the way the scene
// manager chains them: logo, option, ending, title, and the scene the title chose (the action
// scene reads the work save the title wrote and plays the bundled stage it names).
//
// Input: one chunk (4-byte little-endian length modulo 8193, then the bytes) written as
// "save/config", then one byte of held buttons per frame (fuzz_common.h).
#include <cstdint>
#include <cstring>

#include "act/act.h"
#include "ending.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"
#include "logo.h"
#include "option.h"
#include "scene.h"
#include "title.h"
#include "util_snd.h"

namespace {

int32_t g_loaded[GAMEFLAG_SLOTS]; // the record as the start left it

// Frames of a scene of the common loop, at most n, each with the next byte's buttons.
void Scene(void (*init)(), void (*keys)(), void (*drow)(), void (*relese)(), int32_t* exit,
           FuzzReader* r, int n) {
    init();
    for (int i = 0; i < n && *exit; i++) {
        HoldFromByte(r->Byte());
        keys();
        drow();
        if (!scene_frame_end()) *exit = 0;
    }
    relese();
}

void Restore() {
    memcpy(gameflag, g_loaded, sizeof gameflag);
    g_scene = 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(true);
    FuzzBeginInput();
    FuzzReader r{data, size};
    FuzzWriteInput("save/config", r.Take(8192));
    // Sound starts afresh: a start that finds no effect file switches sound off until then.
    soundRelease();
    soundInitBuffer();
    ResetGameFlag();
    main_init(); // the config record (or its defaults), sounds, the stored volume
    memcpy(g_loaded, gameflag, sizeof gameflag);

    Scene(logo_init, logo_keys, logo_drow, logo_relese, &logo::scene_exit, &r, 8);
    Restore();
    Scene(option_init, option_keys, option_drow, option_relese, &option::scene_exit, &r, 40);
    Restore();
    Scene(ending_init, ending_keys, ending_drow, ending_relese, &ending::scene_exit, &r, 4);
    Restore();
    Scene(title_init, title_keys, title_drow, title_relese, &title::scene_exit, &r, 60);
    // Up to three starts of the scene the title chose.
    for (int starts = 0; starts < 3; starts++) {
        if (g_scene == 2) {
            act_init();
            for (int i = 0; i < 400 && act::scene_exit; i++) {
                HoldFromByte(r.Byte());
                g_draw_enabled = FuzzDrawFrame(true, i);
                act_step_frame();
            }
            g_draw_enabled = 1;
            const bool cut_short = act::scene_exit != 0;
            act_relese();
            if (cut_short) break;
        } else if (g_scene == 3) {
            Scene(option_init, option_keys, option_drow, option_relese, &option::scene_exit, &r,
                  20);
        } else {
            break;
        }
    }
    SaveGameFlag("save/config"); // as the orderly end of the program does
    FuzzEndInput();
    return 0;
}
