// Platform helpers: bitmap slots and drawing, input and frame pacing, records and whole files.
#include "function.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/screen.h"
#include "util_snd.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "records are stored as the memory image of little-endian words");

// ---- Bitmap slots and drawing ------------------------------------------------------------

static SDL_Surface* bitmap[BITMAP_SLOTS];
int g_draw_enabled = 1;

static bool SlotInRange(int slot) {
    return slot >= 0 && slot < BITMAP_SLOTS;
}

SDL_Surface* BitmapSurface(int slot) {
    return SlotInRange(slot) ? bitmap[slot] : nullptr;
}

void ReleaseBitmap(int slot) {
    if (!SlotInRange(slot) || !bitmap[slot]) return;
    SDL_FreeSurface(bitmap[slot]);
    bitmap[slot] = nullptr;
}

void ReleaseAllBitmaps() {
    for (int i = 0; i < BITMAP_SLOTS; i++) ReleaseBitmap(i);
}

// The picture cache: off in the game. Programs that start scenes many thousands of times over
// pictures that never change (the fuzz targets) turn it on; then each file is read and converted
// once, and every later load of the same path and key flag hands the slot that same surface with
// one more SDL reference (ReleaseBitmap's SDL_FreeSurface drops only the slot's reference). A
// missing file is remembered as missing too (file names built from file data can be any of
// millions: at most kMissingKept are kept).
enum { kMissingKept = 4096 };
static bool bitmap_cache_on;
struct CachedPicture {
    std::string path;
    int colorkey;
    SDL_Surface* surface; // null: the file could not be loaded
};
static std::unordered_multimap<uint64_t, CachedPicture> bitmap_cache;
static int bitmap_cache_missing;

// FNV-1a of the path and the key flag: the look-up allocates nothing.
static uint64_t CacheKey(const char* path, int colorkey) {
    uint64_t h = 1469598103934665603ull ^ (uint64_t)(colorkey != 0);
    for (const char* p = path; *p; p++) h = (h ^ (uint8_t)*p) * 1099511628211ull;
    return h;
}

void SetBitmapCache(int on) {
    bitmap_cache_on = on != 0;
    if (bitmap_cache_on) return;
    for (auto& entry : bitmap_cache)
        if (entry.second.surface) SDL_FreeSurface(entry.second.surface);
    bitmap_cache.clear();
    bitmap_cache_missing = 0;
}

// True when the cache knows the file; *out is then its surface with the slot's reference, or
// null for a missing file.
static bool CachedBitmap(const char* path, int colorkey, SDL_Surface** out) {
    auto range = bitmap_cache.equal_range(CacheKey(path, colorkey));
    for (auto it = range.first; it != range.second; ++it) {
        CachedPicture& c = it->second;
        if (c.colorkey != (colorkey != 0) || strcmp(c.path.c_str(), path) != 0) continue;
        if (c.surface) c.surface->refcount++;
        *out = c.surface;
        return true;
    }
    return false;
}

static void KeepBitmap(const char* path, int colorkey, SDL_Surface* s) {
    if (s) {
        s->refcount++;
    } else if (++bitmap_cache_missing > kMissingKept) {
        for (auto it = bitmap_cache.begin(); it != bitmap_cache.end();)
            it = it->second.surface ? std::next(it) : bitmap_cache.erase(it);
        bitmap_cache_missing = 1;
    }
    bitmap_cache.emplace(CacheKey(path, colorkey), CachedPicture{path, colorkey != 0, s});
}

int LoadBitmap(const char* path, int slot, int colorkey) {
    if (!SlotInRange(slot)) return -1;
    ReleaseBitmap(slot);
    if (bitmap_cache_on && CachedBitmap(path, colorkey, &bitmap[slot]))
        return bitmap[slot] ? 0 : -1;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (loaded) {
        if (colorkey && g_screen)
            SDL_SetColorKey(loaded, SDL_SRCCOLORKEY, SDL_MapRGBA(g_screen->format, 0, 0, 0, 0));
        bitmap[slot] = platform::ConvertToScreen(loaded);
        SDL_FreeSurface(loaded);
    }
    SDL_Surface* s = bitmap[slot];
    if (s && colorkey && s->format->BytesPerPixel == 1 && s->format->palette) {
        const SDL_Color& c = s->format->palette->colors[0];
        SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGBA(g_screen->format, c.r, c.g, c.b, 0));
    }
    if (bitmap_cache_on) KeepBitmap(path, colorkey, s);
    return s ? 0 : -1;
}

