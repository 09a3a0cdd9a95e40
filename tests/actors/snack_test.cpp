// Snacks: spawning, the boss sheet and clamp, touch boxes, eating, and the room-cleared test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "function.h"

namespace {

// Colours of the fixture sheets: row r of the 32-pixel sheet is 100 + r (100 rows), of the
// 48-pixel sheet 40 + r, of the 64-pixel sheet 60 + r; the boss sheets' rows 0 and 1 are
// 80 + 2b and 81 + 2b for boss b; slots 44 and 45 hold a sheet of colour 250.
enum { BOSS_ROW1 = 81, UNLOADED_SLOT_COLOUR = 250 };

class SnackTest : public ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        LoadSheet("image/e32.bmp", 40, 32, 32 * 100, [](int, int y) { return 100 + y / 32; });
        LoadSheet("image/e48.bmp", 41, 48, 48 * 10, [](int, int y) { return 40 + y / 48; });
        LoadSheet("image/e64.bmp", 42, 64, 64 * 10, [](int, int y) { return 60 + y / 64; });
        MakeDirs("image/enm");
        for (int b : {1, 2, 3, 50, 60}) {
            const int c = 80 + 2 * (b % 8);
            WriteSheet("image/enm/boss" + std::to_string(b) + ".bmp", 128, 256,
                       [c](int, int y) { return c + y / 128; });
        }
        LoadSheet("image/unused.bmp", 44, 128, 256, [](int, int) { return 250; });
        LoadSheet("image/unused.bmp", 45, 128, 256, [](int, int) { return 250; });
        // The player stands far from every snack unless a test moves it.
        player[P_X] = 600;
        player[P_Y] = 460;
    }
    static int BossColour(int b) { return 81 + 2 * (b % 8); }
};

// The room loader's walk of a snack grid: column by column, top row first.
void SpawnGrid(const int32_t grid[GRID_ROWS][MAP_COLS]) {
    for (int c = 0; c < MAP_COLS; c++)
        for (int r = 0; r < GRID_ROWS; r++)
            if (grid[r][c] != 0) enm_set(grid[r][c], c * 32, 464 - 32 * r);
}

TEST_F(SnackTest, TwentyOneCellsKeepTheFirstTwentyInColumnOrder) {
    // Row 0 holds a snack in every column (20 cells), plus one at the bottom of column 0.
    // Column order visits (0, 0), (0, 16), (1, 0) ... (19, 0): the last one is dropped, the
    // one in row 16 (which a row-major walk would drop) is kept.
    int32_t grid[GRID_ROWS][MAP_COLS] = {};
    for (int c = 0; c < MAP_COLS; c++) grid[0][c] = 101 + c;
    grid[16][0] = 150;
    SpawnGrid(grid);

    EXPECT_EQ(enemy[0][E_CODE], 101);
    EXPECT_EQ(enemy[0][E_Y], 464);
    EXPECT_EQ(enemy[1][E_CODE], 150);
    EXPECT_EQ(enemy[1][E_X], 0);
    EXPECT_EQ(enemy[1][E_Y], -48);
    for (int i = 2; i < ENEMY_USED; i++) {
        EXPECT_EQ(enemy[i][E_ACTIVE], 1);
        EXPECT_EQ(enemy[i][E_X], (i - 1) * 32) << i;
    }
    for (int i = ENEMY_USED; i < ENEMY_RECORDS; i++) EXPECT_EQ(enemy[i][E_ACTIVE], 0) << i;
    for (int i = 0; i < ENEMY_USED; i++) EXPECT_NE(enemy[i][E_CODE], 120) << "(19, 0) dropped";
}

TEST_F(SnackTest, SpawnZeroesTheRecordAndSplitsTheCode) {
    for (int w = 0; w < ENEMY_WORDS; w++) enemy[0][w] = 77;
    enemy[0][E_ACTIVE] = 0; // a free slot with words of an earlier snack
    enm_set(237, 64, 300);
    const int32_t* e = enemy[0];
    EXPECT_EQ(e[E_ACTIVE], 1);
    EXPECT_EQ(e[E_X], 64);
    EXPECT_EQ(e[E_Y], 300);
    EXPECT_EQ(e[E_SIZE_CLASS], 2);
    EXPECT_EQ(e[E_KIND], 37);
    EXPECT_EQ(e[E_CODE], 237);
    for (int w : {5, 6, 7, 8, 9, 10, 12, 19}) EXPECT_EQ(e[w], 0) << w;
}

