// The page's SDL 1.2, video part: software surfaces with their palettes and colour keys, blits,
// fills, conversions, the BMP reader, the video mode and the flip onto the page's canvas.
//
// The browser has no SDL 1.2 that keeps 8-bit pictures: Emscripten's own draws through
// canvases, ignores colour keys, keeps no palette off the screen and decodes BMP files to 32-bit
// colour. So the browser build brings this one, written against SDL 1.2's own headers to give
// SDL 1.2's results for every call the game makes (a test compares it with the real library):
// the same pixels, palettes, colour keys, clipping and nearest-colour matching. Blits between
// 8-bit and 32-bit surfaces are covered; the combinations the game never asks for (per-surface
// alpha, blits into 8 bits from more) report an error instead of guessing.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/web/page.h"
#include "platform/web/sdl_page.h"

// SDL keeps a surface's blit mapping behind this private pointer; here it is the colour table
// from the source's pixel values to the destination's, valid while neither palette changed.
struct SDL_BlitMap {
    // LowerBlit compares this pointer and both version numbers before it uses the tables. A
    // surface has one map, for the destination it was last blitted to, so blits that alternate
    // between two destinations rebuild it each time. A new surface that lands on a freed one's
    // address is still told apart, because NewSurface draws a fresh version.
    SDL_Surface* dst;
    unsigned dst_version, src_version;
    // Zeroed memory means not valid, so the first blit from a new surface builds the tables.
    bool valid;
    bool identity;      // the pixel values are copied as they are
    // Pixel values past the source palette's colour count take the entry of colour 0, so all 256
    // entries are filled.
    uint8_t to8[256];   // 8-bit source into 8 bits
    uint32_t to32[256]; // 8-bit source into 32 bits
};