// ---- The colour-keyed copy ----------------------------------------------------------------
// Nearly every pixel of a frame is a colour-keyed copy from an 8-bit sheet onto the 8-bit screen
// (tiles, sprites, the frame overlay), and SDL does those one pixel at a time. KeyedBlit does
// the same copy 16 pixels at a step. It takes over only where SDL's own result is a plain copy
// of the non-key pixels: both surfaces 8 bits per pixel, a colour key and no alpha or RLE on the
// source, the source palette equal to the start of the destination's (SDL's test for copying
// the indices unmapped), neither surface locked or needing a lock. It clips exactly as
// SDL_UpperBlit does, field for field on the same 16-bit rectangle fields, so every pixel it
// writes is the one SDL would write. Everything else goes to SDL_BlitSurface.

static bool KeyedBlitApplies(SDL_Surface* src, SDL_Surface* dst) {
    if (!src || !dst || src == dst) return false;
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    if (sf->BitsPerPixel != 8 || df->BitsPerPixel != 8) return false;
    if ((src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL | SDL_RLEACCELOK)) !=
        SDL_SRCCOLORKEY)
        return false;
    if (sf->colorkey > 255) return false;
    if (src->locked || dst->locked || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return false;
    if (!sf->palette || !df->palette || sf->palette->ncolors > df->palette->ncolors) return false;
    return memcmp(sf->palette->colors, df->palette->colors,
                  (size_t)sf->palette->ncolors * sizeof(SDL_Color)) == 0;
}

// SDL_UpperBlit's clipping of the source rectangle to the source and of the destination to its
// clip rectangle, in SDL's order and on SDL's field types (the 16-bit fields wrap as in SDL);
// the destination rectangle is left as SDL leaves it. False when nothing is left to copy.
static bool ClipLikeSdl(const SDL_Surface* src, const SDL_Rect* srcrect, const SDL_Surface* dst,
                        SDL_Rect* dstrect, SDL_Rect* out) {
    int srcx, srcy, w, h;
    if (srcrect) {
        srcx = srcrect->x;
        w = srcrect->w;
        if (srcx < 0) {
            w += srcx;
            dstrect->x -= srcx;
            srcx = 0;
        }
        int maxw = src->w - srcx;
        if (maxw < w) w = maxw;
        srcy = srcrect->y;
        h = srcrect->h;
        if (srcy < 0) {
            h += srcy;
            dstrect->y -= srcy;
            srcy = 0;
        }
        int maxh = src->h - srcy;
        if (maxh < h) h = maxh;
    } else {
        srcx = srcy = 0;
        w = src->w;
        h = src->h;
    }
    const SDL_Rect* clip = &dst->clip_rect;
    int dx = clip->x - dstrect->x;
    if (dx > 0) {
        w -= dx;
        dstrect->x += dx;
        srcx += dx;
    }
    dx = dstrect->x + w - clip->x - clip->w;
    if (dx > 0) w -= dx;
    int dy = clip->y - dstrect->y;
    if (dy > 0) {
        h -= dy;
        dstrect->y += dy;
        srcy += dy;
    }
    dy = dstrect->y + h - clip->y - clip->h;
    if (dy > 0) h -= dy;
    if (w <= 0 || h <= 0) {
        dstrect->w = dstrect->h = 0;
        return false;
    }
    out->x = (Sint16)srcx;
    out->y = (Sint16)srcy;
    out->w = dstrect->w = (Uint16)w;
    out->h = dstrect->h = (Uint16)h;
    return true;
}

// One row: every source pixel that is not the key replaces the destination pixel.
static void KeyedRow(uint8_t* d, const uint8_t* s, int w, uint8_t key) {
    int i = 0;
#if defined(__GNUC__)
    typedef uint8_t V16 __attribute__((vector_size(16)));
    V16 k;
    memset(&k, key, sizeof k);
    for (; i + 16 <= w; i += 16) {
        V16 sv, dv;
        memcpy(&sv, s + i, 16);
        memcpy(&dv, d + i, 16);
        V16 is_key = (V16)(sv == k);
        dv = (dv & is_key) | (sv & ~is_key);
        memcpy(d + i, &dv, 16);
    }
#endif
    for (; i < w; i++)
        if (s[i] != key) d[i] = s[i];
}