TEST_F(SnackTest, EmptyRoomIsClearedInItsFirstPassInEveryStateThatRunsIt) {
    for (int32_t state : {SN_OPENING, SN_PLAY, SN_DYING, SN_MENU}) {
        memset(enemy, 0, sizeof enemy);
        // Records beyond the 20 used slots are never visited.
        for (int i = ENEMY_USED; i < ENEMY_RECORDS; i++) enemy[i][E_ACTIVE] = 1;
        sn = state;
        demo[0] = 9;
        EXPECT_EQ(enm_disp(), 0) << state;
        EXPECT_EQ(sn, SN_CLEARED) << state;
        EXPECT_EQ(demo[0], 0) << state;
    }
}

TEST_F(SnackTest, LastSnackEatenInFrameNClearsTheRoomInFrameNPlusOne) {
    for (int32_t state : {SN_OPENING, SN_PLAY, SN_DYING, SN_MENU}) {
        memset(enemy, 0, sizeof enemy);
        enm_set(101, 100, 100);
        player[P_X] = 100;
        player[P_Y] = 100;
        sn = state;
        demo[0] = 30;
        EXPECT_EQ(enm_disp(), 1) << state; // frame n: eaten, still counted as present
        EXPECT_EQ(enemy[0][E_ACTIVE], 0);
        EXPECT_EQ(sn, state);
        EXPECT_EQ(demo[0], 30);
        EXPECT_EQ(enm_disp(), 0) << state; // frame n + 1
        EXPECT_EQ(sn, SN_CLEARED) << state;
        EXPECT_EQ(demo[0], 0);
    }
}

TEST_F(SnackTest, EatingPlaysEffectTwoAndSeveralSnacksCanGoInOneFrame) {
    LoadEffects();
    enm_set(101, 100, 100);
    enm_set(102, 110, 100);
    enm_set(103, 300, 100);
    player[P_X] = 105;
    player[P_Y] = 100;
    EXPECT_EQ(enm_disp(), 1);
    EXPECT_EQ(enemy[0][E_ACTIVE], 0);
    EXPECT_EQ(enemy[1][E_ACTIVE], 0);
    EXPECT_EQ(enemy[2][E_ACTIVE], 1);
    EXPECT_TRUE(EffectPlaying(2));
    EXPECT_FALSE(EffectPlaying(1));
    EXPECT_EQ(sn, SN_PLAY);
}

struct TouchCase {
    int code;
    int dx, dy; // player position relative to the snack
    bool eaten;
    friend std::ostream& operator<<(std::ostream& os, const TouchCase& c) {
        return os << "code " << c.code << " at (" << c.dx << ", " << c.dy << ")";
    }
};

class SnackTouchTest : public SnackTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(SnackTouchTest, TouchBoxWithInsets) {
    const TouchCase& t = GetParam();
    enm_set(t.code, 200, 100);
    player[P_X] = 200 + t.dx;
    player[P_Y] = 100 + t.dy;
    enm_disp();
    EXPECT_EQ(enemy[0][E_ACTIVE] == 0, t.eaten)
        << "code " << t.code << " at (" << t.dx << ", " << t.dy << ")";
}

