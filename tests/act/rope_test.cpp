// The grappling rope frame by frame: extension, hooking on tiles and hook objects, the latch,
// turn rates, retraction and the jump off the rope.
#include <gtest/gtest.h>

#include "act_fixture.h"
#include "dconv.h"
#include "util_snd.h"

namespace {

class RopeTest : public ActTest {
  protected:
    void SetUp() override {
        ActTest::SetUp();
        soundRelease();
        soundInitBuffer();
        WriteWav("sound/hook.wav", 44100);
        soundLoadBufferSE(0, "sound/hook.wav");
    }
};

int ActiveSparks() {
    int n = 0;
    for (auto& s : pshotf2) n += s[S_ACTIVE];
    return n;
}

bool HookSoundPlays() {
    for (int ch = 0; ch < SOUND_CHANNELS; ch++)
        if (soundChannelOwner(ch) == 0) return true;
    return false;
}

// Shooting straight up from the floor at y = 16, a hook tile in row r is met at the first
// length whose tip (height 32 + length) enters it; the hook point is its bottom-left corner.
struct StraightUpCase {
    int row;
    int anchor_y;
    int rope_len;
};
class StraightUpTest : public RopeTest, public ::testing::WithParamInterface<StraightUpCase> {};

TEST_P(StraightUpTest, HooksAtTheCellCorner) {
    StraightUpCase c = GetParam();
    RoomFiles room = FlatRoom(5);
    room.Tile(5, c.row, 105);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    int frames = 0;
    while (!player[P_HANGING] && frames < 6) {
        Play({KeyRope()});
        frames++;
    }
    ASSERT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ANCHOR_X], 160);
    EXPECT_EQ(player[P_ANCHOR_Y], c.anchor_y);
    EXPECT_EQ(player[P_ROPE_ANGLE], 0);
    EXPECT_EQ(player[P_ROPE_LEN], c.rope_len);
    EXPECT_EQ(player[P_ROPE_MAX], c.rope_len);
    EXPECT_EQ(player[P_STATE], PS_AIR);
    EXPECT_EQ(player[P_VSPEED], -1);
    EXPECT_EQ(player[P_ANCHOR_ITEM], -1);
    EXPECT_EQ(player[P_SWING_LATCH], -1);
    EXPECT_EQ(ActiveSparks(), 10);
    for (auto& s : pshotf2) {
        if (!s[S_ACTIVE]) continue;
        // Drawn once at the hook point + 14 and moved by one step since.
        EXPECT_EQ((s[S_X] - s[S_VX]) >> 16, 174);
        EXPECT_EQ((s[S_Y] - s[S_VY]) >> 16, c.anchor_y + 14);
    }
    EXPECT_TRUE(HookSoundPlays());
    // From the next frame the player hangs at the rope's end below the hook.
    Play({KeyRope()});
    EXPECT_EQ(player[P_Y], c.anchor_y - c.rope_len);
    if (c.anchor_y - c.rope_len < 16) {
        // Hung 5 pixels into the floor, the body meets it as a wall: released and locked.
        EXPECT_EQ(player[P_HANGING], 0);
        EXPECT_EQ(player[P_ROPE_LOCKED], 1);
        return;
    }
    EXPECT_EQ(player[P_X], 160);
    EXPECT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ROPE_LEN], c.rope_len);
}

INSTANTIATE_TEST_SUITE_P(Rows, StraightUpTest,
                         ::testing::Values(StraightUpCase{13, 48, 37}, // 32 pixels: at least 37
                                           StraightUpCase{12, 80, 64},
                                           StraightUpCase{11, 112, 96}));

TEST_F(RopeTest, Tiles119And219StopThePlayerButNotTheRope) {
    RoomFiles room;
    room.Row(15, 119);
    room.Start(5, 1);
    room.Tile(5, 13, 119);
    room.Tile(5, 12, 219);
    room.Tile(5, 11, 100);
    room.Tile(8, 14, 219);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    Idle(5);
    EXPECT_EQ(player[P_Y], 16) << "119 is a floor";
    EXPECT_EQ(player[P_VSPEED], 10);
    for (int i = 0; i < 4 && !player[P_HANGING]; i++) Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ANCHOR_Y], 112) << "through 119 and 219 to the 100 above";
    Idle(1);
    for (int i = 0; i < 80; i++) Play({KeyRight()});
    EXPECT_EQ(player[P_X], 234) << "219 is a wall";
}

