// The bundled stage solutions for the benchmarks: stages/<set>/<n>.replay expanded to frame words.
#pragma once

#include <cstdint>
#include <vector>

struct Solution {
    int32_t set = 0, stage = 0;
    int32_t frames = 0;         // played frames
    std::vector<int32_t> words; // 36000 frame words, word 0 unused
};

// Every stages/<set>/<n>.replay of the source tree, ordered by set and stage number.
std::vector<Solution> BundledSolutions();
// The solution of one stage; false when it has none.
bool BundledSolution(int32_t set, int32_t stage, Solution* out);
