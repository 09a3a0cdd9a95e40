// Fuzz target: the four map files of a room, then a few hundred frames of play with input
// taken from the fuzz data.
#include <cstdint>
#include <cstring>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit();
    FuzzReader r{data, size};
    WriteFileBytes("data/1/1_1.map", r.Take(5000));
    WriteFileBytes("data/1/2_1.map", r.Take(5000));
    WriteFileBytes("data/1/i1_1.map", r.Take(5000));
    WriteFileBytes("data/1/e1_1.map", r.Take(5000));
    // A second room for the exits to lead into.
    WriteFileBytes("data/1/1_2.map", r.Take(1400));
    uint8_t mode = r.Byte();
    SetDefaultGameFlag();
    gameflag[CFG_ALL_STAGES] = mode & 1;
    gameflag[CFG_LINK_STYLE] = (int8_t)r.Byte();
    ResetGameFlag2();
    gameflag2[SD_SET] = 1;
    gameflag2[SD_STAGE] = 1;
    gameflag2[SD_EXIT_LOCK] = (mode >> 1) & 1;
    gameflag2[SD_KIND5] = (mode >> 2) & 1;
    SaveGameFlag2("save/work.sav");
    g_scene = 2;
    g_draw_enabled = (mode >> 3) & 1;
    HoldFromByte(0);
    act_init();
    for (int frame = 0; frame < 400 && act::scene_exit; frame++) {
        HoldFromByte(r.size ? r.Byte() : 0);
        act_step_frame();
    }
    act_relese();
    g_draw_enabled = 1;
    return 0;
}