TEST_F(RopeTest, LengthGrowsTo100AndRegrowsFrom91) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    std::vector<int> lens;
    for (int i = 0; i < 5; i++) {
        Play({KeyRope()});
        lens.push_back(player[P_ROPE_LEN]);
    }
    EXPECT_EQ(lens, (std::vector<int>{52, 72, 92, 100, 100}));
    EXPECT_EQ(player[P_ROPE_GROWING], 0);
    Play({});
    EXPECT_EQ(player[P_ROPE_LEN], 90);
    EXPECT_EQ(player[P_ROPE_SOUNDED], 0);
    Play({KeyRope()});
    EXPECT_EQ(player[P_ROPE_LEN], 100);
}

TEST_F(RopeTest, ASpentRopeDoesNotHookButARegrownOneDoesFrom91) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    for (int i = 0; i < 4; i++) Play({KeyRope()});
    ASSERT_EQ(player[P_ROPE_LEN], 100);
    // A hook tile appears where the spent tip is (height 132, row 11).
    map1[11 * MAP_COLS + 5] = 100;
    Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 0);
    Play({});
    ASSERT_EQ(player[P_ROPE_LEN], 90);
    Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 1) << "the tip at length 91 (height 123) is in row 11";
    EXPECT_EQ(player[P_ANCHOR_Y], 112);
    EXPECT_EQ(player[P_ROPE_LEN], 96);
}

// A room with a platform at row 8 (standing height 240) under a hook tile in row 5, so the
// player can hang and swing in the middle of the room.
RoomFiles HookRoom() {
    RoomFiles room;
    room.Row(15, 100);
    room.Tile(10, 8, 100);
    room.Tile(10, 5, 100);
    room.Start(10, 8);
    return room;
}

// Hangs from the hook of HookRoom: anchor (320, 304), length 64, straight up.
void HangInHookRoom(ActTest* t, std::vector<int> extra = {}) {
    extra.push_back(KeyRope());
    for (int i = 0; i < 4 && !player[P_HANGING]; i++) t->Play(extra);
}

TEST_F(RopeTest, TurnRatesFreeAndHanging) {
    WriteRoom(1, 1, HookRoom());
    Begin(1, 1);
    // Free: down is 180 degrees away; the turn goes on the way of the last turn, 23 a frame.
    std::vector<int> angles;
    for (int i = 0; i < 9; i++) {
        Play({KeyDown()});
        angles.push_back(player[P_ROPE_ANGLE]);
    }
    EXPECT_EQ(angles, (std::vector<int>{23, 46, 69, 92, 115, 138, 161, 180, 180}));

    Play({KeyUp()});
    for (int i = 0; i < 8; i++) Play({KeyUp()});
    ASSERT_EQ(player[P_ROPE_ANGLE], 0);
    HangInHookRoom(this);
    ASSERT_EQ(player[P_HANGING], 1);
    ASSERT_EQ(player[P_ROPE_ANGLE], 0);
    // Hanging: up swings the rope toward 180, 2 degrees a frame, so 90 frames.
    int frames = 0;
    while (player[P_ROPE_ANGLE] != 180 && frames < 200) {
        Play({KeyUp(), KeyRope()});
        frames++;
    }
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ROPE_TURN], 1);
}

TEST_F(RopeTest, AHalfTurnKeepsTheWayOfTheLastTurn) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    player[P_ROPE_TURN] = -1;
    std::vector<int> angles;
    for (int i = 0; i < 8; i++) {
        Play({KeyDown()});
        angles.push_back(player[P_ROPE_ANGLE]);
    }
    EXPECT_EQ(angles, (std::vector<int>{337, 314, 291, 268, 245, 222, 199, 180}));
    // The short way: from 180 to left (270) is +90, to up-right (45) is -135.
    Play({KeyLeft()});
    EXPECT_EQ(player[P_ROPE_ANGLE], 203);
    EXPECT_EQ(player[P_ROPE_TURN], 1);
    Play({KeyUp(), KeyRight()});
    EXPECT_EQ(player[P_ROPE_ANGLE], 180);
    EXPECT_EQ(player[P_ROPE_TURN], -1);
}

// A hook tile over the floor: shot straight up from (160, 16) the rope hooks at (160, 80)
// with length 64 in its first frame.
RoomFiles CeilingRoom() {
    RoomFiles room = FlatRoom(5);
    room.Tile(5, 12, 100);
    return room;
}

