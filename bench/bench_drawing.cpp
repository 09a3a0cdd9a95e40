// Drawing primitives: a full screen of 32 x 32 tiles with BltRect, and number drawing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "headless.h"

namespace {

// Times single drawing calls and a whole screen of tiles against two generated bitmaps. Each
// benchmark calls this set-up before its timed loop; the static flag makes later calls return at
// once, so the sheet in slot 10 and the digits in slot 18 are loaded a single time and shared by
// the benchmarks.
void SetUpSheet() {
    static bool done = false;
    if (done) return;
    done = true;
    InitHeadless();
    std::string dir = std::filesystem::temp_directory_path() / "actgame-bench-drawing";
    std::filesystem::create_directories(dir);
    std::string sheet = dir + "/sheet.bmp";
    // A tile sheet whose tiles are half transparent (entry 0), like the game's sheets.
    WriteBmp(sheet, 640, 352, [](int x, int y) { return ((x / 4 + y / 4) % 2) ? 0 : 1 + x % 200; });
    LoadBitmap(sheet.c_str(), 10, 1);
    WriteBmp(dir + "/digits.bmp", 100, 8, [](int x, int) { return 10 + x / 10; });
    LoadBitmap((dir + "/digits.bmp").c_str(), 18, 1);
}

void BM_FullScreenOfTiles(benchmark::State& state) {
    SetUpSheet();
    for (auto _ : state) {
        // Eight rows are needed to cover 240 lines: the last starts at y 224 and ends at 256, past
        // the bottom edge. Source x peaks at 32 * (9 + 7) = 512, inside the 640-pixel sheet.
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 10; c++) BltRect(10, 32 * c, 32 * r, 32 * (c + r), 32, 32, 32);
    }
    state.counters["tiles_per_screen"] = 80;
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_FullScreenOfTiles);

void BM_BltRectOneTile(benchmark::State& state) {
    SetUpSheet();
    for (auto _ : state) BltRect(10, 100, 100, 64, 32, 32, 32);
}
BENCHMARK(BM_BltRectOneTile);

void BM_BltNumericImageSevenDigits(benchmark::State& state) {
    SetUpSheet();
    int v = 1105959;
    for (auto _ : state) BltNumericImage(v++, 7, 50, 230, 18, 0, 0, 10, 8);
}
BENCHMARK(BM_BltNumericImageSevenDigits);

void BM_ClearSecondary(benchmark::State& state) {
    SetUpSheet();
    for (auto _ : state) ClearSecondary();
}
BENCHMARK(BM_ClearSecondary);

} // namespace

BENCHMARK_MAIN();
