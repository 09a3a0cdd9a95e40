// The player's movement frame by frame: the stepped jump, ledges, head bumps, slow fall, wall
// stops, probes outside the grid, pits.
#include <gtest/gtest.h>

#include "act_fixture.h"

namespace {

class PlayerTest : public ActTest {};

// Height changes of every frame after a take-off until the player stands again.
std::vector<int> FlightDeltas(PlayerTest* t, int limit = 400) {
    std::vector<int> d;
    for (int i = 0; i < limit && player[P_VSPEED] != 10; i++) {
        int32_t y = player[P_Y];
        t->Idle(1);
        d.push_back(player[P_Y] - y);
    }
    return d;
}

TEST_F(PlayerTest, JumpFromFlatGroundFollowsTheSpeedSteps) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    ASSERT_EQ(player[P_Y], 16);
    Play({KeyJump()});
    EXPECT_EQ(player[P_VSPEED], 5);
    EXPECT_EQ(player[P_STATE], PS_AIR);
    EXPECT_EQ(player[P_Y], 16) << "the take-off frame does not move";
    EXPECT_EQ(Jump_counts, 1);

    std::vector<int> d = FlightDeltas(this);
    ASSERT_GT(d.size(), 43u);
    std::vector<int> expect;
    expect.insert(expect.end(), 10, 6);
    expect.insert(expect.end(), 11, 1);
    expect.insert(expect.end(), 11, 0);
    expect.insert(expect.end(), 11, -1);
    EXPECT_EQ(std::vector<int>(d.begin(), d.begin() + 43), expect);
    // Then -3 a frame from the top at 16 + 60 + 11 - 11 = 76 until the feet are less than
    // 20 pixels above the floor (below 36), where the landing snaps them onto it.
    int y = 76, frames = 0;
    while (y >= 36) {
        y -= 3;
        frames++;
    }
    ASSERT_EQ(d.size(), 43u + frames + 1);
    for (int i = 43; i < 43 + frames; i++) EXPECT_EQ(d[i], -3) << "frame " << i;
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(d.back(), 16 - y);
    EXPECT_EQ(player[P_STATE], PS_STAND);
    EXPECT_GT(player[P_LAND_TIMER], 0) << "the landing pose";
    // The fall passed two steps at the floor speed: a dust puff where the player landed.
    EXPECT_EQ(pjumpf[0][J_ACTIVE], 1);
    EXPECT_EQ(pjumpf[0][J_X], player[P_X]);
    EXPECT_EQ(pjumpf[0][J_Y], 16);
}

TEST_F(PlayerTest, StandingOnTheBottomRowStaysPut) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    Idle(30);
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(player[P_VSPEED], 10);
    EXPECT_EQ(player[P_STATE], PS_STAND);
}

TEST_F(PlayerTest, NotAlignedOverAFloorWalksOffAndLandsInTheSameFrame) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    player[P_Y] = 17;
    jmp();
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(player[P_VSPEED], 10);
    EXPECT_EQ(player[P_STATE], PS_STAND);
    EXPECT_EQ(player[P_LAND_TIMER], 10);
}

// Walking right off a ledge `tiles` high: the fall starts at -1 a frame (speed -3) at once;
// a dust puff needs two steps at the floor speed, so a fall of 22 frames or more.
struct LedgeCase {
    int tiles;
    bool puff;
};
class LedgeTest : public PlayerTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeTest, WalkingOffALedge) {
    LedgeCase c = GetParam();
    RoomFiles room;
    room.Row(15, 100);
    int top_row = 15 - c.tiles;
    for (int col = 0; col <= 3; col++) room.Tile(col, top_row, 100);
    room.Start(2, 1 + c.tiles);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    ASSERT_EQ(player[P_Y], 16 + 32 * c.tiles);
    int frames = 0;
    while (player[P_VSPEED] == 10 && frames < 100) {
        Play({KeyRight()});
        frames++;
    }
    ASSERT_EQ(player[P_STATE], PS_AIR);
    EXPECT_GE(player[P_X] + 10, 128) << "both feet are past the ledge";
    EXPECT_EQ(player[P_VSPEED], -3);
    EXPECT_EQ(player[P_Y], 16 + 32 * c.tiles - 1);
    int fall = 1;
    while (player[P_VSPEED] != 10 && fall < 400) {
        Play({KeyRight()});
        fall++;
    }
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(pjumpf[0][J_ACTIVE], c.puff ? 1 : 0) << "a fall of " << fall << " frames";
    EXPECT_EQ(fall >= 22, c.puff);
}

