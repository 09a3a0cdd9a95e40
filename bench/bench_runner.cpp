// The headless replay runner's frames per second over all bundled solutions: every stage with a
// solution played from its start by RunReplay, as the runner tool plays it (set-up of each run
// included), without and with drawing. Each run loads its room's pictures from the files and
// converts them, as the runner does; the "Cached" variants keep every converted picture from
// the first run (the fuzzers' picture cache), so that they measure play without that set-up.
#include <benchmark/benchmark.h>

#include "function.h"

#if ACTGAME_BENCH_SOLUTIONS
#include "runner_core.h"
#include "solutions.h"
#endif

namespace {

#if ACTGAME_BENCH_SOLUTIONS
void RunAll(benchmark::State& state, bool draw, bool cached) {
    static const std::vector<Solution> solutions = BundledSolutions();
    if (solutions.empty()) return state.SkipWithError("no bundled solutions");
    if (!RunnerInit()) return state.SkipWithError("SDL could not start");
    SetBitmapCache(cached ? 1 : 0);
    int64_t frames = 0, cleared = 0;
    for (auto _ : state) {
        for (const Solution& s : solutions) {
            RunOptions o;
            o.data_tree = ACTGAME_GAME_DIR;
            o.set = s.set;
            o.stage = s.stage;
            o.replay = s.words;
            o.draw = draw;
            RunResult r = RunReplay(o);
            if (!r.error.empty()) {
                SetBitmapCache(0);
                return state.SkipWithError(r.error.c_str());
            }
            frames += r.scene_frames;
            cleared += r.cleared;
        }
    }
    SetBitmapCache(0);
    const double passes = (double)state.iterations();
    state.counters["frames_per_second"] =
        benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    state.counters["frames_per_pass"] = (double)frames / passes;
    state.counters["solutions"] = (double)solutions.size();
    state.counters["cleared"] = (double)cleared / passes; // every solution clears its stage
}
#else
void RunAll(benchmark::State& state, bool, bool) {
    state.SkipWithError("built without the runner and the stage compiler");
}
#endif

void BM_RunnerAllSolutions(benchmark::State& state) {
    RunAll(state, false, false);
}
void BM_RunnerAllSolutionsDrawing(benchmark::State& state) {
    RunAll(state, true, false);
}
void BM_RunnerAllSolutionsCached(benchmark::State& state) {
    RunAll(state, false, true);
}
void BM_RunnerAllSolutionsDrawingCached(benchmark::State& state) {
    RunAll(state, true, true);
}
BENCHMARK(BM_RunnerAllSolutions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerAllSolutionsDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerAllSolutionsCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerAllSolutionsDrawingCached)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
