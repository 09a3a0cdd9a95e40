// The window that shows the 320 x 240 8-bit picture: its size, the full screen, the toggle keys
// and the present step. Only this unit knows the window's size.
#include "platform/screen.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "ram.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ACTGAME_SCREEN_AVX2 1
#else
#define ACTGAME_SCREEN_AVX2 0
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#define ACTGAME_SCREEN_SSE2 1
#else
#define ACTGAME_SCREEN_SSE2 0
#endif

namespace platform {

// ---- Size rules ----------------------------------------------------------------------------

// The scale VOK_SCALE names: a whole number from 1 to kMaxScale, else 0.
static int NamedScale(const char* vok_scale) {
    if (!vok_scale || !*vok_scale) return 0;
    char* end;
    long n = strtol(vok_scale, &end, 10);
    return *end == '\0' && n >= 1 && n <= kMaxScale ? (int)n : 0;
}

int WindowScale(int desktop_w, int desktop_h, const char* vok_scale) {
    if (int named = NamedScale(vok_scale)) return named;
    int n = 1;
    // 10 x 320 n <= 9 x width: the window fits in 90% of the desktop.
    while (n < kMaxScale && 10L * kPictureW * (n + 1) <= 9L * desktop_w &&
           10L * kPictureH * (n + 1) <= 9L * desktop_h)
        n++;
    return n;
}

int FullScreenScale(int desktop_w, int desktop_h) {
    int n = 1;
    while (kPictureW * (n + 1) <= desktop_w && kPictureH * (n + 1) <= desktop_h) n++;
    return n;
}

// ---- State ---------------------------------------------------------------------------------

namespace {

struct Mode {
    int w, h, n; // the window's size and the picture's scale in it
    bool full;
};

bool opened;         // OpenScreen set the mode (tests and tools set their own)
SDL_Surface* window; // the window's surface while it is not g_screen, else null
Mode current = {kPictureW, kPictureH, 1, false};
int origin_x, origin_y;   // the picture's top-left corner in the window
int desktop_w, desktop_h; // the desktop before the first mode set; 0 when unknown
int window_scale = 1;     // the scale of the window (not the full screen)
int preferred_scale = 0;  // the settings' scale, 0 for none
bool preferred_full;      // the settings start the full screen
int opened_scale = 1;     // the window's scale when it opened

uint32_t colour[256];         // the window pixel of each palette index
SDL_Color table_colours[256]; // the palette `colour` was made from
bool table_valid;
uint8_t shown[kPictureH * kPictureW]; // the picture as last drawn into the window
bool repaint = true;                  // the next present draws every row

// The mode of the window or of the full screen. The full screen takes the desktop's own size
// (no mode change); with the desktop unknown it asks for 320 x 240 and SDL picks its mode.
Mode ModeFor(bool full) {
    if (full && desktop_w > 0 && desktop_h > 0)
        return {desktop_w, desktop_h, FullScreenScale(desktop_w, desktop_h), true};
    int n = full ? 1 : window_scale;
    return {kPictureW * n, kPictureH * n, n, full};
}

bool IsDirect(const Mode& m) {
    return m.w == kPictureW && m.h == kPictureH;
}

// An off-screen picture starts with the palette an 8-bit video mode starts with (SDL gives it
// 3 bits of red, 3 of green and 2 of blue, each spread over 0 to 255), not the all-black one of
// a new surface: without a palettised "image/color.bmp" to replace it, a scaled window would
// otherwise show nothing but black where a 320 x 240 window shows the pictures.
SDL_Surface* NewPicture() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, kPictureW, kPictureH, 8, 0, 0, 0, 0);
    if (!s || !s->format->palette) return s;
    SDL_Color c[256];
    for (int i = 0; i < 256; i++) {
        const int r = i & 0xe0, g = (i << 3) & 0xe0, b = i & 0x03;
        c[i].r = (Uint8)(r | r >> 3 | r >> 6);
        c[i].g = (Uint8)(g | g >> 3 | g >> 6);
        c[i].b = (Uint8)(b | b << 2 | b << 4 | b << 6);
        c[i].unused = 0;
    }
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, c, 0, 256);
    return s;
}

