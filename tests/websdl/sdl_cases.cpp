// The comparison cases: surfaces, formats, palettes, colour matching, colour keys, BMP files
// (made here in every layout the reader takes or refuses, and every picture of the game's
// content), conversions, blits and fills with clipping, the video mode.
#include "sdl_cases.h"

#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

namespace {

// ---- Writing what came out ------------------------------------------------------------------

void Line(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Appends one formatted line to the result. The newline is added here, so formats carry none at
// their end.
void Line(std::string* out, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *out += buf;
    *out += '\n';
}

// FNV-1a order: xor the byte in, then multiply, wrapping at 64 bits. Passing an earlier result as
// h continues that hash, so hashing a picture row by row gives the same value as hashing the rows
// joined together.
uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The flags a game can see a difference in.
constexpr Uint32 kSeenFlags = SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK;

// Turns a surface into text, so that two SDL builds can be compared by comparing strings. A null
// surface gets a line too, which makes a refused load or conversion part of the comparison.
void Surface(std::string* out, const char* what, SDL_Surface* s) {
    if (!s) {
        Line(out, "%s: null", what);
        return;
    }
    const SDL_PixelFormat* f = s->format;
    // Flags outside kSeenFlags are masked off, so a difference in how the library stores the
    // surface does not count as a mismatch.
    Line(out, "%s: %dx%d pitch %d bpp %d/%d flags %#x key %u alpha %u", what, s->w, s->h, s->pitch,
         f->BitsPerPixel, f->BytesPerPixel, s->flags & kSeenFlags, f->colorkey, f->alpha);
    Line(out, "  masks %08x %08x %08x %08x shifts %d %d %d %d losses %d %d %d %d", f->Rmask,
         f->Gmask, f->Bmask, f->Amask, f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Rloss,
         f->Gloss, f->Bloss, f->Aloss);
    Line(out, "  clip %d %d %d %d", s->clip_rect.x, s->clip_rect.y, s->clip_rect.w, s->clip_rect.h);
    if (f->palette) {
        const SDL_Palette* p = f->palette;
        std::string rgb;
        for (int i = 0; i < p->ncolors; i++) {
            char c[8];
            snprintf(c, sizeof c, "%02x%02x%02x", p->colors[i].r, p->colors[i].g, p->colors[i].b);
            rgb += c;
        }
        // The hash runs over the hex text of red, green and blue, not over the SDL_Color array, so
        // the fourth byte of an entry has no influence.
        Line(out, "  palette %d fnv %016llx", p->ncolors,
             (unsigned long long)Fnv(rgb.data(), rgb.size()));
        // A short palette is also spelled out, so a mismatch shows which colour differs and not
        // just that the hashes do.
        if (p->ncolors <= 16) Line(out, "  colours %s", rgb.c_str());
    }
    // Bytes of a row that hold pixels. The padding up to the pitch is left out because its
    // contents mean nothing: a 37-pixel 8-bit row with a pitch of 40 has 3 such bytes.
    const size_t row = (size_t)s->w * f->BytesPerPixel;
    uint64_t h = 1469598103934665603ull;
    std::string small;
    for (int y = 0; y < s->h; y++) {
        const uint8_t* p = (const uint8_t*)s->pixels + (size_t)y * s->pitch;
        // Feeding h back in chains the rows into one hash, which depends on their order as well as
        // their bytes.
        h = Fnv(p, row, h);
        // Pictures of up to 512 pixel bytes are collected as hex beside the hash: 33x7 at 8 bits
        // is 231 bytes and qualifies, 40x30 is 1200 and gets the hash alone.
        if ((size_t)s->h * row <= 512) {
            for (size_t x = 0; x < row; x++) {
                char c[4];
                snprintf(c, sizeof c, "%02x", p[x]);
                small += c;
            }
            small += ' ';
        }
    }
    Line(out, "  pixels fnv %016llx", (unsigned long long)h);
    if (!small.empty()) Line(out, "  rows %s", small.c_str());
}

// ---- Making pictures ------------------------------------------------------------------------

struct Random {
    // The whole state. Equal seeds give equal sequences on any platform, which rand() would not
    // promise, and both sides of the comparison need the same pictures.
    uint32_t s;
    // Linear congruential step, wrapping at 32 bits. The low 8 bits are the least random and are
    // shifted out, so results lie in 0..0xFFFFFF.
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
};

// The palette is drawn from the generator before the pixels, so it depends on the seed and not on
// the size. The blit cases rely on this: seed 10 gives a 40x30 source and a 64x48 destination the
// same palette. ncolors must be 1 to 256, since it is also a divisor.
SDL_Surface* Picture8(int w, int h, uint32_t seed, int ncolors) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    Random r{seed};
    SDL_Color colours[256];
    // Braces evaluate left to right, so red, green and blue take their draws in the same order
    // under every compiler. Arguments of a function call would not guarantee that.
    for (auto& c : colours) c = {(Uint8)r.Next(), (Uint8)r.Next(), (Uint8)r.Next(), 0};
    colours[0] = {0, 0, 0, 0};
    colours[1] = {0, 0, 0, 0}; // a second black: the first of equals must win
    SDL_SetColors(s, colours, 0, 256);
    // Shortens the palette after all 256 entries were set. The pixels below are drawn modulo the
    // same count, so none names an entry past the end.
    s->format->palette->ncolors = ncolors;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ((Uint8*)s->pixels)[y * s->pitch + x] = (Uint8)(r.Next() % (unsigned)ncolors);
    return s;
}

// Fills a 32-bit surface with raw pixel values. The masks do not affect the draws, so the same
// seed and size under other masks gives the same numbers with another meaning.
SDL_Surface* Picture32(int w, int h, uint32_t seed, Uint32 rm, Uint32 gm, Uint32 bm, Uint32 am) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, rm, gm, bm, am);
    Random r{seed};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Next() gives 24 bits, which alone would leave the top byte at 0. The wrapping
            // multiplication spreads them over all 32.
            Uint32 v = r.Next() * 2654435761u;
            // About one pixel in four gets this value, the key the 32-bit blits set, so keyed
            // blits have many pixels to skip.
            if (r.Next() % 4 == 0) v = 0x00102030; // repeats, for the colour key
            memcpy((Uint8*)s->pixels + y * s->pitch + x * 4, &v, 4);
        }
    return s;
}

