// Whole-scene figures on the bundled content: start-up to the first frame, a frame of the
// title, loading a stage, and a frame of play in the busiest bundled room (its solution played
// back), with and without drawing. They run in a temporary copy of the assembled game directory
// (its pictures, sounds and data linked in), so no record or replay of the player's is touched.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "act/act.h"
#include "function.h"
#include "headless.h"
#include "init.h"
#include "logo.h"
#include "platform/screen.h"
#include "title.h"
#include "util_snd.h"
#if ACTGAME_BENCH_SOLUTIONS
#include "solutions.h"
#endif

namespace fs = std::filesystem;

namespace {

bool EnterGameDir() {
    static int state = 0; // 0 not tried, 1 ready, -1 failed
    if (state) return state > 0;
    state = -1;
    InitHeadless();
    char tmpl[] = "/tmp/actgame-bench-scenes-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    const fs::path dir = tmpl, game = ACTGAME_GAME_DIR;
    std::error_code ec;
    for (const char* sub : {"image", "sound", "data"})
        fs::create_directory_symlink(game / sub, dir / sub, ec);
    for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2"})
        fs::create_directories(dir / sub, ec);
    if (!fs::exists(game / "data") || chdir(tmpl) != 0) return false;
    static std::string remove = tmpl;
    atexit([] {
        std::error_code e;
        fs::remove_all(remove, e);
    });
    ApplyPaletteFile("image/color.bmp");
    state = 1;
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

// The replay the benchmarks play in stage n: its bundled solution, else walking right and left
// for 64 frames each.
std::vector<int32_t> StageReplay(int set, int n, bool* solved) {
    *solved = false;
    std::vector<int32_t> words(REPLAY_WORDS, 0);
#if ACTGAME_BENCH_SOLUTIONS
    Solution solution;
    if (BundledSolution(set, n, &solution)) {
        *solved = true;
        return solution.words;
    }
#endif
    for (int f = 1; f < REPLAY_WORDS; f++) words[f] = ((f - 1) & 64) ? RP_LEFT : RP_RIGHT;
    return words;
}

// A playback of stage n as the title starts one, in the config record of a fresh start; words
// become the stage's replay first, or null plays the one on disk.
void StartStage(int set, int n, const int32_t* words) {
    SetDefaultGameFlag();
    act_start_playback(set, n, words);
}

// The program's own start, as main does it, up to its first frame shown: SDL and the video
// mode (the dummy driver here; the real program in an X server: scripts/frame-pacing.sh), the
// palette, the platform layer, the config record, music and effects, the logo's set-up and
// first frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    SDL_Quit();
    for (auto _ : state) {
        if (SDL_Init(SDL_INIT_VIDEO) < 0) return state.SkipWithError("SDL_Init failed");
        platform::OpenScreen(1); // sets g_screen
        ApplyPaletteFile("image/color.bmp");
        SDL_WM_SetCaption("vok", "");
        SDL_ShowCursor(0);
        FunctionInit();
        main_init();
        logo_init();
        logo_keys();
        logo_drow();
        FlipScreen();
        state.PauseTiming();
        logo_relese();
        soundRelease();
        SDL_Quit();
        state.ResumeTiming();
    }
    // The headless screen again for the benchmarks after this one.
    SDL_Init(SDL_INIT_VIDEO);
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    ApplyPaletteFile("image/color.bmp");
    FunctionInit();
    g_frame_wait_enabled = 0;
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
        FlipScreen();
    }
    title_relese();
}
BENCHMARK(BM_TitleFrame);

void BM_LoadStage(benchmark::State& state) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    auto [set, n] = BusiestRoom();
    bool solved = false;
    StartStage(set, n, StageReplay(set, n, &solved).data());
    ReleaseAllBitmaps();
    for (auto _ : state) {
        StartStage(set, n, nullptr);
        state.PauseTiming();
        ReleaseAllBitmaps();
        state.ResumeTiming();
    }
    state.counters["set"] = set;
    state.counters["stage"] = n;
}
BENCHMARK(BM_LoadStage)->Unit(benchmark::kMicrosecond);

// Frames of play in the busiest room: its bundled solution played back (walking, jumps, the
// rope, swings), restarted whenever play ends; without a solution the player walks back and
// forth. One iteration is one whole frame through the frame seam.
void PlayFrames(benchmark::State& state, bool draw) {
    if (!EnterGameDir()) return state.SkipWithError("no game directory");
    auto [set, n] = BusiestRoom();
    bool solved = false;
    const std::vector<int32_t> words = StageReplay(set, n, &solved);
    bool first = true;
    auto begin = [&] {
        HoldButtons({});
        StartStage(set, n, first ? words.data() : nullptr);
        first = false;
        while (sn == SN_OPENING) act_step_frame();
    };
    begin();
    g_draw_enabled = draw ? 1 : 0;
    int restarts = 0;
    for (auto _ : state) {
        if (!act_step_frame() || sn != SN_PLAY) {
            state.PauseTiming();
            restarts++;
            begin();
            state.ResumeTiming();
        }
    }
    g_draw_enabled = 1;
    state.counters["set"] = set;
    state.counters["stage"] = n;
    state.counters["solution"] = solved;
    state.counters["restarts"] = restarts;
    ReleaseAllBitmaps();
}

void BM_PlayFrameSimulation(benchmark::State& state) {
    PlayFrames(state, false);
}
void BM_PlayFrameWithDrawing(benchmark::State& state) {
    PlayFrames(state, true);
}
BENCHMARK(BM_PlayFrameSimulation);
BENCHMARK(BM_PlayFrameWithDrawing);

} // namespace

BENCHMARK_MAIN();
