// Shared set-up of the fuzz targets: headless SDL in a private working directory in memory.
#include "fuzz_common.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "function.h"
#include "init.h"

namespace fs = std::filesystem;

void FuzzInit() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) abort();
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    if (!g_screen) abort();
    FunctionInit();
    g_frame_wait_enabled = 0;
    std::string base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string dir = base + "/actgame-fuzz-" + std::to_string(getpid());
    fs::create_directories(dir);
    if (chdir(dir.c_str()) != 0) abort();
    for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2", "data/0",
                            "data/1", "data/2"})
        fs::create_directories(sub);
    const char* images = getenv("ACTGAME_FUZZ_IMAGES");
    std::error_code ec;
    if (images && *images) fs::create_directory_symlink(fs::absolute(images), "image", ec);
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

void WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path, "wb");
    if (!f) return;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void RemoveFile(const char* path) { remove(path); }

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