INSTANTIATE_TEST_SUITE_P(Heights, LedgeTest,
                         ::testing::Values(LedgeCase{1, false}, LedgeCase{2, true},
                                           LedgeCase{3, true}));

TEST_F(PlayerTest, HeadBumpUnderAFloorTile) {
    RoomFiles room = FlatRoom(5);
    room.Tile(5, 12, 100); // heights 80..111: the head (y + 32) meets it at y = 48
    WriteRoom(1, 1, room);
    Begin(1, 1);
    Play({KeyJump()});
    int top = 16;
    int frames = 0;
    while (player[P_VSPEED] > 0 && frames < 50) {
        Idle(1);
        top = player[P_Y];
        frames++;
    }
    EXPECT_EQ(top, 52) << "16 + 6 * 6: the first height with the head in the tile";
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(player[P_VSPEED], -3);
    EXPECT_EQ(player[P_FALL_TICK], 0);
    Idle(1);
    EXPECT_EQ(player[P_Y], 51) << "the fall after a bump starts at -1 a frame";
    FlightDeltas(this);
    EXPECT_EQ(player[P_Y], 16);
}

TEST_F(PlayerTest, SlowFallTakeOffSpeeds) {
    RoomFiles room = FlatRoom(5);
    for (int r = 6; r <= 14; r++) room.Tile(5, r, 318); // the left foot's column
    WriteRoom(1, 1, room);
    Begin(1, 1);
    Play({KeyJump()});
    ASSERT_EQ(player[P_VSPEED], 6);
    std::vector<int> speeds = {6};
    std::vector<int> runs = {1};
    for (int i = 0; i < 600 && player[P_VSPEED] != 10; i++) {
        Idle(1);
        if (player[P_VSPEED] == 10) break;
        if (player[P_VSPEED] == speeds.back()) {
            runs.back()++;
        } else {
            speeds.push_back(player[P_VSPEED]);
            runs.push_back(1);
        }
    }
    EXPECT_EQ(speeds, (std::vector<int>{6, 4, 2, -1, -3, -4}));
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + 5),
              (std::vector<int>{11, 11, 11, 11, 11}))
        << "the take-off frame and ten more at 6, then 11 frames a step";
    EXPECT_EQ(player[P_Y], 16);
}

TEST_F(PlayerTest, SlowFallMovesByTheSlowTable) {
    RoomFiles room = FlatRoom(5);
    for (int r = 6; r <= 14; r++) room.Tile(5, r, 718);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    Play({KeyJump()});
    ASSERT_EQ(player[P_VSPEED], 6);
    std::vector<int> d;
    for (int i = 0; i < 14; i++) {
        int32_t y = player[P_Y];
        Idle(1);
        d.push_back(player[P_Y] - y);
    }
    // The feet probe looks 20 pixels down: for two frames it still reads the floor (216 / 20),
    // then the slow-fall tile (216 / 18), and at speed 4 it gives 64 / 18.
    EXPECT_EQ(d, (std::vector<int>{10, 10, 12, 12, 12, 12, 12, 12, 12, 12, 3, 3, 3, 3}));
}

// One gravity step from each speed: the new speed, and the floor count of -4 steps.
TEST_F(PlayerTest, SpeedSteps) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    // {speed, fall_count before, speed after, fall_count after}
    const int cases[][4] = {{6, 3, 4, 0},   {5, 3, 3, 0},  {4, 3, 2, 0},   {3, 3, -1, 0},
                            {2, 3, -1, 0},  {1, 3, -1, 0}, {-1, 3, -3, 0}, {-3, 0, -4, 1},
                            {-4, 1, -4, 2}, {-4, 7, -4, 8}};
    for (auto& c : cases) {
        player[P_Y] = 300;
        player[P_VSPEED] = c[0];
        player[P_FALL_COUNT] = c[1];
        player[P_FALL_TICK] = 10; // the next call steps
        jmp();
        EXPECT_EQ(player[P_VSPEED], c[2]) << "from " << c[0];
        EXPECT_EQ(player[P_FALL_COUNT], c[3]) << "from " << c[0];
        EXPECT_EQ(player[P_FALL_TICK], 0);
    }
}

