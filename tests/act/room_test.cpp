// Rooms: the map files and header, the exits in their order, the exit lock, missing maps.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "act_fixture.h"
#include "function.h"

namespace {

// Small rooms are written to disk and loaded at a scene start or a room change, and the resulting
// globals are checked: map cells, header words, player, slots and run state. The data goes from
// RoomFiles through WriteRoom into files and from there into map1, map2 and map_data, so a room
// has to be written before the step that enters it. Start stops in the opening state, while Begin
// goes on to play, where frames and keys can run. Heights grow upward from the bottom of the room,
// but map rows count downward from the top.
class RoomTest : public ActTest {};

TEST_F(RoomTest, SceneStartReadsTheFourFiles) {
    RoomFiles room;
    // Tile takes the column first, while the arrays are indexed as row * MAP_COLS + column; the
    // two opposite corners show up a swap of the two.
    room.Tile(0, 0, 7);
    room.Tile(19, 15, 219);
    room.front[3 * MAP_COLS + 4] = 42;
    // The start cell becomes pixels as x = 32 * column and y = 32 * row - 16, so (5, 1) gives
    // (160, 16). The start row counts from the bottom, unlike the map rows.
    room.Start(5, 1);
    room.Header(HD_TOP, 1);
    room.Header(HD_TOP_TO, 9);
    room.Header(19, 1234);
    WriteRoom(2, 12, room);
    Start(2, 12);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(gameflag[CFG_STAGE], 12);
    EXPECT_EQ(sn, SN_OPENING);
    EXPECT_EQ(map1[0], 7);
    EXPECT_EQ(map1[15 * MAP_COLS + 19], 219);
    EXPECT_EQ(map2[3 * MAP_COLS + 4], 42);
    EXPECT_EQ(map_data[HD_TOP_TO], 9);
    EXPECT_EQ(map_data[19], 1234);
    EXPECT_EQ(player[P_X], 160);
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(player[P_RESPAWN_X], 160);
    EXPECT_EQ(player[P_RESPAWN_Y], 16);
    EXPECT_EQ(player[P_VSPEED], 10);
    EXPECT_EQ(player[P_HP], 1);
    EXPECT_EQ(player[P_ROPE_LEN], 32);
}

TEST_F(RoomTest, ShortAndLongFilesAreReadUpTo4096Bytes) {
    MakeDirs("data/1");
    // Cells and header words past the end of the file read as 0. The start cell is then (0, 0),
    // which puts the player at height 32 * 0 - 16 = -16.
    WriteWords("data/1/1_1.map", {100, 101}); // two cells, no header
    std::vector<int32_t> front(2000, 5);      // 8000 bytes: only the first 4096 count
    WriteWords("data/1/2_1.map", front);
    Start(1, 1);
    EXPECT_EQ(sn, SN_OPENING) << "a short back layer is still a room";
    EXPECT_EQ(map1[0], 100);
    EXPECT_EQ(map1[1], 101);
    EXPECT_EQ(map1[2], 0);
    EXPECT_EQ(map_data[HD_START_COL], 0);
    EXPECT_EQ(player[P_Y], -16);
    EXPECT_EQ(map2[MAP_CELLS - 1], 5);
}

TEST_F(RoomTest, WildHeaderValuesNeverOverflow) {
    RoomFiles room;
    // Scaling these start cells by 32 does not fit in 32 bits, so the position has to be limited,
    // not wrapped.
    room.Header(HD_START_COL, INT_MAX);
    room.Header(HD_START_ROW, INT_MIN);
    room.Header(HD_BACK0, INT_MIN);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    // Moving and shooting the rope makes both work from the extreme start position. The loop ends
    // early once the state is no longer SN_PLAY.
    for (int i = 0; i < 10 && sn == SN_PLAY; i++) Play({KeyLeft(), KeyRope()});
    EXPECT_EQ(player[P_X], 608) << "stopped at the right edge";
    EXPECT_EQ(sn, SN_DYING) << "far below the room the pit takes the hit point";
}

TEST_F(RoomTest, ObjectsAndSnacksArePlacedColumnByColumn) {
    RoomFiles room = FlatRoom(5);
    room.snack_guard = false;
    // The cells are written out of order on purpose. Slots fill by column and then by row, so
    // column 0 takes slots 0 and 1 although its cells come later in the array.
    room.items[0 * MAP_COLS + 1] = 7;    // column 1, row 0
    room.items[16 * MAP_COLS + 0] = 9;   // column 0, row 16: below the room
    room.items[5 * MAP_COLS + 0] = 500;  // column 0, row 5
    room.snacks[2 * MAP_COLS + 3] = 101; // column 3, row 2
    room.snacks[1 * MAP_COLS + 4] = 102;
    room.snacks[9 * MAP_COLS + 3] = 103;
    WriteRoom(1, 1, room);
    Start(1, 1);
    // An object in column c and row r lands at x = 32 * c, y = 464 - 32 * r: row 5 gives 304, and
    // row 16 gives -48, which is still placed.
    int32_t expect_items[3][3] = {{0, 304, 500}, {0, -48, 9}, {32, 464, 7}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(item[i][I_X], expect_items[i][0]) << i;
        EXPECT_EQ(item[i][I_Y], expect_items[i][1]) << i;
        EXPECT_EQ(item[i][I_KIND], expect_items[i][2]) << i;
    }
    // Snacks use the same formula and order: both cells of column 3 come before column 4, although
    // the cell in column 4 has the smallest row.
    int32_t expect_snacks[3][3] = {{96, 400, 101}, {96, 176, 103}, {128, 432, 102}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(enemy[i][E_X], expect_snacks[i][0]) << i;
        EXPECT_EQ(enemy[i][E_Y], expect_snacks[i][1]) << i;
        EXPECT_EQ(enemy[i][E_CODE], expect_snacks[i][2]) << i;
    }
}

TEST_F(RoomTest, SceneStartLoadsThe256Backgrounds) {
    RoomFiles room = FlatRoom(5);
    room.Header(HD_BACK0 + 3, 4); // slot 113, the backdrop
    WriteRoom(1, 1, room);
    MakeDirs("image/bak");
    WriteBmpFilled("image/bak/4_256.bmp", 8, 8, 3);
    WriteBmpFilled("image/bak/4.bmp", 8, 8, 4);
    Start(1, 1);
    ASSERT_NE(BitmapSurface(113), nullptr);
    EXPECT_EQ(BitmapSurface(110), nullptr) << "word 11 is 0";
}

// Room 1 has no floor and a left exit to room 2; room 2 a bottom exit to room 3.
void WriteLeftThenBottomRooms() {
    RoomFiles a;
    // The start is at x = 0 and height 80, so a single step to the left crosses the edge once the
    // fall is over.
    a.Start(0, 3);
    a.Header(HD_LEFT, 1);
    a.Header(HD_LEFT_TO, 2);
    WriteRoom(1, 1, a);
    RoomFiles b;
    b.Header(HD_BOTTOM, 1);
    b.Header(HD_BOTTOM_TO, 3);
    // The first cell differs between rooms 2 and 3, so map1[0] tells which map is loaded.
    b.Tile(0, 0, 202);
    WriteRoom(1, 2, b);
    RoomFiles c;
    c.Tile(0, 0, 303);
    c.Header(HD_TOP, 1); // never taken: a change through the bottom puts y at 432
    c.Header(HD_TOP_TO, 4);
    WriteRoom(1, 3, c);
}

// Falls from the start until the height is 0 or below.
void FallToTheBottomEdge(ActTest* t) {
    // The frame limit keeps the loop finite if the player never comes down.
    for (int i = 0; i < 100 && player[P_Y] > 0; i++) t->Idle(1);
}

TEST_F(RoomTest, LeftExitThenBottomExitOfTheNewRoomInOneFrame) {
    WriteLeftThenBottomRooms();
    Begin(1, 1);
    FallToTheBottomEdge(this);
    ASSERT_EQ(player[P_Y], 0);
    EXPECT_EQ(save_data[SD_STAGE], 1) << "room 1 has no bottom exit";
    // The left exit leads to room 2 at x = 608 with the height still 0. That height meets the
    // bottom exit of room 2 in the same frame, so the side exits have to be handled before the
    // bottom one, and the bottom one against the new header.
    Play({KeyLeft()});
    EXPECT_EQ(save_data[SD_STAGE], 3);
    EXPECT_EQ(map1[0], 303);
    EXPECT_EQ(player[P_X], 608);
    EXPECT_EQ(player[P_Y], 432);
    EXPECT_EQ(player[P_RESPAWN_X], 608);
    EXPECT_EQ(player[P_RESPAWN_Y], 432);
    EXPECT_EQ(sn, SN_PLAY);
}

TEST_F(RoomTest, WorkSaveWord9LocksEveryExit) {
    WriteLeftThenBottomRooms();
    // The third argument sets the lock. The rooms and the fall are those of the test above, so
    // only the lock can make the difference.
    Begin(1, 1, 1);
    FallToTheBottomEdge(this);
    Play({KeyLeft()});
    Play({KeyLeft()});
    EXPECT_EQ(save_data[SD_STAGE], 1);
    EXPECT_EQ(player[P_X], 0);
    // Room 1 has no bottom exit: the pit.
    for (int i = 0; i < 40 && sn == SN_PLAY; i++) Idle(1);
    EXPECT_EQ(sn, SN_DYING);
}

TEST_F(RoomTest, LockedBottomExitIsNoPit) {
    RoomFiles a;
    a.Start(5, 3);
    // The pit depends on the header having no bottom exit, not on whether that exit can be used;
    // with the lock on, the player falls on without losing the hit point.
    a.Header(HD_BOTTOM, 1);
    a.Header(HD_BOTTOM_TO, 2);
    WriteRoom(1, 1, a);
    WriteRoom(1, 2, FlatRoom(5));
    Begin(1, 1, 1);
    for (int i = 0; i < 200 && player[P_Y] > -300; i++) Idle(1);
    EXPECT_LE(player[P_Y], -300) << "keeps falling";
    EXPECT_EQ(sn, SN_PLAY);
    EXPECT_EQ(player[P_HP], 1);
    EXPECT_EQ(save_data[SD_STAGE], 1);
}

TEST_F(RoomTest, BottomExitChangesRoomInsteadOfThePit) {
    RoomFiles a;
    a.Start(5, 3);
    a.Header(HD_BOTTOM, 1);
    a.Header(HD_BOTTOM_TO, 2);
    WriteRoom(1, 1, a);
    RoomFiles b = FlatRoom(5);
    b.Header(HD_TOP, 1);
    b.Header(HD_TOP_TO, 3);
    WriteRoom(1, 2, b);
    Begin(1, 1);
    for (int i = 0; i < 100 && save_data[SD_STAGE] == 1; i++) Idle(1);
    EXPECT_EQ(save_data[SD_STAGE], 2);
    // Arrival at 432 is below the 450 at which a top exit starts, so the player does not go
    // straight on to room 3.
    EXPECT_EQ(player[P_Y], 432) << "not followed by the top exit of the new room";
    EXPECT_EQ(player[P_HP], 1);
}

TEST_F(RoomTest, PlayerOnAnObjectAtTheEdgeStaysInTheRoom) {
    // Room 2 is needed so that a wrong exit would show as a change of stage. Room 1 is then
    // overwritten with a floored room that has the same left exit.
    WriteLeftThenBottomRooms();
    RoomFiles a = FlatRoom(0);
    a.Header(HD_LEFT, 1);
    a.Header(HD_LEFT_TO, 2);
    WriteRoom(1, 1, a);
    Begin(1, 1);
    // A block on the floor at the left edge, the player standing on it.
    PlaceObject(0, 0, 16, 7);
    player[P_Y] = 48;
    // The block at height 16 is 32 high, so its top is at 48. Without this check the test could
    // pass for a player who is not on the block at all.
    ASSERT_EQ(item_up(), 48);
    Play({KeyLeft()});
    Play({KeyLeft()});
    EXPECT_EQ(player[P_X], 0);
    EXPECT_EQ(save_data[SD_STAGE], 1);
}

// Each edge from a room with all four exits to rooms without any.
struct EdgeCase {
    // The position before the call. stage_no is the room expected afterwards, where 1 means no
    // change, and new_x and new_y are the expected position.
    int x, y;
    int stage_no;
    int new_x, new_y;
};
class EdgeTest : public RoomTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeTest, CrossesTheEdge) {
    EdgeCase c = GetParam();
    RoomFiles hub = FlatRoom(5);
    hub.Header(HD_TOP, 1);
    hub.Header(HD_TOP_TO, 10);
    hub.Header(HD_BOTTOM, 1);
    hub.Header(HD_BOTTOM_TO, 11);
    hub.Header(HD_LEFT, 1);
    hub.Header(HD_LEFT_TO, 12);
    hub.Header(HD_RIGHT, 1);
    hub.Header(HD_RIGHT_TO, 13);
    WriteRoom(1, 1, hub);
    for (int n = 10; n <= 13; n++) {
        RoomFiles r;
        // Each target room carries its own number in its first cell, which proves that the map was
        // loaded and not only the stage number changed.
        r.Tile(0, 0, n);
        WriteRoom(1, n, r);
    }
    Start(1, 1);
    player[P_X] = c.x;
    player[P_Y] = c.y;
    // The rope is set up by hand and room_exits is called without a frame, so no movement or rope
    // step can alter these values first.
    player[P_HANGING] = 1;
    player[P_ROPE_LEN] = 70;
    room_exits();
    EXPECT_EQ(save_data[SD_STAGE], c.stage_no);
    EXPECT_EQ(player[P_X], c.new_x);
    EXPECT_EQ(player[P_Y], c.new_y);
    if (c.stage_no != 1) {
        EXPECT_EQ(map1[0], c.stage_no);
        EXPECT_EQ(player[P_HANGING], 0);
        // Within 0..608 the set length of 70 stays. From past a side edge the length has to equal
        // P_ROPE_MAX instead, also in the cases at height 461 that leave through the top.
        EXPECT_EQ(player[P_ROPE_LEN], c.x < 0 || c.x > 608 ? player[P_ROPE_MAX] : 70)
            << "a room change keeps the rope's length";
        EXPECT_EQ(player[P_RESPAWN_X], c.new_x);
        EXPECT_EQ(player[P_RESPAWN_Y], c.new_y);
    }
}