// A BMP file in memory: header, optional masks, palette, rows.
struct Bmp {
    std::vector<uint8_t> bytes;
    // Low byte first, as BMP files store numbers, whatever the byte order of the machine. U32
    // builds on it with the low half first.
    void U16(unsigned v) {
        bytes.push_back((uint8_t)v);
        bytes.push_back((uint8_t)(v >> 8));
    }
    void U32(uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
};

// Describes one file for MakeBmp. The table below fills it by position, so a new or moved field
// means changing every row of kBmps.
struct BmpFile {
    const char* name;
    int w, h; // h < 0: top-down rows
    int bits;
    int colours; // palette entries written (and claimed unless claim is set)
    int claim;   // biClrUsed, -1: as colours
    bool os2;    // the 12-byte header of OS/2 files
    uint32_t compression;
    bool masks; // three mask words after the header
    int cut;    // bytes cut from the end (a short file)
    bool bad_magic;
    int extra_offset;  // bytes of gap between the palette and the rows
    bool past_palette; // one pixel names a colour past the palette
};

// Writes the file front to back: file header, info header, masks, palette, gap, rows. Flaws a case
// asks for are built in on the way, apart from the cut, which is made at the end.
std::vector<uint8_t> MakeBmp(const BmpFile& b) {
    const int h = b.h < 0 ? -b.h : b.h;
    // Rows are padded to a multiple of 4 bytes: 13 pixels of 4 bits give (52 + 31) / 32 = 2 words,
    // 8 bytes. A width of -4 at 8 bits gives (-32 + 31) / 32 = 0, so that file ends after its
    // palette.
    const int row_bytes = ((b.w * b.bits + 31) / 32) * 4;
    const uint32_t info = b.os2 ? 12 : 40;
    const uint32_t pal_bytes = (uint32_t)b.colours * (b.os2 ? 3 : 4);
    const uint32_t mask_bytes = b.masks ? 12 : 0;
    // Where the rows start, counted from the start of the file. With 4 colours and a gap of 20
    // that is 14 + 40 + 0 + 16 + 20 = 90.
    const uint32_t off = 14 + info + mask_bytes + pal_bytes + (uint32_t)b.extra_offset;
    Bmp f;
    f.bytes.push_back(b.bad_magic ? 'X' : 'B');
    f.bytes.push_back('M');
    f.U32(off + (uint32_t)(row_bytes * h));
    f.U32(0);
    f.U32(off);
    f.U32(info);
    // The short header holds 16-bit sizes and no compression or colour count: 4 bytes of length
    // and four 2-byte fields make the 12 bytes.
    if (b.os2) {
        f.U16((unsigned)b.w);
        f.U16((unsigned)b.h);
        f.U16(1);
        f.U16((unsigned)b.bits);
    } else {
        f.U32((uint32_t)b.w);
        // A negative height goes out in two's complement, -6 as 0xFFFFFFFA, which is how BMP marks
        // rows stored from the top down.
        f.U32((uint32_t)b.h);
        f.U16(1);
        f.U16((unsigned)b.bits);
        f.U32(b.compression);
        f.U32((uint32_t)(row_bytes * h));
        f.U32(2835);
        f.U32(2835);
        // A claim of 0 leaves the reader to work out the count from the depth. The claim of 300
        // promises more entries than the 16 that are written and that 4 bits can address.
        f.U32((uint32_t)(b.claim >= 0 ? b.claim : b.colours));
        f.U32(0);
    }
    // Five bits red, six green, five blue. They sit between the header and the palette and are
    // counted in off.
    if (b.masks) {
        f.U32(0x0000F800);
        f.U32(0x000007E0);
        f.U32(0x0000001F);
    }
    // Seeded from width and depth, so a case produces the same bytes on every run and in both
    // programs.
    Random r{(uint32_t)(b.w * 7919 + b.bits)};
    for (int i = 0; i < b.colours; i++) {
        f.bytes.push_back((uint8_t)r.Next());
        f.bytes.push_back((uint8_t)r.Next());
        f.bytes.push_back((uint8_t)r.Next());
        // Entries take 3 bytes in an OS/2 file and 4 otherwise. The fourth is random, so a reader
        // that used it would show a difference.
        if (!b.os2) f.bytes.push_back((uint8_t)r.Next());
    }
    // A reader that ignored the offset in the header would take these bytes for pixels.
    for (int i = 0; i < b.extra_offset; i++) f.bytes.push_back(0xEE);
    // Palette indices within the palette (or one past it, where the case asks for it).
    for (int y = 0; y < h; y++)
        for (int x = 0; x < row_bytes; x++) {
            uint8_t v = (uint8_t)r.Next();
            if (b.bits == 8 && b.colours > 0) v = (uint8_t)(v % b.colours);
            // Each byte holds two pixels, reduced separately. With 12 colours 0xF7 becomes 0x37:
            // 15 % 12 is 3, and 7 stays.
            if (b.bits == 4 && b.colours > 0)
                v = (uint8_t)((v >> 4) % b.colours << 4 | (v & 15) % b.colours);
            // Overwrites the second byte of the middle stored row after the reduction. With 16
            // colours at 8 bits the index is 16, one past the last entry. With 12 at 4 bits the
            // byte is 0x0C, whose low half is one past entry 11.
            if (b.past_palette && y == h / 2 && x == 1) v = (uint8_t)b.colours;
            f.bytes.push_back(v);
        }
    // The test keeps the unsigned size from wrapping: a cut as long as the file or longer leaves
    // it empty. A 16x16 file of 1334 bytes cut by 100 keeps 156 of its 256 row bytes.
    if (b.cut > 0) f.bytes.resize(f.bytes.size() > (size_t)b.cut ? f.bytes.size() - b.cut : 0);
    return f.bytes;
}

const BmpFile kBmps[] = {
    {"8-bit, 256 colours", 33, 7, 8, 256, -1, false, 0, false, 0, false, 0, false},
    {"8-bit, 16 colours, top-down", 20, -6, 8, 16, -1, false, 0, false, 0, false, 0, false},
    {"8-bit, no colour count", 9, 3, 8, 256, 0, false, 0, false, 0, false, 0, false},
    {"8-bit, a gap before the rows", 12, 4, 8, 4, -1, false, 0, false, 0, false, 20, false},
    {"4-bit", 13, 5, 4, 16, -1, false, 0, false, 0, false, 0, false},
    {"1-bit", 19, 4, 1, 2, -1, false, 0, false, 0, false, 0, false},
    {"24-bit, odd width", 7, 3, 24, 0, -1, false, 0, false, 0, false, 0, false},
    {"32-bit", 5, 4, 32, 0, -1, false, 0, false, 0, false, 0, false},
    {"16-bit with masks", 6, 3, 16, 0, -1, false, 3, true, 0, false, 0, false},
    {"OS/2 header, 8-bit", 10, 3, 8, 256, -1, true, 0, false, 0, false, 0, false},
    {"RLE8 (refused)", 8, 8, 8, 256, -1, false, 1, false, 0, false, 0, false},
    {"not a BMP", 8, 8, 8, 256, -1, false, 0, false, 0, true, 0, false},
    {"rows cut short", 16, 16, 8, 256, -1, false, 0, false, 100, false, 0, false},
    {"header cut short", 16, 16, 8, 256, -1, false, 0, false, 1280, false, 0, false},
    {"nothing but the magic", 16, 16, 8, 256, -1, false, 0, false, 1352, false, 0, false},
    {"no rows", 0, 0, 8, 256, -1, false, 0, false, 0, false, 0, false},
    {"a pixel past the palette", 8, 4, 8, 16, -1, false, 0, false, 0, false, 0, true},
    {"4-bit, a pixel past the palette", 8, 4, 4, 12, -1, false, 0, false, 0, false, 0, true},
    {"more colours claimed than fit", 4, 4, 4, 16, 300, false, 0, false, 0, false, 0, false},
    {"a negative width", -4, 4, 8, 256, -1, false, 0, false, 0, false, 0, false},
};

// The stream reads from the vector in place, so bytes must live until the load is done. The 1
// hands the stream to SDL to close. A refused file comes back as null, which Surface reports and
// SDL_FreeSurface accepts.
void LoadBmpCase(const BmpFile& bmp, std::string* out) {
    std::vector<uint8_t> bytes = MakeBmp(bmp);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), (int)bytes.size());
    SDL_Surface* s = SDL_LoadBMP_RW(rw, 1);
    Surface(out, bmp.name, s);
    SDL_FreeSurface(s);
}