// Pixels a frame by speed, in open air and with a slow-fall tile at the feet.
TEST_F(PlayerTest, DisplacementBySpeed) {
    RoomFiles room = FlatRoom(5);
    for (int r = 0; r < 15; r++) room.Tile(6, r, 419); // the right foot's column at x = 180
    WriteRoom(1, 1, room);
    Start(1, 1);
    const int speeds[] = {6, 5, 4, 3, 2, -1, -3, -4};
    const int normal[] = {10, 6, 3, 1, 0, 0, -1, -3};
    const int slow[] = {12, 6, 3, 1, 0, 0, 0, -1};
    for (int i = 0; i < 8; i++) {
        for (int x : {100, 180}) {
            player[P_X] = x;
            player[P_Y] = 300;
            player[P_VSPEED] = speeds[i];
            player[P_FALL_TICK] = 1; // no step in this call
            jmp();
            EXPECT_EQ(player[P_Y] - 300, x == 100 ? normal[i] : slow[i])
                << "speed " << speeds[i] << " at x " << x;
        }
    }
}

TEST_F(PlayerTest, LandingSnapsFromTheHeightBeforeTheMove) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    player[P_Y] = 5;
    player[P_VSPEED] = -4;
    player[P_FALL_TICK] = 1;
    player[P_STATE] = PS_AIR;
    jmp(); // moves to 2, then lands on the tile the probe found from 5
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(player[P_VSPEED], 10);
}

// Above height 480 a move is not followed by any test. So a floor in row 0 never holds a
// falling player: its feet probe finds that row only from height 484, where nothing is tested.
TEST_F(PlayerTest, AboveHeight480NothingIsTested) {
    RoomFiles room = FlatRoom(5);
    room.Row(0, 100);
    WriteRoom(1, 1, room);
    Start(1, 1);
    player[P_Y] = 495;
    player[P_VSPEED] = -4;
    player[P_FALL_TICK] = 1;
    player[P_STATE] = PS_AIR;
    jmp();
    EXPECT_EQ(player[P_Y], 492);
    EXPECT_EQ(player[P_VSPEED], -4) << "no landing above 480";
    for (int i = 0; i < 8; i++) {
        player[P_FALL_TICK] = 1;
        jmp();
    }
    EXPECT_EQ(player[P_Y], 468);
    EXPECT_EQ(player[P_VSPEED], -4) << "fell through row 0";
}

// The take-off probes look 12 pixels above the feet at x + 10 (318, 319, 718, 719) and at
// x + 22 (418, 419): one pixel right of the body.
TEST_F(PlayerTest, TakeOffProbes) {
    // {x, column, tile, take-off speed}
    const int cases[][4] = {{170, 6, 418, 6}, {170, 5, 418, 5}, {170, 6, 318, 5}, {170, 5, 319, 6},
                            {150, 5, 718, 6}, {150, 5, 419, 6}, {182, 6, 419, 6}, {170, 5, 200, 5}};
    for (auto& c : cases) {
        RoomFiles room = FlatRoom(5);
        room.Tile(c[1], 14, c[2]);
        WriteRoom(1, 1, room);
        Start(1, 1);
        player[P_X] = c[0];
        player[P_VSPEED] = 5;
        jmp_st();
        EXPECT_EQ(player[P_VSPEED], c[3]) << "x " << c[0] << " tile " << c[2] << " in " << c[1];
    }
}

TEST_F(PlayerTest, HighUpTheLowerWallProbeReadsRow1) {
    RoomFiles room = FlatRoom(5);
    room.Tile(8, 1, 250); // heights 432..463
    WriteRoom(1, 1, room);
    Start(1, 1);
    player[P_X] = 236; // x + 21 in column 8
    player[P_Y] = 470; // the upper probe reads row 0, the lower one row 0 -> 1
    idou_r(0);
    EXPECT_EQ(player[P_X], 234);
}