// Copies pixels and palette of one 320 x 240 8-bit surface to another.
void CopyPicture(SDL_Surface* from, SDL_Surface* to) {
    const SDL_Palette* p = from->format->palette;
    if (p && to->format->palette) {
        int n = p->ncolors < 256 ? p->ncolors : 256;
        SDL_SetPalette(to, SDL_LOGPAL | SDL_PHYSPAL, p->colors, 0, n);
    }
    if (SDL_MUSTLOCK(from)) SDL_LockSurface(from);
    if (SDL_MUSTLOCK(to)) SDL_LockSurface(to);
    for (int y = 0; y < kPictureH; y++)
        memcpy((uint8_t*)to->pixels + y * to->pitch, (const uint8_t*)from->pixels + y * from->pitch,
               kPictureW);
    if (SDL_MUSTLOCK(to)) SDL_UnlockSurface(to);
    if (SDL_MUSTLOCK(from)) SDL_UnlockSurface(from);
}

// Sets a video mode; for a scaled mode the video surface must have 32 bits a pixel.
SDL_Surface* TryMode(const Mode& m) {
    const uint32_t flags = m.full ? SDL_FULLSCREEN : 0;
    if (IsDirect(m)) return SDL_SetVideoMode(kPictureW, kPictureH, 8, flags);
    SDL_Surface* s = SDL_SetVideoMode(m.w, m.h, 32, flags);
    return s && s->format->BytesPerPixel == 4 ? s : nullptr;
}

// Sets the mode of the window or the full screen and points g_screen at the picture: the
// video surface itself in a 320 x 240 mode, else an off-screen surface. The picture (pixels
// and palette) survives the change. When the mode cannot be set, the mode `fallback` is tried,
// then the 320 x 240 window. False when none could be set.
bool SetMode(const Mode& want, const Mode& fallback) {
    // The video surface is reused by the next mode: keep the picture apart first.
    SDL_Surface* picture = nullptr;
    if (g_screen && g_screen == SDL_GetVideoSurface()) {
        picture = NewPicture();
        if (!picture) return false;
        CopyPicture(g_screen, picture);
    } else {
        picture = g_screen; // already off-screen, or none yet
    }
    const Mode tries[3] = {want, fallback, {kPictureW, kPictureH, 1, false}};
    SDL_Surface* video = nullptr;
    Mode got = want;
    for (const Mode& m : tries) {
        if ((video = TryMode(m))) {
            got = m;
            break;
        }
    }
    if (!video) {
        // Nothing can be shown; the game keeps drawing into the picture.
        window = nullptr;
        g_screen = picture ? picture : NewPicture();
        return false;
    }
    current = got;
    repaint = true;
    if (IsDirect(got)) {
        if (picture) {
            CopyPicture(picture, video);
            SDL_FreeSurface(picture);
        }
        window = nullptr;
        g_screen = video;
        return true;
    }
    if (!picture && !(picture = NewPicture())) {
        window = nullptr;
        g_screen = nullptr;
        return false;
    }
    window = video;
    g_screen = picture;
    origin_x = (got.w - kPictureW * got.n) / 2;
    origin_y = (got.h - kPictureH * got.n) / 2;
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0)); // the borders
    table_valid = false;
    repaint = true;
    return true;
}

// ---- The present step ----------------------------------------------------------------------

// One pixel n window pixels wide from its colour held twice: 64-bit stores, the last one
// overlapping the one before for an odd n.
template <int N, size_t... K>
inline void PutPairs(uint8_t* p, uint64_t v, std::index_sequence<K...>) {
    (memcpy(p + 8 * K, &v, 8), ...);
}
template <int N> inline void PutPixel(uint8_t* p, uint64_t v) {
    if constexpr (N == 1) {
        memcpy(p, &v, 4);
    } else {
        PutPairs<N>(p, v, std::make_index_sequence<N / 2>{});
        if constexpr (N % 2 != 0) memcpy(p + 4 * (N - 2), &v, 8);
    }
}

// One row of the picture widened N times through the colour table, whose entries hold each
// window pixel twice; four pixels a step.
template <int N> void WidenRow(uint8_t* d, const uint8_t* s, const uint64_t* pair) {
    for (int x = 0; x < kPictureW; x += 4, s += 4, d += 16 * N) {
        PutPixel<N>(d, pair[s[0]]);
        PutPixel<N>(d + 4 * N, pair[s[1]]);
        PutPixel<N>(d + 8 * N, pair[s[2]]);
        PutPixel<N>(d + 12 * N, pair[s[3]]);
    }
}

