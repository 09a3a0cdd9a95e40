// Fuzz target: replay files of any length and content played back on the bundled stages, as the
// title starts a playback; a cleared stage goes on to the next stage's replay of the same kind.
//
// Input: a mode byte (bit 0 fewest-jumps replay, 1 one stage only, 2 drawing on); a byte
// choosing the stage set (modulo 3) and one the stage number (modulo 16, 0 naming a stage with
// no map); then one chunk (4-byte little-endian length modulo 200001, then the bytes) written as
// that stage's replay. Up to three starts, 1500 frames in all.
#include <cstdint>
#include <string>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(true);
    FuzzBeginInput();
    FuzzReader r{data, size};
    const uint8_t mode = r.Byte();
    const int32_t set = r.Byte() % 3;
    const int32_t n = r.Byte() % 16;
    const char* kind = (mode & 1) ? "j" : "";
    FuzzWriteInput("replay/" + std::to_string(set) + "/replay_data_" + kind + std::to_string(n) +
                       ".dat",
                   r.Take(200000));
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = mode & 1;
    gameflag[CFG_REPLAY_SCOPE] = (mode >> 1) & 1;
    gameflag[CFG_STAGE] = n;
    gameflag2[SD_X] = 256;
    gameflag2[SD_Y] = 48;
    gameflag2[SD_SET] = set;
    gameflag2[SD_STAGE] = n;
    gameflag2[SD_HP] = 3;
    gameflag2[6] = 3;
    SaveGameFlag2("save/work.sav");
    const bool drawing = (mode >> 2) & 1;
    int frames = 0;
    for (int starts = 0; starts < 3 && g_scene == 2 && frames < 1500; starts++) {
        act_init();
        for (int frame = 0; frames < 1500 && act::scene_exit; frame++, frames++) {
            g_draw_enabled = FuzzDrawFrame(drawing, frame);
            act_step_frame();
        }
        act_relese();
    }
    g_draw_enabled = 1;
    FuzzEndInput();
    return 0;
}
