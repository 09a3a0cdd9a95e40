// Bitmap slots and number drawing, read back from the screen surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "headless.h"

namespace {

// Digit strip fixture: ten 10 x 8 cells, the cell of digit d painted in colour 10 + d.
int DigitStrip(int x, int) {
    return 10 + x / 10;
}

class DrawingTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        WriteBmp("image/digits.bmp", 100, 8, DigitStrip);
        ASSERT_EQ(LoadBitmap("image/digits.bmp", 18, 0), 0);
        ClearSecondary();
    }
    // The digits drawn in the cells starting at x, read from the cells' centres.
    std::vector<int> DigitsAt(int x, int count, int y = 100) {
        std::vector<int> out;
        for (int i = 0; i < count; i++) {
            int p = ScreenPixel(x + i * 10 + 5, y + 4);
            out.push_back(p == 0 ? -1 : p - 10);
        }
        return out;
    }
};

TEST_F(DrawingTest, NumericImageDrawsTheLastDigitsWithLeadingZeros) {
    const struct {
        int value, digits;
        std::vector<int> shown;
    } cases[] = {
        {-42, 3, {0, 4, 2}}, {1234, 2, {3, 4}}, {7, 1, {7}}, {1105959, 7, {1, 1, 0, 5, 9, 5, 9}},
        {0, 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ClearSecondary();
        BltNumericImage(c.value, c.digits, 50, 100, 18, 0, 0, 10, 8);
        EXPECT_EQ(DigitsAt(50, c.digits), c.shown) << c.value;
        EXPECT_EQ(ScreenPixel(50 + c.digits * 10 + 5, 104), 0) << "nothing past the last digit";
        EXPECT_EQ(ScreenPixel(45, 104), 0) << "nothing before the first digit";
    }
}

TEST_F(DrawingTest, NumericImageWithNoDigitsDrawsNothing) {
    BltNumericImage(7, 0, 50, 100, 18, 0, 0, 10, 8);
    BltNumericImage(7, -3, 50, 100, 18, 0, 0, 10, 8);
    for (int x = 0; x < 320; x += 3) EXPECT_EQ(ScreenPixel(x, 104), 0);
}

TEST_F(DrawingTest, NumericImage2StartsFurtherRightByTheExtraDigits) {
    BltNumericImage2(5, 3, 220, 100, 18, 0, 0, 10, 8);
    EXPECT_EQ(DigitsAt(230, 3), (std::vector<int>{0, 0, 5}));
    EXPECT_EQ(ScreenPixel(225, 104), 0);
    ClearSecondary();
    BltNumericImage2(42, 2, 60, 100, 18, 0, 0, 10, 8);
    EXPECT_EQ(DigitsAt(60, 2), (std::vector<int>{4, 2}));
}

TEST_F(DrawingTest, NumericImageOfTheSmallestIntDoesNotOverflow) {
    BltNumericImage(INT32_MIN, 10, 0, 100, 18, 0, 0, 10, 8);
    EXPECT_EQ(DigitsAt(0, 10), (std::vector<int>{2, 1, 4, 7, 4, 8, 3, 6, 4, 8}));
}

TEST(Get2keta, TakesTwoDecimalDigitsOfTheQuotient) {
    EXPECT_EQ(get2keta(1105959, 100), 59);
    EXPECT_EQ(get2keta(1105959, 10000), 10);
    EXPECT_EQ(get2keta(1105959, 1), 59);
    EXPECT_EQ(get2keta(-1234, 1), -34); // truncation toward zero
    EXPECT_EQ(get2keta(5, 0), 0);
}

TEST_F(DrawingTest, BltRectTakesDestinationFirstThenSource) {
    BltRect(18, 40, 30, 20, 0, 10, 8); // the cell of digit 2
    EXPECT_EQ(ScreenPixel(40, 30), 12);
    EXPECT_EQ(ScreenPixel(49, 37), 12);
    EXPECT_EQ(ScreenPixel(50, 30), 0);
    EXPECT_EQ(ScreenPixel(40, 38), 0);
}

TEST_F(DrawingTest, ColourKeyMakesPaletteEntryZeroTransparent) {
    WriteBmp("image/keyed.bmp", 4, 1, [](int x, int) { return x % 2 ? 33 : 0; });
    ASSERT_EQ(LoadBitmap("image/keyed.bmp", 5, 1), 0);
    WriteBmpFilled("image/back.bmp", 4, 1, 77);
    ASSERT_EQ(LoadBitmap("image/back.bmp", 6, 0), 0);
    Blt(6, 10, 10);
    Blt(5, 10, 10);
    EXPECT_EQ(ScreenPixel(10, 10), 77);
    EXPECT_EQ(ScreenPixel(11, 10), 33);
    // Without the key, entry 0 is drawn.
    ASSERT_EQ(LoadBitmap("image/keyed.bmp", 5, 0), 0);
    Blt(5, 10, 10);
    EXPECT_EQ(ScreenPixel(10, 10), 0);
}

TEST_F(DrawingTest, LoadingReplacesTheSlotAndAMissingFileEmptiesIt) {
    WriteBmpFilled("image/a.bmp", 8, 8, 50);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 7, 0), 0);
    ASSERT_NE(BitmapSurface(7), nullptr);
    EXPECT_EQ(LoadBitmap("image/missing.bmp", 7, 0), -1);
    EXPECT_EQ(BitmapSurface(7), nullptr);
    Blt(7, 0, 0); // an empty slot draws nothing and does not fail
    EXPECT_EQ(ScreenPixel(0, 0), 0);
}

