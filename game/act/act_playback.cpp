// A stage's playback started as the title starts one, for the programs that play stages without
// the title: the headless runner, the solution search, the fuzzers and the benchmarks.
#include "act.h"

#include "../function.h"
#include "../ram.h"

int act_start_playback(int32_t set, int32_t n, const int32_t* words, int32_t kind,
                       int32_t one_only) {
    // 1. The config record of a playback of one stored replay, outside an all-stages run.
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = kind;
    gameflag[CFG_REPLAY_SCOPE] = one_only;
    gameflag[CFG_ALL_STAGES] = 0;
    // 2. The words become the stage's stored replay of that kind.
    if (words) {
        char path[256];
        replay_path(path, sizeof path, kind == 0 ? 0 : 1, set, n);
        SaveFile(path, words, REPLAY_BYTES);
    }
    // 3. The work save of a new run of the stage.
    ResetGameFlag2();
    work_save_new_run(set, n);
    work_save_write();
    // 4. The action scene starts and reads both.
    g_scene = 2;
    act_init();
    return act::scene_exit && sn == SN_OPENING ? 0 : -1;
}
