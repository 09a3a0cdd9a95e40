// The headless replay runner's frames per second over all bundled solutions: every stage with a
// solution played from its start by RunReplay, as the runner tool plays it (set-up of each run
// included), without and with drawing.
#include <benchmark/benchmark.h>

#if ACTGAME_BENCH_SOLUTIONS
#include "runner_core.h"
#include "solutions.h"
#endif

namespace {

#if ACTGAME_BENCH_SOLUTIONS
void RunAll(benchmark::State& state, bool draw) {
    static const std::vector<Solution> solutions = BundledSolutions();
    if (solutions.empty()) return state.SkipWithError("no bundled solutions");
    if (!RunnerInit()) return state.SkipWithError("SDL could not start");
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
            if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
            frames += r.scene_frames;
            cleared += r.cleared;
        }
    }
    const double passes = (double)state.iterations();
    state.counters["frames_per_second"] =
        benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    state.counters["frames_per_pass"] = (double)frames / passes;
    state.counters["solutions"] = (double)solutions.size();
    state.counters["cleared"] = (double)cleared / passes; // every solution clears its stage
}
#else
void RunAll(benchmark::State& state, bool) {
    state.SkipWithError("built without the runner and the stage compiler");
}
#endif

void BM_RunnerAllSolutions(benchmark::State& state) {
    RunAll(state, false);
}
void BM_RunnerAllSolutionsDrawing(benchmark::State& state) {
    RunAll(state, true);
}
BENCHMARK(BM_RunnerAllSolutions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerAllSolutionsDrawing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