static void KeyedBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                      SDL_Rect* dstrect) {
    SDL_Rect sr;
    if (!ClipLikeSdl(src, srcrect, dst, dstrect, &sr)) return;
    const uint8_t key = (uint8_t)src->format->colorkey;
    const uint8_t* s = (const uint8_t*)src->pixels + (Uint16)sr.y * src->pitch + (Uint16)sr.x;
    uint8_t* d = (uint8_t*)dst->pixels + (Uint16)dstrect->y * dst->pitch + (Uint16)dstrect->x;
    for (int row = 0; row < sr.h; row++, s += src->pitch, d += dst->pitch)
        KeyedRow(d, s, sr.w, key);
}

static void BlitToScreen(SDL_Surface* src, SDL_Rect* srcrect, SDL_Rect* dstrect) {
    if (KeyedBlitApplies(src, g_screen))
        KeyedBlit(src, srcrect, g_screen, dstrect);
    else
        SDL_BlitSurface(src, srcrect, g_screen, dstrect);
}

void Blt(int slot, int x, int y) {
    if (!g_draw_enabled || !SlotInRange(slot) || !bitmap[slot]) return;
    SDL_Rect dst = {(Sint16)x, (Sint16)y, 0, 0};
    BlitToScreen(bitmap[slot], nullptr, &dst);
}

void BltRect(int slot, int x, int y, int srcX, int srcY, int w, int h) {
    if (!g_draw_enabled || !SlotInRange(slot) || !bitmap[slot]) return;
    SDL_Rect src = {(Sint16)srcX, (Sint16)srcY, (Uint16)w, (Uint16)h};
    SDL_Rect dst = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    BlitToScreen(bitmap[slot], &src, &dst);
}

int BlitKeyedForTest(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!KeyedBlitApplies(src, dst)) return 0;
    KeyedBlit(src, srcrect, dst, dstrect);
    return 1;
}

void BltNumericImage(int value, int digits, int x, int y, int slot, int srcX, int srcY, int w,
                     int h) {
    if (digits < 1) return;
    // |INT_MIN| does not fit an int; the magnitude is taken in 64 bits.
    int64_t v = value < 0 ? -(int64_t)value : value;
    int64_t divisor = 1;
    for (int i = 1; i < digits && divisor <= INT64_MAX / 10; i++) divisor *= 10;
    for (int i = 0; i < digits; i++) {
        int64_t d = divisor ? v / divisor : 0;
        v -= d * divisor;
        if (d > 9) d %= 10;
        BltRect(slot, x, y, srcX + (int)d * w, srcY, w, h);
        divisor /= 10;
        x += w;
    }
}

void BltNumericImage2(int value, int digits, int x, int y, int slot, int srcX, int srcY, int w,
                      int h) {
    BltNumericImage(value, digits, x + (digits - 2) * w, y, slot, srcX, srcY, w, h);
}

int get2keta(int value, int divisor) {
    if (divisor == 0) return 0;
    return (int)(((int64_t)value / divisor) % 100);
}

void ClearSecondary() {
    if (!g_screen || !g_draw_enabled) return;
    SDL_Rect r = {0, 0, 320, 240};
    SDL_FillRect(g_screen, &r, SDL_MapRGBA(g_screen->format, 0, 0, 0, 255));
}

void SetGscreenPalette(SDL_Surface* surface) {
    if (!surface || !g_screen) return;
    if (surface->format->BytesPerPixel != 1 || !surface->format->palette) return;
    // All 256 entries are set: those past a short palette's own colours become black.
    SDL_Color colors[256];
    memset(colors, 0, sizeof colors);
    SDL_Palette* p = surface->format->palette;
    int n = p->ncolors < 256 ? p->ncolors : 256;
    if (n > 0) memcpy(colors, p->colors, (size_t)n * sizeof(SDL_Color));
    SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    platform::ScreenPaletteChanged();
}

