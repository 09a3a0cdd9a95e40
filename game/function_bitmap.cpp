// Bitmap slots and drawing: loading pictures into numbered slots, Blt and BltRect, digit
// strips, the screen's palette, the clear and the flip.
#include "function.h"

#include <SDL.h>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "layer.h"
#include "platform/screen.h"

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
    // A surface the picture cache still holds keeps its address, and with it the slot's plan.
    if (bitmap[slot]->refcount <= 1) PlanSlotCopy(slot, nullptr);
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
    if (bitmap_cache_on && CachedBitmap(path, colorkey, &bitmap[slot])) {
        PlanSlotCopy(slot, bitmap[slot]);
        return bitmap[slot] ? 0 : -1;
    }
    // A pipe or a device in a picture's place is never opened: it could stop the game.
    SDL_RWops* rw = NotARegularFile(path) ? nullptr : SDL_RWFromFile(path, "rb");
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
    PlanSlotCopy(slot, s);
    return s ? 0 : -1;
}

void Blt(int slot, int x, int y) {
    if (!g_draw_enabled || !SlotInRange(slot) || !bitmap[slot]) return;
    SDL_Rect dst = {(Sint16)x, (Sint16)y, 0, 0};
    BlitSlotToScreen(slot, bitmap[slot], nullptr, &dst);
}

void BltRect(int slot, int x, int y, int srcX, int srcY, int w, int h) {
    if (!g_draw_enabled || !SlotInRange(slot) || !bitmap[slot]) return;
    SDL_Rect src = {(Sint16)srcX, (Sint16)srcY, (Uint16)w, (Uint16)h};
    SDL_Rect dst = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    BlitSlotToScreen(slot, bitmap[slot], &src, &dst);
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
    ClearScreenLater(SDL_MapRGBA(g_screen->format, 0, 0, 0, 255));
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
    ScreenPaletteGeneration();
}

void ApplyPaletteFile(const char* path) {
    SDL_RWops* rw = NotARegularFile(path) ? nullptr : SDL_RWFromFile(path, "rb");
    SDL_Surface* pal = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    SetGscreenPalette(pal);
    if (pal) SDL_FreeSurface(pal);
}

void FlipScreen() {
    FlushScreenClear();
    if (!g_screen || !g_draw_enabled) return;
    layer_frame_end(); // the player's layer: the volume bar over every scene's picture
    platform::PresentScreen();
}