TEST_F(RopeTest, TheLatchHoldsTheSwingUntilTheKeyIsPressedAgain) {
    WriteRoom(1, 1, CeilingRoom());
    Begin(1, 1);
    Play({KeyUp(), KeyRope()}); // up aims where the rope points already
    ASSERT_EQ(player[P_HANGING], 1);
    ASSERT_EQ(player[P_ROPE_ANGLE], 0);
    EXPECT_EQ(player[P_SWING_LATCH], 180) << "up swings the rope toward 180";
    for (int i = 0; i < 10; i++) Play({KeyUp(), KeyRope()});
    EXPECT_EQ(player[P_ROPE_ANGLE], 0) << "latched";
    EXPECT_EQ(player[P_X], 160);
    Play({KeyRope()});
    EXPECT_EQ(player[P_SWING_LATCH], -1);
    EXPECT_EQ(player[P_ROPE_ANGLE], 0);
    for (int i = 0; i < 5; i++) Play({KeyUp(), KeyRope()});
    EXPECT_EQ(player[P_ROPE_ANGLE], 10);
    EXPECT_EQ(player[P_HANGING], 1);
    // The body hangs on the arc below the hook: x = 160 - 64 sin(8), y = 80 - 64 cos(8).
    EXPECT_EQ(player[P_X], 160 - ((funcSin(8) * 64) >> 16));
    EXPECT_EQ(player[P_Y], 80 - ((funcCos(8) * 64) >> 16));
}

TEST_F(RopeTest, AnotherDirectionBreaksTheLatch) {
    WriteRoom(1, 1, CeilingRoom());
    Begin(1, 1);
    Play({KeyUp(), KeyRope()});
    ASSERT_EQ(player[P_SWING_LATCH], 180);
    Play({KeyRight(), KeyRope()});
    EXPECT_EQ(player[P_SWING_LATCH], -1);
    EXPECT_EQ(player[P_ROPE_ANGLE], 358) << "right swings the rope toward 270";
}

TEST_F(RopeTest, ReleasingTheKeyDropsThePlayer) {
    WriteRoom(1, 1, HookRoom());
    Begin(1, 1);
    HangInHookRoom(this);
    ASSERT_EQ(player[P_HANGING], 1);
    // Swing off the platform, to 40 degrees.
    for (int i = 0; i < 20; i++) Play({KeyLeft(), KeyRope()});
    ASSERT_EQ(player[P_ROPE_ANGLE], 40);
    ASSERT_EQ(player[P_HANGING], 1);
    Play({});
    EXPECT_EQ(player[P_HANGING], 0);
    EXPECT_EQ(player[P_ROPE_LEN], 54);
    EXPECT_EQ(player[P_VSPEED], -1);
    EXPECT_EQ(player[P_FALL_TICK], 0);
    int32_t y = player[P_Y];
    Idle(10);
    EXPECT_EQ(player[P_Y], y) << "10 frames of float";
    Idle(1);
    EXPECT_EQ(player[P_Y], y - 1);
}

TEST_F(RopeTest, JumpOffTheRopeLocksIt) {
    WriteRoom(1, 1, CeilingRoom());
    Begin(1, 1);
    Play({KeyRope()});
    ASSERT_EQ(player[P_HANGING], 1);
    Play({KeyRope()});
    Play({KeyRope(), KeyJump()});
    EXPECT_EQ(player[P_HANGING], 0);
    EXPECT_EQ(player[P_VSPEED], 5);
    EXPECT_EQ(player[P_STATE], PS_AIR);
    EXPECT_EQ(player[P_ROPE_LEN], 32);
    EXPECT_EQ(player[P_ROPE_GROWING], 0);
    EXPECT_EQ(player[P_ROPE_LOCKED], 1);
    EXPECT_EQ(Jump_counts, 1);
    EXPECT_EQ(player[P_RESPAWN_X], player[P_X]);
    EXPECT_EQ(player[P_RESPAWN_Y], player[P_Y]);
    // Still held, the rope stays short although the hook is in reach.
    Play({KeyRope()});
    EXPECT_EQ(player[P_ROPE_LEN], 32);
    EXPECT_EQ(player[P_HANGING], 0);
    Play({});
    EXPECT_EQ(player[P_ROPE_LOCKED], 0);
    Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 1) << "released once, it shoots and hooks again";
}

