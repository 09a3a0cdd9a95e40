// The search effort's cost: the beam of 40 that measures a stage's effort (stagesearch
// --effort), run to its first clear or to the end of its frames, for stages from the first
// room to the hidden set's last; frames stepped, states expanded and frames a second.
#include <benchmark/benchmark.h>

#if ACTGAME_BENCH_EFFORT
#include "search.h"
#endif

namespace {

#if ACTGAME_BENCH_EFFORT
// Stages of every chapter of the normal set, and of the hidden set three that clear and one
// whose timed hooks the beam does not get through within its frames (2-12).
void BM_StageEffort(benchmark::State& state) {
    const int32_t set = (int32_t)state.range(0), n = (int32_t)state.range(1);
    StageEffort e;
    for (auto _ : state) e = StageSearchEffort(ACTGAME_GAME_DIR, set, n);
    if (e.error) return state.SkipWithError(e.message.c_str());
    state.counters["found"] = e.found;
    state.counters["expanded"] = (double)e.expanded;
    state.counters["frames"] = (double)e.frames_stepped;
    state.counters["frames_per_second"] = benchmark::Counter(
        (double)e.frames_stepped * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageEffort)
    ->Args({1, 1})
    ->Args({1, 15})
    ->Args({1, 25})
    ->Args({1, 35})
    ->Args({1, 45})
    ->Args({2, 10})
    ->Args({2, 30})
    ->Args({2, 50})
    ->Args({2, 12})
    ->UseRealTime() // the beam steps the rules in a worker process: the main one waits
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
#else
void BM_StageEffort(benchmark::State& state) {
    state.SkipWithError("built without the solution search");
}
BENCHMARK(BM_StageEffort);
#endif

} // namespace

BENCHMARK_MAIN();
