// The camera and the two map passes: positions, the near-view cells, solid tiles in front,
// front-layer tiles, the animated row.
#include <gtest/gtest.h>

#include <SDL.h>

#include "act_fixture.h"
#include "function.h"

namespace {

// Tile sheets whose every tile is one colour: back (c, r) = 1 + c + 20 r, front = 255 - c - 20 r
// but the front sheet's tile 0, which is transparent.
int BackColour(int c, int r) {
    return 1 + c + 20 * r;
}
int FrontColour(int c, int r) {
    return c == 0 && r == 0 ? 0 : 255 - c - 20 * r;
}

class CameraTest : public ActTest {
  protected:
    void SetUp() override {
        ActTest::SetUp();
        MakeDirs("image/map");
        WriteBmp("image/map/map1_1.bmp", 640, 352,
                 [](int x, int y) { return BackColour(x / 32, y / 32); });
        WriteBmp("image/map/map1_2.bmp", 640, 352,
                 [](int x, int y) { return FrontColour(x / 32, y / 32); });
    }
    // Starts a room and draws one frame of the two map passes with the player at (x, y).
    void Draw(int x, int y) {
        player[P_X] = x;
        player[P_Y] = y;
        ClearSecondary();
        bakdisp1();
        bakdisp2();
    }
};

struct CameraCase {
    int x, y, d_x, d_y;
};

TEST_F(CameraTest, FollowsThePlayerAndStopsAtTheEdges) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    const CameraCase cases[] = {
        {100, 50, 0, 240},   {600, 400, 320, 16}, {159, 119, 0, 240},  {160, 120, 0, 240},
        {161, 121, 1, 239},  {479, 343, 319, 17}, {480, 344, 320, 16}, {300, 200, 140, 160},
        {-40, -100, 0, 240}, {700, 900, 320, 16},
    };
    for (const CameraCase& c : cases) {
        Draw(c.x, c.y);
        EXPECT_EQ(d_x, c.d_x) << c.x << "," << c.y;
        EXPECT_EQ(d_y, c.d_y) << c.x << "," << c.y;
    }
}

TEST_F(CameraTest, BottomRowIsHalfVisible) {
    RoomFiles room = FlatRoom(5);
    room.Row(15, 5);
    room.Row(14, 6);
    room.Row(0, 7);
    room.Row(1, 8);
    WriteRoom(1, 1, room);
    Start(1, 1);
    Draw(100, 50);
    EXPECT_EQ(ScreenPixel(40, 224), BackColour(5, 0)) << "row 15 at screen y 224";
    EXPECT_EQ(ScreenPixel(40, 239), BackColour(5, 0));
    EXPECT_EQ(ScreenPixel(40, 223), BackColour(6, 0));
    EXPECT_EQ(ScreenPixel(40, 192), BackColour(6, 0));
    Draw(600, 400);
    EXPECT_EQ(ScreenPixel(0, 0), BackColour(8, 0)) << "row 1 at 0, row 0 above the screen";
    EXPECT_EQ(ScreenPixel(319, 31), BackColour(8, 0));
}

// Cells partly on screen at every edge are drawn: the near-view test reaches 32 pixels
// beyond the view (and more below it).
TEST_F(CameraTest, PartlyVisibleCellsAtTheScreenEdgesAreDrawn) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) map1[r * MAP_COLS + c] = 300 + r; // colour 61 + r
    Draw(170, 320); // d_x 10, d_y 40: rows 1 (from y -8) to 9 (from y 232)
    ASSERT_EQ(d_y, 40);
    EXPECT_EQ(ScreenPixel(40, 0), BackColour(1, 3));
    EXPECT_EQ(ScreenPixel(40, 235), BackColour(9, 3));
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) map1[r * MAP_COLS + c] = 300 + c; // colour 61 + c
    Draw(170, 320);
    ASSERT_EQ(d_x, 10);
    EXPECT_EQ(ScreenPixel(5, 100), BackColour(0, 3)) << "column 0 from x -10";
    EXPECT_EQ(ScreenPixel(315, 100), BackColour(10, 3)) << "column 10 from x 310";
}

TEST_F(CameraTest, SolidTilesAreDrawnOverTheActorsWithTheFrontLayer) {
    RoomFiles room;
    room.Tile(2, 14, 105); // solid, nothing in front
    room.Tile(3, 14, 219); // solid, front tile 3 over it
    room.front[14 * MAP_COLS + 3] = 3;
    room.front[14 * MAP_COLS + 4] = 3; // over an empty cell: not drawn
    room.Tile(5, 14, 12);              // scenery
    WriteRoom(1, 1, room);
    Start(1, 1);
    player[P_X] = 100;
    player[P_Y] = 50;
    ClearSecondary();
    bakdisp1();
    // Row 14 is at screen y 192; the first pass puts the empty tile under solid cells.
    EXPECT_EQ(ScreenPixel(2 * 32 + 5, 200), BackColour(0, 0));
    EXPECT_EQ(ScreenPixel(3 * 32 + 5, 200), BackColour(0, 0));
    EXPECT_EQ(ScreenPixel(5 * 32 + 5, 200), BackColour(12, 0));
    // An actor drawn between the passes: covered by solid tiles only.
    SDL_Rect r = {0, 190, 320, 20};
    SDL_FillRect(g_screen, &r, 250);
    bakdisp2();
    EXPECT_EQ(ScreenPixel(2 * 32 + 5, 200), BackColour(5, 1));
    EXPECT_EQ(ScreenPixel(3 * 32 + 5, 200), FrontColour(3, 0));
    EXPECT_EQ(ScreenPixel(4 * 32 + 5, 200), 250);
    EXPECT_EQ(ScreenPixel(5 * 32 + 5, 200), 250);
}

TEST_F(CameraTest, AnimatedTilesOfBothLayersStepEvery10Frames) {
    RoomFiles room;
    room.Tile(2, 14, 704);
    room.front[14 * MAP_COLS + 3] = 706; // animated front tile over an empty cell: drawn
    WriteRoom(1, 1, room);
    Start(1, 1);
    bak_cnt = 0;
    for (int frame = 1; frame <= 80; frame++) {
        player[P_X] = 100;
        player[P_Y] = 50;
        ClearSecondary();
        bakdisp1();
        bakdisp2();
        int row = 7 + (frame % 40) / 10;
        ASSERT_EQ(bak_cnt, frame % 40);
        EXPECT_EQ(ScreenPixel(2 * 32 + 5, 200), BackColour(4, row)) << frame;
        EXPECT_EQ(ScreenPixel(3 * 32 + 5, 200), FrontColour(6, row)) << frame;
    }
}

TEST_F(CameraTest, CountsTheAnimationInEveryState) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    for (int i = 0; i < 45; i++) act_step_frame();
    EXPECT_EQ(bak_cnt, 45 % 40);
}

} // namespace