TEST_F(RopeTest, JumpOffTheRopeInSlowFallTilesTakesOffFaster) {
    RoomFiles room = CeilingRoom();
    room.Tile(5, 14, 319);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    Play({KeyRope()});
    ASSERT_EQ(player[P_HANGING], 1);
    Play({KeyRope()});
    Play({KeyRope(), KeyJump()});
    EXPECT_EQ(player[P_VSPEED], 6);
}

TEST_F(RopeTest, HookObjectHoldsTheRopeAtItsCorner) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    // A vertical hook block above the player: inner square x 162..190, heights 82..110.
    PlaceObject(4, 160, 80, 703);
    Play({KeyRope()});
    ASSERT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ANCHOR_ITEM], 4);
    EXPECT_EQ(player[P_ANCHOR_X], item[4][I_X]);
    EXPECT_EQ(player[P_ANCHOR_Y], item[4][I_Y]);
    EXPECT_EQ(player[P_ROPE_ANGLE], 0);
    EXPECT_EQ(player[P_ROPE_MAX], 64);
    EXPECT_EQ(ActiveSparks(), 10);
    // Kind 7 blocks do not hold the rope.
    Play({});
    item[4][I_KIND] = 7;
    item[4][I_Y] = 80;
    for (int i = 0; i < 4; i++) Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 0);
    EXPECT_EQ(player[P_ROPE_LEN], 100);
    // A hook block around the spent tip (height 132) does not hold it; a regrown rope (91 and
    // up) does.
    item[4][I_KIND] = 704;
    item[4][I_Y] = 110;
    Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 0);
    Play({});
    Play({KeyRope()});
    EXPECT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ANCHOR_ITEM], 4);
}

// The rope hangs on an object only while an object holds it: a tile hooked while the slot
// still names an object (one left over from a hook before) is not dragged by whatever moves in
// that slot.
TEST_F(RopeTest, OnlyAHookObjectCarriesTheHookPoint) {
    RoomFiles room = FlatRoom(5);
    room.Tile(5, 12, 105);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    // A horizontal hook block in slot 3, moving freely far from the player.
    PlaceObject(3, 400, 300, 704);
    player[P_ANCHOR_ITEM] = 3; // held over from a hook-block hook in the room before
    for (int i = 0; i < 4 && !player[P_HANGING]; i++) Play({KeyRope()});
    ASSERT_EQ(player[P_HANGING], 1);
    EXPECT_EQ(player[P_ANCHOR_ITEM], -1);
    const int32_t block_x = item[3][I_X];
    for (int i = 0; i < 10; i++) Play({KeyRope()});
    ASSERT_NE(item[3][I_X], block_x) << "the block moved";
    EXPECT_EQ(player[P_ANCHOR_X], 160) << "the tile's hook point stays";
    EXPECT_EQ(player[P_ANCHOR_Y], 80);
}

// A room change lets go of the hook block the rope hung on, as a jump off the rope does. The
// slot would otherwise name whatever object the next room puts there: a hook block moving there
// would drag the rope's anchor and test the player against walls at every step, and a player
// at a wall would see the rope, still held from the room before, snap back and lock.
TEST_F(RopeTest, ARoomChangeLetsGoOfTheHookBlock) {
    RoomFiles one = FlatRoom(5);
    one.Header(HD_LEFT, 1);
    one.Header(HD_LEFT_TO, 2);
    one.items[12 * MAP_COLS + 5] = 703; // over the player, at height 80: the room's slot 0
    WriteRoom(1, 1, one);
    RoomFiles two = FlatRoom(5);
    for (int r = 0; r < 15; r++) two.Tile(19, r, 250); // a wall in the entering body's column
    two.items[5 * MAP_COLS + 10] = 703; // slot 0 here: a hook block moving freely, far away
    WriteRoom(1, 2, two);
    Begin(1, 1);
    Play({KeyRope()});
    ASSERT_EQ(player[P_HANGING], 1);
    ASSERT_EQ(player[P_ANCHOR_ITEM], 0);
    player[P_X] = -1; // swung out over the left edge
    room_exits();
    ASSERT_EQ(save_data[SD_STAGE], 2);
    EXPECT_EQ(player[P_HANGING], 0);
    EXPECT_EQ(player[P_ANCHOR_ITEM], -1);
    ASSERT_EQ(item[0][I_KIND], 703);
    const int32_t block_y = item[0][I_Y];
    for (int i = 0; i < 4; i++) Play({KeyRope()});
    ASSERT_NE(item[0][I_Y], block_y) << "the new room's block moved";
    EXPECT_EQ(player[P_ROPE_LOCKED], 0) << "the held rope was not released";
    EXPECT_EQ(player[P_ROPE_LEN], 100) << "it grew on";
}