void ApplyPaletteFile(const char* path) {
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    SDL_Surface* pal = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    SetGscreenPalette(pal);
    if (pal) SDL_FreeSurface(pal);
}

void FlipScreen() {
    if (g_screen && g_draw_enabled) platform::PresentScreen();
}

// ---- Input -------------------------------------------------------------------------------

static SDL_Joystick* joys;
static Uint8* keys;
static SDL_Event event;
static bool input_override;
static RawInput override_sample;
static uint8_t override_keys[SDLK_LAST];
static bool injected_quit;

static bool Held(const uint8_t* k, int sym) {
    return k && k[sym] == 1;
}

void MapInput(const RawInput& in, Target target, int32_t press[BTN_COUNT]) {
    for (int i = 0; i < BTN_COUNT; i++) press[i] = 0;
    const uint8_t* b = in.buttons;
    bool js = in.joystick != 0;
    if (target == Target::Handheld) {
        if (!js) return;
        // Buttons 1, 3, 5 and 7 are the stick's diagonals: they set the two neighbouring
        // directions and never their own entry.
        static const int kDiagonal[4][3] = {{1, BTN_UP, BTN_LEFT},
                                            {3, BTN_DOWN, BTN_LEFT},
                                            {5, BTN_DOWN, BTN_RIGHT},
                                            {7, BTN_UP, BTN_RIGHT}};
        for (int i = 0; i <= 18; i++) {
            if (!b[i] || i == 1 || i == 3 || i == 5 || i == 7) continue;
            press[i] = 1;
        }
        for (const auto& d : kDiagonal) {
            if (b[d[0]]) press[d[1]] = press[d[2]] = 1;
        }
        return;
    }
    const uint8_t* k = in.keys;
    int ax = js ? in.axis[0] : 0;
    int ay = js ? in.axis[1] : 0;
    // The hat moves like the stick: pads whose cross reports as a hat, not as axes 0 and 1.
    int hat = js ? in.hat : 0;
    auto jb = [&](int i) { return js && b[i] != 0; };
    if (Held(k, SDLK_RIGHT) || Held(k, SDLK_KP6) || ax > 16384 || (hat & SDL_HAT_RIGHT))
        press[BTN_RIGHT] = 1;
    if (Held(k, SDLK_LEFT) || Held(k, SDLK_KP4) || ax < -16384 || (hat & SDL_HAT_LEFT))
        press[BTN_LEFT] = 1;
    if (Held(k, SDLK_DOWN) || Held(k, SDLK_KP2) || ay > 16384 || (hat & SDL_HAT_DOWN))
        press[BTN_DOWN] = 1;
    if (Held(k, SDLK_UP) || Held(k, SDLK_KP8) || ay < -16384 || (hat & SDL_HAT_UP))
        press[BTN_UP] = 1;
    // Joystick buttons 0 to 9 and the keyboard keys that share a button index.
    static const struct {
        int index, key, button;
    } kButtons[] = {
        {BTN_A, SDLK_z, 0},  {BTN_Y, SDLK_x, 1}, {BTN_X, SDLK_c, 2},        {BTN_B, -1, 3},
        {BTN_R, -1, 4},      {BTN_L, -1, 5},     {BTN_VOLDOWN, SDLK_F1, 6}, {BTN_VOLUP, SDLK_F2, 7},
        {BTN_SELECT, -1, 8}, {BTN_START, -1, 9},
    };
    for (const auto& m : kButtons) {
        if ((m.key >= 0 && Held(k, m.key)) || jb(m.button)) press[m.index] = 1;
    }
    if (k && k[SDLK_ESCAPE]) press[BTN_ESCAPE] = 1;
}

void SetInputSource(const RawInput* sample) {
    input_override = sample != nullptr;
    if (!sample) return;
    override_sample = *sample;
    if (sample->keys) {
        memcpy(override_keys, sample->keys, sizeof override_keys);
        override_sample.keys = override_keys;
    }
}

void KeyInit() {
    memset(key_eventPress, 0, sizeof key_eventPress);
    memset(key_eventPress_old, 0, sizeof key_eventPress_old);
    memset(key_eventPush, 0, sizeof key_eventPush);
    initPAD();
}