namespace {

// The surface's map: a pointer to the struct above in classic SDL's header, a plain pointer in
// sdl12-compat's (the header of Debian 13's SDL 1.2).
SDL_BlitMap* MapOf(const SDL_Surface* s) {
    return static_cast<SDL_BlitMap*>(s->map);
}

// SDL_FreeSurface ignores this surface, so CloseVideo has to clear the pointer before it can free
// it.
SDL_Surface* video; // the video surface, kept from one mode to the next as SDL does
// It also serves as the record of the last picture shown: ShowVideo compares each new row with it.
// It grows as modes need and is released by CloseVideo.
uint8_t* rgba;      // the picture handed to the page, 4 bytes a pixel
size_t rgba_size;
char caption[256];

// Every format change draws a new number, so that a map made before it no longer matches.
unsigned NewFormatVersion() {
    // Zero is skipped when the counter wraps, so a numbered format is not mistaken for the 0 of a
    // zeroed surface or map.
    static unsigned n = 0;
    if (++n == 0) n = 1;
    return n;
}

// To be called after a change to a surface's palette or format. The surface's own map is dropped
// directly; maps of other surfaces that point here are not reachable, and are found stale by
// LowerBlit through the new version number.
void FormatChanged(SDL_Surface* s) {
    s->format_version = NewFormatVersion();
    if (s->map) MapOf(s)->valid = false;
}

// ---- Formats -------------------------------------------------------------------------------

void MaskShiftLoss(Uint32 mask, Uint8* shift, Uint8* loss) {
    *shift = 0;
    *loss = 8;
    // A channel without a mask keeps shift 0 and loss 8, so Assemble shifts its 8-bit value away
    // to 0.
    if (!mask) return;
    // The first loop counts the zeros below the mask, the second takes one off the loss for each
    // bit set. For 0x7C00 that is 10 zeros and 5 ones: shift 10, loss 3.
    for (; !(mask & 1); mask >>= 1) ++*shift;
    for (; mask & 1; mask >>= 1) --*loss;
}

// Gives a format owned by the caller, to be released with FreeFormat, or null when memory runs
// out. Masks that are given win; without them a depth above 8 gets the standard packing. Depths up
// to 8 get a palette in either case.
SDL_PixelFormat* AllocFormat(int bpp, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
    SDL_PixelFormat* f = (SDL_PixelFormat*)calloc(1, sizeof(SDL_PixelFormat));
    if (!f) return nullptr;
    f->alpha = SDL_ALPHA_OPAQUE;
    f->BitsPerPixel = (Uint8)bpp;
    f->BytesPerPixel = (Uint8)((bpp + 7) / 8);
    if (r || g || b) {
        MaskShiftLoss(r, &f->Rshift, &f->Rloss);
        MaskShiftLoss(g, &f->Gshift, &f->Gloss);
        MaskShiftLoss(b, &f->Bshift, &f->Bloss);
        MaskShiftLoss(a, &f->Ashift, &f->Aloss);
        f->Rmask = r;
        f->Gmask = g;
        f->Bmask = b;
        f->Amask = a;
    } else if (bpp > 8) {
        // The standard packing: 8 bits of each colour, red highest.
        int p = bpp > 24 ? 24 : bpp;
        // Bits left over from the division by three go to green. For 16 bits p / 3 is 5 and p % 3
        // is 1: losses 3, 2, 3, shifts 11, 5, 0 and masks 0xF800, 0x07E0, 0x001F. For 32 bits p is
        // held at 24, so each colour has 8 bits and red sits at shift 16. The alpha fields stay 0.
        f->Rloss = (Uint8)(8 - p / 3);
        f->Gloss = (Uint8)(8 - p / 3 - p % 3);
        f->Bloss = (Uint8)(8 - p / 3);
        f->Rshift = (Uint8)(p / 3 + p % 3 + p / 3);
        f->Gshift = (Uint8)(p / 3);
        f->Bshift = 0;
        f->Rmask = (0xFFu >> f->Rloss) << f->Rshift;
        f->Gmask = (0xFFu >> f->Gloss) << f->Gshift;
        f->Bmask = (0xFFu >> f->Bloss) << f->Bshift;
    } else {
        // Loss 8 with zero masks marks a format whose pixel values are palette indices and carry
        // no colour bits.
        f->Rloss = f->Gloss = f->Bloss = f->Aloss = 8;
    }
    if (bpp <= 8) {
        // An empty (black) palette of 1 << bpp colours; the colour array always has room for
        // 256, so that a palette read from a file with fewer colours can be set in full.
        f->palette = (SDL_Palette*)calloc(1, sizeof(SDL_Palette));
        if (f->palette) f->palette->colors = (SDL_Color*)calloc(256, sizeof(SDL_Color));
        // The palette may exist without its colours here, so both are checked and the part that
        // was allocated is freed with the format.
        if (!f->palette || !f->palette->colors) {
            if (f->palette) free(f->palette);
            free(f);
            return nullptr;
        }
        f->palette->ncolors = 1 << bpp;
    }
    return f;
}

// Accepts null and a format without a palette, so the error paths can call it on whatever was
// allocated so far.
void FreeFormat(SDL_PixelFormat* f) {
    if (!f) return;
    if (f->palette) {
        free(f->palette->colors);
        free(f->palette);
    }
    free(f);
}

// Bytes in a row, rounded up to a multiple of 4. Five pixels of 24 bits take 15 bytes and get 16;
// ten pixels of 1 bit take 2 bytes and get 4. Depths of 1 and 4 bits replace the whole-byte result
// of the first line.
int Pitch(int w, int bpp) {
    long pitch = (long)w * ((bpp + 7) / 8);
    if (bpp == 1) pitch = (w + 7) / 8;
    if (bpp == 4) pitch = (w + 1) / 2;
    return (int)((pitch + 3) & ~3L);
}

// The largest picture the page's SDL makes (bytes of pixels): far above any of the game's,
// and small enough that a damaged file cannot ask for all of the browser's memory.
constexpr long kMaxPixelBytes = 64L << 20;

// Common maker of software surfaces: checks the sizes, allocates the parts and returns a surface
// with zeroed pixels and one reference. A width or height of 0 is accepted. The caller releases it
// with SDL_FreeSurface.
SDL_Surface* NewSurface(Uint32 flags, int w, int h, int bpp, Uint32 r, Uint32 g, Uint32 b,
                        Uint32 a) {
    if (w < 0 || h < 0 || w >= 16384 || h >= 65536) {
        sdl_page::SetError("Width or height is too large");
        return nullptr;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) {
        sdl_page::SetError("Unsupported pixel depth");
        return nullptr;
    }
    const int pitch = Pitch(w, bpp);
    // The pitch is stored in a 16-bit field of the surface, so a longer row could not be
    // described.
    if (pitch > 65535 || (long)pitch * h > kMaxPixelBytes) {
        sdl_page::SetError("Out of memory");
        return nullptr;
    }
    SDL_Surface* s = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    if (!s) return nullptr;
    s->format = AllocFormat(bpp, r, g, b, a);
    s->map = (SDL_BlitMap*)calloc(1, sizeof(SDL_BlitMap));
    // The extra byte keeps the request above zero for an empty surface, where calloc could
    // otherwise return null and look like a failure.
    s->pixels = calloc((size_t)pitch * h + 1, 1);
    // One check covers the three allocations, since FreeFormat and free both accept null for those
    // that failed.
    if (!s->format || !s->map || !s->pixels) {
        FreeFormat(s->format);
        free(s->map);
        free(s->pixels);
        free(s);
        sdl_page::SetError("Out of memory");
        return nullptr;
    }
    // The pixels are in ordinary memory, so the hardware flag is removed. An alpha mask turns
    // SDL_SRCALPHA on, and LowerBlit refuses such a surface as a source until that flag is
    // cleared.
    s->flags = (flags & ~(Uint32)SDL_HWSURFACE) | (a ? SDL_SRCALPHA : 0);
    s->w = w;
    s->h = h;
    s->pitch = (Uint16)pitch;
    // Clipping starts as the whole surface; the corner is already 0, 0 from calloc.
    s->clip_rect.w = (Uint16)w;
    s->clip_rect.h = (Uint16)h;
    s->refcount = 1;
    s->format_version = NewFormatVersion();
    return s;
}

// ---- Colours -------------------------------------------------------------------------------

Uint8 FindColor(const SDL_Palette* pal, Uint8 r, Uint8 g, Uint8 b) {
    // Starts above any possible distance (the largest is 3 * 255 * 255 = 195075), so the first
    // colour is taken as a candidate. A palette of no colours gives index 0.
    unsigned smallest = ~0u;
    Uint8 pixel = 0;
    for (int i = 0; i < pal->ncolors; ++i) {
        const int rd = pal->colors[i].r - r, gd = pal->colors[i].g - g, bd = pal->colors[i].b - b;
        const unsigned distance = (unsigned)(rd * rd + gd * gd + bd * bd);
        // Strictly smaller, so the lowest index wins among equals. With black at 0 and white at 1,
        // a grey of 100 is 30000 from black and 72075 from white, and gives 0.
        if (distance < smallest) {
            pixel = (Uint8)i;
            if (distance == 0) break; // a perfect match
            smallest = distance;
        }
    }
    return pixel;
}

// Cuts 8-bit channels down to the format's bits and puts them in place. In 16 bits (5, 6, 5), red
// 255 and green 128 give 0xF800 | 0x0400 = 0xFC00. Callers pass alpha 0 when the format has no
// alpha mask: in the standard packing the alpha shift and loss are 0, and another value would run
// into blue.
Uint32 Assemble(const SDL_PixelFormat* f, unsigned r, unsigned g, unsigned b, unsigned a) {
    return ((r >> f->Rloss) << f->Rshift) | ((g >> f->Gloss) << f->Gshift) |
           ((b >> f->Bloss) << f->Bshift) | ((a >> f->Aloss) << f->Ashift);
}

// The reverse of Assemble, without filling the lost low bits: a 5-bit 31 comes back as 248, where
// SDL_GetRGBA gives 255. Assembled again in the same format, the channels give the same bits.
void Disassemble(const SDL_PixelFormat* f, Uint32 p, unsigned* r, unsigned* g, unsigned* b) {
    *r = ((p & f->Rmask) >> f->Rshift) << f->Rloss;
    *g = ((p & f->Gmask) >> f->Gshift) << f->Gloss;
    *b = ((p & f->Bmask) >> f->Bshift) << f->Bloss;
}

// Reads one pixel of 1 to 4 bytes. The 2- and 4-byte cases go through memcpy, so the address needs
// no alignment; 3-byte pixels are put together lowest byte first, as WritePixel stores them.
Uint32 ReadPixel(const Uint8* p, int bytes) {
    switch (bytes) {
    case 1:
        return *p;
    case 2: {
        Uint16 v;
        memcpy(&v, p, 2);
        return v;
    }
    case 3:
        return (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16;
    default: {
        Uint32 v;
        memcpy(&v, p, 4);
        return v;
    }
    }
}

// Stores the low bytes of the value and drops the rest, so a 3-byte pixel leaves its neighbour's
// first byte alone.
void WritePixel(Uint8* p, int bytes, Uint32 v) {
    switch (bytes) {
    case 1:
        *p = (Uint8)v;
        break;
    case 2: {
        Uint16 w = (Uint16)v;
        memcpy(p, &w, 2);
        break;
    }
    case 3:
        p[0] = (Uint8)v;
        p[1] = (Uint8)(v >> 8);
        p[2] = (Uint8)(v >> 16);
        break;
    default:
        memcpy(p, &v, 4);
    }
}

// ---- Blits ---------------------------------------------------------------------------------

bool SameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Amask == b->Amask;
}

// Makes the source's map for this destination: palettes matched colour by colour (the nearest
// colour, the first of equals), an identical palette or format copied as it is.
bool MapSurface(SDL_Surface* src, SDL_Surface* dst) {
    // Works on the map of the source. The fields that LowerBlit checks are filled in at the end,
    // after the tables; an unsupported pair leaves the map invalid, so the next try comes here
    // again and reports the error again.
    SDL_BlitMap* m = MapOf(src);
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    m->identity = false;
    if (sf->BytesPerPixel == 1 && sf->palette) {
        const SDL_Palette* sp = sf->palette;
        if (df->BytesPerPixel == 1 && df->palette) {
            const SDL_Palette* dp = df->palette;
            // The source palette may be a leading part of the destination's: 16 colours equal to
            // the first 16 of 256 still mean that each index keeps its meaning.
            if (sp->ncolors <= dp->ncolors &&
                memcmp(sp->colors, dp->colors, (size_t)sp->ncolors * sizeof(SDL_Color)) == 0) {
                // Equal colours are not enough: a 4-bit surface also has one byte a pixel in its
                // format, but its pixels are packed two to a byte and cannot be copied as 8-bit
                // ones.
                m->identity = sf->BitsPerPixel == df->BitsPerPixel;
            }
            for (int i = 0; i < 256; i++) {
                const SDL_Color& c = sp->colors[i < sp->ncolors ? i : 0];
                m->to8[i] = FindColor(dp, c.r, c.g, c.b);
            }
        } else {
            // The source's surface alpha is built into the 32-bit entries when the destination has
            // room for it, which is why SDL_SetAlpha drops the map.
            const unsigned alpha = df->Amask ? sf->alpha : 0;
            for (int i = 0; i < 256; i++) {
                const SDL_Color& c = sp->colors[i < sp->ncolors ? i : 0];
                m->to32[i] = Assemble(df, c.r, c.g, c.b, alpha);
            }
        }
    } else if (sf->BytesPerPixel > 1 && df->BytesPerPixel > 1) {
        // No table is needed between formats of more than 8 bits: LowerBlit either copies the
        // pixel or converts it channel by channel.
        m->identity = SameFormat(sf, df);
    } else {
        // With the formats made by AllocFormat, what arrives here is a source of more than 8 bits
        // and an 8-bit destination.
        sdl_page::SetError("This blit is not supported on the page");
        m->valid = false;
        return false;
    }
    m->dst = dst;
    m->dst_version = dst->format_version;
    m->src_version = src->format_version;
    m->valid = true;
    return true;
}

// The blit of an already clipped rectangle.
int LowerBlit(SDL_Surface* src, SDL_Rect* sr, SDL_Surface* dst, SDL_Rect* dr) {
    // Does no clipping: the rectangles must lie inside both surfaces, as SDL_UpperBlit and
    // SDL_ConvertSurface see to. Returns 0, or -1 with the error set.
    SDL_BlitMap* m = MapOf(src);
    // The map is kept between blits and rebuilt when the destination, or the palette or format of
    // either side, is not the one it was made for.
    if (!m->valid || m->dst != dst || m->dst_version != dst->format_version ||
        m->src_version != src->format_version) {
        if (!MapSurface(src, dst)) return -1;
    }
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    // SDL_SRCALPHA alone is no obstacle: with opaque surface alpha and no alpha mask the result is
    // a plain copy, and the blit goes on.
    if ((src->flags & SDL_SRCALPHA) && (sf->alpha != SDL_ALPHA_OPAQUE || sf->Amask)) {
        sdl_page::SetError("Alpha blits are not supported on the page");
        return -1;
    }
    if (sf->BitsPerPixel < 8) {
        sdl_page::SetError("Bitmap blits are not supported on the page");
        return -1;
    }
    const bool keyed = (src->flags & SDL_SRCCOLORKEY) != 0;
    const int sb = sf->BytesPerPixel, db = df->BytesPerPixel;
    const int w = sr->w, h = sr->h;
    // The corners are signed 16-bit fields, while a surface may have up to 65535 rows. The cast
    // reads them as unsigned: row 40000 is held as -25536 and comes back as 40000.
    const Uint8* s = (const Uint8*)src->pixels + (Uint16)sr->y * src->pitch + (Uint16)sr->x * sb;
    Uint8* d = (Uint8*)dst->pixels + (Uint16)dr->y * dst->pitch + (Uint16)dr->x * db;
    // Without a key, equal pixels are moved a row at a time. memmove allows for the two parts of a
    // row overlapping when a surface is blitted onto itself.
    if (m->identity && !keyed) {
        for (int y = 0; y < h; y++)
            memmove(d + (size_t)y * dst->pitch, s + (size_t)y * src->pitch, (size_t)w * sb);
        return 0;
    }
    const Uint32 key = sf->colorkey;
    // Leaves the alpha bits out of the key comparison. For a source without an alpha mask it is
    // all ones, so the unused top byte of a 32-bit pixel counts too: 0x00FF00FF and 0xFFFF00FF are
    // then different values.
    const Uint32 rgbmask = ~sf->Amask;
    const unsigned alpha = df->Amask ? sf->alpha : 0;
    for (int y = 0; y < h; y++, s += src->pitch, d += dst->pitch) {
        for (int x = 0; x < w; x++) {
            if (sb == 1) {
                const Uint8 v = s[x];
                // The key is compared as a palette index, before mapping, so two indices of the
                // same colour are different here. A skipped pixel leaves the destination as it
                // was. A key above 255 matches nothing.
                if (keyed && v == key) continue;
                if (db == 1)
                    d[x] = m->identity ? v : m->to8[v];
                else
                    WritePixel(d + x * db, db, m->to32[v]);
                continue;
            }
            const Uint32 v = ReadPixel(s + x * sb, sb);
            if (keyed && (v & rgbmask) == (key & rgbmask)) continue;
            // A keyed copy rebuilds each pixel from its colours, even between equal formats,
            // so the bits outside the format's masks become 0.
            if (m->identity && !keyed) {
                WritePixel(d + x * db, db, v);
            } else {
                unsigned r, g, b;
                Disassemble(sf, v, &r, &g, &b);
                WritePixel(d + x * db, db, Assemble(df, r, g, b, alpha));
            }
        }
    }
    return 0;
}

// Writes the common part of a and b to out and tells whether it has any area. For x from 10, width
// 20, against 0 to 25 the result is x 10, width 15. Without overlap the width or height is 0
// rather than negative. out may be the same rectangle as a, as in SDL_FillRect: the x values are
// read before they are written, and the y values are untouched until the second half.
bool IntersectRect(const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* out) {
    int amin = a->x, amax = amin + a->w, bmin = b->x, bmax = bmin + b->w;
    if (bmin > amin) amin = bmin;
    out->x = (Sint16)amin;
    if (bmax < amax) amax = bmax;
    out->w = (Uint16)(amax - amin > 0 ? amax - amin : 0);
    amin = a->y;
    amax = amin + a->h;
    bmin = b->y;
    bmax = bmin + b->h;
    if (bmin > amin) amin = bmin;
    out->y = (Sint16)amin;
    if (bmax < amax) amax = bmax;
    out->h = (Uint16)(amax - amin > 0 ? amax - amin : 0);
    return out->w && out->h;
}

// ---- BMP files -----------------------------------------------------------------------------

Uint16 Le16(SDL_RWops* rw, bool* ok) {
    // A short read clears ok and nothing here sets it again, so a caller can read a run of fields
    // and check once at the end. Bytes that were not read count as 0.
    Uint8 b[2] = {0, 0};
    if (SDL_RWread(rw, b, 1, 2) != 2) *ok = false;
    return (Uint16)(b[0] | b[1] << 8);
}

Uint32 Le32(SDL_RWops* rw, bool* ok) {
    Uint8 b[4] = {0, 0, 0, 0};
    if (SDL_RWread(rw, b, 1, 4) != 4) *ok = false;
    return (Uint32)b[0] | (Uint32)b[1] << 8 | (Uint32)b[2] << 16 | (Uint32)b[3] << 24;
}

// Reads the headers, then masks or palette, then the rows, in the order of the stream. Returns a
// new surface or null with the error set.
SDL_Surface* ReadBmp(SDL_RWops* src) {
    enum { BI_RGB = 0, BI_BITFIELDS = 3 };
    // The picture may begin anywhere in the stream: the pixel offset is counted from here, and a
    // failure while reading the pixels returns here.
    const int start = SDL_RWtell(src);
    char magic[2];
    if (SDL_RWread(src, magic, 1, 2) != 2) {
        sdl_page::SetError("Error reading from datastream");
        return nullptr;
    }
    if (magic[0] != 'B' || magic[1] != 'M') {
        sdl_page::SetError("File is not a Windows BMP file");
        return nullptr;
    }
    bool ok = true;
    Le32(src, &ok); // the file size
    Le16(src, &ok);
    Le16(src, &ok);
    const Uint32 off_bits = Le32(src, &ok);
    const Uint32 info_size = Le32(src, &ok);
    Sint32 width, height;
    Uint16 bits;
    Uint32 compression = BI_RGB, colours_used = 0;
    // The 12-byte header has unsigned 16-bit sizes and no compression or colour count, so those
    // two keep their starting values and the picture is bottom-up.
    if (info_size == 12) {
        width = Le16(src, &ok);
        height = Le16(src, &ok);
        Le16(src, &ok);
        bits = Le16(src, &ok);
    } else {
        width = (Sint32)Le32(src, &ok);
        height = (Sint32)Le32(src, &ok);
        Le16(src, &ok);
        bits = Le16(src, &ok);
        compression = Le32(src, &ok);
        for (int i = 0; i < 3; i++) Le32(src, &ok); // image size, resolution
        colours_used = Le32(src, &ok);
        Le32(src, &ok);
    }
    if (!ok) {
        sdl_page::SetError("Error reading from datastream");
        return nullptr;
    }
    // A negative height marks rows stored from the top down; the sign is remembered here and the
    // height made positive for the allocation.
    const bool top_down = height < 0;
    if (top_down) height = -height;
    int expand = 0; // 1- and 4-bit pictures become 8 bits a pixel
    if (bits == 1 || bits == 4) {
        expand = bits;
        bits = 8;
    }
    Uint32 rmask = 0, gmask = 0, bmask = 0;
    // Pixels that follow the headers directly (14 bytes of file header and info_size) leave no
    // room for masks, so the usual ones are used: 5 bits of each colour for 15 and 16 bits, 8 bits
    // for 24 and 32.
    if (compression == BI_RGB && off_bits == 14 + info_size) {
        if (bits == 15 || bits == 16) {
            rmask = 0x7C00;
            gmask = 0x03E0;
            bmask = 0x001F;
        } else if (bits == 24 || bits == 32) {
            rmask = 0x00FF0000;
            gmask = 0x0000FF00;
            bmask = 0x000000FF;
        }
    } else if (compression == BI_RGB || compression == BI_BITFIELDS) {
        // The masks stand next in the stream, so this must come before anything else is read.
        // Pictures of 24 bits keep zero masks, for which AllocFormat supplies red highest, the
        // same packing as above.
        if (bits == 15 || bits == 16 || bits == 32) {
            rmask = Le32(src, &ok);
            gmask = Le32(src, &ok);
            bmask = Le32(src, &ok);
        }
    } else {
        sdl_page::SetError("Compressed BMP files not supported");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        sdl_page::SetError("BMP file with bad dimensions");
        return nullptr;
    }
    SDL_Surface* s = NewSurface(SDL_SWSURFACE, width, height, bits, rmask, gmask, bmask, 0);
    if (!s) return nullptr;
    if (SDL_Palette* pal = s->format->palette) {
        // bits is already 8 for a 1- or 4-bit picture, so the limit, and the count that 0 stands
        // for, is 256 there as well.
        const Uint32 room = 1u << bits;
        if (colours_used == 0) colours_used = room;
        if (colours_used > room) {
            sdl_page::SetError("BMP file has an invalid number of colors");
            SDL_FreeSurface(s);
            return nullptr;
        }
        for (Uint32 i = 0; i < colours_used; i++) {
            Uint8 c[4] = {0, 0, 0, 0};
            // The entries are stored blue first, in 3 bytes after a 12-byte header and in 4 after
            // the others. An entry that cannot be read stays black.
            SDL_RWread(src, c, 1, info_size == 12 ? 3 : 4);
            pal->colors[i].b = c[0];
            pal->colors[i].g = c[1];
            pal->colors[i].r = c[2];
            pal->colors[i].unused = info_size == 12 ? 0 : c[3];
        }
        // The count replaces the 256 of the new surface; the check on each row below and FindColor
        // go by it.
        pal->ncolors = (int)colours_used;
    }
    // The header may be longer than the fields read above and the palette shorter than its space,
    // so the rows are found by their offset and not by reading on.
    bool failed = SDL_RWseek(src, start + (int)off_bits, RW_SEEK_SET) < 0;
    int pad = 0;
    if (expand) {
        // Bytes of packed pixels in a row of the file, which are padded to a multiple of 4. Ten
        // pixels of 4 bits take 5 bytes and 3 of padding; ten of 1 bit take 2 and 2.
        const int bmp_pitch = expand == 1 ? (width + 7) >> 3 : (width + 1) >> 1;
        pad = bmp_pitch % 4 ? 4 - bmp_pitch % 4 : 0;
    } else {
        // The surface's pitch is rounded to 4 bytes just as the file's rows are, so this comes to
        // 0: the padding is read into the row along with the pixels.
        pad = s->pitch % 4 ? 4 - s->pitch % 4 : 0;
    }
    for (int row = 0; row < height && !failed; row++) {
        // Bottom-up files hold the last row first: with a height of 200, row 0 of the file goes to
        // row 199.
        Uint8* bitsp = (Uint8*)s->pixels + (size_t)(top_down ? row : height - 1 - row) * s->pitch;
        if (expand) {
            Uint8 pixel = 0;
            for (int i = 0; i < width; i++) {
                // A new byte is due after 8 pixels of 1 bit or 2 pixels of 4 bits, and at the
                // start of each row.
                if (i % (8 / expand) == 0 && SDL_RWread(src, &pixel, 1, 1) != 1) {
                    failed = true;
                    break;
                }
                // The leftmost pixel is in the highest bits. With 4 bits the byte 0xA3 gives 10,
                // is shifted to 0x30 and gives 3.
                bitsp[i] = (Uint8)(pixel >> (8 - expand));
                pixel = (Uint8)(pixel << expand);
            }
        } else if (SDL_RWread(src, bitsp, 1, s->pitch) != s->pitch) {
            failed = true;
        }
        // A pixel past the palette's colours is refused, as Debian's SDL 1.2 does.
        if (SDL_Palette* pal = s->format->palette) {
            // Just the picture's own width is looked at, since the bytes after it in the row are
            // padding and may hold anything.
            for (int i = 0; i < width && !failed; i++) {
                if (bitsp[i] < pal->ncolors) continue;
                sdl_page::SetError("A BMP image contains a pixel with a color out of the palette");
                failed = true;
            }
        }
        // The result of this read is not looked at, so a file that ends without the padding of its
        // last row still loads.
        for (int i = 0; i < pad && !failed; i++) {
            Uint8 skip;
            SDL_RWread(src, &skip, 1, 1);
        }
    }
    // The half-filled surface is freed and the stream put back where it began, so a caller that
    // keeps the stream open finds it at the start of the picture.
    if (failed) {
        sdl_page::SetError("Error reading from datastream");
        SDL_RWseek(src, start, RW_SEEK_SET);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// ---- The picture on the page ---------------------------------------------------------------

// The picture goes to the page as 4-byte pixels; only the band of rows that differ from the
// picture shown last is handed over (none when nothing changed), so that a still screen costs
// the page nothing. `all` hands over every row (a new mode).
void ShowVideo(bool all = false) {
    if (!video) return;
    const size_t need = (size_t)video->w * video->h * 4;
    // The buffer keeps its size when a smaller mode follows. After growing, its new part holds no
    // earlier picture to compare with, so all rows are handed over.
    if (need > rgba_size) {
        uint8_t* grown = (uint8_t*)realloc(rgba, need);
        if (!grown) return;
        rgba = grown;
        rgba_size = need;
        all = true;
    }
    const SDL_PixelFormat* f = video->format;
    // Each palette colour is turned into its four page bytes once, so an 8-bit row is a look-up
    // per pixel. Copying the bytes fixes their order in memory as red, green, blue, alpha. Indices
    // past the colour count show colour 0.
    uint32_t colour[256];
    if (f->palette) {
        for (int i = 0; i < 256; i++) {
            const SDL_Color& c = f->palette->colors[i < f->palette->ncolors ? i : 0];
            const uint8_t bytes[4] = {c.r, c.g, c.b, 255};
            memcpy(&colour[i], bytes, 4);
        }
    }
    // The row is built apart from rgba, because rgba still holds the row shown before, which it is
    // compared with.
    static uint8_t* line; // one row as it is now
    static size_t line_size;
    const size_t row_bytes = (size_t)video->w * 4;
    if (row_bytes > line_size) {
        uint8_t* grown = (uint8_t*)realloc(line, row_bytes);
        if (!grown) return;
        line = grown;
        line_size = row_bytes;
    }
    // Starts as an empty band, top below bottom; it stays so when no row differs.
    int top = video->h, bottom = 0;
    for (int y = 0; y < video->h; y++) {
        const Uint8* row = (const Uint8*)video->pixels + (size_t)y * video->pitch;
        uint8_t* out = line;
        for (int x = 0; x < video->w; x++, out += 4) {
            if (f->palette) {
                memcpy(out, &colour[row[x]], 4);
                continue;
            }
            unsigned r, g, b;
            Disassemble(f, ReadPixel(row + x * f->BytesPerPixel, f->BytesPerPixel), &r, &g, &b);
            out[0] = (uint8_t)r;
            out[1] = (uint8_t)g;
            out[2] = (uint8_t)b;
            out[3] = 255;
        }
        // The rows lie without gaps at the present width, so the comparison makes sense while the
        // width stays the same. That is why SDL_SetVideoMode asks for all rows.
        uint8_t* shown = rgba + (size_t)y * row_bytes;
        if (!all && memcmp(shown, line, row_bytes) == 0) continue;
        memcpy(shown, line, row_bytes);
        // The band runs from the first changed row to the last: changes in rows 10 and 50 give top
        // 10 and bottom 51, with the unchanged rows between them included.
        if (y < top) top = y;
        bottom = y + 1;
    }
    // bottom is one past the last row. With no change the call is still made, with the empty band
    // 0, 0.
    page_canvas_show(rgba, video->w, video->h, top < bottom ? top : 0, top < bottom ? bottom : 0);
}

// Starting palette of an 8-bit mode: the index read as 3 bits of red, 3 of green and 2 of blue,
// each repeated downwards to fill 8 bits. Index 0x49 gives 73, 73, 85, and 0xFF gives full white.
void DitherColors(SDL_Color* colors) {
    for (int i = 0; i < 256; i++) {
        int r = i & 0xe0;
        r |= r >> 3 | r >> 6;
        int g = (i << 3) & 0xe0;
        g |= g >> 3 | g >> 6;
        int b = i & 0x3;
        b |= b << 2;
        b |= b << 4;
        colors[i] = {(Uint8)r, (Uint8)g, (Uint8)b, 0};
    }
}

} // namespace

namespace sdl_page {

// Safe to call again after closing: the pointers and the size are reset, and the next picture
// allocates its buffer anew.
void CloseVideo() {
    if (video) {
        // References still held do not keep the video surface alive here. With the count at 1 and
        // video cleared, SDL_FreeSurface really frees it.
        video->refcount = 1;
        SDL_Surface* v = video;
        video = nullptr;
        SDL_FreeSurface(v);
    }
    free(rgba);
    rgba = nullptr;
    rgba_size = 0;
}

} // namespace sdl_page

extern "C" {

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g,
                                  Uint32 b, Uint32 a) {
    return NewSurface(flags, w, h, depth, r, g, b, a);
}

// Drops one reference and frees the parts with the last one. Null and the video surface are
// ignored, so a caller may pass the pointer SDL_SetVideoMode gave it.
void SDL_FreeSurface(SDL_Surface* s) {
    if (!s || s == video) return;
    if (--s->refcount > 0) return;
    FreeFormat(s->format);
    free(s->map);
    free(s->pixels);
    free(s);
}

// The pixels can be reached at any time, so locking is a count. Its effect is that SDL_UpperBlit
// refuses the surface until each lock is undone.
int SDL_LockSurface(SDL_Surface* s) {
    ++s->locked;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* s) {
    if (s->locked) --s->locked;
}

// Returns 1 when all colours were set, and 0 when the range was cut short or nothing could be set.
// With 8 bits, first 250 and n 10, six colours are set and the result is 0.
int SDL_SetPalette(SDL_Surface* s, int which, SDL_Color* colors, int first, int n) {
    if (!s || !s->format->palette || !colors) return 0;
    (void)which; // the page's screen has one palette: the logical and the physical are one
    SDL_Palette* pal = s->format->palette;
    int gotall = 1;
    // The limit is what the depth can index, not the palette's present colour count, which this
    // call leaves as it is. The colour array has 256 entries, enough for any such index.
    const int size = 1 << s->format->BitsPerPixel;
    if (first < 0 || first >= size) return 0;
    if (n > size - first) {
        n = size - first;
        gotall = 0;
    }
    // The caller may have edited the palette in place and pass that same address. Then there is
    // nothing to copy, but the maps must still be renewed below.
    if (n > 0 && colors != pal->colors + first)
        memmove(pal->colors + first, colors, (size_t)n * sizeof(SDL_Color));
    FormatChanged(s);
    return gotall;
}

int SDL_SetColors(SDL_Surface* s, SDL_Color* colors, int first, int n) {
    return SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, colors, first, n);
}

// Gives the nearest palette index, or the packed colour with its alpha bits all set, that is,
// opaque.
Uint32 SDL_MapRGB(const SDL_PixelFormat* const f, const Uint8 r, const Uint8 g, const Uint8 b) {
    if (f->palette) return FindColor(f->palette, r, g, b);
    return Assemble(f, r, g, b, 0) | f->Amask;
}

Uint32 SDL_MapRGBA(const SDL_PixelFormat* const f, const Uint8 r, const Uint8 g, const Uint8 b,
                   const Uint8 a) {
    if (f->palette) return FindColor(f->palette, r, g, b);
    // The mask is applied last, so a format without alpha gets no stray bits from a. The palette
    // case above ignores a.
    return Assemble(f, r, g, b, 0) | (((Uint32)a >> f->Aloss) << f->Ashift & f->Amask);
}

void SDL_GetRGBA(Uint32 pixel, const SDL_PixelFormat* const f, Uint8* r, Uint8* g, Uint8* b,
                 Uint8* a) {
    if (f->palette) {
        // A pixel value past 255 has no palette entry and gives black.
        const SDL_Color c = pixel < 256 ? f->palette->colors[pixel] : SDL_Color{0, 0, 0, 0};
        *r = c.r;
        *g = c.g;
        *b = c.b;
        *a = SDL_ALPHA_OPAQUE;
        return;
    }
    // Each channel widened to 8 bits with its top bits repeated below, as SDL does.
    auto widen = [](Uint32 v, Uint8 loss) {
        // For a 5-bit channel the loss is 3: 31 becomes 248 + 7 = 255, and 16 becomes 128 + 4 =
        // 132. With loss 0 the second part is 0 and the value stays as it is.
        return (Uint8)((v << loss) + (v >> (8 - (loss << 1))));
    };
    *r = widen((pixel & f->Rmask) >> f->Rshift, f->Rloss);
    *g = widen((pixel & f->Gmask) >> f->Gshift, f->Gloss);
    *b = widen((pixel & f->Bmask) >> f->Bshift, f->Bloss);
    *a = f->Amask ? widen((pixel & f->Amask) >> f->Ashift, f->Aloss) : SDL_ALPHA_OPAQUE;
}

void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat* const f, Uint8* r, Uint8* g, Uint8* b) {
    Uint8 a;
    SDL_GetRGBA(pixel, f, r, g, b, &a);
}