// ---- Blits ----------------------------------------------------------------------------------

const SDL_Rect kRects[] = {
    {0, 0, 10, 10},   {5, 3, 40, 30},   {-7, -4, 20, 20}, {30, 20, 40, 40},
    {0, 0, 0, 5},     {0, 0, 64, 48},   {-100, 2, 50, 9}, {60, 45, 30, 30},
    {1, 1, 65535, 3}, {-3, 40, 70, 70}, {31, -20, 3, 90}, {2, 2, 1, 1},
};

// Blits from src to a fresh copy of dst for every pair of source and destination rectangles
// (null included), with and without a clip rectangle on the destination.
void Blits(std::string* out, SDL_Surface* src, std::function<SDL_Surface*()> make_dst) {
    const SDL_Rect clips[] = {{0, 0, 0, 0}, {4, 3, 30, 25}};
    for (int c = 0; c < 2; c++) {
        // One destination serves all the blits of a pass, so the picture written at the end also
        // depends on their order.
        SDL_Surface* dst = make_dst();
        if (c) SDL_SetClipRect(dst, &clips[c]);
        int i = 0;
        for (const SDL_Rect& sr : kRects) {
            for (const SDL_Rect& dr : kRects) {
                // SDL writes the clipped rectangle back into the destination one. Working on
                // copies keeps kRects unchanged for the next pair.
                SDL_Rect s = sr, d = dr;
                // Every seventh blit takes the whole source. Because 7 and the 12 rectangles share
                // no factor, the 21 such blits among 144 meet every destination rectangle.
                const bool whole = (i % 7) == 0;
                int r = SDL_BlitSurface(src, whole ? nullptr : &s, dst, &d);
                Line(out, "blit %d clip %d -> %d rect %d %d %d %d", i, c, r, d.x, d.y, d.w, d.h);
                i++;
            }
        }
        Surface(out, "after", dst);
        SDL_FreeSurface(dst);
    }
}

