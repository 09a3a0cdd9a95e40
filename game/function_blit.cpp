// The copies behind Blt and BltRect: SDL's own blit where it must, and faster copies between
// 8-bit surfaces of one palette where SDL's result is a plain copy of indices.
#include "function.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>
#include <vector>

// Nearly every pixel of a frame is a copy from an 8-bit sheet onto the 8-bit screen: the
// backdrop (opaque), then tiles, sprites and the frame overlay (colour-keyed), and SDL does the
// keyed ones one pixel at a time. The copies here take over only where SDL's own result is a
// plain copy of indices: both surfaces 8 bits per pixel, no alpha or RLE on the source, the
// source palette equal to the start of the destination's (SDL's test for copying the indices
// unmapped), neither surface locked or needing a lock. They clip exactly as SDL_UpperBlit does,
// field for field on the same 16-bit rectangle fields, so every pixel they write is the one SDL
// would write. Everything else goes to SDL_BlitSurface.

enum Copy { COPY_SDL, COPY_OPAQUE, COPY_KEYED };

// The cheap part of the test: formats, flags and locks, read at every blit.
static Copy CopyKind(SDL_Surface* src, SDL_Surface* dst) {
    if (!src || !dst || src == dst) return COPY_SDL;
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    if (sf->BitsPerPixel != 8 || df->BitsPerPixel != 8) return COPY_SDL;
    const uint32_t flags =
        src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL | SDL_RLEACCELOK);
    if (flags != 0 && flags != SDL_SRCCOLORKEY) return COPY_SDL;
    if (flags == SDL_SRCCOLORKEY && sf->colorkey > 255) return COPY_SDL;
    if (src->locked || dst->locked || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return COPY_SDL;
    if (!sf->palette || !df->palette || sf->palette->ncolors > df->palette->ncolors)
        return COPY_SDL;
    return flags ? COPY_KEYED : COPY_OPAQUE;
}

// The dear part: the source palette against the start of the destination's (1 KB).
static bool SamePalette(const SDL_Surface* src, const SDL_Surface* dst) {
    const SDL_Palette* sp = src->format->palette;
    return memcmp(sp->colors, dst->format->palette->colors,
                  (size_t)sp->ncolors * sizeof(SDL_Color)) == 0;
}