// A side change swaps x between 0 and 608 and keeps y; a vertical one swaps y between 0 and 432.
// The pairs 0 and 1, and 449 and 450, fix the limits: the bottom exit is taken at 0 or below, the
// top one from 450. At height 461, x is first brought back into the room, so -1 becomes 0 and 700
// becomes 608.
INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(EdgeCase{-1, 200, 12, 608, 200}, EdgeCase{609, 200, 13, 0, 200},
                      EdgeCase{300, 0, 11, 300, 432}, EdgeCase{300, 450, 10, 300, 0},
                      EdgeCase{300, 449, 1, 300, 449}, EdgeCase{300, 1, 1, 300, 1},
                      // Above 460 the sides are no exits; the top is.
                      EdgeCase{-1, 461, 10, 0, 0}, EdgeCase{700, 461, 10, 608, 0}));

TEST_F(RoomTest, RoomChangeClearsActorsButNotEffects) {
    WriteRoom(1, 1, FlatRoom(5));
    MakeDirs("image/bak");
    WriteBmpFilled("image/bak/0.bmp", 8, 8, 3);
    WriteBmpFilled("image/bak/6.bmp", 8, 8, 4);
    Start(1, 1);
    item[7][I_ACTIVE] = 1;
    item[7][I_KIND] = 7;
    enemy[19][E_ACTIVE] = 1;
    pshotf2[5][S_ACTIVE] = 1;
    pjumpf[2][J_ACTIVE] = 1;
    // Slot 112 is filled by hand so that its release can be seen; neither room names an image for
    // it.
    LoadBitmap("image/bak/6.bmp", 112, 0);
    RoomFiles next;
    next.Header(HD_BACK0 + 1, 6);
    WriteRoom(1, 41, next);
    wait_scl(1, 41);
    EXPECT_EQ(item[7][I_ACTIVE], 0);
    EXPECT_EQ(item[7][I_KIND], 7) << "only the active word is cleared";
    EXPECT_EQ(enemy[19][E_ACTIVE], 0);
    EXPECT_EQ(pshotf2[5][S_ACTIVE], 1);
    EXPECT_EQ(pjumpf[2][J_ACTIVE], 1);
    EXPECT_NE(BitmapSurface(110), nullptr) << "slot 110 is always loaded, here image/bak/0.bmp";
    EXPECT_NE(BitmapSurface(111), nullptr);
    EXPECT_EQ(BitmapSurface(112), nullptr) << "released: its header word is 0";
    EXPECT_EQ(save_data[SD_STAGE], 41);
    // Stage 40 has no files: an empty room with every exit off.
    wait_scl(0, 40);
    EXPECT_EQ(save_data[SD_STAGE], 40);
    for (int i = 0; i < 20; i++) EXPECT_EQ(map_data[i], 0);
    for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map1[i], 0);
    EXPECT_EQ(player[P_Y], 0);
}