TEST_F(PlayerTest, WallStopToTheRight) {
    RoomFiles room = FlatRoom(2);
    room.Tile(5, 14, 200);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    for (int i = 0; i < 60; i++) Play({KeyRight()});
    EXPECT_EQ(player[P_X], 138);
    EXPECT_EQ((player[P_X] + 21) % 32, 31) << "the right edge 1 pixel left of the tile";
}

TEST_F(PlayerTest, WallStopToTheLeft) {
    RoomFiles room = FlatRoom(4);
    room.Tile(1, 14, 299);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    for (int i = 0; i < 60; i++) Play({KeyLeft()});
    EXPECT_EQ(player[P_X], 54);
    EXPECT_EQ((player[P_X] + 10) % 32, 0) << "the left edge on the tile boundary";
}

TEST_F(PlayerTest, LeftWinsOverRight) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    Play({KeyLeft(), KeyRight()});
    EXPECT_EQ(player[P_STATE], PS_WALK);
    EXPECT_EQ(player[P_X], 160) << "no step on the first frame of a walk";
    Play({KeyLeft(), KeyRight()});
    EXPECT_EQ(player[P_X], 158);
    EXPECT_EQ(player[P_DIR], 1);
    Idle(1);
    EXPECT_EQ(player[P_STATE], PS_STAND);
}

TEST_F(PlayerTest, WallStopWhileWalkingResetsTheRopeWithoutLock) {
    RoomFiles room = FlatRoom(2);
    room.Tile(5, 14, 250); // a wall the rope does not hook
    WriteRoom(1, 1, room);
    Begin(1, 1);
    // The rope shot into nothing while walking toward the wall.
    while (player[P_X] < 138) Play({KeyRight(), KeyRope()});
    ASSERT_EQ(player[P_ROPE_LEN], 100);
    Play({KeyRight(), KeyRope()}); // 138 + 2 meets the wall and is stopped
    EXPECT_EQ(player[P_X], 138);
    EXPECT_EQ(player[P_ROPE_LOCKED], 0);
    EXPECT_EQ(player[P_ROPE_LEN], 52) << "reset to 32, then grown by 20 in the same frame";
}

TEST_F(PlayerTest, WallStopOfAHangingBodyLocksTheRope) {
    RoomFiles room = FlatRoom(4);
    room.Tile(5, 14, 200);
    WriteRoom(1, 1, room);
    Start(1, 1);
    player[P_X] = 140;
    player[P_HANGING] = 1;
    player[P_ROPE_LEN] = 80;
    idou_r(1);
    EXPECT_EQ(player[P_X], 138);
    EXPECT_EQ(player[P_HANGING], 0);
    EXPECT_EQ(player[P_ROPE_LOCKED], 1);
    EXPECT_EQ(player[P_ROPE_LEN], 32);
    EXPECT_EQ(player[P_ANCHOR_ITEM], -1);
}

TEST_F(PlayerTest, SolidObjectsStopTheWalkLikeWalls) {
    WriteRoom(1, 1, FlatRoom(2));
    Begin(1, 1);
    // A block of kind 7 standing on the floor in column 5.
    PlaceObject(3, 160, 16, 7);
    for (int i = 0; i < 60; i++) Play({KeyRight()});
    EXPECT_EQ(player[P_X], 138);
    // Decoration (kind 9) does not stop anyone.
    item[3][I_KIND] = 9;
    for (int i = 0; i < 20; i++) Play({KeyRight()});
    EXPECT_GT(player[P_X], 160);
}

TEST_F(PlayerTest, ProbesBesideTheRoomReadEmpty) {
    RoomFiles room = FlatRoom(5);
    // The cell just before row 15 in memory: a probe at column -1 of row 15 must not find it.
    room.Tile(19, 14, 100);
    WriteRoom(1, 1, room);
    Start(1, 1);
    player[P_X] = -60; // feet columns (-50) / 32 = -1 and (-39) / 32 = -1
    player[P_Y] = 16;
    jmp();
    EXPECT_EQ(player[P_VSPEED], -3) << "no floor outside the grid: the player walks off";
    // Above the room the head probe (row -1) finds nothing either.
    room = FlatRoom(5);
    room.Row(0, 100);
    WriteRoom(1, 2, room);
    Start(1, 2);
    player[P_Y] = 470;
    player[P_VSPEED] = 5;
    player[P_FALL_TICK] = 1;
    jmp();
    EXPECT_EQ(player[P_VSPEED], 5) << "row 0 is below the head; nothing above it bumps";
}