void WidenRowN(uint8_t* d, const uint8_t* s, const uint64_t* pair, int n) {
    switch (n) {
    case 1:
        return WidenRow<1>(d, s, pair);
    case 2:
        return WidenRow<2>(d, s, pair);
    case 3:
        return WidenRow<3>(d, s, pair);
    case 4:
        return WidenRow<4>(d, s, pair);
    default:
        for (int x = 0; x < kPictureW; x++, d += 4 * n) {
            const uint64_t v = pair[s[x]];
            for (int k = 0; k + 1 < n; k += 2) memcpy(d + 4 * k, &v, 8);
            if (n % 2) memcpy(d + 4 * (n - 2), &v, 8);
        }
    }
}

#if ACTGAME_SCREEN_AVX2
// Where the processor has AVX2, scales 2 to 4 look eight pixels up at once (a gather from the
// colour table), spread them to their squares with permutes and store each 32-byte run straight
// into the N window rows: at scale 4 a third of the instructions of the widen-and-copy.
template <size_t... K>
__attribute__((target("avx2"))) inline void StoreRows(uint8_t* d, size_t pitch, __m256i v,
                                                      std::index_sequence<K...>) {
    (_mm256_storeu_si256((__m256i*)(d + K * pitch), v), ...);
}
// The J-th run of eight window pixels of the N * 8 that eight game pixels become.
template <int N, int J>
__attribute__((target("avx2"))) inline void SpreadRun(uint8_t* d, size_t pitch, __m256i c) {
    const __m256i sel =
        _mm256_setr_epi32((8 * J + 0) / N, (8 * J + 1) / N, (8 * J + 2) / N, (8 * J + 3) / N,
                          (8 * J + 4) / N, (8 * J + 5) / N, (8 * J + 6) / N, (8 * J + 7) / N);
    StoreRows(d + 32 * J, pitch, _mm256_permutevar8x32_epi32(c, sel),
              std::make_index_sequence<N>{});
}
template <int N, int... J>
__attribute__((target("avx2"))) inline void SpreadRuns(uint8_t* d, size_t pitch, __m256i c,
                                                       std::integer_sequence<int, J...>) {
    (SpreadRun<N, J>(d, pitch, c), ...);
}
template <int N, int... G>
__attribute__((target("avx2"))) inline void SquareGroups(uint8_t* d, size_t pitch, const uint8_t* s,
                                                         const uint32_t* colour,
                                                         std::integer_sequence<int, G...>) {
    (SpreadRuns<N>(d + 32 * N * G, pitch,
                   _mm256_i32gather_epi32(
                       (const int*)colour,
                       _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)(s + 8 * G))), 4),
                   std::make_integer_sequence<int, N>{}),
     ...);
}
// Four groups of eight pixels a step (320 = 10 x 32): the loop's own instructions are spread
// over 32 pixels.
template <int N>
__attribute__((target("avx2"))) void SquareRowAvx2(uint8_t* d, size_t pitch, const uint8_t* s,
                                                   const uint32_t* colour) {
    static_assert(kPictureW % 32 == 0, "whole steps of 32 pixels");
    for (int x = 0; x < kPictureW; x += 32, s += 32, d += 128 * N)
        SquareGroups<N>(d, pitch, s, colour, std::make_integer_sequence<int, 4>{});
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

#if ACTGAME_SCREEN_SSE2
// Every x86-64 has SSE2: scales 2 and 4 store 16-byte runs straight into the N window rows,
// from a table of every colour held twice (scale 2: two pixels a run) or four times (scale 4:
// one pixel a run). At scale 3 the runs would need shuffles, which cost more than the plain
// widen-and-copy saves.
template <size_t... K>
inline void StoreRun(uint8_t* d, const __m128i* run, std::index_sequence<K...>) {
    (_mm_storeu_si128((__m128i*)(d + 16 * K), run[K]), ...);
}
template <int N, size_t... R>
inline void StoreRuns(uint8_t* d, size_t pitch, const __m128i* run, std::index_sequence<R...>) {
    (StoreRun(d + R * pitch, run, std::make_index_sequence<N>{}), ...);
}
void SquareRowSse2x2(uint8_t* d, size_t pitch, const uint8_t* s, const uint64_t* pair) {
    for (int x = 0; x < kPictureW; x += 4, s += 4, d += 32) {
        const __m128i run[2] = {_mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)&pair[s[0]]),
                                                   _mm_loadl_epi64((const __m128i*)&pair[s[1]])),
                                _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)&pair[s[2]]),
                                                   _mm_loadl_epi64((const __m128i*)&pair[s[3]]))};
        StoreRuns<2>(d, pitch, run, std::make_index_sequence<2>{});
    }
}
void SquareRowSse2x4(uint8_t* d, size_t pitch, const uint8_t* s, const __m128i* four) {
    for (int x = 0; x < kPictureW; x += 4, s += 4, d += 64) {
        const __m128i run[4] = {four[s[0]], four[s[1]], four[s[2]], four[s[3]]};
        StoreRuns<4>(d, pitch, run, std::make_index_sequence<4>{});
    }
}
#endif

