// Fuzz target: any "save/work.sav", then starts of the action scene on the bundled stages, the
// way the scene manager restarts it (each start reads the work save the previous one wrote).
//
// Input: one chunk (4-byte little-endian length modulo 8193, then the bytes) written as
// "save/work.sav"; a mode byte (bit 0 playback, 1 all-stages run, 2 fewest-jumps replay, 3
// drawing on); a word for the all-stages clock (config slot 135); then one byte of held buttons
// per frame (fuzz_common.h). Up to two starts of at most 300 frames each.
#include <cstdint>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(true);
    FuzzBeginInput();
    FuzzReader r{data, size};
    FuzzWriteInput("save/work.sav", r.Take(8192));
    const uint8_t mode = r.Byte();
    gameflag[CFG_PLAYBACK] = mode & 1;
    gameflag[CFG_ALL_STAGES] = (mode >> 1) & 1;
    gameflag[CFG_REPLAY_KIND] = (mode >> 2) & 1;
    gameflag[CFG_ALL_CLOCK] = r.Word();
    const bool drawing = (mode >> 3) & 1;
    for (int starts = 0; starts < 2 && g_scene == 2; starts++) {
        act_init();
        for (int frame = 0; frame < 300 && act::scene_exit; frame++) {
            HoldFromByte(r.Byte());
            g_draw_enabled = FuzzDrawFrame(drawing, frame);
            act_step_frame();
        }
        const bool cut_short = act::scene_exit != 0;
        act_relese();
        if (cut_short) break; // only a scene that ended by itself starts again
    }
    g_draw_enabled = 1;
    FuzzEndInput();
    return 0;
}