TEST_F(DrawingTest, WithoutThePictureCacheEveryLoadReadsItsFile) {
    WriteBmpFilled("image/a.bmp", 8, 8, 50);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 7, 0), 0);
    ASSERT_EQ(remove("image/a.bmp"), 0);
    EXPECT_EQ(LoadBitmap("image/a.bmp", 8, 0), -1);
    EXPECT_NE(BitmapSurface(7), nullptr) << "the loaded slot keeps its own surface";
}

TEST_F(DrawingTest, ThePictureCacheSharesOneSurfaceThatOutlivesTheSlots) {
    SetBitmapCache(1);
    WriteBmpFilled("image/a.bmp", 8, 8, 50);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 7, 1), 0);
    SDL_Surface* first = BitmapSurface(7);
    ASSERT_EQ(remove("image/a.bmp"), 0);
    // Released and loaded again, also into another slot: the same surface, no file read.
    ReleaseBitmap(7);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 8, 1), 0);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 9, 1), 0);
    EXPECT_EQ(BitmapSurface(8), first);
    EXPECT_EQ(BitmapSurface(9), first);
    ReleaseBitmap(8);
    Blt(9, 0, 0); // the surface lives on while a slot holds it
    EXPECT_EQ(ScreenPixel(3, 3), 50);
    // The key flag is part of what is kept: without it the file would have to be read.
    EXPECT_EQ(LoadBitmap("image/a.bmp", 10, 0), -1);
    // A missing file stays missing for the cache, even once it exists.
    EXPECT_EQ(LoadBitmap("image/b.bmp", 11, 0), -1);
    WriteBmpFilled("image/b.bmp", 8, 8, 60);
    EXPECT_EQ(LoadBitmap("image/b.bmp", 11, 0), -1);
    // Off again: the kept pictures are freed, the slots keep theirs, files are read again.
    SetBitmapCache(0);
    Blt(9, 8, 0);
    EXPECT_EQ(ScreenPixel(11, 3), 50);
    EXPECT_EQ(LoadBitmap("image/a.bmp", 12, 1), -1);
    EXPECT_EQ(LoadBitmap("image/b.bmp", 11, 0), 0);
    ReleaseAllBitmaps();
}

TEST_F(DrawingTest, SlotsOutsideTheTableDoNothing) {
    WriteBmpFilled("image/a.bmp", 8, 8, 50);
    EXPECT_EQ(LoadBitmap("image/a.bmp", 128, 0), -1);
    EXPECT_EQ(LoadBitmap("image/a.bmp", -1, 0), -1);
    Blt(128, 0, 0);
    BltRect(-5, 0, 0, 0, 0, 8, 8);
    ReleaseBitmap(1000);
    EXPECT_EQ(ScreenPixel(0, 0), 0);
}

