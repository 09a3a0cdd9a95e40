// The mixer's post-mix step (the soft knee that gives the headroom back): one buffer of the desktop
// build (4096 stereo frames, 93 ms of sound) and one of the handheld build (128 frames, 2.9 ms),
// filled with a loud mix that crosses the knee in every cycle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "util_snd.h"

namespace {

std::vector<int16_t> LoudBuffer(int frames) {
    std::vector<int16_t> b(size_t(frames) * 2);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = int16_t(std::lround(7000 * std::sin(double(i) * 0.03) + 2500 * std::sin(i * 0.7)));
    return b;
}

void BM_PostMixBuffer(benchmark::State& state) {
    const int frames = int(state.range(0));
    std::vector<int16_t> b = LoudBuffer(frames);
    soundPostMix(b.data(), 0); // the table is built once, before the mixer starts
    // The step costs the same whatever the samples hold (a compare and a table look-up each), so
    // it runs over its own output again and again.
    for (auto _ : state) {
        soundPostMix(b.data(), int(b.size()));
        benchmark::DoNotOptimize(b.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.size()));
}
BENCHMARK(BM_PostMixBuffer)->Arg(4096)->Arg(128);

} // namespace

BENCHMARK_MAIN();
