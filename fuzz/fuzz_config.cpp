// Fuzz target: any "save/config", then a start and a few frames of each scene.
#include <cstdint>

#include "act/act.h"
#include "ending.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"
#include "logo.h"
#include "option.h"
#include "title.h"

namespace {

void Frames(void (*keys)(), void (*drow)(), int32_t* scene_exit, FuzzReader* r, int n) {
    for (int i = 0; i < n && *scene_exit; i++) {
        HoldFromByte(r->Byte());
        keys();
        drow();
        FPSWait();
        system_keys();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit();
    FuzzReader r{data, size};
    WriteFileBytes("save/config", r.Take(8192));
    ResetGameFlag();
    main_init_config();
    int32_t saved[GAMEFLAG_SLOTS];
    for (int i = 0; i < GAMEFLAG_SLOTS; i++) saved[i] = gameflag[i];
    auto restore = [&] {
        for (int i = 0; i < GAMEFLAG_SLOTS; i++) gameflag[i] = saved[i];
    };
    HoldFromByte(0);
    logo_init();
    Frames(logo_keys, logo_drow, &logo::scene_exit, &r, 8);
    logo_relese();
    restore();
    title_init();
    Frames(title_keys, title_drow, &title::scene_exit, &r, 30);
    title_relese();
    restore();
    option_init();
    Frames(option_keys, option_drow, &option::scene_exit, &r, 30);
    option_relese();
    restore();
    ending_init();
    Frames(ending_keys, ending_drow, &ending::scene_exit, &r, 4);
    ending_relese();
    restore();
    // The action scene reads the stage from the work save the title wrote.
    g_scene = 2;
    act_init();
    for (int i = 0; i < 30 && act::scene_exit; i++) {
        HoldFromByte(r.Byte());
        act_step_frame();
    }
    act_relese();
    return 0;
}