// The caller's flag is first reduced to nothing, a key, or a key with SDL_RLEACCELOK. The
// run-length flag is kept for callers to see; LowerBlit does not look at it. The key is a pixel
// value in the surface's own format.
int SDL_SetColorKey(SDL_Surface* s, Uint32 flag, Uint32 key) {
    if (flag & SDL_SRCCOLORKEY)
        flag = (flag & (SDL_RLEACCEL | SDL_RLEACCELOK)) ? SDL_SRCCOLORKEY | SDL_RLEACCELOK
                                                        : SDL_SRCCOLORKEY;
    else
        flag = 0;
    // Setting the same key again returns early and keeps the map, so the next blit need not
    // rebuild its tables.
    if (flag == (s->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK)) && key == s->format->colorkey)
        return 0;
    if (flag) {
        s->flags |= SDL_SRCCOLORKEY;
        s->format->colorkey = key;
        if (flag & SDL_RLEACCELOK)
            s->flags |= SDL_RLEACCELOK;
        else
            s->flags &= ~(Uint32)SDL_RLEACCELOK;
    } else {
        s->flags &= ~(Uint32)(SDL_SRCCOLORKEY | SDL_RLEACCELOK);
        s->format->colorkey = 0;
    }
    if (s->map) MapOf(s)->valid = false;
    return 0;
}