// Code 403 touches from x + 32 to x + 96 and from y + 20 to y + 108: the player's box
// (x + 10 .. x + 22, y + 5 .. y + 32) must overlap it strictly.
INSTANTIATE_TEST_SUITE_P(
    Codes, SnackTouchTest,
    ::testing::Values(
        // 403: only the middle 64 pixels count horizontally, 20 pixels off top and bottom
        TouchCase{403, 11, 50, true}, TouchCase{403, 10, 50, false}, TouchCase{403, 85, 50, true},
        TouchCase{403, 86, 50, false},
        TouchCase{403, 0, 50, false},   // body within the outer 32 pixels of the left side
        TouchCase{403, 100, 50, false}, // and of the right side
        TouchCase{403, 50, -11, true}, TouchCase{403, 50, -12, false},
        TouchCase{403, 50, 102, true}, TouchCase{403, 50, 103, false},
        // 401: full width, 20 pixels off top and bottom
        TouchCase{401, -21, 50, true}, TouchCase{401, -22, 50, false},
        TouchCase{401, 117, 50, true}, TouchCase{401, 118, 50, false},
        TouchCase{401, 50, -11, true}, TouchCase{401, 50, -12, false},
        // 404: 5 pixels off each side
        TouchCase{404, -16, 50, true}, TouchCase{404, -17, 50, false},
        TouchCase{404, 112, 50, true}, TouchCase{404, 113, 50, false},
        // 402: a boss without insets
        TouchCase{402, 117, 127, false}, TouchCase{402, 117, 122, true},
        // 32, 48 and 64 pixels without insets
        TouchCase{105, 21, 0, true}, TouchCase{105, 22, 0, false}, TouchCase{105, -21, 0, true},
        TouchCase{105, -22, 0, false}, TouchCase{105, 0, 26, true}, TouchCase{105, 0, 27, false},
        TouchCase{105, 0, -31, true}, TouchCase{105, 0, -32, false}, TouchCase{220, 37, 0, true},
        TouchCase{220, 38, 0, false}, TouchCase{310, 0, 58, true}, TouchCase{310, 0, 59, false},
        // classes below 1 touch as 32-pixel snacks
        TouchCase{50, 0, 26, true}, TouchCase{50, 0, 27, false}, TouchCase{-150, 21, 0, true},
        TouchCase{-150, 22, 0, false},
        // classes 5, 6 and up are bosses: 128 pixels
        TouchCase{550, 117, 0, true}, TouchCase{550, 118, 0, false}, TouchCase{699, 0, 122, true},
        TouchCase{699, 0, 123, false}, TouchCase{750, 117, 0, true},
        TouchCase{750, 118, 0, false}));

struct CellCase {
    int code;
    int size;
    int colour;
    friend std::ostream& operator<<(std::ostream& os, const CellCase& c) {
        return os << "code " << c.code;
    }
};

class SnackCellTest : public SnackTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(SnackCellTest, DrawsColumnZeroRowKindOfItsSheet) {
    const CellCase& t = GetParam();
    enm_set(t.code, 40, 0);
    enm_disp();
    // world (40, 0) with the camera at (0, 240): the sprite's bottom row is screen row 239
    const int top = 480 - 0 - t.size - 240;
    EXPECT_EQ(ScreenPixel(40, top), t.colour) << t.code;
    EXPECT_EQ(ScreenPixel(40 + t.size - 1, 239), t.colour) << t.code;
    EXPECT_EQ(ScreenPixel(40 + t.size, 239), 0) << t.code;
    EXPECT_EQ(ScreenPixel(40, top - 1), 0) << t.code;
}

INSTANTIATE_TEST_SUITE_P(Classes, SnackCellTest,
                         ::testing::Values(CellCase{100, 32, 100}, CellCase{105, 32, 105},
                                           CellCase{199, 32, 199}, CellCase{203, 48, 43},
                                           CellCase{302, 64, 62},
                                           // bosses: row 1 of the boss sheet just loaded
                                           CellCase{403, 128, 87}, CellCase{401, 128, 83},
                                           // classes 5, 6 and up: the boss sheet, not slot 44/45
                                           CellCase{550, 128, 81 + 2 * (50 % 8)},
                                           CellCase{660, 128, 81 + 2 * (60 % 8)},
                                           CellCase{750, 128, 81 + 2 * (50 % 8)},
                                           // below class 1: slot 40, row kind
                                           CellCase{50, 32, 150}, CellCase{-150, 32, 100}));

// Every size class above 3 is a boss, class 7 and up as well: its sheet is loaded into slot 43,
// its kind becomes 1, and it is kept between x = 1 and 512. Such classes have no size of their
// own; they are drawn and touched as 128-pixel bosses like classes 4 to 6.
TEST_F(SnackTest, CodesFromSevenHundredUpAreBossesToo) {
    enm_set(401, 0, 0);   // boss sheet 1
    enm_set(750, 576, 0); // boss sheet 50, loaded last
    EXPECT_EQ(enemy[1][E_SIZE_CLASS], 7);
    EXPECT_EQ(enemy[1][E_KIND], 1);
    EXPECT_EQ(enemy[1][E_CODE], 750);
    enm_disp();
    EXPECT_EQ(ScreenPixel(64, 150), BossColour(50)) << "the sheet loaded last";
    EXPECT_EQ(enemy[1][E_X], 512);
    d_x = 320;
    ClearSecondary();
    enm_disp();
    EXPECT_EQ(ScreenPixel(192, 150), BossColour(50)) << "clamped to 512";
    EXPECT_EQ(ScreenPixel(191, 150), 0);
    // The largest code names a boss sheet that does not exist: slot 43 is emptied.
    enm_set(INT32_MAX, 0, 0);
    EXPECT_EQ(enemy[2][E_KIND], 1);
    EXPECT_EQ(BitmapSurface(43), nullptr);
}

