// Whole-scene figures on the bundled content: start-up to the first frame, a frame of the
// title, loading a stage, and a frame of play in the busiest bundled room.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "act/act.h"
#include "function.h"
#include "headless.h"
#include "init.h"
#include "logo.h"
#include "title.h"
#include "util_snd.h"

namespace {

bool EnterGameDir() {
    InitHeadless();
    static bool ok = chdir(ACTGAME_GAME_DIR) == 0;
    if (!ok) return false;
    SDL_RWops* rw = SDL_RWFromFile("image/color.bmp", "rb");
    SDL_Surface* pal = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    SetGscreenPalette(pal);
    if (pal) SDL_FreeSurface(pal);
    return true;
}

// The room with the most objects and snacks among the bundled stages: (set, stage).
std::pair<int, int> BusiestRoom() {
    std::pair<int, int> best{1, 1};
    int most = -1;
    for (int set = 0; set <= 2; set++)
        for (int n = 1; n <= 50; n++) {
            int count = 0;
            for (const char* f : {"data/%d/i1_%d.map", "data/%d/e1_%d.map"}) {
                char path[64];
                snprintf(path, sizeof path, f, set, n);
                int32_t words[340] = {};
                if (LoadFile(path, words, sizeof words) != 0) continue;
                for (int32_t w : words) count += w != 0;
            }
            if (count > most) {
                most = count;
                best = {set, n};
            }
        }
    return best;
}

void StartStage(int set, int n, int playback) {
    SetDefaultGameFlag();
    gameflag[CFG_PLAYBACK] = playback;
    ResetGameFlag2();
    gameflag2[SD_SET] = set;
    gameflag2[SD_STAGE] = n;
    SaveGameFlag2("save/bench_work.sav");
    rename("save/bench_work.sav", "save/work.sav");
    g_scene = 2;
    act_init();
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    for (auto _ : state) {
        FunctionInit();
        main_init();
        logo_init();
        logo_keys();
        logo_drow();
        FlipScreen();
        state.PauseTiming();
        logo_relese();
        soundRelease();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_TitleFrame(benchmark::State& state) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    SetDefaultGameFlag();
    HoldButtons({});
    title_init();
    for (auto _ : state) {
        title_keys();
        title_drow();
    }
    title_relese();
}
BENCHMARK(BM_TitleFrame);

void BM_LoadStage(benchmark::State& state) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    auto [set, n] = BusiestRoom();
    for (auto _ : state) {
        StartStage(set, n, 0);
        state.PauseTiming();
        ReleaseAllBitmaps();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadStage)->Unit(benchmark::kMicrosecond);

// Frames of play with the player walking back and forth; the scene restarts when it ends.
void PlayFrames(benchmark::State& state, bool draw) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    auto [set, n] = BusiestRoom();
    HoldButtons({});
    StartStage(set, n, 0);
    for (int i = 0; i < 20; i++) act_step_frame(); // past the opening
    g_draw_enabled = draw ? 1 : 0;
    int frame = 0;
    for (auto _ : state) {
        if ((frame++ & 63) == 0) HoldButtons({(frame & 64) ? BTN_LEFT : BTN_RIGHT});
        if (!act_step_frame() || sn != SN_PLAY) {
            state.PauseTiming();
            StartStage(set, n, 0);
            for (int i = 0; i < 20; i++) act_step_frame();
            state.ResumeTiming();
        }
    }
    g_draw_enabled = 1;
    state.counters["set"] = set;
    state.counters["stage"] = n;
    ReleaseAllBitmaps();
}

void BM_PlayFrameSimulation(benchmark::State& state) { PlayFrames(state, false); }
void BM_PlayFrameWithDrawing(benchmark::State& state) { PlayFrames(state, true); }
BENCHMARK(BM_PlayFrameSimulation);
BENCHMARK(BM_PlayFrameWithDrawing);

} // namespace

BENCHMARK_MAIN();
