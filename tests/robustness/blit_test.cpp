// The copies of Blt and BltRect (keyed row by row, keyed by a chunk plan, opaque) against SDL's
// own blit: pixel for pixel and rectangle for rectangle, on random and extreme rectangles, clip
// rectangles and key colours; and the lazy clear against an immediate one.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "headless.h"

namespace {

// An 8-bit software surface with the screen's palette and pixels from the generator.
SDL_Surface* MakeSurface(int w, int h, std::mt19937* rng, int key_share) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    SDL_SetColors(s, g_screen->format->palette->colors, 0, g_screen->format->palette->ncolors);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Runs of key pixels and of colours, as in the game's sheets.
            bool key = (int)((*rng)() % 100) < key_share || ((x / 7 + y / 5) % 3 == 0);
            p[y * s->pitch + x] = key ? 0 : (uint8_t)(1 + (*rng)() % 255);
        }
    return s;
}

SDL_Surface* CopyOf(SDL_Surface* s) {
    SDL_Surface* c = SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, 8, 0, 0, 0, 0);
    SDL_SetColors(c, s->format->palette->colors, 0, s->format->palette->ncolors);
    for (int y = 0; y < s->h; y++)
        memcpy((uint8_t*)c->pixels + y * c->pitch, (uint8_t*)s->pixels + y * s->pitch, s->w);
    return c;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; y++)
        if (memcmp((uint8_t*)a->pixels + y * a->pitch, (uint8_t*)b->pixels + y * b->pitch, a->w))
            return false;
    return true;
}

// A coordinate: mostly near the surfaces, sometimes at the ends of the 16-bit fields, where
// SDL's clipping arithmetic wraps.
int Coord(std::mt19937* rng) {
    static const int kExtremes[] = {-32768, -32767, -40000, 32767, 32766, 40000, 65535, -65536};
    if ((*rng)() % 10 == 0) return kExtremes[(*rng)() % 8];
    return (int)((*rng)() % 1400) - 500;
}
int Size(std::mt19937* rng) {
    static const int kExtremes[] = {0, 1, 65535, 65536 + 17, 40000, 32768};
    if ((*rng)() % 10 == 0) return kExtremes[(*rng)() % 6];
    return (int)((*rng)() % 700);
}

struct BlitCase {
    const char* name;
    int src_w, src_h;
    int key_share; // percent of random key pixels
    uint32_t seed;
};

// The three copies: the keyed copy row by row, the keyed copy by chunk plan, the opaque copy.
enum { ROW_BY_ROW = 0, BY_PLAN = 1, OPAQUE = 2 };
const char* const kHowNames[] = {"RowByRow", "ByPlan", "Opaque"};

class KeyedCopyTest : public ::testing::TestWithParam<std::tuple<BlitCase, int>> {
  protected:
    void SetUp() override { InitHeadless(); }
};