// Without SDL_SRCALPHA the value is ignored and the surface becomes opaque.
int SDL_SetAlpha(SDL_Surface* s, Uint32 flag, Uint8 value) {
    if (flag & SDL_SRCALPHA) {
        s->flags |= SDL_SRCALPHA;
        s->format->alpha = value;
    } else {
        s->flags &= ~(Uint32)SDL_SRCALPHA;
        s->format->alpha = SDL_ALPHA_OPAQUE;
    }
    // The tables may hold the old alpha (see MapSurface), so they are dropped.
    if (s->map) MapOf(s)->valid = false;
    return 0;
}

// Null brings back the whole surface. Any other rectangle is cut to the surface, which keeps the
// clip rectangle inside the pixels: SDL_UpperBlit and SDL_FillRect rely on it for their bounds.
// The result is false when nothing is left.
SDL_bool SDL_SetClipRect(SDL_Surface* s, const SDL_Rect* rect) {
    if (!s) return SDL_FALSE;
    SDL_Rect full = {0, 0, (Uint16)s->w, (Uint16)s->h};
    if (!rect) {
        s->clip_rect = full;
        return SDL_TRUE;
    }
    return IntersectRect(rect, &full, &s->clip_rect) ? SDL_TRUE : SDL_FALSE;
}