TEST_F(DrawingTest, BlitsOffTheScreenAreClipped) {
    WriteBmpFilled("image/a.bmp", 32, 32, 50);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 7, 0), 0);
    Blt(7, -16, -16);
    EXPECT_EQ(ScreenPixel(15, 15), 50);
    EXPECT_EQ(ScreenPixel(16, 16), 0);
    Blt(7, 310, 230);
    EXPECT_EQ(ScreenPixel(319, 239), 50);
    Blt(7, 40000, -40000); // narrowed to 16 bits like any rectangle; must not crash
}

TEST_F(DrawingTest, ClearSecondaryBlanksTheScreen) {
    WriteBmpFilled("image/a.bmp", 320, 240, 99);
    ASSERT_EQ(LoadBitmap("image/a.bmp", 7, 0), 0);
    Blt(7, 0, 0);
    EXPECT_EQ(ScreenPixel(319, 239), 99);
    ClearSecondary();
    EXPECT_EQ(ScreenPixel(319, 239), 0);
    EXPECT_EQ(ScreenPixel(0, 0), 0);
}

TEST_F(DrawingTest, ScreenPaletteComesFromAPalettisedSurface) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 8, 0, 0, 0, 0);
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) colors[i] = {(Uint8)(255 - i), 0, (Uint8)i, 0};
    SDL_SetColors(s, colors, 0, 256);
    SetGscreenPalette(s);
    EXPECT_EQ(g_screen->format->palette->colors[3].r, 252);
    EXPECT_EQ(g_screen->format->palette->colors[3].b, 3);
    SDL_FreeSurface(s);
    SetGscreenPalette(nullptr); // nothing
    // Restore the test palette for the tests that follow.
    for (int i = 0; i < 256; i++)
        colors[i] = {(Uint8)i, (Uint8)(i ? 255 - i : 0), (Uint8)(i ? (i * 7) & 255 : 0), 0};
    SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
}

// An 8-bit BMP of 4 x 2 pixels whose palette holds only `ncolors` entries, colour i being
// (10 + i, 20 + i, 30 + i).
std::vector<uint8_t> ShortPaletteBmp(int ncolors) {
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) {
        for (int i = 0; i < 2; i++) b.push_back((uint8_t)(v >> (8 * i)));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
    };
    const uint32_t offset = 14 + 40 + 4 * ncolors, pixels = 4 * 2;
    b.push_back('B');
    b.push_back('M');
    u32(offset + pixels);
    u32(0);
    u32(offset);
    u32(40);
    u32(4);
    u32(2);
    u16(1);
    u16(8);
    u32(0);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(ncolors);
    u32(0);
    for (int i = 0; i < ncolors; i++) {
        b.push_back((uint8_t)(30 + i)); // blue, green, red, unused
        b.push_back((uint8_t)(20 + i));
        b.push_back((uint8_t)(10 + i));
        b.push_back(0);
    }
    for (uint32_t i = 0; i < pixels; i++) b.push_back((uint8_t)(i % ncolors));
    return b;
}

// A palette picture with fewer than 256 colours sets the rest of the screen palette to black:
// nothing of the palette the screen had before stays.
TEST_F(DrawingTest, AShortPaletteLeavesTheOtherEntriesBlack) {
    SDL_Color before[256];
    memcpy(before, g_screen->format->palette->colors, sizeof before);
    WriteBytes("image/color.bmp", ShortPaletteBmp(16));
    ApplyPaletteFile("image/color.bmp");
    SDL_Color after[256];
    memcpy(after, g_screen->format->palette->colors, sizeof after);
    SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, before, 0, 256);
    ASSERT_EQ(before[200].r, 200) << "the test palette was in place";
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(after[i].r, 10 + i) << i;
        EXPECT_EQ(after[i].g, 20 + i) << i;
        EXPECT_EQ(after[i].b, 30 + i) << i;
    }
    for (int i = 16; i < 256; i++) {
        EXPECT_EQ(after[i].r, 0) << i;
        EXPECT_EQ(after[i].g, 0) << i;
        EXPECT_EQ(after[i].b, 0) << i;
    }
}

} // namespace