// Random source and destination rectangles (narrowed to SDL's fields as BltRect narrows them),
// random clip rectangles and key colours: the keyed copy leaves the same pixels and the same
// destination rectangle as SDL_BlitSurface (an empty one: empty), and it is the path taken for
// such a sheet.
TEST_P(KeyedCopyTest, LeavesTheSamePixelsAndRectangleAsSdl) {
    const BlitCase& c = std::get<0>(GetParam());
    const int how = std::get<1>(GetParam());
    std::mt19937 rng(c.seed);
    SDL_Surface* src = MakeSurface(c.src_w, c.src_h, &rng, c.key_share);
    SDL_Surface* ours = MakeSurface(320, 240, &rng, 0);
    SDL_Surface* sdl = CopyOf(ours);
    int applied = 0;
    for (int i = 0; i < 3000; i++) {
        const uint32_t key = rng() % 4 == 0 ? rng() % 256 : 0;
        SDL_SetColorKey(src, how == OPAQUE ? 0 : SDL_SRCCOLORKEY, key);
        if (i % 50 == 0) {
            SDL_Rect clip = {(Sint16)(rng() % 200 - 40), (Sint16)(rng() % 160 - 40),
                             (Uint16)(rng() % 400), (Uint16)(rng() % 300)};
            SDL_SetClipRect(ours, i % 100 == 0 ? nullptr : &clip);
            SDL_SetClipRect(sdl, i % 100 == 0 ? nullptr : &clip);
        }
        const bool whole = rng() % 8 == 0; // Blt passes no source rectangle
        int sx = Coord(&rng), sy = Coord(&rng), w = Size(&rng), h = Size(&rng);
        int dx = Coord(&rng), dy = Coord(&rng);
        SDL_Rect s1 = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h}, s2 = s1;
        SDL_Rect d1 = {(Sint16)dx, (Sint16)dy, (Uint16)w, (Uint16)h}, d2 = d1;
        SDL_BlitSurface(src, whole ? nullptr : &s1, sdl, &d1);
        applied += BlitCopyForTest(src, whole ? nullptr : &s2, ours, &d2, how);
        ASSERT_TRUE(SamePixels(ours, sdl))
            << "blit " << i << ": src (" << sx << ", " << sy << ", " << w << ", " << h << ") to ("
            << dx << ", " << dy << ") key " << key << (whole ? " whole" : "");
        // A blit that copies nothing leaves w = h = 0; where it stays in place classic SDL
        // leaves x and y moved by its clipping and sdl12-compat as they were passed. Blt and
        // BltRect never read them back.
        if (d1.w && d1.h)
            ASSERT_EQ(memcmp(&d1, &d2, sizeof d1), 0) << "destination rectangle of blit " << i;
        else
            ASSERT_EQ(d2.w * d2.h, 0) << "destination rectangle of the empty blit " << i;
    }
    EXPECT_EQ(applied, 3000);
    SDL_FreeSurface(src);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, KeyedCopyTest,
    ::testing::Combine(::testing::Values(BlitCase{"TileSheet640x352", 640, 352, 50, 1},
                                         BlitCase{"OddWidth33x7", 33, 7, 30, 2},
                                         BlitCase{"Overlay480x360", 480, 360, 90, 3},
                                         BlitCase{"NarrowColumn1x300", 1, 300, 50, 4},
                                         BlitCase{"AllKey64x64", 64, 64, 100, 5},
                                         BlitCase{"NoKey100x80", 100, 80, 0, 6}),
                       ::testing::Values(ROW_BY_ROW, BY_PLAN, OPAQUE)),
    [](const ::testing::TestParamInfo<std::tuple<BlitCase, int>>& i) {
        return std::string(std::get<0>(i.param).name) + kHowNames[std::get<1>(i.param)];
    });