void SDL_GetClipRect(SDL_Surface* s, SDL_Rect* rect) {
    if (s && rect) *rect = s->clip_rect;
}

// The width and height of dstrect are not read; its corner says where to draw. On return dstrect
// holds the part really drawn, so a caller that reuses it must set it again.
int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) {
        sdl_page::SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    if (src->locked || dst->locked) {
        sdl_page::SetError("Surfaces must not be locked during blit");
        return -1;
    }
    SDL_Rect fulldst = {0, 0, 0, 0};
    if (!dstrect) dstrect = &fulldst;
    // The source rectangle clipped to the source, then the destination to its clip rectangle,
    // on the rectangles' own 16-bit fields.
    int srcx, srcy, w, h;
    // What is cut from the source's left or top moves the destination by as much, so the remaining
    // pixels land where they would have. With x -5 and width 20, the width becomes 15 and the
    // destination moves 5 to the right.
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
    // Cutting at the destination's left edge moves the source start instead: drawing at x -8 with
    // the clip at 0 skips the first 8 source columns.
    int dx = clip->x - dstrect->x;
    if (dx > 0) {
        w -= dx;
        dstrect->x += dx;
        srcx += dx;
    }
    // What sticks out on the right is taken off the width: at x 310, width 20 and a clip 320 wide,
    // 10 columns are left.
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
    if (w > 0 && h > 0) {
        SDL_Rect sr = {(Sint16)srcx, (Sint16)srcy, (Uint16)w, (Uint16)h};
        dstrect->w = (Uint16)w;
        dstrect->h = (Uint16)h;
        return LowerBlit(src, &sr, dst, dstrect);
    }
    // Nothing visible is a success, reported with an empty rectangle.
    dstrect->w = dstrect->h = 0;
    return 0;
}