int initPAD() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return 0;
    if (SDL_NumJoysticks() > 0) {
        joys = SDL_JoystickOpen(0);
        SDL_JoystickEventState(SDL_ENABLE);
    } else {
        joys = nullptr;
    }
    return 1;
}

void closePAD() {
    if (joys && SDL_JoystickOpened(0)) SDL_JoystickClose(joys);
    joys = nullptr;
}

static void ReadDevices(RawInput* in) {
    memset(in, 0, sizeof *in);
    if (!platform::kHandheld) {
        keys = SDL_GetKeyState(nullptr);
        in->keys = keys;
    }
    if (!joys) return;
    in->joystick = 1;
    in->axis[0] = SDL_JoystickGetAxis(joys, 0);
    in->axis[1] = SDL_JoystickGetAxis(joys, 1);
    if (!platform::kHandheld && SDL_JoystickNumHats(joys) > 0)
        in->hat = SDL_JoystickGetHat(joys, 0);
    int n = platform::kHandheld ? 19 : 10;
    for (int i = 0; i < n; i++) in->buttons[i] = SDL_JoystickGetButton(joys, i) ? 1 : 0;
}

void KeyInput() {
    RawInput in;
    if (input_override) {
        in = override_sample;
    } else {
        ReadDevices(&in);
    }
    MapInput(in, platform::kTarget, key_eventPress);
    for (int i = 0; i < BTN_COUNT; i++) {
        key_eventPush[i] = (key_eventPress_old[i] == 0 && key_eventPress[i] == 1) ? 1 : 0;
        key_eventPress_old[i] = key_eventPress[i];
    }
}

// A button index comes from the key map on disk and can be anything: outside 0 to 19 it is
// never held or pushed.
int IsPressKey(int index) {
    if (index < 0 || index >= BTN_COUNT) return 0;
    return key_eventPress[index] == 1 ? 1 : 0;
}

int IsPushKey(int index) {
    if (index < 0 || index >= BTN_COUNT) return 0;
    return key_eventPush[index] == 1 ? 1 : 0;
}

int IsPushOKKey() {
    return IsPushKey(platform::kOkButton);
}
int IsPushCancelKey() {
    return IsPushKey(platform::kCancelButton);
}

int LastEventWasQuit() {
    return event.type == SDL_QUIT ? 1 : 0;
}
void InjectQuitEvent() {
    injected_quit = true;
}

int system_keys() {
    bool quit;
    if (platform::kHandheld) {
        quit = IsPressKey(BTN_START) && IsPressKey(BTN_L) && IsPressKey(BTN_R);
    } else {
        quit = LastEventWasQuit() || IsPressKey(BTN_ESCAPE);
    }
    if (quit) g_scene = 0;
    // The stored volume can be any int: the steps are taken in 64 bits so that they cannot
    // overflow at the ends of the range (found by fuzzing "save/config").
    if (IsPushKey(BTN_VOLUP)) {
        int64_t v = (int64_t)gameflag[CFG_VOLUME] + 10;
        gameflag[CFG_VOLUME] = (int32_t)(v > 128 ? 128 : v);
        Set_Volume(gameflag[CFG_VOLUME]);
    }
    if (IsPushKey(BTN_VOLDOWN)) {
        int64_t v = (int64_t)gameflag[CFG_VOLUME] - 10;
        gameflag[CFG_VOLUME] = (int32_t)(v < 0 ? 0 : v);
        Set_Volume(gameflag[CFG_VOLUME]);
    }
    return quit ? 0 : 1;
}

int Set_Volume(int volume) {
    soundSetVolumeBgm(volume);
    soundSetVolumeAll(volume);
    return 0;
}

// ---- Frame pacing ------------------------------------------------------------------------

uint32_t prvTickCount;
uint32_t nowTick;
int g_frame_wait_enabled = 1;

// Waits until 16 ms have passed since prv; a clock that reads more than 9983 ms behind prv
// (wrapped or reset) ends the wait at once.
bool FrameWaitContinues(uint32_t prv, uint32_t now) {
    return (uint32_t)(prv + 15u - now) <= 9998u;
}

// The slots come from "save/config" and can hold any int: each is compared with its limit
// before it is stepped, so the largest int wraps like any value past the limit instead of
// overflowing.
void AdvancePlayClock() {
    int32_t* c = &gameflag[CFG_CLOCK_FRAMES];
    for (int i = 0; i < 3; i++) {
        if (c[i] < 59) {
            c[i]++;
            return;
        }
        c[i] = 0;
    }
    c[3] = c[3] < 999 ? c[3] + 1 : 999;
}