// The window pixel of every palette index, rebuilt when the palette differs from the one the
// table was made from (whoever changed it). Entries past the palette's colours are black.
bool UpdateColourTable() {
    const SDL_Palette* p = g_screen->format->palette;
    SDL_Color now[256] = {};
    if (p) memcpy(now, p->colors, (size_t)(p->ncolors < 256 ? p->ncolors : 256) * sizeof now[0]);
    if (table_valid && memcmp(now, table_colours, sizeof now) == 0) return false;
    for (int i = 0; i < 256; i++)
        colour[i] = SDL_MapRGB(window->format, now[i].r, now[i].g, now[i].b);
    memcpy(table_colours, now, sizeof now);
    table_valid = true;
    return true;
}

} // namespace

// Row y joins the band of the row above it, or starts a new one; past the last band the rows
// join the last one.
void AddRow(RowBand bands[kMaxBands], int* count, int y) {
    if (*count > 0 && bands[*count - 1].end == y)
        bands[*count - 1].end = y + 1;
    else if (*count < kMaxBands)
        bands[(*count)++] = {y, y + 1};
    else
        bands[*count - 1].end = y + 1;
}

ScalePath BestScalePath() {
#if ACTGAME_SCREEN_AVX2
    if (CpuHasAvx2()) return ScalePath::Avx2;
#endif
    return ACTGAME_SCREEN_SSE2 ? ScalePath::Sse2 : ScalePath::Plain;
}

ScalePath ScalePathFor(const char* vok_simd) {
    const ScalePath best = BestScalePath();
    if (!vok_simd) return best;
    // A path the processor or the build lacks falls back to the best one there is below it.
    if (!strcmp(vok_simd, "plain")) return ScalePath::Plain;
    if (!strcmp(vok_simd, "sse2")) return best == ScalePath::Plain ? best : ScalePath::Sse2;
    return best;
}

ScalePath g_scale_path = ScalePathFor(getenv("VOK_SIMD"));

int ScalePicture(const uint8_t* src, int src_pitch, uint8_t* shown_rows, bool all,
                 const uint32_t colour_of[256], int n, uint8_t* dst, int dst_pitch,
                 RowBand bands[kMaxBands]) {
    const size_t row_bytes = (size_t)kPictureW * n * 4;
    uint64_t pair[256];
    bool paired = false;
#if ACTGAME_SCREEN_SSE2
    alignas(16) __m128i four[256];
    bool fours = false;
#endif
    int count = 0;
    for (int y = 0; y < kPictureH; y++, src += src_pitch, dst += (size_t)dst_pitch * n) {
        uint8_t* seen = shown_rows + y * kPictureW;
        if (!all && memcmp(seen, src, kPictureW) == 0) continue;
        memcpy(seen, src, kPictureW);
        AddRow(bands, &count, y);
#if ACTGAME_SCREEN_AVX2
        if (g_scale_path == ScalePath::Avx2 && n >= 2 && n <= 4) {
            if (n == 2) SquareRowAvx2<2>(dst, dst_pitch, src, colour_of);
            if (n == 3) SquareRowAvx2<3>(dst, dst_pitch, src, colour_of);
            if (n == 4) SquareRowAvx2<4>(dst, dst_pitch, src, colour_of);
            continue;
        }
#endif
#if ACTGAME_SCREEN_SSE2
        if (g_scale_path != ScalePath::Plain && n == 2) {
            if (!paired) {
                for (int i = 0; i < 256; i++) pair[i] = colour_of[i] * 0x100000001ull;
                paired = true;
            }
            SquareRowSse2x2(dst, dst_pitch, src, pair);
            continue;
        }
        if (g_scale_path != ScalePath::Plain && n == 4) {
            if (!fours) {
                for (int i = 0; i < 256; i++) four[i] = _mm_set1_epi32((int)colour_of[i]);
                fours = true;
            }
            SquareRowSse2x4(dst, dst_pitch, src, four);
            continue;
        }
#endif
        if (!paired) {
            for (int i = 0; i < 256; i++) pair[i] = colour_of[i] * 0x100000001ull;
            paired = true;
        }
        // Widen the row once through the colour table, then copy it to the square's other rows.
        WidenRowN(dst, src, pair, n);
        for (int k = 1; k < n; k++) memcpy(dst + (size_t)dst_pitch * k, dst, row_bytes);
    }
    return count;
}

