// The colour-keyed copy that Blt and BltRect use in place of SDL's own where it applies.
#include "function.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>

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

void BlitToScreen(SDL_Surface* src, SDL_Rect* srcrect, SDL_Rect* dstrect) {
    if (KeyedBlitApplies(src, g_screen))
        KeyedBlit(src, srcrect, g_screen, dstrect);
    else
        SDL_BlitSurface(src, srcrect, g_screen, dstrect);
}

int BlitKeyedForTest(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!KeyedBlitApplies(src, dst)) return 0;
    KeyedBlit(src, srcrect, dst, dstrect);
    return 1;
}