// Where SDL would not copy the indices as they are, the copies stand aside.
TEST(KeyedCopyApplies, OnlyToEightBitKeyedSourcesWithTheDestinationsPalette) {
    InitHeadless();
    std::mt19937 rng(7);
    SDL_Surface* dst = MakeSurface(64, 64, &rng, 0);
    SDL_Rect d = {0, 0, 0, 0};

    SDL_Surface* src = MakeSurface(16, 16, &rng, 50);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, ROW_BY_ROW), 0) << "no colour key";
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, OPAQUE), 1) << "no colour key";
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, ROW_BY_ROW), 1);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, OPAQUE), 0) << "a colour key";
    // Classic SDL marks the surface for RLE and the keyed copy stands aside; sdl12-compat has
    // no RLE, ignores the request and leaves a plain keyed surface, which the keyed copy takes
    // with SDL's own result.
    SDL_SetColorKey(src, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    if (src->flags & (SDL_RLEACCEL | SDL_RLEACCELOK)) {
        EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, ROW_BY_ROW), 0) << "RLE";
    } else {
        SDL_Surface* ref = CopyOf(dst);
        SDL_Rect rd = {3, 5, 0, 0};
        d = rd;
        SDL_BlitSurface(src, nullptr, ref, &rd);
        EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, ROW_BY_ROW), 1) << "RLE asked, none given";
        EXPECT_TRUE(SamePixels(dst, ref)) << "RLE asked for, none given";
        SDL_FreeSurface(ref);
        d = {0, 0, 0, 0};
    }
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
    SDL_SetAlpha(src, SDL_SRCALPHA, 128);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, ROW_BY_ROW), 0) << "alpha";
    SDL_SetColorKey(src, 0, 0);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, OPAQUE), 0) << "alpha";
    SDL_SetAlpha(src, 0, 255);
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
    SDL_Color other = {1, 2, 3, 0};
    SDL_SetColors(src, &other, 200, 1);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, ROW_BY_ROW), 0) << "another palette";
    SDL_SetColorKey(src, 0, 0);
    EXPECT_EQ(BlitCopyForTest(src, nullptr, dst, &d, OPAQUE), 0) << "another palette";
    SDL_FreeSurface(src);

    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_SetColorKey(rgb, SDL_SRCCOLORKEY, 0);
    EXPECT_EQ(BlitCopyForTest(rgb, nullptr, dst, &d, ROW_BY_ROW), 0) << "32-bit source";
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(dst);
}

// Through the slots: a keyed sheet loaded with LoadBitmap and drawn with BltRect and Blt gives
// the screen SDL's blit gives a copy of it, also when the sheet's palette differs and SDL maps it.
class SlotBlitTest : public HeadlessTest {};

TEST_F(SlotBlitTest, BltRectAndBltDrawWhatSdlDraws) {
    WriteBmp("image/sheet.bmp", 200, 120, [](int x, int y) {
        return ((x / 3 + y / 2) % 4 == 0) ? 0 : 1 + (x * 7 + y * 13) % 250;
    });
    ASSERT_EQ(LoadBitmap("image/sheet.bmp", 5, 1), 0);
    SDL_Surface* sheet = BitmapSurface(5);
    ASSERT_NE(sheet, nullptr);
    std::mt19937 rng(11);
    SDL_Surface* ref = CopyOf(g_screen);
    for (int i = 0; i < 400; i++) {
        int x = Coord(&rng) % 400, y = Coord(&rng) % 300, sx = (int)(rng() % 260) - 30,
            sy = (int)(rng() % 160) - 20, w = (int)(rng() % 90), h = (int)(rng() % 90);
        SDL_Rect s = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
        SDL_Rect d = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
        if (i % 10 == 0) {
            Blt(5, x, y);
            SDL_BlitSurface(sheet, nullptr, ref, &d);
        } else {
            BltRect(5, x, y, sx, sy, w, h);
            SDL_BlitSurface(sheet, &s, ref, &d);
        }
        ASSERT_TRUE(SamePixels(g_screen, ref)) << "draw " << i;
    }
    SDL_FreeSurface(ref);
}

TEST_F(SlotBlitTest, ASheetWithAnotherPaletteIsMappedAsSdlMapsIt) {
    // A 32-bit sheet converted to the screen format, then given a different palette entry:
    // SDL maps every index through its table, the keyed copy must not take it.
    WriteBmp("image/sheet.bmp", 64, 64, [](int x, int y) { return (x + y) % 3 ? 17 + x : 0; });
    ASSERT_EQ(LoadBitmap("image/sheet.bmp", 6, 1), 0);
    SDL_Surface* sheet = BitmapSurface(6);
    SDL_Color odd = {250, 1, 1, 0};
    SDL_SetColors(sheet, &odd, 20, 1);
    SDL_Surface* ref = CopyOf(g_screen);
    BltRect(6, 10, 20, 0, 0, 64, 64);
    SDL_Rect s = {0, 0, 64, 64}, d = {10, 20, 64, 64};
    SDL_BlitSurface(sheet, &s, ref, &d);
    EXPECT_TRUE(SamePixels(g_screen, ref));
    SDL_FreeSurface(ref);
}