static Copy CopyApplies(SDL_Surface* src, SDL_Surface* dst) {
    Copy k = CopyKind(src, dst);
    return k != COPY_SDL && SamePalette(src, dst) ? k : COPY_SDL;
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
static inline __attribute__((always_inline)) void KeyedRow(uint8_t* d, const uint8_t* s, int w,
                                                           uint8_t key) {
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

// ---- A slot's copy plan ---------------------------------------------------------------------
// What a bitmap slot's sheet needs at every blit is worked out once: when it is loaded (the
// 16-pixel chunks of each row that are all key, none key or mixed, so that keyed copies skip
// the empty chunks and store the full ones whole), and when the screen's palette changes (the
// palette comparison).

// A chunk's entry: its class in the top two bits, and in the low six the number of chunks of
// the same class from it to the right (1 to 63), so that a run of them is skipped, copied or
// blended in one step.
enum Chunk : uint8_t { CHUNK_MIXED = 0, CHUNK_EMPTY = 1, CHUNK_FULL = 2 };
enum { CHUNK = 16, RUN_MAX = 63 };

struct CopyPlan {
    const SDL_Surface* surface = nullptr; // the sheet the plan is for
    bool made = false;                    // the chunks below have been looked at
    uint32_t key = 0;
    int stride = 0;              // chunks a row: w / 16, the partial chunk at the end left out
    std::vector<uint8_t> chunks; // stride x h
    std::vector<uint8_t> below;  // stride x h: empty chunks from this one down (0 to 255)
    // The palette comparison, and what it was made against.
    const SDL_Surface* dst = nullptr;
    const SDL_Palette* dst_palette = nullptr;
    unsigned src_version = 0, dst_version = 0;
    uint32_t generation = 0;
    bool same_palette = false;
};
static CopyPlan plans[BITMAP_SLOTS];
// Bumped by every change of the screen's palette through the game (SetGscreenPalette); SDL's
// own format_version of either surface catches a palette set straight through SDL as well.
static uint32_t palette_generation = 1;

void ScreenPaletteGeneration() {
    palette_generation++;
}

// Whether the 16 pixels at s are all the key, none of it, or some.
static Chunk ChunkClass(const uint8_t* s, uint8_t key) {
#if defined(__GNUC__)
    typedef uint8_t V16 __attribute__((vector_size(16)));
    V16 k, v;
    memset(&k, key, sizeof k);
    memcpy(&v, s, 16);
    const V16 is_key = (V16)(v == k);
    uint64_t half[2];
    memcpy(half, &is_key, 16);
    if ((half[0] & half[1]) == ~0ull) return CHUNK_EMPTY;
    return (half[0] | half[1]) == 0 ? CHUNK_FULL : CHUNK_MIXED;
#else
    int keys = 0;
    for (int i = 0; i < CHUNK; i++) keys += s[i] == key;
    return keys == CHUNK ? CHUNK_EMPTY : keys == 0 ? CHUNK_FULL : CHUNK_MIXED;
#endif
}

static void MakePlan(CopyPlan& p, SDL_Surface* s) {
    p.surface = s;
    p.made = true;
    p.dst = nullptr;
    p.chunks.clear();
    p.below.clear();
    p.stride = 0;
    if (!s || s->format->BitsPerPixel != 8 || !(s->flags & SDL_SRCCOLORKEY) ||
        s->format->colorkey > 255 || SDL_MUSTLOCK(s))
        return;
    p.key = s->format->colorkey;
    p.stride = s->w / CHUNK;
    if (p.stride == 0) return; // narrower than a chunk: copied row by row
    p.chunks.resize((size_t)p.stride * (size_t)s->h);
    const uint8_t key = (uint8_t)p.key;
    p.below.resize(p.chunks.size());
    // Bottom row first, each row from its right end: the runs and the counts below come out of
    // one pass.
    for (int y = s->h - 1; y >= 0; y--) {
        const uint8_t* row = (const uint8_t*)s->pixels + (size_t)y * s->pitch;
        uint8_t* e = p.chunks.data() + (size_t)y * p.stride;
        uint8_t* below = p.below.data() + (size_t)y * p.stride;
        const uint8_t* under = y + 1 < s->h ? below + p.stride : nullptr;
        int run = 0, last = -1;
        for (int c = p.stride - 1; c >= 0; c--) {
            const int cls = ChunkClass(row + c * CHUNK, key);
            run = cls == last && run < RUN_MAX ? run + 1 : 1;
            last = cls;
            e[c] = (uint8_t)(cls << 6 | run);
            const int down = under ? under[c] : 0;
            below[c] = cls != CHUNK_EMPTY ? 0 : (uint8_t)(down < 255 ? down + 1 : 255);
        }
    }
}

// The chunks are looked at when the slot is first drawn with a keyed copy: rooms load many
// sheets that a frame never draws, and runs without drawing (the headless runner, the search)
// never need them. The room for them is taken here, at the load, so that play allocates nothing.
void PlanSlotCopy(int slot, SDL_Surface* s) {
    if (slot < 0 || slot >= BITMAP_SLOTS) return;
    CopyPlan& p = plans[slot];
    if (s && p.surface == s) return;
    p.surface = s;
    p.made = false;
    p.dst = nullptr;
    if (s && s->format->BitsPerPixel == 8) {
        const size_t n = (size_t)(s->w / CHUNK) * (size_t)s->h;
        p.chunks.reserve(n);
        p.below.reserve(n);
    }
}

static bool PlannedSamePalette(CopyPlan& p, SDL_Surface* src, SDL_Surface* dst) {
    if (p.dst != dst || p.dst_palette != dst->format->palette ||
        p.src_version != src->format_version || p.dst_version != dst->format_version ||
        p.generation != palette_generation) {
        p.dst = dst;
        p.dst_palette = dst->format->palette;
        p.src_version = src->format_version;
        p.dst_version = dst->format_version;
        p.generation = palette_generation;
        p.same_palette = SamePalette(src, dst);
    }
    return p.same_palette;
}

// ---- The copies ---------------------------------------------------------------------------

static void OpaqueBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                       SDL_Rect* dstrect) {
    SDL_Rect sr;
    if (!ClipLikeSdl(src, srcrect, dst, dstrect, &sr)) return;
    const uint8_t* s = (const uint8_t*)src->pixels + (Uint16)sr.y * src->pitch + (Uint16)sr.x;
    uint8_t* d = (uint8_t*)dst->pixels + (Uint16)dstrect->y * dst->pitch + (Uint16)dstrect->x;
    for (int row = 0; row < sr.h; row++, s += src->pitch, d += dst->pitch) memcpy(d, s, sr.w);
}

static void KeyedBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                      SDL_Rect* dstrect, const CopyPlan* plan) {
    SDL_Rect sr;
    if (!ClipLikeSdl(src, srcrect, dst, dstrect, &sr)) return;
    const uint8_t key = (uint8_t)src->format->colorkey;
    const int x0 = (Uint16)sr.x, y0 = (Uint16)sr.y, w = sr.w;
    const uint8_t* s = (const uint8_t*)src->pixels + y0 * src->pitch + x0;
    uint8_t* d = (uint8_t*)dst->pixels + (Uint16)dstrect->y * dst->pitch + (Uint16)dstrect->x;
    const bool chunked = plan && plan->surface == src && plan->key == key && plan->stride > 0;
    if (!chunked) {
        for (int row = 0; row < sr.h; row++, s += src->pitch, d += dst->pitch)
            KeyedRow(d, s, w, key);
        return;
    }
    // The chunks of the sheet that the row's span covers whole; the pixels before the first
    // and after the last go through the plain keyed row.
    const int head = (CHUNK - x0 % CHUNK) % CHUNK < w ? (CHUNK - x0 % CHUNK) % CHUNK : w;
    int first = (x0 + head) / CHUNK;
    int count = (w - head) / CHUNK;
    if (first + count > plan->stride) count = plan->stride - first > 0 ? plan->stride - first : 0;
    const int tail_at = head + count * CHUNK;
    if (head == 0 && tail_at == w && count > 0) {
        // A span of the sheet with nothing but the key (an empty cell): nothing to copy.
        const uint8_t* b = plan->below.data() + (size_t)y0 * plan->stride + first;
        int c = 0;
        while (c < count && b[c] >= sr.h) c++;
        if (c == count) return;
    }
    if (w < 4 * CHUNK) {
        for (int row = 0; row < sr.h; row++, s += src->pitch, d += dst->pitch)
            KeyedRow(d, s, w, key);
        return;
    }
    for (int row = 0; row < sr.h; row++, s += src->pitch, d += dst->pitch) {
        if (head) KeyedRow(d, s, head, key);
        const uint8_t* e =
            count > 0 ? plan->chunks.data() + (size_t)(y0 + row) * plan->stride + first : nullptr;
        for (int c = 0; c < count;) {
            int n = e[c] & RUN_MAX;
            if (n > count - c) n = count - c;
            const int at = head + c * CHUNK;
            const int cls = e[c] >> 6;
            if (cls == CHUNK_FULL)
                memcpy(d + at, s + at, (size_t)n * CHUNK);
            else if (cls == CHUNK_MIXED)
                KeyedRow(d + at, s + at, n * CHUNK, key);
            c += n;
        }
        if (tail_at < w) KeyedRow(d + tail_at, s + tail_at, w - tail_at, key);
    }
}