// The caller must have clipped both rectangles, since nothing is checked here.
int SDL_LowerBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    return LowerBlit(src, srcrect, dst, dstrect);
}

// Without a rectangle the clip rectangle is filled, not the whole surface. A given rectangle is
// overwritten with its clipped form. One that falls outside returns 0, as nothing had to be drawn.
int SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 color) {
    if (!dst) return -1;
    if (dst->format->BitsPerPixel < 8) {
        sdl_page::SetError("SDL_FillRect(): Unsupported surface format");
        return -1;
    }
    SDL_Rect whole = dst->clip_rect;
    if (rect) {
        if (!IntersectRect(rect, &dst->clip_rect, rect)) return 0;
    } else {
        rect = &whole;
    }
    const int bytes = dst->format->BytesPerPixel;
    for (int y = 0; y < rect->h; y++) {
        Uint8* row = (Uint8*)dst->pixels + (size_t)(rect->y + y) * dst->pitch + rect->x * bytes;
        if (bytes == 1) {
            memset(row, (int)(Uint8)color, rect->w);
            continue;
        }
        for (int x = 0; x < rect->w; x++) WritePixel(row + x * bytes, bytes, color);
    }
    return 0;
}

// Returns a new surface in format f, owned by the caller. The source is changed for the duration
// of the copy and put back afterwards, so it must not be in use elsewhere meanwhile.
SDL_Surface* SDL_ConvertSurface(SDL_Surface* s, SDL_PixelFormat* f, Uint32 flags) {
    if (!s || !f) return nullptr;
    if (f->palette) {
        int i = 0;
        for (; i < f->palette->ncolors; ++i) {
            const SDL_Color& c = f->palette->colors[i];
            if (c.r || c.g || c.b) break;
        }
        // Stops at the first colour that is not black. A palette of black alone, or of no colours,
        // is refused, since all pixels would come out as index 0.
        if (i == f->palette->ncolors) {
            sdl_page::SetError("Empty destination palette");
            return nullptr;
        }
    }
    SDL_Surface* out =
        NewSurface(flags, s->w, s->h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!out) return nullptr;
    if (f->palette && out->format->palette) {
        // No blit has used the new surface yet, so no map depends on its palette and its version
        // number can stay. The array has room for 256 colours whatever the count.
        memcpy(out->format->palette->colors, f->palette->colors,
               (size_t)f->palette->ncolors * sizeof(SDL_Color));
        out->format->palette->ncolors = f->palette->ncolors;
    }
    // The picture is copied with the source's colour key and alpha off; the key then goes to
    // the copy as the nearest colour of the key's own.
    Uint32 surface_flags = s->flags, colorkey = 0;
    Uint8 alpha = 0;
    if (surface_flags & SDL_SRCCOLORKEY) {
        // Here the key stays on in the source during the copy, and is just not passed on. Keyed
        // pixels are skipped and remain the zeros of the new surface, whose alpha of 0 makes them
        // transparent.
        if (!(flags & SDL_SRCCOLORKEY) && f->Amask) {
            surface_flags &= ~(Uint32)SDL_SRCCOLORKEY;
        } else {
            // Saved before the key is switched off, because SDL_SetColorKey then clears the stored
            // value too.
            colorkey = s->format->colorkey;
            SDL_SetColorKey(s, 0, 0);
        }
    }
    if (surface_flags & SDL_SRCALPHA) {
        // LowerBlit would refuse a source with translucent alpha, so the flag goes off. When the
        // target has an alpha channel the value is left in place, for the copy to write it into
        // the pixels; otherwise it is saved and set to opaque.
        if (f->Amask) {
            s->flags &= ~(Uint32)SDL_SRCALPHA;
        } else {
            alpha = s->format->alpha;
            SDL_SetAlpha(s, 0, 0);
        }
    }
    SDL_Rect bounds = {0, 0, (Uint16)s->w, (Uint16)s->h};
    SDL_Rect to = bounds;
    if (s->w > 0 && s->h > 0) LowerBlit(s, &bounds, out, &to);
    SDL_SetClipRect(out, &s->clip_rect);
    if (surface_flags & SDL_SRCCOLORKEY) {
        const Uint32 cflags = surface_flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK);
        Uint8 r, g, b;
        // The key is a pixel value of the source's format, so it is turned into a colour there and
        // into a pixel value again in the copy's.
        SDL_GetRGB(colorkey, s->format, &r, &g, &b);
        SDL_SetColorKey(out, cflags | (flags & SDL_RLEACCELOK), SDL_MapRGB(out->format, r, g, b));
        // Puts the source's key back; the map was dropped on the way, so its next blit builds a
        // new one.
        SDL_SetColorKey(s, cflags, colorkey);
    }
    if (surface_flags & SDL_SRCALPHA) {
        const Uint32 aflags = surface_flags & (SDL_SRCALPHA | SDL_RLEACCELOK);
        SDL_SetAlpha(out, aflags | (flags & SDL_RLEACCELOK), alpha);
        if (f->Amask)
            s->flags |= SDL_SRCALPHA;
        else
            SDL_SetAlpha(s, aflags, alpha);
    }
    return out;
}