// The palette comparison is made once per screen palette: a palette set through the game, or
// straight through SDL, is seen by the very next blit, which then maps as SDL maps.
TEST_F(SlotBlitTest, APaletteChangeIsSeenByTheNextBlit) {
    WriteBmp("image/sheet.bmp", 64, 32, [](int x, int y) { return (x + y) % 4 ? 30 + x : 0; });
    ASSERT_EQ(LoadBitmap("image/sheet.bmp", 7, 1), 0);
    SDL_Surface* sheet = BitmapSurface(7);
    SDL_Color keep[256];
    memcpy(keep, g_screen->format->palette->colors, sizeof keep);
    SDL_Color changed[256];
    memcpy(changed, keep, sizeof changed);
    changed[40] = {1, 200, 3, 0};
    SDL_Surface* pal = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 8, 0, 0, 0, 0);
    SDL_SetColors(pal, changed, 0, 256);
    for (int round = 0; round < 3; round++) {
        BltRect(7, 0, 0, 0, 0, 64, 32); // makes the comparison under the palette of now
        if (round == 0) SetGscreenPalette(pal);
        if (round == 1) SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, keep, 0, 256);
        if (round == 2) SDL_SetColors(g_screen, changed, 0, 256);
        SDL_Surface* ref = CopyOf(g_screen);
        BltRect(7, 10, 100, 0, 0, 64, 32);
        SDL_Rect s = {0, 0, 64, 32}, d = {10, 100, 64, 32};
        SDL_BlitSurface(sheet, &s, ref, &d);
        EXPECT_TRUE(SamePixels(g_screen, ref)) << "round " << round;
        SDL_FreeSurface(ref);
    }
    SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, keep, 0, 256);
    SDL_FreeSurface(pal);
}

// The clear waits for the next copy: an opaque picture over the whole screen leaves just the
// picture, anything smaller lands on black, and a frame with no copy at all ends black.
TEST_F(SlotBlitTest, TheClearIsDoneUnlessAWholeScreenPictureCoversIt) {
    WriteBmp("image/full.bmp", 320, 240, [](int x, int y) { return 1 + (x + y) % 200; });
    WriteBmp("image/part.bmp", 100, 50, [](int x, int y) { return 1 + (x * y) % 200; });
    WriteBmp("image/keyed.bmp", 320, 240, [](int x, int) { return x < 5 ? 9 : 0; });
    ASSERT_EQ(LoadBitmap("image/full.bmp", 1, 0), 0);
    ASSERT_EQ(LoadBitmap("image/part.bmp", 2, 0), 0);
    ASSERT_EQ(LoadBitmap("image/keyed.bmp", 3, 1), 0);
    struct Case {
        const char* name;
        int slot, x, y; // -1: no copy before the flip
        int at_x, at_y, expect;
    } kCases[] = {
        {"whole opaque picture", 1, 0, 0, 300, 200, 1 + 500 % 200},
        {"picture moved by one pixel", 1, 1, 0, 0, 100, 0},
        {"smaller picture", 2, 0, 0, 150, 150, 0},
        {"keyed picture over the whole screen", 3, 0, 0, 100, 100, 0},
        {"no copy", -1, 0, 0, 10, 10, 0},
    };
    for (const Case& c : kCases) {
        WriteBmpFilled("image/fill.bmp", 320, 240, 77);
        ASSERT_EQ(LoadBitmap("image/fill.bmp", 4, 0), 0);
        Blt(4, 0, 0);
        ClearSecondary();
        if (c.slot >= 0) Blt(c.slot, c.x, c.y);
        FlipScreen();
        EXPECT_EQ(ScreenPixel(c.at_x, c.at_y), c.expect) << c.name;
    }
}

} // namespace
