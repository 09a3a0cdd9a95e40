// The solution search's figures: a frame of play in the search's world (drawing off), a capture
// and restore of the whole state of play, and the exhaustive rope-free search of some bundled
// stages from their start to its proof (frames stepped, states, frames a second).
#include <benchmark/benchmark.h>

#include <vector>

#if ACTGAME_BENCH_SEARCH
#include "moves.h"
#include "prove.h"
#include "solutions.h"
#include "world.h"
#endif

namespace {

#if ACTGAME_BENCH_SEARCH
// A frame of play of the busiest bundled room's solution, started again at its end.
void BM_SearchWorldFrame(benchmark::State& state) {
    const int32_t set = 2, n = 44;
    Solution s;
    std::string err;
    if (!BundledSolution(set, n, &s)) return state.SkipWithError("no solution of 2-44");
    if (!WorldOpen(ACTGAME_GAME_DIR, set, n, &err)) return state.SkipWithError(err.c_str());
    std::vector<char> start(WorldBytes());
    WorldCapture(start.data());
    int32_t f = 1;
    for (auto _ : state) {
        if (WorldStep(s.words[f++]) != WO_PLAY || f > s.frames) {
            WorldRestore(start.data());
            f = 1;
        }
    }
    state.counters["frames_per_second"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    WorldClose();
}
BENCHMARK(BM_SearchWorldFrame);

void BM_SearchCaptureRestore(benchmark::State& state) {
    std::string err;
    if (!WorldOpen(ACTGAME_GAME_DIR, 2, 44, &err)) return state.SkipWithError(err.c_str());
    std::vector<char> buf(WorldBytes());
    for (auto _ : state) {
        WorldCapture(buf.data());
        WorldRestore(buf.data());
    }
    state.counters["bytes"] = (double)WorldBytes();
    WorldClose();
}
BENCHMARK(BM_SearchCaptureRestore);

// The rope-free search of a stage to its end: a room of ledges (1-3), a chimney of rising air
// (1-25), a spiked hook block riding its shaft (1-36), glass and sliding hook blocks (1-39).
void BM_ProveRopeNeeded(benchmark::State& state) {
    ProveOptions o;
    o.data_tree = ACTGAME_GAME_DIR;
    o.set = (int32_t)state.range(0);
    o.stage = (int32_t)state.range(1);
    o.banned = VERB_ROPE;
    o.max_frames = 200000000;
    ProveResult r;
    for (auto _ : state) r = StageProve(o);
    if (r.verdict == PV_ERROR) return state.SkipWithError(r.message.c_str());
    state.counters["proven"] = r.verdict == PV_NO_CLEAR;
    state.counters["frames"] = (double)r.frames_stepped;
    state.counters["states"] = (double)r.states;
    state.counters["frames_per_second"] = benchmark::Counter(
        (double)r.frames_stepped * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProveRopeNeeded)
    ->Args({1, 3})
    ->Args({1, 25})
    ->Args({1, 36})
    ->Args({1, 39})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
#else
void BM_SearchWorldFrame(benchmark::State& state) {
    state.SkipWithError("built without the solution search");
}
BENCHMARK(BM_SearchWorldFrame);
#endif

} // namespace

BENCHMARK_MAIN();