TEST_F(SnackTest, TwoBossesAreBothDrawnFromTheSheetLoadedLast) {
    enm_set(401, 0, 0);
    enm_set(402, 160, 0);
    EXPECT_EQ(enemy[0][E_KIND], 1);
    EXPECT_EQ(enemy[1][E_KIND], 1);
    EXPECT_EQ(enemy[0][E_CODE], 401);
    EXPECT_EQ(enemy[1][E_SIZE_CLASS], 4);
    enm_disp();
    // both at screen y 480 - 0 - 128 - 240 = 112, cell (0, 128) of boss2.bmp
    EXPECT_EQ(ScreenPixel(64, 150), BossColour(2));
    EXPECT_EQ(ScreenPixel(224, 150), BossColour(2));
    EXPECT_EQ(ScreenPixel(64, 111), 0);
    EXPECT_EQ(ScreenPixel(64, 112), BossColour(2));
}

TEST_F(SnackTest, MissingBossSheetLeavesTheBossInvisibleButEatable) {
    enm_set(409, 0, 0); // no boss9.bmp
    enm_disp();
    EXPECT_EQ(ScreenPixel(64, 150), 0);
    player[P_X] = 50;
    player[P_Y] = 50;
    enm_disp();
    EXPECT_EQ(enemy[0][E_ACTIVE], 0);
}

TEST_F(SnackTest, BossIsDrawnAtItsSpawnXOnceAndClampedToOneAndFiveTwelve) {
    enm_set(401, 0, 0);
    enm_set(402, 576, 200);
    d_x = 0;
    enm_disp();
    EXPECT_EQ(ScreenPixel(0, 150), BossColour(2));
    EXPECT_EQ(enemy[0][E_X], 1);
    EXPECT_EQ(enemy[1][E_X], 512);
    ClearSecondary();
    enm_disp();
    EXPECT_EQ(ScreenPixel(0, 150), 0);
    EXPECT_EQ(ScreenPixel(1, 150), BossColour(2));
    EXPECT_EQ(enemy[0][E_X], 1);
    EXPECT_EQ(enemy[1][E_X], 512);

    // the one spawned at 576, seen with the camera at the right edge
    memset(enemy, 0, sizeof enemy);
    enm_set(402, 576, 0);
    d_x = 320;
    ClearSecondary();
    enm_disp();
    EXPECT_EQ(ScreenPixel(256, 150), BossColour(2));
    EXPECT_EQ(ScreenPixel(255, 150), 0);
    ClearSecondary();
    enm_disp();
    EXPECT_EQ(ScreenPixel(192, 150), BossColour(2));
    EXPECT_EQ(ScreenPixel(191, 150), 0);
}

TEST_F(SnackTest, TheClampedPositionIsTheOneThatIsTouched) {
    enm_set(402, 576, 0);
    player[P_X] = 512 + 120; // inside the box at 576, beyond the clamped one (512 + 117 at most)
    player[P_Y] = 0;
    enm_disp();
    EXPECT_EQ(enemy[0][E_ACTIVE], 1);
    player[P_X] = 512 + 117;
    enm_disp();
    EXPECT_EQ(enemy[0][E_ACTIVE], 0);
}

TEST_F(SnackTest, SnacksFarOffScreenAreNotDrawnButStillCount) {
    // 65536 pixels to the right: a blit there would wrap onto the screen at x 100.
    enm_set(101, 65536 + 100, 0);
    EXPECT_EQ(enm_disp(), 1);
    EXPECT_EQ(sn, SN_PLAY);
    EXPECT_EQ(ScreenPixel(110, 220), 0);
    enemy[0][E_X] = 100;
    enm_disp();
    EXPECT_EQ(ScreenPixel(110, 220), 101); // row 1 of the 32-pixel sheet
}

} // namespace
