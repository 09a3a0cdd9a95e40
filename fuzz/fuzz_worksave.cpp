// Fuzz target: any "save/work.sav", then an action-scene start and a few frames.
#include <cstdint>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit();
    FuzzReader r{data, size};
    WriteFileBytes("save/work.sav", r.Take(8192));
    // A small room under set 1, stage 1, so that some inputs reach play.
    static bool room = false;
    if (!room) {
        room = true;
        std::vector<uint8_t> back(1360, 0);
        back[(320 + 9) * 4] = 3;
        back[(320 + 10) * 4] = 2;
        for (int c = 0; c < 20; c++) back[(15 * 20 + c) * 4] = 101;
        WriteFileBytes("data/1/1_1.map", back);
    }
    uint8_t mode = r.Byte();
    SetDefaultGameFlag();
    gameflag[CFG_PLAYBACK] = mode & 1;
    gameflag[CFG_ALL_STAGES] = (mode >> 1) & 1;
    gameflag[CFG_ALL_CLOCK] = (int32_t)(r.Byte() * 0x01010101u);
    g_scene = 2;
    HoldFromByte(0);
    act_init();
    for (int frame = 0; frame < 40 && act::scene_exit; frame++) {
        HoldFromByte(r.Byte());
        act_step_frame();
    }
    act_relese();
    return 0;
}
