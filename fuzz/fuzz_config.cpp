// Fuzz targets of any "save/config", read at the program's start, then a start and frames of
// every scene, the way the scene manager chains them: logo, option, ending, title, and the scene
// the title chose (the action scene reads the work save the title wrote and plays the bundled
// stage it names). fuzz_config_parse runs the first frames of each scene (without drawing),
// fuzz_config_play many of them and up to two starts of the action scene.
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

namespace {

// Frames of each scene: logo, option, ending, title, the action scene, the option scene after
// the title.
struct Frames {
    int logo, option, ending, title, act, option_again;
};
constexpr Frames kFrames = FUZZ_PLAY ? Frames{8, 40, 4, 60, 300, 20} : Frames{1, 1, 1, 4, 2, 1};

int32_t g_loaded[GAMEFLAG_SLOTS]; // the record as the start left it

// Frames of a scene of the common loop, at most n, each with the next byte's buttons.
void Scene(void (*init)(), void (*keys)(), void (*drow)(), void (*relese)(), int32_t* exit,
           FuzzReader* r, int n) {
    init();
    for (int i = 0; i < n && *exit; i++) {
        HoldFromByte(r->Byte());
        g_draw_enabled = FuzzDrawFrame(FUZZ_PLAY, i);
        keys();
        drow();
        if (!scene_frame_end()) *exit = 0;
    }
    g_draw_enabled = 1;
    relese();
}

void Restore() {
    memcpy(gameflag, g_loaded, sizeof gameflag);
    g_scene = 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit(true, !FUZZ_PLAY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(true, !FUZZ_PLAY);
    FuzzBeginInput();
    FuzzReader r{data, size};
    FuzzWriteInput("save/config", r.Take(8192));
    // The program's start: a zero record, then main_init without reading the sound files again
    // (FuzzInit's main_init loaded them): the config record or its defaults, the stored volume.
    ResetGameFlag();
    g_scene = 5;
    main_init_config();
    Set_Volume(gameflag[CFG_VOLUME]);
    memcpy(g_loaded, gameflag, sizeof gameflag);
    Scene(logo_init, logo_keys, logo_drow, logo_relese, &logo::scene_exit, &r, kFrames.logo);
    Restore();
    Scene(option_init, option_keys, option_drow, option_relese, &option::scene_exit, &r,
          kFrames.option);
    Restore();
    Scene(ending_init, ending_keys, ending_drow, ending_relese, &ending::scene_exit, &r,
          kFrames.ending);
    Restore();
    Scene(title_init, title_keys, title_drow, title_relese, &title::scene_exit, &r, kFrames.title);
    // Up to two starts of the scene the title chose.
    for (int starts = 0; starts < (FUZZ_PLAY ? 2 : 1); starts++) {
        if (g_scene == 2) {
            act_init();
            FuzzActFrames(kFrames.act, FUZZ_PLAY, &r);
            const bool cut_short = act::scene_exit != 0;
            if (!FUZZ_PLAY) break;
            act_relese();
            if (cut_short) break;
        } else if (g_scene == 3) {
            Scene(option_init, option_keys, option_drow, option_relese, &option::scene_exit, &r,
                  kFrames.option_again);
        } else {
            break;
        }
    }
    if (FUZZ_PLAY) SaveGameFlag("save/config"); // as the orderly end of the program does
    FuzzEndInput();
    return 0;
}