TEST_F(RopeTest, AJumpOffAHookObjectLeavesTheRopeOnNoObject) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    PlaceObject(4, 160, 80, 703);
    Play({KeyRope()});
    ASSERT_EQ(player[P_HANGING], 1);
    ASSERT_EQ(player[P_ANCHOR_ITEM], 4);
    Play({KeyRope(), KeyJump()});
    EXPECT_EQ(player[P_HANGING], 0);
    EXPECT_EQ(player[P_ANCHOR_ITEM], -1);
}

TEST_F(RopeTest, HangingOnAHookObjectStillMeetsWalls) {
    RoomFiles room = FlatRoom(5);
    room.Tile(5, 14, 250); // the body's own column: a wall it meets as soon as it is tested
    WriteRoom(1, 1, room);
    Begin(1, 1);
    PlaceObject(4, 160, 80, 704);
    Play({KeyRope()});
    EXPECT_EQ(ActiveSparks(), 10) << "it hooked";
    EXPECT_EQ(player[P_HANGING], 0) << "and the wall check after the extension released it";
    EXPECT_EQ(player[P_ROPE_LOCKED], 1);
    EXPECT_EQ(player[P_ANCHOR_ITEM], -1);
}

TEST_F(RopeTest, SideEdgeStopWhileHangingRemeasuresTheRope) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    player[P_HANGING] = 1;
    player[P_X] = -7;
    player[P_Y] = 200;
    player[P_ANCHOR_X] = 40;
    player[P_ANCHOR_Y] = 240;
    player[P_ROPE_LEN] = 60;
    room_exits();
    EXPECT_EQ(player[P_X], 0);
    EXPECT_EQ(player[P_ROPE_LEN], 56) << "trunc(sqrt(40 * 40 + 40 * 40))";
    EXPECT_EQ(player[P_ROPE_MAX], 56);
    player[P_X] = 612;
    player[P_ANCHOR_X] = 600;
    player[P_ANCHOR_Y] = 210;
    room_exits();
    EXPECT_EQ(player[P_X], 608);
    EXPECT_EQ(player[P_ROPE_LEN], 37) << "GetKyori(8, 10) = 12, at least 37";
}

// The tip is not tested against the map while x + rope_dx is outside -25..618, even where it
// still lies over a column of the room (truncation puts x = -17 in column 0).
struct TipRangeCase {
    int x, angle, col;
    bool hooks;
};
class TipRangeTest : public RopeTest, public ::testing::WithParamInterface<TipRangeCase> {};

TEST_P(TipRangeTest, OnlyTipsInRangeMeetTheMap) {
    TipRangeCase c = GetParam();
    RoomFiles room = FlatRoom(5);
    room.Tile(c.col, 14, 101);
    WriteRoom(1, 1, room);
    Begin(1, 1);
    player[P_X] = c.x;
    player[P_ROPE_ANGLE] = c.angle;
    Play({KeyRope()});
    EXPECT_EQ(ActiveSparks(), c.hooks ? 10 : 0);
    if (c.hooks) {
        EXPECT_EQ(player[P_ANCHOR_X], 32 * c.col);
    } else {
        EXPECT_EQ(player[P_ROPE_LEN], 52);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, TipRangeTest,
                         ::testing::Values(TipRangeCase{8, 270, 0, true},   // 8 - 33 = -25
                                           TipRangeCase{7, 270, 0, false},  // -26
                                           TipRangeCase{585, 90, 19, true}, // 618
                                           TipRangeCase{586, 90, 19, false}));

TEST(GetKyori, TruncatedDistance) {
    EXPECT_EQ(GetKyori(3, 4), 5);
    EXPECT_EQ(GetKyori(1, 1), 1);
    EXPECT_EQ(GetKyori(40, 40), 56);
    EXPECT_EQ(GetKyori(0, 0), 0);
    EXPECT_EQ(GetKyori(46341, 46341), 65536) << "no overflow in the squares";
    EXPECT_EQ(GetKyori(-3, -4), 5);
    EXPECT_EQ(GetKyori(2147483647, 2147483647), 2147483647);
}

} // namespace
