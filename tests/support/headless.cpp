// Test fixtures: headless SDL, a temporary working directory with the game's folders, input.
#include "headless.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "act/act.h"
#include "init.h"
#include "notice.h"
#include "util_snd.h"

namespace fs = std::filesystem;

// Lets tests drive the game without a real display, with simulated input and throwaway files.
// HeadlessTest::SetUp starts SDL through InitHeadless, then moves the process into a new temporary
// directory, so relative paths given to the file helpers land there until TearDown. The screen and
// the bitmaps from WriteBmp take their palettes from the same colour function, so an index means
// the same colour in both. HoldButtonList fills one shared input sample that stays the input
// source until ReleaseInput or another source replaces it.
static SDL_Color TestColor(int i) {
    SDL_Color c;
    c.r = (Uint8)i;
    c.g = (Uint8)(255 - i);
    c.b = (Uint8)((i * 7) & 255);
    c.unused = 0;
    if (i == 0) c.g = c.b = 0;
    return c;
}

// The sound device and SDL closed before the process ends, as ExitProgram closes them. Left
// open, sdl12-compat's audio thread can still be mixing while the compat unloads SDL 2 at exit,
// and the test process then dies of a segmentation fault after its tests have passed.
static void CloseHeadless() {
    soundRelease();
    SDL_Quit();
}

// The static flag makes every call after the first return at once, so each fixture can call this
// freely.
void InitHeadless() {
    static bool done = false;
    if (done) return;
    done = true;
    atexit(CloseHeadless);
    // The drivers are set before SDL_Init, which reads them. The last argument 0 keeps a value
    // already in the environment, so a run can choose another driver from outside.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        abort();
    }
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    if (!g_screen) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        abort();
    }
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) colors[i] = TestColor(i);
    SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    FunctionInit();
    g_frame_wait_enabled = 0;
}

// Missing parents are created too, and a directory that already exists is no error.
void MakeDirs(const std::string& path) {
    fs::create_directories(path);
}

void HeadlessTest::SetUp() {
    InitHeadless();
    char buf[4096];
    old_cwd_ = getcwd(buf, sizeof buf) ? buf : ".";
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/actgame-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    dir_ = d;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // These paths are relative, so the chdir above has to come first.
    for (const char* sub : {"save", "replay/0", "replay/1", "replay/2", "config", "data/0",
                            "data/1", "data/2", "image", "sound"})
        MakeDirs(sub);
    ReleaseInput();
    // Installs an empty sample as the input source, so a test starts with nothing held and does
    // not read the real devices.
    HoldButtons({});
    // No save failure of the test before: its report, its notice and its work-save copy.
    ForgetSaveFailures();
    notice_clear();
    work_save_forget();
}