void FPSWait() {
    if (platform::kReleaseFinishedChannels) soundPlayCtrl();
    if (!SDL_PollEvent(&event)) event.type = SDL_NOEVENT;
    platform::HandleScreenEvent(event); // F11 and Alt+Enter: window or full screen
    if (injected_quit) {
        event.type = SDL_QUIT;
        injected_quit = false;
    }
    if (prvTickCount == 0) prvTickCount = SDL_GetTicks();
    uint32_t now;
    for (;;) {
        now = SDL_GetTicks();
        nowTick = now;
        if (!g_frame_wait_enabled || !FrameWaitContinues(prvTickCount, now)) break;
        if (platform::kFrameWaitSleeps) SDL_Delay(1);
    }
    prvTickCount = now;
    AdvancePlayClock();
}

// ---- Records and whole files -------------------------------------------------------------

void ResetGameFlag() {
    memset(gameflag, 0, sizeof gameflag);
}
void ResetGameFlag2() {
    memset(gameflag2, 0, sizeof gameflag2);
}

// Whole files in memory in place of the disk: off in the game; the fast fuzz targets set one so
// that an input costs no system call (see function.h).
static const FileStore* file_store;

void SetFileStore(const FileStore* store) {
    file_store = store;
}

int LoadFile(const char* path, void* buffer, int length) {
    if (file_store) return file_store->load(path, buffer, length);
    FILE* f = fopen(path, "rb");
    if (!f) return -1;
    if (length > 0) {
        size_t got = fread(buffer, 1, (size_t)length, f);
        (void)got; // a short file fills only the leading bytes
    }
    fclose(f);
    return 0;
}

// ---- Saving ------------------------------------------------------------------------------

int g_save_flush = 1;

// A save that fails is said once on standard error, naming the file, for each folder that
// starts failing (read-only, missing, a full disk); the game plays on. The folder is said
// again only after a save into it has worked in between.

enum { REPORTED_FOLDERS = 8, FOLDER_NAME = 256 };
static char failing_folder[REPORTED_FOLDERS][FOLDER_NAME];

static void FolderOf(const char* path, char* out, size_t n) {
    const char* slash = strrchr(path, '/');
    size_t len = slash ? (size_t)(slash - path) : 1;
    if (len >= n) len = n - 1;
    memcpy(out, slash ? path : ".", len);
    out[len] = 0;
}

static void NoteSave(const char* path, bool ok, int err) {
    char folder[FOLDER_NAME];
    FolderOf(path, folder, sizeof folder);
    int free_slot = -1;
    for (int i = 0; i < REPORTED_FOLDERS; i++) {
        if (failing_folder[i][0] == 0) {
            if (free_slot < 0) free_slot = i;
            continue;
        }
        if (strcmp(failing_folder[i], folder) != 0) continue;
        if (ok) failing_folder[i][0] = 0;
        return; // failing and said already, or working again
    }
    if (ok) return;
    fprintf(stderr, "vok: saving failed: cannot write %s (%s)\n", path, strerror(err));
    if (free_slot >= 0) snprintf(failing_folder[free_slot], FOLDER_NAME, "%s", folder);
}

void ForgetSaveFailures() {
    memset(failing_folder, 0, sizeof failing_folder);
}

// The file a path names once its symbolic links are followed (it need not exist yet), so that
// a save replaces the file a link points to and the link stays a link.
static bool ResolveLinks(const char* path, char* out, size_t n) {
    errno = ENAMETOOLONG;
    if (strlen(path) >= n) return false;
    strcpy(out, path);
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[4096];
        ssize_t len = readlink(out, target, sizeof target - 1);
        if (len < 0) return false;
        target[len] = 0;
        const char* slash = strrchr(out, '/');
        size_t keep = (target[0] == '/' || !slash) ? 0 : (size_t)(slash - out + 1);
        if (keep + (size_t)len >= n) {
            errno = ENAMETOOLONG;
            return false;
        }
        memcpy(out + keep, target, (size_t)len + 1);
    }
    errno = ELOOP;
    return false;
}

