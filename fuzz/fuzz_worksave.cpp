// Fuzz targets of any "save/work.sav", then starts of the action scene on the bundled stages,
// the way the scene manager restarts it (each start reads the work save the previous one
// wrote). fuzz_worksave_parse: one start (the run record, the room and replay it names) and its
// first frames; fuzz_worksave_play: up to two starts of 300 frames.
//
// Input: one chunk (4-byte little-endian length modulo 8193, then the bytes) written as
// "save/work.sav"; a mode byte (bit 0 playback, 1 all-stages run, 2 fewest-jumps replay, 3
// drawing on); a word for the all-stages clock (config slot 135); then one byte of held buttons
// per frame (fuzz_common.h).
#include <cstdint>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit(true, !FUZZ_PLAY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(true, !FUZZ_PLAY);
    FuzzBeginInput();
    FuzzReader r{data, size};
    FuzzWriteInput("save/work.sav", r.Take(8192));
    const uint8_t mode = r.Byte();
    gameflag[CFG_PLAYBACK] = mode & 1;
    gameflag[CFG_ALL_STAGES] = (mode >> 1) & 1;
    gameflag[CFG_REPLAY_KIND] = (mode >> 2) & 1;
    gameflag[CFG_ALL_CLOCK] = r.Word();
    if (!FUZZ_PLAY) {
        act_init();
        FuzzActFrames(FUZZ_PARSE_FRAMES, false, &r);
    }
    for (int starts = 0; FUZZ_PLAY && starts < 2 && g_scene == 2; starts++) {
        act_init();
        FuzzActFrames(300, (mode >> 3) & 1, &r);
        const bool cut_short = act::scene_exit != 0;
        act_relese();
        if (cut_short) break; // only a scene that ended by itself starts again
    }
    FuzzEndInput();
    return 0;
}
