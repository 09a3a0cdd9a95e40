// Fuzz target: replay files of any length and content, then a playback.
#include <cstdint>
#include <cstdio>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit();
    FuzzReader r{data, size};
    static bool room = false;
    if (!room) {
        room = true;
        std::vector<uint8_t> back(1360, 0);
        back[(320 + 9) * 4] = 3;
        back[(320 + 10) * 4] = 2;
        for (int c = 0; c < 20; c++) back[(15 * 20 + c) * 4] = 101;
        back[(5 * 20 + 6) * 4] = 102; // a hook tile above
        WriteFileBytes("data/1/1_1.map", back);
        std::vector<uint8_t> snacks(1360, 0);
        snacks[(14 * 20 + 12) * 4] = 101;
        WriteFileBytes("data/1/e1_1.map", snacks);
    }
    uint8_t mode = r.Byte();
    WriteFileBytes((mode & 1) ? "replay/1/replay_data_j1.dat" : "replay/1/replay_data_1.dat",
                   r.Take(200000));
    SetDefaultGameFlag();
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = mode & 1;
    gameflag[CFG_REPLAY_SCOPE] = (mode >> 1) & 1;
    ResetGameFlag2();
    gameflag2[SD_SET] = 1;
    gameflag2[SD_STAGE] = 1;
    SaveGameFlag2("save/work.sav");
    g_scene = 2;
    HoldFromByte(0);
    act_init();
    for (int frame = 0; frame < 600 && act::scene_exit; frame++) act_step_frame();
    act_relese();
    remove("replay/1/replay_data_1.dat");
    remove("replay/1/replay_data_j1.dat");
    return 0;
}