static bool WriteAll(int fd, const void* buffer, int length) {
    const char* p = static_cast<const char*>(buffer);
    size_t left = length > 0 ? (size_t)length : 0;
    while (left > 0) {
        ssize_t w = write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        left -= (size_t)w;
    }
    return true;
}

// Temporary files of a save are named "<file>.tmp<pid>.<n>". One left by a program that ended
// before its rename (a crash, a power cut) is removed; one of a process still running is not.
static void RemoveLeftoverTemporaries(const char* folder, const char* base) {
    DIR* d = opendir(folder);
    if (!d) return;
    const size_t blen = strlen(base);
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (strncmp(name, base, blen) != 0 || strncmp(name + blen, ".tmp", 4) != 0) continue;
        char* end;
        errno = 0;
        long pid = strtol(name + blen + 4, &end, 10);
        if (errno || end == name + blen + 4 || *end != '.' || pid <= 0) continue;
        const char* n = end + 1;
        if (*n == 0 || strspn(n, "0123456789") != strlen(n)) continue;
        // No process number is above the int range; 0 signals nothing, it only asks.
        bool gone = pid > 0x7fffffffL || (kill((pid_t)pid, 0) != 0 && errno == ESRCH);
        if (pid == (long)getpid() || gone) unlinkat(dirfd(d), name, 0);
    }
    closedir(d);
}

// A file that exists and is not a regular file (a device, a pipe) is written into as it is: it
// is never replaced by a rename.
static int SaveInPlace(const char* path, const void* buffer, int length) {
    int fd = open(path, O_WRONLY | O_TRUNC | O_NONBLOCK); // a pipe without reader: no wait
    if (fd < 0) return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = WriteAll(fd, buffer, length);
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    errno = err;
    return ok ? 0 : -1;
}

// Saving replaces the file atomically: the bytes go to a temporary file beside it, which is
// flushed to the disk and renamed over the old one only once every byte is written, so a failed
// or interrupted write (a full disk, a crash) never leaves a half-written record behind. The
// file keeps its nature: a symbolic link is followed and stays, the permission bits and owner
// are kept, and a file that may not be written is refused as a plain open for writing would.
static int SaveReplacing(const char* path, const void* buffer, int length) {
    char target[4096];
    if (!ResolveLinks(path, target, sizeof target)) return -1;
    struct stat st;
    const bool exists = stat(target, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return SaveInPlace(target, buffer, length);
    if (exists && faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) return -1;

    char folder[4096];
    FolderOf(target, folder, sizeof folder);
    const char* slash = strrchr(target, '/');
    RemoveLeftoverTemporaries(folder, slash ? slash + 1 : target);

    char tmp[4096 + 32];
    int fd = -1;
    for (int i = 0; i < 100 && fd < 0; i++) {
        snprintf(tmp, sizeof tmp, "%s.tmp%ld.%d", target, (long)getpid(), i);
        fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    if (exists) {
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            int r = fchown(fd, st.st_uid, st.st_gid); // kept where the user may
            (void)r;
        }
        fchmod(fd, st.st_mode & 07777);
    }
    bool ok = WriteAll(fd, buffer, length) && (!g_save_flush || fsync(fd) == 0);
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok || rename(tmp, target) != 0) {
        if (ok) err = errno;
        unlink(tmp);
        errno = err;
        return -1;
    }
    // The rename itself reaches the disk with the folder.
    int dfd = g_save_flush ? open(folder, O_RDONLY | O_DIRECTORY) : -1;
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return 0;
}

int SaveFile(const char* path, const void* buffer, int length) {
    if (file_store) return file_store->save(path, buffer, length);
    int r = SaveReplacing(path, buffer, length);
    NoteSave(path, r == 0, errno);
    return r;
}

int LoadGameFlag(const char* path) {
    return LoadFile(path, gameflag, sizeof gameflag);
}
int LoadGameFlag2(const char* path) {
    return LoadFile(path, gameflag2, sizeof gameflag2);
}
int SaveGameFlag(const char* path) {
    return SaveFile(path, gameflag, sizeof gameflag);
}
int SaveGameFlag2(const char* path) {
    return SaveFile(path, gameflag2, sizeof gameflag2);
}