// The copy takes the video palette as it is now. Later palette changes do not reach it, and blits
// then match the colours again.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* s) {
    if (!video) {
        sdl_page::SetError("No video mode has been set");
        return nullptr;
    }
    const Uint32 flags =
        SDL_SWSURFACE | (s->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK));
    return SDL_ConvertSurface(s, video->format, flags);
}

SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* src, int freesrc) {
    if (!src) {
        sdl_page::SetError("Passed a NULL data source");
        return nullptr;
    }
    SDL_Surface* s = ReadBmp(src);
    // The stream is closed after a failure as well, so the caller must not close it again.
    if (freesrc) SDL_RWclose(src);
    return s;
}

// ---- The video mode ------------------------------------------------------------------------

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    // The page shows 8-bit pictures and 32-bit ones; any other depth is given 32 bits.
    if (bpp != 8) bpp = 32;
    const int pitch = Pitch(width, bpp);
    // Widths below 16384 keep a row of 4-byte pixels within the 16-bit pitch: 16383 pixels take
    // 65532 bytes.
    if (width <= 0 || height <= 0 || width >= 16384 || height >= 16384 ||
        (long)pitch * height > kMaxPixelBytes) {
        sdl_page::SetError("Invalid video mode");
        return nullptr;
    }
    // The new format and pixels are made before the old ones are released, so a mode already set
    // keeps its picture when memory runs out.
    SDL_PixelFormat* f = AllocFormat(bpp, 0, 0, 0, 0); // 32 bits: red highest, no alpha
    void* pixels = calloc((size_t)pitch * height, 1);
    // The surface structure is made once and reused, so a pointer from an earlier call stays good
    // until CloseVideo. The pixels and format behind it are replaced and must be fetched again.
    if (!video) video = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    SDL_BlitMap* map =
        video && !video->map ? (SDL_BlitMap*)calloc(1, sizeof(SDL_BlitMap)) : nullptr;
    if (video && !video->map) video->map = map;
    if (!f || !pixels || !video || !video->map) {
        FreeFormat(f);
        free(pixels);
        sdl_page::SetError("Out of memory");
        return nullptr;
    }
    if (f->palette) DitherColors(f->palette->colors);
    FreeFormat(video->format);
    free(video->pixels);
    video->format = f;
    video->pixels = pixels;
    video->flags = (flags & SDL_FULLSCREEN) | (bpp == 8 ? SDL_HWPALETTE : 0);
    video->w = width;
    video->h = height;
    video->pitch = (Uint16)pitch;
    video->locked = 0;
    video->refcount = 1;
    video->clip_rect = {0, 0, (Uint16)width, (Uint16)height};
    // The surface's address is the same as before, so the new version number is what tells other
    // surfaces' maps that they no longer fit.
    FormatChanged(video);
    // The canvas takes its new size before the first picture, black or in colour 0, is sent to it.
    page_canvas_size(width, height);
    ShowVideo(true);
    return video;
}

