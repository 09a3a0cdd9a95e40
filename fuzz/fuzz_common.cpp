// Shared set-up of the fuzz targets: headless SDL in a private working directory, input chunks,
// and the check that an input wrote nothing but the game's records.
#include "fuzz_common.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "act/act.h"
#include "function.h"
#include "init.h"

namespace fs = std::filesystem;

#ifndef ACTGAME_FUZZ_GAME_DIR
#define ACTGAME_FUZZ_GAME_DIR ""
#endif

namespace {

struct Stamp {
    uintmax_t size;
    fs::file_time_type time;
};

std::string g_game_dir;
std::string g_work_dir;
std::map<std::string, Stamp> g_bundled;    // data files copied in at start
std::set<std::string> g_dirs;              // every directory at start
std::map<std::string, uintmax_t> g_inputs; // files the current input wrote, with their sizes

[[noreturn]] void Fail(const std::string& what) {
    fprintf(stderr, "fuzz: %s\n", what.c_str());
    abort();
}

std::string Rel(const fs::path& p) {
    return p.lexically_relative(g_work_dir).generic_string();
}

// The record files the game writes, with their exact sizes; 0 when the path names none.
uintmax_t RecordSize(const std::string& rel) {
    if (rel == "save/config" || rel == "save/work.sav" || rel == "save/item_wk.sav" ||
        rel == "config/config.fig")
        return 4096;
    static const std::regex kReplay("replay/[012]/replay_data_(j|w_)?-?[0-9]+\\.dat");
    if (std::regex_match(rel, kReplay)) return 144000;
    return 0;
}

} // namespace

const std::string& FuzzGameDir() {
    return g_game_dir;
}

bool FuzzDrawFrame(bool drawing, int frame) {
    return drawing && (frame < 20 || frame % 8 == 0);
}

void FuzzInit(bool with_data) {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* env = getenv("ACTGAME_FUZZ_GAME_DIR");
    g_game_dir = env && *env ? env : ACTGAME_FUZZ_GAME_DIR;
    std::error_code ec;
    if (!g_game_dir.empty() && !fs::is_directory(g_game_dir, ec)) g_game_dir.clear();
    if (!g_game_dir.empty()) g_game_dir = fs::absolute(g_game_dir).string();

    if (SDL_Init(SDL_INIT_VIDEO) < 0) Fail("SDL_Init failed");
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    if (!g_screen) Fail("no video mode");
    FunctionInit();
    g_frame_wait_enabled = 0;

    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    g_work_dir = base + "/actgame-fuzz-" + std::to_string(getpid());
    fs::remove_all(g_work_dir, ec);
    fs::create_directories(g_work_dir);
    if (chdir(g_work_dir.c_str()) != 0) Fail("cannot enter " + g_work_dir);
    for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2", "data/0",
                            "data/1", "data/2", "sound"})
        fs::create_directories(sub);
    if (!g_game_dir.empty()) {
        fs::create_directory_symlink(fs::path(g_game_dir) / "image", "image", ec);
        if (with_data && fs::is_directory(fs::path(g_game_dir) / "data"))
            fs::copy(fs::path(g_game_dir) / "data", "data",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    if (!fs::exists("image")) fs::create_directory("image");
    ApplyPaletteFile("image/color.bmp");
    // What exists now is the fixed part of the tree.
    for (auto it = fs::recursive_directory_iterator(g_work_dir);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_symlink()) continue;
        if (it->is_directory())
            g_dirs.insert(Rel(it->path()));
        else if (it->is_regular_file())
            g_bundled[Rel(it->path())] = {it->file_size(), it->last_write_time()};
    }
    // The working directory goes when the fuzzer ends.
    atexit([] {
        std::error_code e;
        if (!g_work_dir.empty()) fs::remove_all(g_work_dir, e);
    });
}

void FuzzBeginInput() {
    std::error_code ec;
    for (const auto& [rel, size] : g_inputs) {
        (void)size;
        if (g_bundled.count(rel) == 0) fs::remove(rel, ec);
    }
    g_inputs.clear();
    for (const char* dir : {"save", "config", "replay/0", "replay/1", "replay/2"})
        for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    ReleaseAllBitmaps();
    SetDefaultGameFlag();
    ResetGameFlag2();
    memset(key_eventPress, 0, sizeof key_eventPress);
    memset(key_eventPress_old, 0, sizeof key_eventPress_old);
    memset(key_eventPush, 0, sizeof key_eventPush);
    HoldFromByte(0);
    g_draw_enabled = 1;
    g_scene = 2;
    srand(1);
}

void FuzzEndInput() {
    std::error_code ec;
    static const bool verbose = getenv("ACTGAME_FUZZ_VERBOSE") != nullptr;
    std::string written;
    for (auto it = fs::recursive_directory_iterator(g_work_dir);
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = Rel(it->path());
        if (it->is_symlink()) {
            if (rel != "image") Fail("a link appeared: " + rel);
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            if (g_dirs.count(rel) == 0) Fail("a directory appeared: " + rel);
            continue;
        }
        const uintmax_t size = it->file_size(ec);
        auto input = g_inputs.find(rel);
        if (input != g_inputs.end() && input->second == size) continue; // as the input left it
        auto bundled = g_bundled.find(rel);
        if (bundled != g_bundled.end() && input == g_inputs.end()) {
            if (bundled->second.size != size || bundled->second.time != it->last_write_time())
                Fail("a bundled file changed: " + rel);
            continue;
        }
        const uintmax_t want = RecordSize(rel);
        if (want == 0) Fail("a file outside the records was written: " + rel);
        if (size != want)
            Fail("record " + rel + " has " + std::to_string(size) + " bytes, not " +
                 std::to_string(want));
        written += " " + rel;
    }
    // ACTGAME_FUZZ_VERBOSE: what an input led to (to check that seeds reach deep play).
    if (verbose)
        fprintf(stderr, "fuzz: scene %d, stage set %d, stage %d, state %d, records:%s\n",
                (int)g_scene, (int)save_data[SD_SET], (int)save_data[SD_STAGE], (int)sn,
                written.c_str());
}

std::vector<uint8_t> FuzzReader::Take(size_t max) {
    uint32_t n = 0;
    for (int i = 0; i < 4 && size > 0; i++, data++, size--) n |= (uint32_t)*data << (8 * i);
    size_t len = n % (max + 1);
    if (len > size) len = size;
    std::vector<uint8_t> out(data, data + len);
    data += len;
    size -= len;
    return out;
}

uint8_t FuzzReader::Byte() {
    if (size == 0) return 0;
    size--;
    return *data++;
}

int32_t FuzzReader::Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; i++) w |= (uint32_t)Byte() << (8 * i);
    return (int32_t)w;
}

void FuzzWriteInput(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write the input file " + path);
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        Fail("short write of " + path);
    fclose(f);
    g_inputs[path] = bytes.size();
}

void HoldFromByte(uint8_t bits) {
    static uint8_t keys[SDLK_LAST];
    static RawInput in;
    memset(keys, 0, sizeof keys);
    memset(&in, 0, sizeof in);
    in.keys = keys;
    keys[SDLK_UP] = bits & 1;
    keys[SDLK_DOWN] = (bits >> 1) & 1;
    keys[SDLK_LEFT] = (bits >> 2) & 1;
    keys[SDLK_RIGHT] = (bits >> 3) & 1;
    keys[SDLK_z] = (bits >> 4) & 1;
    keys[SDLK_x] = (bits >> 5) & 1;
    keys[SDLK_c] = (bits >> 6) & 1;
    keys[SDLK_F1] = (bits >> 7) & 1;
    SetInputSource(&in);
}