// A clear of the whole screen waits for the frame's first copy: a copy of an opaque picture
// over the whole screen (the backdrop) makes it unneeded, anything else does it first.
static bool clear_pending;
static uint32_t clear_colour;

void ClearScreenLater(uint32_t colour) {
    clear_pending = true;
    clear_colour = colour;
}

void FlushScreenClear() {
    if (!clear_pending) return;
    clear_pending = false;
    if (!g_screen) return;
    SDL_Rect r = {0, 0, 320, 240};
    SDL_FillRect(g_screen, &r, clear_colour);
}

static bool CoversScreen(const SDL_Rect& r) {
    const SDL_Rect& c = g_screen->clip_rect;
    return r.x == 0 && r.y == 0 && c.x == 0 && c.y == 0 && c.w == g_screen->w &&
           c.h == g_screen->h && r.w == g_screen->w && r.h == g_screen->h && r.w >= 320 &&
           r.h >= 240;
}

void BlitSlotToScreen(int slot, SDL_Surface* src, SDL_Rect* srcrect, SDL_Rect* dstrect) {
    Copy k = CopyKind(src, g_screen);
    CopyPlan* plan = slot >= 0 && slot < BITMAP_SLOTS ? &plans[slot] : nullptr;
    if (k == COPY_KEYED && plan && plan->surface == src && !plan->made) MakePlan(*plan, src);
    if (k != COPY_SDL &&
        !(plan ? PlannedSamePalette(*plan, src, g_screen) : SamePalette(src, g_screen)))
        k = COPY_SDL;
    if (k == COPY_OPAQUE && clear_pending) {
        SDL_Rect probe = *dstrect, sr;
        if (ClipLikeSdl(src, srcrect, g_screen, &probe, &sr) && CoversScreen(probe))
            clear_pending = false;
    }
    FlushScreenClear();
    if (k == COPY_OPAQUE)
        OpaqueBlit(src, srcrect, g_screen, dstrect);
    else if (k == COPY_KEYED)
        KeyedBlit(src, srcrect, g_screen, dstrect, plan);
    else
        SDL_BlitSurface(src, srcrect, g_screen, dstrect);
}

int BlitCopyForTest(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect,
                    int how) {
    const Copy k = CopyApplies(src, dst);
    if (k != (how == 2 ? COPY_OPAQUE : COPY_KEYED)) return 0;
    if (how == 2) {
        OpaqueBlit(src, srcrect, dst, dstrect);
    } else if (how == 1) {
        static CopyPlan plan;
        MakePlan(plan, src);
        KeyedBlit(src, srcrect, dst, dstrect, &plan);
    } else {
        KeyedBlit(src, srcrect, dst, dstrect, nullptr);
    }
    return 1;
}