TEST_F(PlayerTest, PitWithoutBottomExitCostsTheHitPoint) {
    RoomFiles room;
    room.Start(5, 3); // no floor at all
    WriteRoom(1, 1, room);
    Begin(1, 1);
    int frames = 0;
    while (sn == SN_PLAY && frames < 200) {
        Idle(1);
        frames++;
    }
    EXPECT_EQ(sn, SN_DYING);
    EXPECT_EQ(player[P_HP], 0);
    EXPECT_EQ(player[P_Y], -32);
    EXPECT_EQ(player[P_STATE], PS_DEAD);
    EXPECT_EQ(player[P_ROPE_LOCKED], 1);
}

TEST_F(PlayerTest, PitWithHitPointsLeftPutsThePlayerBack) {
    RoomFiles room;
    room.Start(5, 3);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    player[P_HP] = 2;
    player[P_RESPAWN_X] = 300;
    player[P_RESPAWN_Y] = 200;
    int frames = 0;
    while (player[P_HP] == 2 && frames < 200) {
        Idle(1);
        frames++;
    }
    EXPECT_EQ(player[P_HP], 1);
    EXPECT_EQ(player[P_X], 300);
    EXPECT_EQ(player[P_Y], 200);
    EXPECT_EQ(sn, SN_PLAY);
}

// In playback the seven game inputs come from the replay buffer, one word a played frame,
// and the live buttons are ignored; the menu key stays live.
TEST_F(PlayerTest, PlaybackTakesTheInputsFromTheReplayBuffer) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    gameflag[CFG_PLAYBACK] = 1;
    ASSERT_EQ(replay_time, 1);
    for (int k = 1; k <= 20; k++) replay[k] = 10; // right held
    replay[21] = 1100000;                         // jump held and pushed
    for (int k = 0; k < 20; k++) Play({KeyLeft(), KeyRope()});
    EXPECT_EQ(player[P_X], 160 + 2 * 19) << "the first frame of a walk does not move";
    EXPECT_EQ(player[P_ROPE_LEN], 32) << "the live rope key is ignored";
    EXPECT_EQ(player[P_VSPEED], 10);
    Play({KeyLeft()});
    EXPECT_EQ(player[P_VSPEED], 5);
    EXPECT_EQ(Jump_counts, 1);
    EXPECT_EQ(replay_time, 22);
    Play({KeyMenu()});
    EXPECT_EQ(sn, SN_MENU);
}

TEST_F(PlayerTest, TheReplayCounterStopsAtTheLastWord) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    EXPECT_EQ(replay_time_MAX, 35999);
    replay_time = 35998;
    Idle(3);
    EXPECT_EQ(replay_time, 35999);
}

TEST_F(PlayerTest, JumpCountStopsAt99) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    Jump_counts = 99;
    Play({KeyJump()});
    EXPECT_EQ(Jump_counts, 99);
    EXPECT_EQ(player[P_VSPEED], 5);
}

TEST_F(PlayerTest, JumpMovesTheRespawnPoint) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    Play({KeyRight()});
    for (int i = 0; i < 10; i++) Play({KeyRight()});
    int32_t x = player[P_X];
    Play({KeyRight(), KeyJump()});
    EXPECT_EQ(player[P_RESPAWN_X], x + 2);
    EXPECT_EQ(player[P_RESPAWN_Y], 16);
}

TEST_F(PlayerTest, AJumpFromAnObjectKeepsTheRespawnPoint) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    // A block of kind 7 on the floor under the player, who stands on its top.
    PlaceObject(0, 160, 16, 7);
    player[P_Y] = 48;
    ASSERT_EQ(item_up(), 48);
    player[P_RESPAWN_X] = 11;
    player[P_RESPAWN_Y] = 22;
    Idle(2);
    EXPECT_EQ(player[P_Y], 48) << "standing on the block";
    Play({KeyJump()});
    EXPECT_EQ(player[P_VSPEED], 5);
    EXPECT_EQ(player[P_RESPAWN_X], 11);
    EXPECT_EQ(player[P_RESPAWN_Y], 22);
}

} // namespace