SDL_Surface* OpenScreen(int argc) {
    const uint32_t flags = VideoFlags(argc);
    if (kHandheld) return g_screen = SDL_SetVideoMode(kPictureW, kPictureH, 8, flags);
    CloseScreen(); // a second open (tests) frees the first one's picture
    opened = true;
    // SDL reports the desktop's size until the first mode is set. The dummy driver's size
    // is no display's: it gets the 320 x 240 window unless VOK_SCALE says otherwise.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    const bool display = info && strcmp(driver, "dummy") != 0;
    desktop_w = display ? info->current_w : 0;
    desktop_h = display ? info->current_h : 0;
    const char* vok_scale = getenv("VOK_SCALE");
    window_scale = WindowScale(desktop_w, desktop_h, vok_scale);
    // The player's chosen scale, held to the desktop, unless VOK_SCALE names one for this run
    // (no display keeps its 320 x 240).
    if (display && preferred_scale > 0 && NamedScale(vok_scale) == 0) {
        const int largest = FullScreenScale(desktop_w, desktop_h);
        window_scale = preferred_scale < largest ? preferred_scale : largest;
    }
    opened_scale = window_scale;
    g_screen = nullptr;
    window = nullptr;
    const bool full = (flags & SDL_FULLSCREEN) != 0 || preferred_full;
    if (!SetMode(ModeFor(full), {kPictureW, kPictureH, 1, full})) {
        if (g_screen) SDL_FreeSurface(g_screen);
        g_screen = nullptr;
    }
    return g_screen;
}

void CloseScreen() {
    if (window && g_screen) {
        SDL_FreeSurface(g_screen);
        g_screen = nullptr;
    }
    window = nullptr;
    opened = false;
}

// The picture is the video surface: only the bands of rows that changed are sent, and nothing
// when nothing changed. A double-buffered surface (the handheld's) is flipped every frame.
void PresentDirect() {
    if (kHandheld || (g_screen->flags & SDL_DOUBLEBUF) || repaint) {
        SDL_Flip(g_screen);
        if (SDL_MUSTLOCK(g_screen) && SDL_LockSurface(g_screen) < 0) return;
        for (int y = 0; y < kPictureH; y++)
            memcpy(shown + y * kPictureW, (const uint8_t*)g_screen->pixels + y * g_screen->pitch,
                   kPictureW);
        if (SDL_MUSTLOCK(g_screen)) SDL_UnlockSurface(g_screen);
        repaint = false;
        return;
    }
    if (SDL_MUSTLOCK(g_screen) && SDL_LockSurface(g_screen) < 0) return;
    RowBand bands[kMaxBands];
    int count = 0;
    for (int y = 0; y < kPictureH; y++) {
        const uint8_t* row = (const uint8_t*)g_screen->pixels + y * g_screen->pitch;
        uint8_t* seen = shown + y * kPictureW;
        if (memcmp(seen, row, kPictureW) == 0) continue;
        memcpy(seen, row, kPictureW);
        AddRow(bands, &count, y);
    }
    if (SDL_MUSTLOCK(g_screen)) SDL_UnlockSurface(g_screen);
    // The page is handed every frame, an unchanged one too: it draws nothing for it, yet counts
    // it among the frames shown (its frame pacing, and the browser test's waits, a still pause
    // panel among them).
    if (count == 0 && !kBrowser) return;
    SDL_Rect rects[kMaxBands];
    for (int i = 0; i < count; i++)
        rects[i] = {0, (Sint16)bands[i].begin, (Uint16)kPictureW,
                    (Uint16)(bands[i].end - bands[i].begin)};
    SDL_UpdateRects(g_screen, count, rects);
}

