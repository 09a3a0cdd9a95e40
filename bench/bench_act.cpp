// Frames of play in a busy synthetic room: the rules alone (no pixel work) and with drawing.
// The player swings on the rope, lets go and hooks again while 40 objects move and 20 snacks
// and every tile class are in view.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "act/act.h"
#include "function.h"
#include "headless.h"
#include "init.h"

namespace {

int Sheet(int x, int y) {
    return 1 + (x / 32 + 7 * (y / 32)) % 200 + (x + y) % 3;
}
int Speckle(int x, int y) {
    return ((x * 13 + y * 7) % 5) == 0 ? 0 : 30 + (x ^ y) % 100;
}

// The busy room: a floor, walls, a hook ceiling, animated and scenery tiles, a front layer,
// lifts, blocks and hook blocks that travel, and 20 snacks, all in stage set 1, stage 1.
void WriteBusyGame() {
    for (const char* d :
         {"data/1", "image/map", "image/player", "image/bak", "image/enm", "image/sys"})
        MakeDirs(d);
    std::vector<int32_t> back(340, 0), front(320, 0), items(340, 0), snacks(340, 0);
    auto cell = [](int c, int r) { return r * MAP_COLS + c; };
    for (int c = 0; c < 20; c++) {
        back[cell(c, 15)] = 100 + c % 19;
        back[cell(c, 5)] = 200 + c % 19;      // hook ceiling
        back[cell(c, 6)] = 700 + c;           // animated
        back[cell(c, 11)] = c % 2 ? 12 : 318; // scenery and slow-fall
        front[cell(c, 1)] = 705;
        front[cell(c, 3)] = 40 + c;
        front[cell(c, 12)] = 720 + c % 10;
    }
    for (int r = 0; r < 15; r++) {
        back[cell(0, r)] = 250;
        back[cell(19, r)] = 250;
    }
    back[cell(3, 8)] = 105; // a platform
    // The player starts in the air under the hook ceiling and hooks in its first frame.
    back[340 - 20 + HD_START_COL] = 10;
    back[340 - 20 + HD_START_ROW] = 8;
    back[340 - 20 + HD_BACK0 + 3] = 1;
    // 40 objects: lifts, blocks and platforms near the floor, horizontal hook blocks at the top.
    const int low[] = {702, 7, 500, 621, 9, 701};
    for (int c = 1; c < 19; c++) {
        items[cell(c, 13)] = low[c % 6];
        items[cell(c, 14)] = low[(c + 3) % 6];
    }
    for (int c = 2; c < 6; c++) items[cell(4 * c - 4, 0)] = 704;
    for (int c = 2; c < 18; c++) snacks[cell(c, 1)] = 101 + c % 3;
    for (int c = 2; c < 6; c++) snacks[cell(c, 16)] = 201;
    WriteWords("data/1/1_1.map", back);
    WriteWords("data/1/2_1.map", front);
    WriteWords("data/1/i1_1.map", items);
    WriteWords("data/1/e1_1.map", snacks);
    WriteBmp("image/map/map1_1.bmp", 640, 352, Sheet);
    WriteBmp("image/map/map1_2.bmp", 640, 352, Speckle);
    WriteBmp("image/map/item1.bmp", 640, 256, Sheet);
    WriteBmp("image/player/ri0.bmp", 256, 256, Speckle);
    WriteBmp("image/player/atk2.bmp", 64, 64, Speckle);
    WriteBmp("image/player/atkf.bmp", 128, 80, Speckle);
    WriteBmp("image/enm/e32.bmp", 32, 320, Speckle);
    WriteBmp("image/enm/e48.bmp", 48, 480, Speckle);
    WriteBmp("image/bak/1_256.bmp", 320, 240, Sheet);
    WriteBmp("image/bak/0.bmp", 32, 32, Sheet);
    WriteBmp("image/sys/waku.bmp", 480, 360, Speckle);
    WriteBmp("image/sys/fonts2.bmp", 256, 64, Speckle);
    WriteBmp("image/sys/mini_map.bmp", 80, 64, Speckle);
    WriteBmp("image/color.bmp", 16, 16, Sheet);
    std::vector<int32_t> work(1024, 0);
    work[SD_SET] = 1;
    work[SD_STAGE] = 1;
    WriteWords("save/work.sav", work);
}

bool EnterBusyGame() {
    static bool ready = false;
    if (ready) return true;
    InitHeadless();
    char tmpl[] = "/tmp/actgame-bench-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return false;
    for (const char* d : {"save", "replay/1", "config"}) MakeDirs(d);
    WriteBusyGame();
    ready = true;
    return true;
}

void StartPlay() {
    SetDefaultGameFlag();
    gameflag[CFG_NEW_RUN_MUSIC] = 0;
    g_scene = 2;
    HoldButtons({});
    act_init();
    while (sn == SN_OPENING) act_step_frame();
}

// The rope held for 100 frames, swinging left and right after the first 10, then released
// for 20 frames with nothing held: the player drops a little and hooks again.
std::vector<int> Buttons(int frame) {
    std::vector<int> b;
    int t = frame % 120;
    if (t >= 100) return b;
    b.push_back(gameflag[CFG_KEY_ROPE]);
    if (t >= 10) b.push_back((t / 25) % 2 ? gameflag[CFG_KEY_LEFT] : gameflag[CFG_KEY_RIGHT]);
    return b;
}

void PlayFrames(benchmark::State& state, bool draw) {
    if (!EnterBusyGame()) return state.SkipWithError("no temporary game directory");
    StartPlay();
    g_draw_enabled = draw ? 1 : 0;
    int frame = 0, restarts = 0, hung = 0;
    for (auto _ : state) {
        HoldButtonList(Buttons(frame++));
        bool ended = !act_step_frame() || sn != SN_PLAY;
        hung += player[P_HANGING];
        // The first 480 frames of the room over and over: four hooks, swings and drops
        // before the growing rope carries the player into the ceiling.
        if (ended || frame == 480) {
            state.PauseTiming();
            restarts += ended;
            frame = 0;
            g_draw_enabled = 1;
            StartPlay();
            g_draw_enabled = draw ? 1 : 0;
            state.ResumeTiming();
        }
    }
    g_draw_enabled = 1;
    state.counters["restarts"] = restarts;
    state.counters["hanging"] = benchmark::Counter(hung, benchmark::Counter::kAvgIterations);
    ReleaseAllBitmaps();
}

void BM_ActFrameSimulation(benchmark::State& state) {
    PlayFrames(state, false);
}
void BM_ActFrameWithDrawing(benchmark::State& state) {
    PlayFrames(state, true);
}
BENCHMARK(BM_ActFrameSimulation);
BENCHMARK(BM_ActFrameWithDrawing);

// The control step alone, hanging and swinging.
void BM_ActKeys(benchmark::State& state) {
    if (!EnterBusyGame()) return state.SkipWithError("no temporary game directory");
    StartPlay();
    int frame = 0;
    for (auto _ : state) {
        HoldButtonList(Buttons(frame++));
        KeyInput();
        act_keys();
        if (sn != SN_PLAY || frame == 480) {
            frame = 0;
            state.PauseTiming();
            StartPlay();
            state.ResumeTiming();
        }
    }
    ReleaseAllBitmaps();
}
BENCHMARK(BM_ActKeys);

} // namespace

BENCHMARK_MAIN();