void HeadlessTest::TearDown() {
    ReleaseAllBitmaps();
    HoldButtons({});
    // The process leaves the temporary directory before it is deleted. The error_code overload
    // below keeps a failed removal from throwing.
    if (chdir(old_cwd_.c_str()) != 0) perror("chdir");
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void HoldButtonList(const std::vector<int>& buttons) {
    // Static because SetInputSource is given a pointer to the sample, which must outlive this
    // call. Each call clears both objects, so a new list replaces the old one instead of adding to
    // it.
    static uint8_t keys[SDLK_LAST];
    static RawInput in;
    memset(keys, 0, sizeof keys);
    memset(&in, 0, sizeof in);
    in.keys = keys;
    in.joystick = 1;
    for (int b : buttons) {
        // On the handheld the index is itself the joystick button number; indices outside 0 to 18
        // are ignored.
        if (platform::kHandheld) {
            if (b >= 0 && b <= 18) in.buttons[b] = 1;
            continue;
        }
        // On the desktop each index is turned back into a device input that produces it. {BTN_Y,
        // BTN_B}, for example, sets the X key and pad button 3, since BTN_B has no key in the
        // fixed table.
        switch (b) {
        case BTN_UP:
            keys[SDLK_UP] = 1;
            break;
        case BTN_DOWN:
            keys[SDLK_DOWN] = 1;
            break;
        case BTN_LEFT:
            keys[SDLK_LEFT] = 1;
            break;
        case BTN_RIGHT:
            keys[SDLK_RIGHT] = 1;
            break;
        case BTN_A:
            keys[SDLK_z] = 1;
            break;
        case BTN_Y:
            keys[SDLK_x] = 1;
            break;
        case BTN_X:
            keys[SDLK_c] = 1;
            break;
        case BTN_B:
            in.buttons[3] = 1;
            break;
        case BTN_R:
            in.buttons[4] = 1;
            break;
        case BTN_L:
            in.buttons[5] = 1;
            break;
        case BTN_VOLDOWN:
            keys[SDLK_F1] = 1;
            break;
        case BTN_VOLUP:
            keys[SDLK_F2] = 1;
            break;
        case BTN_SELECT:
            in.buttons[8] = 1;
            break;
        case BTN_START:
            in.buttons[9] = 1;
            break;
        case BTN_ESCAPE:
            keys[SDLK_ESCAPE] = 1;
            break;
        default:
            break; // no desktop device sets the other entries
        }
    }
    SetInputSource(&in);
}

void HoldButtons(std::initializer_list<int> buttons) {
    HoldButtonList(std::vector<int>(buttons));
}

void ReleaseInput() {
    SetInputSource(nullptr);
}

// An existing file is replaced, and an empty vector leaves an empty file. A failed open ends only
// this function; the caller carries on with the test marked as failed.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Words are stored lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01, and -2 becomes FE FF FF FF.
void WriteWords(const std::string& path, const std::vector<int32_t>& words) {
    std::vector<uint8_t> b(words.size() * 4);
    for (size_t i = 0; i < words.size(); i++) {
        uint32_t w = (uint32_t)words[i];
        for (int k = 0; k < 4; k++) b[i * 4 + k] = (uint8_t)(w >> (8 * k));
    }
    WriteBytes(path, b);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}

std::vector<int32_t> ReadWords(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    // The division drops an incomplete word at the end: 10 bytes give 2 words. A missing file
    // gives none.
    std::vector<int32_t> w(b.size() / 4);
    // The top byte is widened to unsigned before its shift, so a value of 128 or more does not
    // overflow a signed int.
    for (size_t i = 0; i < w.size(); i++)
        w[i] = (int32_t)(b[i * 4] | (b[i * 4 + 1] << 8) | (b[i * 4 + 2] << 16) |
                         ((uint32_t)b[i * 4 + 3] << 24));
    return w;
}

// True for a directory as well as for a file.
bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void WriteBmp(const std::string& path, int w, int h, int (*pixel)(int x, int y)) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) colors[i] = TestColor(i);
    SDL_SetColors(s, colors, 0, 256);
    // Rows are stepped by pitch, not width, because SDL may pad them. Only the low 8 bits of the
    // callback's result are kept, so 256 becomes 0.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) ((Uint8*)s->pixels)[y * s->pitch + x] = (Uint8)pixel(x, y);
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << path;
    SDL_FreeSurface(s);
}

// WriteBmp takes a plain function pointer, which a capturing lambda cannot become, so the index
// reaches the lambda through this variable.
static uint8_t fill_index;
void WriteBmpFilled(const std::string& path, int w, int h, uint8_t index) {
    fill_index = index;
    WriteBmp(path, w, h, [](int, int) { return (int)fill_index; });
}

void WriteWav(const std::string& path, int samples) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back((uint8_t)v);
        b.push_back((uint8_t)(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 100 samples it is 236, in a file of 244 bytes.
    u32(36 + samples * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(44100); // samples per second
    u32(88200); // bytes per second
    u16(2);     // bytes per sample
    u16(16);    // bits per sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    // The level flips every 50 samples, starting at -1000, so a period is 100 samples, or 441 Hz
    // at this rate.
    for (int i = 0; i < samples; i++) u16((i / 50) % 2 ? 1000 : (uint16_t)-1000);
    WriteBytes(path, b);
}

// Outside the screen the result is -1, which no palette index can equal.
int ScreenPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= g_screen->w || y >= g_screen->h) return -1;
    FlushScreenClear();
    if (SDL_MUSTLOCK(g_screen)) SDL_LockSurface(g_screen);
    int v = ((Uint8*)g_screen->pixels)[y * g_screen->pitch + x];
    if (SDL_MUSTLOCK(g_screen)) SDL_UnlockSurface(g_screen);
    return v;
}