void PresentScreen() {
    if (!g_screen) return;
    if (!window) {
        PresentDirect();
        return;
    }
    if (UpdateColourTable()) repaint = true;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) return;
    uint8_t* dst = (uint8_t*)window->pixels + (size_t)origin_y * window->pitch + origin_x * 4;
    RowBand bands[kMaxBands];
    const int count = ScalePicture((const uint8_t*)g_screen->pixels, g_screen->pitch, shown,
                                   repaint, colour, current.n, dst, window->pitch, bands);
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    // A repaint sends the whole window (its borders too); otherwise only the bands of rows
    // that changed go to the display, and nothing at all when nothing changed.
    if (repaint) {
        repaint = false;
        SDL_Flip(window);
        return;
    }
    if (count == 0) return;
    SDL_Rect rects[kMaxBands];
    for (int i = 0; i < count; i++)
        rects[i] = {(Sint16)origin_x, (Sint16)(origin_y + bands[i].begin * current.n),
                    (Uint16)(kPictureW * current.n),
                    (Uint16)((bands[i].end - bands[i].begin) * current.n)};
    SDL_UpdateRects(window, count, rects);
}

void ScreenPaletteChanged() {
    table_valid = false;
    repaint = true; // a picture of indices shows other colours: all of it goes out again
}

SDL_Surface* ConvertToScreen(SDL_Surface* image) {
    if (!g_screen) return nullptr;
    if (g_screen == SDL_GetVideoSurface()) return SDL_DisplayFormat(image);
    // What SDL_DisplayFormat does, with the picture's format in place of the video surface's.
    const uint32_t keep = image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK);
    return SDL_ConvertSurface(image, g_screen->format, SDL_SWSURFACE | keep);
}

bool ToggleFullScreen() {
    if (kHandheld || !opened) return false;
    const Mode from = current, to = ModeFor(!current.full);
    // Where both modes have the same size (a 320 x 240 window and the full screen of an
    // unknown desktop) SDL can switch in place; the window's surface stays as it is.
    SDL_Surface* video = SDL_GetVideoSurface();
    if (video && from.w == to.w && from.h == to.h && SDL_WM_ToggleFullScreen(video)) {
        current.full = to.full;
        return true;
    }
    const bool ok = SetMode(to, from);
    if (!ok) fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
    repaint = true;
    PresentScreen(); // the picture at once, not at the next frame
    return ok;
}

bool HandleScreenEvent(const SDL_Event& event) {
    if (kHandheld || !opened) return false;
    // A window uncovered or redrawn by the system shows nothing of ours until we send it.
    if (event.type == SDL_VIDEOEXPOSE) repaint = true;
    if (event.type != SDL_KEYDOWN) return false;
    const SDLKey k = event.key.keysym.sym;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (k != SDLK_F11 && !(alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) return false;
    ToggleFullScreen();
    return true;
}

void PreferWindow(int scale, bool full) {
    preferred_scale = kWindowSizes && scale >= 1 && scale <= kMaxScale ? scale : 0;
    // A page may take the full screen only after a key or a click: the browser starts in its box.
    preferred_full = full && kWindowSizes;
}

// The largest scale whose window fits on the desktop; with the desktop unknown (the dummy
// driver), the scale the window opened with.
static int LargestScale() {
    if (desktop_w <= 0 || desktop_h <= 0) return opened_scale;
    const int n = FullScreenScale(desktop_w, desktop_h);
    return n < kMaxScale ? n : kMaxScale;
}

WindowChoice WindowChoices() {
    WindowChoice c;
    // In the browser the page scales the picture itself: only its full screen can be chosen.
    c.window = !kHandheld && kWindowSizes && opened;
    c.max_scale = c.window ? LargestScale() : 1;
    c.scale = c.window ? window_scale : 1;
    c.full = current.full;
    return c;
}

bool ApplyWindow(int scale, bool full) {
    if (kHandheld || !opened) return false;
    if (!kWindowSizes) return full == current.full || ToggleFullScreen();
    const int largest = LargestScale();
    int n = scale > 0 ? scale : WindowScale(desktop_w, desktop_h, nullptr);
    if (n > largest) n = largest;
    if (n < 1) n = 1;
    window_scale = n;
    const Mode from = current, to = ModeFor(full);
    if (from.w == to.w && from.h == to.h && from.n == to.n && from.full == to.full) return true;
    // Between a 320 x 240 window and the full screen of an unknown desktop SDL switches in place.
    SDL_Surface* video = SDL_GetVideoSurface();
    if (video && from.w == to.w && from.h == to.h && from.full != to.full &&
        SDL_WM_ToggleFullScreen(video)) {
        current.full = to.full;
        return true;
    }
    const bool ok = SetMode(to, from);
    if (!ok) fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
    repaint = true;
    PresentScreen();
    return ok;
}

int ScreenScale() {
    return current.n;
}
bool ScreenIsFull() {
    return current.full;
}
SDL_Surface* ScreenWindow() {
    return window;
}

} // namespace platform
