// The present step that turns the 320 x 240 8-bit picture into the window's pixels, at scales
// 1 to 4, in a window of SDL's dummy driver (whose flip does nothing, so only the game's own
// work is timed): a picture that did not change since the last frame (the title once its
// pictures have slid in) and one whose every row changed (as in scrolling play).
// With "--frames N title|rows SCALE" it runs N frames of the bundled title scene (drawing and
// present) without timing, for scripts/callgrind-present.sh.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "function.h"
#include "init.h"
#include "platform/screen.h"
#include "title.h"

namespace fs = std::filesystem;

namespace {

// SDL with the dummy drivers, the screen opened as the program opens it at `scale`, and the
// bundled title scene set up in a temporary copy of the game directory.
bool OpenTitle(int scale) {
    static std::string dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (dir.empty()) {
        char tmpl[] = "/tmp/actgame-bench-present-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        const fs::path game = ACTGAME_GAME_DIR;
        std::error_code ec;
        for (const char* sub : {"image", "sound", "data"})
            fs::create_directory_symlink(game / sub, fs::path(dir) / sub, ec);
        for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2"})
            fs::create_directories(fs::path(dir) / sub, ec);
        if (!fs::exists(game / "image") || chdir(dir.c_str()) != 0) return false;
        atexit([] {
            std::error_code e;
            fs::remove_all(dir, e);
        });
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        title_relese();
        platform::CloseScreen();
        SDL_Quit();
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
    setenv("VOK_SCALE", std::to_string(scale).c_str(), 1);
    if (!platform::OpenScreen(1)) return false;
    ApplyPaletteFile("image/color.bmp");
    FunctionInit();
    g_frame_wait_enabled = 0;
    SetDefaultGameFlag();
    RawInput none = {};
    SetInputSource(&none);
    title_init();
    // Past the slide-in of the title's pictures.
    for (int i = 0; i < 30; i++) {
        title_keys();
        title_drow();
        FlipScreen();
    }
    return true;
}

// Changes one pixel in every row, so that every row of the picture differs from the last.
void TouchEveryRow(int frame) {
    uint8_t* p = (uint8_t*)g_screen->pixels;
    for (int y = 0; y < platform::kPictureH; y++) p[y * g_screen->pitch] = (uint8_t)(frame + y);
}

void BM_Present(benchmark::State& state) {
    const bool rows = state.range(0) != 0;
    if (!OpenTitle((int)state.range(1))) return state.SkipWithError("no game directory");
    int frame = 0;
    for (auto _ : state) {
        if (rows) TouchEveryRow(frame++);
        FlipScreen();
    }
    state.SetLabel(rows ? "every row changed" : "picture unchanged");
}
BENCHMARK(BM_Present)->ArgsProduct({{0, 1}, {1, 2, 3, 4}})->ArgNames({"rows", "scale"});

int RunFrames(int frames, bool rows, int scale) {
    if (!OpenTitle(scale)) {
        fprintf(stderr, "no game directory\n");
        return 1;
    }
    for (int i = 0; i < frames; i++) {
        title_keys();
        title_drow();
        if (rows) TouchEveryRow(i);
        FlipScreen();
    }
    title_relese();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "--frames") == 0)
        return RunFrames(atoi(argv[2]), strcmp(argv[3], "rows") == 0, atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