// Collects the .bmp files below dir, with names relative to the start so that they do not depend
// on where the content lies. A directory that cannot be opened adds nothing. Names starting with a
// dot are skipped, which also keeps the recursion out of "." and "..".
void ListBmps(const std::string& dir, const std::string& rel, std::vector<std::string>* out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    // readdir gives no fixed order, and the text of two runs can match only if the cases come in
    // the same one.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        struct stat st;
        std::string path = dir + "/" + n;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            ListBmps(path, rel + n + "/", out);
        else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0)
            out->push_back(rel + n);
    }
}

} // namespace

// Builds the list without calling SDL; the work happens when RunSdlCases calls each function. By
// then SDL's video must be initialised. The cases share the one video surface, so those that need
// a certain mode set it themselves.
std::vector<SdlCase> SdlCases(const std::string& content_dir) {
    std::vector<SdlCase> cases = {
        {"new surfaces",
         [](std::string* out) {
             // Zero masks leave the layout to SDL, the others fix it. The width of 37 makes the
             // pitch differ from the row length, and the last two kinds try an empty and a very
             // wide surface.
             const struct {
                 int w, h, bpp;
                 Uint32 r, g, b, a;
             } kinds[] = {{37, 5, 8, 0, 0, 0, 0},
                          {3, 2, 32, 0, 0, 0, 0},
                          {3, 2, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                          {3, 2, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
                          {5, 2, 24, 0, 0, 0, 0},
                          {5, 2, 16, 0xF800, 0x07E0, 0x001F, 0},
                          {0, 0, 8, 0, 0, 0, 0},
                          {16384, 1, 8, 0, 0, 0, 0}};
             for (const auto& k : kinds) {
                 SDL_Surface* s =
                     SDL_CreateRGBSurface(SDL_SWSURFACE, k.w, k.h, k.bpp, k.r, k.g, k.b, k.a);
                 Surface(out, "surface", s);
                 SDL_FreeSurface(s);
             }
         }},
        {"video modes",
         [](std::string* out) {
             SDL_ShowCursor(0); // the real SDL draws its own cursor into the screen
             SDL_Surface* v = SDL_SetVideoMode(320, 240, 8, 0);
             Surface(out, "8-bit", v);
             Line(out, "is the video surface %d", v == SDL_GetVideoSurface());
             v = SDL_SetVideoMode(64, 48, 32, 0);
             Surface(out, "32-bit", v);
             v = SDL_SetVideoMode(320, 240, 8, 0);
             Surface(out, "8-bit again", v);
             SDL_FreeSurface(v); // the video surface is never freed
             Line(out, "still there %d", SDL_GetVideoSurface() == v && v->w == 320);
         }},
        {"palettes",
         [](std::string* out) {
             SDL_Surface* s = Picture8(4, 4, 1, 256);
             SDL_Color c[20];
             for (int i = 0; i < 20; i++) c[i] = {(Uint8)(i * 9), (Uint8)(200 - i), 7, 0};
             Line(out, "set 0..19 -> %d", SDL_SetPalette(s, SDL_LOGPAL, c, 0, 20));
             // The range runs past entry 255, so only the first six colours have a place. The
             // return value and the palette written below show how that is handled.
             Line(out, "set 250..269 -> %d",
                  SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, c, 250, 20));
             Line(out, "set colours 100..119 -> %d", SDL_SetColors(s, c, 100, 20));
             Surface(out, "after", s);
             SDL_Surface* t = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0, 0, 0, 0);
             // A 32-bit surface has no palette to set, so this records the answer to a call that
             // cannot do its work.
             Line(out, "true colour -> %d", SDL_SetColors(t, c, 0, 4));
             SDL_FreeSurface(s);
             SDL_FreeSurface(t);
         }},
        {"nearest colours",
         [](std::string* out) {
             SDL_Surface* s = Picture8(2, 2, 7, 256);
             Random r{99};
             std::string got;
             for (int i = 0; i < 600; i++) {
                 Uint8 cr = (Uint8)r.Next(), cg = (Uint8)r.Next(), cb = (Uint8)r.Next();
                 // Every fifth colour is copied from the palette, so exact matches are tried as
                 // well as near ones.
                 if (i % 5 == 0) {
                     const SDL_Color& p = s->format->palette->colors[r.Next() % 256];
                     cr = p.r, cg = p.g, cb = p.b;
                 }
                 char buf[16];
                 // The alpha changes with i, but a palette lookup has no use for it. Writing both
                 // results side by side shows whether it is ignored.
                 snprintf(buf, sizeof buf, "%u,%u ", SDL_MapRGB(s->format, cr, cg, cb),
                          SDL_MapRGBA(s->format, cr, cg, cb, (Uint8)i));
                 got += buf;
             }
             Line(out, "%s", got.c_str());
             // Ties: a colour halfway between two entries, and entries that repeat.
             SDL_Color ties[6] = {{50, 50, 50, 0}, {10, 10, 10, 0}, {90, 90, 90, 0},
                                  {20, 20, 20, 0}, {10, 10, 10, 0}, {30, 30, 30, 0}};
             SDL_SetColors(s, ties, 0, 6);
             // Hides the 250 random entries behind the six, which could otherwise lie nearer and
             // break the ties.
             s->format->palette->ncolors = 6;
             // 15 lies 5 away from entry 1 and from entry 3, and entry 4 repeats entry 1, so
             // taking the first gives 1. By the same rule 25 gives 3, 12 gives 1 and 70, halfway
             // between 50 and 90, gives 0.
             Line(out, "ties: %u %u %u %u", SDL_MapRGB(s->format, 15, 15, 15),
                  SDL_MapRGB(s->format, 25, 25, 25), SDL_MapRGB(s->format, 12, 12, 12),
                  SDL_MapRGB(s->format, 70, 70, 70));
             // Entries 50, 10 and 90 remain, so white is nearest to the last, index 2.
             s->format->palette->ncolors = 3;
             Line(out, "of three: %u", SDL_MapRGB(s->format, 255, 255, 255));
             SDL_FreeSurface(s);
         }},
        {"true colour mapping",
         [](std::string* out) {
             const Uint32 masks[][4] = {{0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                                        {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
                                        {0xF800, 0x07E0, 0x001F, 0}};
             for (const auto& m : masks) {
                 // Either red or blue may hold the high bits, so both are tested: the second
                 // layout has red at 0xFF and only its blue lies above 16 bits.
                 SDL_Surface* s = SDL_CreateRGBSurface(
                     0, 1, 1, m[0] > 0xFFFF || m[2] > 0xFFFF ? 32 : 16, m[0], m[1], m[2], m[3]);
                 Random r{3};
                 std::string got;
                 for (int i = 0; i < 64; i++) {
                     Uint8 cr = (Uint8)r.Next(), cg = (Uint8)r.Next(), cb = (Uint8)r.Next();
                     Uint32 p = SDL_MapRGBA(s->format, cr, cg, cb, (Uint8)(i * 4));
                     Uint8 rr, gg, bb, aa;
                     // Reading the pixel back shows how channels narrower than 8 bits are widened
                     // again, and what alpha is reported where the format has none.
                     SDL_GetRGBA(p, s->format, &rr, &gg, &bb, &aa);
                     char buf[64];
                     snprintf(buf, sizeof buf, "%x/%x:%u.%u.%u.%u ",
                              SDL_MapRGB(s->format, cr, cg, cb), p, rr, gg, bb, aa);
                     got += buf;
                 }
                 Line(out, "%s", got.c_str());
                 SDL_FreeSurface(s);
             }
         }},
        {"colour keys",
         [](std::string* out) {
             SDL_Surface* s = Picture8(3, 3, 2, 256);
             // All are set on the same surface in turn, so the list also covers dropping the key,
             // and setting it again after it was dropped.
             const Uint32 flags[] = {SDL_SRCCOLORKEY,
                                     SDL_SRCCOLORKEY | SDL_RLEACCEL,
                                     SDL_SRCCOLORKEY | SDL_RLEACCELOK,
                                     0,
                                     SDL_RLEACCELOK,
                                     SDL_SRCCOLORKEY};
             Uint32 key = 5;
             for (Uint32 f : flags) {
                 int r = SDL_SetColorKey(s, f, key);
                 Line(out, "flag %#x key %u -> %d flags %#x key %u", f, key, r,
                      s->flags & kSeenFlags, s->format->colorkey);
                 // A new key each time shows whether the stored key follows even when the flag is
                 // 0.
                 key += 3;
             }
             SDL_FreeSurface(s);
         }},
        {"clip rectangles",
         [](std::string* out) {
             SDL_Surface* s = Picture8(40, 30, 3, 256);
             for (const SDL_Rect& r : kRects) {
                 // The rectangle is cut to the 40x30 surface: {5, 3, 40, 30} becomes 5, 3, 35, 27,
                 // and {60, 45, 30, 30} lies wholly outside.
                 SDL_bool in = SDL_SetClipRect(s, &r);
                 SDL_Rect got;
                 SDL_GetClipRect(s, &got);
                 Line(out, "%d -> %d %d %d %d", in, got.x, got.y, got.w, got.h);
             }
             SDL_SetClipRect(s, nullptr);
             Line(out, "none -> %d %d %d %d", s->clip_rect.x, s->clip_rect.y, s->clip_rect.w,
                  s->clip_rect.h);
             SDL_FreeSurface(s);
         }},
        {"fills",
         [](std::string* out) {
             for (int bpp : {8, 32}) {
                 SDL_Surface* s = bpp == 8 ? Picture8(40, 30, 4, 256)
                                           : Picture32(40, 30, 4, 0xFF0000, 0xFF00, 0xFF, 0);
                 int i = 0;
                 for (const SDL_Rect& r : kRects) {
                     SDL_Rect d = r;
                     // From the sixth fill on, the clip rectangle stays in force for the rest of
                     // the loop.
                     if (i == 5) SDL_SetClipRect(s, &kRects[1]);
                     // The low byte grows by 7 with each fill, so the fills also differ on the
                     // 8-bit surface, which has room for that byte alone. The fourth fill passes
                     // null and covers the clip area.
                     int rc = SDL_FillRect(s, i == 3 ? nullptr : &d, 0x01020300u + (Uint32)i * 7);
                     Line(out, "fill %d -> %d rect %d %d %d %d", i, rc, d.x, d.y, d.w, d.h);
                     i++;
                 }
                 Surface(out, "filled", s);
                 SDL_FreeSurface(s);
             }
         }},
        {"locks",
         [](std::string* out) {
             SDL_Surface* a = Picture8(8, 8, 5, 256);
             SDL_Surface* b = Picture8(8, 8, 6, 256);
             Line(out, "must lock %d", SDL_MUSTLOCK(a) ? 1 : 0);
             // Locks are counted, so two need two unlocks. The blit is tried while the surface is
             // held and again after its release.
             SDL_LockSurface(a);
             SDL_LockSurface(a);
             Line(out, "locked %u, blit %d", a->locked, SDL_BlitSurface(a, nullptr, b, nullptr));
             SDL_UnlockSurface(a);
             SDL_UnlockSurface(a);
             Line(out, "unlocked %u, blit %d", a->locked, SDL_BlitSurface(a, nullptr, b, nullptr));
             SDL_FreeSurface(a);
             SDL_FreeSurface(b);
         }},
        {"8-bit blits, same palette",
         [](std::string* out) {
             // Seed 10 on both sides gives equal palettes, so indices need no translation. The
             // second round repeats the blits with index 3 transparent.
             SDL_Surface* src = Picture8(40, 30, 10, 256);
             Blits(out, src, [] { return Picture8(64, 48, 10, 256); });
             SDL_SetColorKey(src, SDL_SRCCOLORKEY, 3);
             Blits(out, src, [] { return Picture8(64, 48, 10, 256); });
             SDL_FreeSurface(src);
         }},
        {"8-bit blits, other palettes",
         [](std::string* out) {
             // Seeds 11 and 12 give different palettes, so each source index has to be translated
             // to the nearest destination colour.
             SDL_Surface* src = Picture8(40, 30, 11, 256);
             Blits(out, src, [] { return Picture8(64, 48, 12, 256); });
             SDL_SetColorKey(src, SDL_SRCCOLORKEY, 7);
             Blits(out, src, [] { return Picture8(64, 48, 12, 256); });
             SDL_FreeSurface(src);
             // A source of fewer colours that match the start of the destination's.
             SDL_Surface* few = Picture8(40, 30, 10, 16);
             Blits(out, few, [] { return Picture8(64, 48, 10, 256); });
             SDL_FreeSurface(few);
         }},
        {"8-bit into 32-bit blits",
         [](std::string* out) {
             SDL_Surface* src = Picture8(40, 30, 13, 256);
             auto dst = [] { return Picture32(64, 48, 14, 0xFF0000, 0xFF00, 0xFF, 0); };
             Blits(out, src, dst);
             SDL_SetColorKey(src, SDL_SRCCOLORKEY, 9);
             Blits(out, src, dst);
             // Red and blue change places and the destination has an alpha channel, so the case
             // also shows what alpha an opaque palette colour receives.
             Blits(out, src,
                   [] { return Picture32(64, 48, 14, 0xFF, 0xFF00, 0xFF0000, 0xFF000000); });
             SDL_FreeSurface(src);
         }},
        {"32-bit blits",
         [](std::string* out) {
             SDL_Surface* src = Picture32(40, 30, 15, 0xFF0000, 0xFF00, 0xFF, 0);
             auto same = [] { return Picture32(64, 48, 16, 0xFF0000, 0xFF00, 0xFF, 0); };
             Blits(out, src, same);
             SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0x00102030);
             Blits(out, src, same);
             // The destination has red and blue swapped, so pixels must be converted and cannot be
             // copied as they are.
             Blits(out, src, [] { return Picture32(64, 48, 16, 0xFF, 0xFF00, 0xFF0000, 0); });
             SDL_FreeSurface(src);
         }},
        {"conversions to the screen",
         [](std::string* out) {
             SDL_Surface* screen = SDL_SetVideoMode(64, 48, 8, 0);
             // Serves only as a holder of the palette. Seed 20 is also that of the first image
             // below, so screen and image agree there.
             SDL_Surface* pal = Picture8(1, 1, 20, 256);
             SDL_SetPalette(screen, SDL_LOGPAL | SDL_PHYSPAL, pal->format->palette->colors, 0, 256);
             for (uint32_t seed : {20u, 21u}) { // the screen's palette, then another one
                 SDL_Surface* img = Picture8(33, 9, seed, seed == 20 ? 256 : 200);
                 // The key is the screen's index for black but is set on the image. Picture8 puts
                 // black at index 0 of every palette, so the number means black in both.
                 SDL_SetColorKey(img, SDL_SRCCOLORKEY, SDL_MapRGBA(screen->format, 0, 0, 0, 0));
                 SDL_Surface* conv = SDL_DisplayFormat(img);
                 Surface(out, "converted", conv);
                 // Written again because converting a keyed surface works on its key and flags for
                 // a while; they have to be back in place afterwards.
                 Surface(out, "source after", img);
                 SDL_Surface* plain = SDL_ConvertSurface(img, screen->format, SDL_SWSURFACE);
                 Surface(out, "converted without key", plain);
                 SDL_FreeSurface(plain);
                 SDL_FreeSurface(conv);
                 SDL_FreeSurface(img);
             }
             // A new 8-bit surface starts with an all-black palette, which offers nothing to match
             // against. If no surface comes back, Surface writes null and SDL_FreeSurface accepts
             // it.
             SDL_Surface* black = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0);
             SDL_Surface* none = SDL_ConvertSurface(pal, black->format, 0);
             Surface(out, "onto a black palette", none);
             SDL_FreeSurface(none);
             SDL_FreeSurface(black);
             // Replaces the video surface, so screen must not be used from here on. SDL owns v32,
             // which is why it is not among the surfaces freed below.
             SDL_Surface* v32 = SDL_SetVideoMode(64, 48, 32, 0);
             SDL_Surface* img = Picture8(20, 10, 22, 256);
             SDL_SetColorKey(img, SDL_SRCCOLORKEY, 4);
             SDL_Surface* conv = SDL_DisplayFormat(img);
             Surface(out, "into 32 bits", conv);
             Line(out, "video %dx%d", v32->w, v32->h);
             SDL_FreeSurface(conv);
             SDL_FreeSurface(img);
             SDL_FreeSurface(pal);
         }},
    };
    // Capturing bmp by reference works because kBmps lives as long as the program, so the
    // functions may run after this loop has ended.
    for (const BmpFile& bmp : kBmps)
        cases.push_back(
            {std::string("file: ") + bmp.name, [&bmp](std::string* o) { LoadBmpCase(bmp, o); }});
    std::vector<std::string> files;
    if (!content_dir.empty()) ListBmps(content_dir + "/image", "image/", &files);
    for (const std::string& f : files) {
        // Local to one round of the loop, so the function below takes a copy and not a reference.
        const std::string path = content_dir + "/" + f;
        cases.push_back(
            {"content: " + f, [path](std::string* o) {
                 SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
                 Surface(o, "loaded", s);
                 // As the game loads it: keyed on black, converted to the screen's
                 // palette.
                 SDL_Surface* screen = SDL_SetVideoMode(320, 240, 8, 0);
                 // The palette must be on the screen before the key is chosen, because SDL_MapRGBA
                 // looks for black among the screen's colours.
                 if (s && s->format->palette)
                     SDL_SetPalette(screen, SDL_LOGPAL | SDL_PHYSPAL, s->format->palette->colors, 0,
                                    s->format->palette->ncolors);
                 if (s)
                     SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGBA(screen->format, 0, 0, 0, 0));
                 // A file that did not load skips the steps that need a surface and is written as
                 // null twice, so a refusal is compared like any other result.
                 SDL_Surface* conv = s ? SDL_DisplayFormat(s) : nullptr;
                 Surface(o, "converted", conv);
                 SDL_FreeSurface(conv);
                 SDL_FreeSurface(s);
             }});
    }
    return cases;
}

// Runs the cases in list order and joins their text. The order matters because the video mode and
// the hidden cursor carry over from one case to the next.
std::string RunSdlCases(const std::vector<SdlCase>& cases) {
    std::string all;
    for (const SdlCase& c : cases) {
        // The name stands above the lines of its case, so a difference in the text can be traced
        // to it.
        all += "== " + c.name + "\n";
        c.run(&all);
    }
    return all;
}