// A room without a front-layer file shows no front layer, neither at a scene start nor after a
// room change: the layer of the room before is not carried over.
TEST_F(RoomTest, RoomWithoutAFrontLayerFileShowsNone) {
    RoomFiles room = FlatRoom(5);
    // No cell is 0, so anything carried over into room 2 would be seen. The values repeat every 20
    // cells, which makes the last cell 719.
    for (int i = 0; i < MAP_CELLS; i++) room.front[i] = 700 + i % 20;
    WriteRoom(1, 1, room);
    WriteRoom(1, 2, FlatRoom(5));
    // WriteRoom also writes the front layer, so its file is deleted here. If that failed, the test
    // would say nothing about a missing file.
    ASSERT_EQ(remove("data/1/2_2.map"), 0);
    Start(1, 1);
    ASSERT_EQ(map2[0], 700);
    wait_scl(3, 2);
    EXPECT_EQ(save_data[SD_STAGE], 2);
    for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map2[i], 0) << "cell " << i;
    // Back again: the front layer of room 1 is read anew.
    wait_scl(2, 1);
    EXPECT_EQ(map2[MAP_CELLS - 1], 719);
}

TEST_F(RoomTest, MissingBackLayerEndsTheRun) {
    // No room was written, so there is no back layer to open. The run is already over when Start
    // returns, and the next frame reports 0.
    Start(1, 7);
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(g_scene, 4) << "the ending";
    EXPECT_EQ(act_step_frame(), 0);
    EXPECT_EQ(player[P_X], 0);
    EXPECT_EQ(player[P_Y], 0);
}

TEST_F(RoomTest, MissingBackLayerInPlaybackReturnsToTheTitle) {
    gameflag[CFG_PLAYBACK] = 1;
    // Set to a value other than the expected 1, so that the return to the title shows as a change.
    g_scene = 2;
    Start(1, 7);
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(g_scene, 1);
    EXPECT_EQ(act_step_frame(), 0);
}

TEST_F(RoomTest, MissingWorkSaveTriesStageSetZeroNumberZero) {
    RoomFiles room = FlatRoom(3);
    WriteRoom(0, 0, room);
    // act_init is called directly, without Start, so no stage set or number is chosen beforehand.
    // The start column 3 gives x = 96, which shows that room 0 of set 0 was really read.
    act_init();
    EXPECT_EQ(sn, SN_OPENING);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(player[P_X], 96);
}

} // namespace