SDL_Surface* SDL_GetVideoSurface(void) {
    return video;
}

const SDL_VideoInfo* SDL_GetVideoInfo(void) {
    // The page scales the canvas to its own size: there is no desktop of a size of its own,
    // so the game shows its picture at one canvas pixel per game pixel.
    static SDL_VideoInfo info;
    // Stands in for the screen's format until a mode is set; it is made once and kept.
    static SDL_PixelFormat* desktop;
    if (!desktop) desktop = AllocFormat(32, 0, 0, 0, 0);
    memset(&info, 0, sizeof info);
    info.wm_available = 1;
    // Points to the live format of the video surface, which the next SDL_SetVideoMode frees. The
    // structure itself is shared by all calls and filled afresh each time.
    info.vfmt = video ? video->format : desktop;
    info.current_w = video ? video->w : 0;
    info.current_h = video ? video->h : 0;
    return &info;
}

char* SDL_VideoDriverName(char* name, int size) {
    if (!name || size <= 0) return nullptr;
    // A longer name is cut to the caller's size, with the closing zero included.
    snprintf(name, (size_t)size, "%s", "page");
    return name;
}

int SDL_Flip(SDL_Surface* s) {
    // Other surfaces are ignored, and the result is 0 either way.
    if (s && s == video) ShowVideo();
    return 0;
}

void SDL_UpdateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    (void)x, (void)y, (void)w, (void)h;
    // The rectangle is not needed: ShowVideo finds the changed rows itself, so changes outside it
    // are shown as well.
    if (s && s == video) ShowVideo();
}

void SDL_UpdateRects(SDL_Surface* s, int n, SDL_Rect* rects) {
    (void)n, (void)rects;
    if (s && s == video) ShowVideo();
}

int SDL_WM_ToggleFullScreen(SDL_Surface* s) {
    if (!s || s != video) return 0;
    return page_toggle_full_screen();
}

void SDL_WM_SetCaption(const char* title, const char* icon) {
    (void)icon;
    // A title longer than 255 bytes is cut; null gives an empty one. The text is kept for
    // SDL_WM_GetCaption.
    snprintf(caption, sizeof caption, "%s", title ? title : "");
}

void SDL_WM_GetCaption(char** title, char** icon) {
    // The caller gets the buffer itself, not a copy: it must not free it, and the next
    // SDL_WM_SetCaption changes it.
    if (title) *title = caption;
    if (icon) *icon = nullptr;
}

int SDL_ShowCursor(int toggle) {
    static int shown = 1;
    const int was = shown;
    // A negative toggle asks for the state without changing it. The result is the state before the
    // call in both cases.
    if (toggle >= 0) {
        shown = toggle ? 1 : 0;
        page_show_cursor(shown);
    }
    return was;
}

} // extern "C"
