// Player drawing: animation clock and waits, poses, screen position, rope links and hook head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "actors_fixture.h"
#include "function.h"

namespace {

// Player sheet fixture (slot 1): in the cell of column c and row r the left half has colour
// 1 + c and the right half colour 100 + r. Rope sheet fixture (slot 4), loaded by the rope
// tests: cell (c, r) has colour 1 + c + 16 * r.
class PlayerDrawTest : public ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        LoadSheet("image/ri.bmp", 1, 640, 576,
                  [](int x, int y) { return x % 32 < 16 ? 1 + x / 32 : 100 + y / 32; });
        player[P_X] = 100;
        player[P_Y] = 50; // screen corner (100, 158)
    }
    void LoadRopeSheet() {
        LoadSheet("image/atk2.bmp", 4, 512, 384,
                  [](int x, int y) { return 1 + x / 32 + 16 * (y / 32); });
    }
    // The sheet cell drawn for the body whose top-left corner is at (sx, sy).
    static std::pair<int, int> CellAt(int sx, int sy) {
        return {ScreenPixel(sx + 4, sy + 4) - 1, ScreenPixel(sx + 20, sy + 4) - 100};
    }
    std::pair<int, int> Draw() {
        ClearSecondary();
        playerdisp();
        return CellAt(100, 158);
    }
    static std::pair<int, int> Cell(int col, int row) { return {col, row}; }
};

// ---- poses ------------------------------------------------------------------------------

struct PoseCase {
    int32_t state, vspeed, dir, frame;
    int col, row; // sheet cell
    friend std::ostream& operator<<(std::ostream& os, const PoseCase& c) {
        return os << "state " << c.state << " vspeed " << c.vspeed << " dir " << c.dir;
    }
};

class PoseTest : public PlayerDrawTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoseTest, DrawsTheCellOfThePose) {
    const PoseCase& t = GetParam();
    player[P_STATE] = t.state;
    player[P_VSPEED] = t.vspeed;
    player[P_DIR] = t.dir;
    player[P_ANIM_FRAME] = t.frame;
    player[P_ANIM_WAIT] = 100; // no frame change in this call
    EXPECT_EQ(Draw(), Cell(t.col, t.row)) << "state " << t.state << " vspeed " << t.vspeed;
}

INSTANTIATE_TEST_SUITE_P(
    States, PoseTest,
    ::testing::Values(PoseCase{PS_STAND, 10, 0, 3, 3, 0}, PoseCase{PS_STAND, 10, 1, 3, 3, 1},
                      PoseCase{PS_STAND, 10, 0, 8, 0, 0}, // a stale landing frame is reset
                      PoseCase{PS_WALK, 10, 0, 5, 5, 2}, PoseCase{PS_WALK, 10, 1, 0, 0, 3},
                      PoseCase{PS_AIR, 5, 0, 2, 2, 4}, PoseCase{PS_AIR, 0, 1, 2, 2, 5},
                      PoseCase{PS_AIR, -1, 0, 6, 6, 14}, PoseCase{PS_AIR, -4, 1, 6, 6, 15},
                      PoseCase{PS_DEAD, -4, 0, 4, 14, 0}, PoseCase{PS_DEAD, 10, 1, 7, 17, 1},
                      PoseCase{PS_CLEARED, 10, 0, 1, 1, 16},
                      PoseCase{PS_CLEARED, 10, 1, 7, 7, 17}));

TEST_F(PlayerDrawTest, LandingShowsFrameEightOfRowSevenForTenFrames) {
    player[P_STATE] = PS_STAND;
    player[P_ANIM_WAIT] = 20;
    player[P_ANIM_TICK] = 17; // the clock fires during the landing: frame 8 is kept
    player[P_LAND_TIMER] = 10;
    for (int f = 0; f < 10; f++) {
        EXPECT_EQ(Draw(), Cell(8, 14)) << f;
        EXPECT_EQ(player[P_LAND_TIMER], 9 - f);
    }
    EXPECT_EQ(Draw(), Cell(0, 0));
    EXPECT_EQ(player[P_ANIM_FRAME], 0);
    EXPECT_EQ(player[P_POSE_ROW], 0);
}

TEST_F(PlayerDrawTest, LeavingTheGroundEndsTheLandingTimer) {
    player[P_STATE] = PS_AIR;
    player[P_VSPEED] = 5;
    player[P_LAND_TIMER] = 6;
    Draw();
    EXPECT_EQ(player[P_LAND_TIMER], 0);
    player[P_STATE] = PS_STAND;
    EXPECT_EQ(Draw(), Cell(0, 0));
}

// ---- animation speeds -------------------------------------------------------------------

// The frame shown after each of n calls, from the record as it stands.
std::vector<int> Frames(int n) {
    std::vector<int> f;
    for (int i = 0; i < n; i++) {
        playerdisp();
        f.push_back(player[P_ANIM_FRAME]);
    }
    return f;
}

// Expected frames for a clock that advances every `wait` calls, starting at frame 0.
std::vector<int> Cycle(int wait, int n, bool hold) {
    std::vector<int> f;
    for (int i = 1; i <= n; i++) {
        int frame = i / wait;
        f.push_back(hold ? std::min(frame, 7) : frame % 8);
    }
    return f;
}

TEST_F(PlayerDrawTest, EachStateHasItsAnimationSpeed) {
    struct Case {
        int32_t state, vspeed;
        int wait;
        bool hold;
    };
    for (const Case& c :
         {Case{PS_STAND, 10, 20, false}, Case{PS_WALK, 10, 5, false}, Case{PS_AIR, 5, 5, false},
          Case{PS_AIR, -4, 5, false}, Case{PS_CLEARED, 10, 10, true}}) {
        // a record as the scene start leaves it: tick, frame and wait all 0
        player[P_ANIM_TICK] = 0;
        player[P_ANIM_FRAME] = 0;
        player[P_ANIM_WAIT] = 0;
        player[P_STATE] = c.state;
        player[P_VSPEED] = c.vspeed;
        const int n = 10 * c.wait + 3;
        EXPECT_EQ(Frames(n), Cycle(c.wait, n, c.hold)) << "state " << c.state;
        EXPECT_EQ(player[P_ANIM_WAIT], c.wait);
    }
}

TEST_F(PlayerDrawTest, TheDeadPoseTakesItsSpeedFromTheStateBeforeDeathAndHoldsFrameSeven) {
    struct Case {
        int32_t before, vspeed;
        int wait;
    };
    for (const Case& c : {Case{PS_STAND, 10, 20}, Case{PS_WALK, 10, 5}, Case{PS_AIR, -4, 5}}) {
        player[P_STATE] = c.before;
        player[P_VSPEED] = c.vspeed;
        player[P_ANIM_WAIT] = 0;
        playerdisp(); // the last frame of play
        // the death check: dead, clock restarted
        player[P_STATE] = PS_DEAD;
        player[P_ANIM_TICK] = 0;
        player[P_ANIM_FRAME] = 0;
        const int n = 9 * c.wait + 5;
        EXPECT_EQ(Frames(n), Cycle(c.wait, n, true)) << "dead after state " << c.before;
        EXPECT_EQ(player[P_ANIM_WAIT], c.wait);
        EXPECT_EQ(Draw(), Cell(17, 0));
    }
}

TEST_F(PlayerDrawTest, ANewWaitTakesEffectFromTheNextFrame) {
    // standing, one tick before the frame changes at the standing speed; then walking
    player[P_STATE] = PS_STAND;
    player[P_ANIM_WAIT] = 20;
    player[P_ANIM_TICK] = 3;
    player[P_STATE] = PS_WALK;
    playerdisp(); // tick 4 against the old wait of 20; the wait becomes 5
    EXPECT_EQ(player[P_ANIM_TICK], 4);
    EXPECT_EQ(player[P_ANIM_WAIT], 5);
    playerdisp(); // tick 5 reaches 5
    EXPECT_EQ(player[P_ANIM_TICK], 0);
    EXPECT_EQ(player[P_ANIM_FRAME], 1);
}

// ---- screen position --------------------------------------------------------------------

TEST_F(PlayerDrawTest, ScreenPositionFollowsTheCameraRule) {
    struct Case {
        int32_t x, y;
        int sx, sy; // top-left corner on screen
    };
    for (const Case& c : {Case{100, 50, 100, 158}, Case{159, 119, 159, 89}, Case{160, 120, 160, 88},
                          Case{300, 200, 160, 88}, Case{479, 343, 160, 88}, Case{480, 344, 160, 88},
                          Case{600, 400, 280, 32}, Case{0, 0, 0, 208}}) {
        player[P_X] = c.x;
        player[P_Y] = c.y;
        player[P_ANIM_WAIT] = 100;
        ClearSecondary();
        playerdisp();
        EXPECT_EQ(CellAt(c.sx, c.sy), Cell(0, 0)) << c.x << ", " << c.y;
        EXPECT_EQ(ScreenPixel(c.sx - 1, c.sy + 4), c.sx == 0 ? -1 : 0) << c.x << ", " << c.y;
        EXPECT_EQ(ScreenPixel(c.sx + 4, c.sy - 1), c.sy == 0 ? -1 : 0) << c.x << ", " << c.y;
    }
}

// ---- rope -------------------------------------------------------------------------------

struct RopeColumnCase {
    int32_t angle;
    int column;
    friend std::ostream& operator<<(std::ostream& os, const RopeColumnCase& c) {
        return os << "angle " << c.angle;
    }
};

class RopeColumnTest : public PlayerDrawTest,
                       public ::testing::WithParamInterface<RopeColumnCase> {};

TEST_P(RopeColumnTest, HeadAndLinksUseTheColumnOfTheAngle) {
    LoadRopeSheet();
    const RopeColumnCase& t = GetParam();
    player[P_ROPE_ANGLE] = t.angle;
    player[P_ROPE_LEN] = 80;
    player[P_ROPE_DX] = 80; // links at x 116, 132, 148, 164; head at 180
    player[P_ROPE_DY] = 0;
    Draw();
    EXPECT_EQ(ScreenPixel(200, 170), 1 + t.column + 16 * 1) << "head, angle " << t.angle;
    EXPECT_EQ(ScreenPixel(140, 170), 1 + t.column + 16 * 3) << "links, angle " << t.angle;
}

INSTANTIATE_TEST_SUITE_P(Angles, RopeColumnTest,
                         ::testing::Values(RopeColumnCase{0, 0}, RopeColumnCase{10, 0},
                                           RopeColumnCase{11, 0}, RopeColumnCase{12, 1},
                                           RopeColumnCase{33, 1}, RopeColumnCase{34, 2},
                                           RopeColumnCase{90, 4}, RopeColumnCase{180, 8},
                                           RopeColumnCase{348, 15}, RopeColumnCase{349, 0},
                                           RopeColumnCase{359, 0}, RopeColumnCase{-100, 0},
                                           RopeColumnCase{100000, 0}));

TEST_F(PlayerDrawTest, LinkStyleComesFromConfigSlot133AndStaysInTheSheet) {
    LoadRopeSheet();
    struct Case {
        int32_t style;
        int row;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 4}, Case{8, 11}, Case{9, 11}, Case{1000000, 11},
                          Case{-1, 3}, Case{INT32_MIN, 3}}) {
        gameflag[CFG_LINK_STYLE] = c.style;
        player[P_ROPE_ANGLE] = 90;
        player[P_ROPE_LEN] = 80;
        player[P_ROPE_DX] = 80;
        Draw();
        EXPECT_EQ(ScreenPixel(140, 170), 1 + 4 + 16 * c.row) << c.style;
    }
}

TEST_F(PlayerDrawTest, AGrowingRopeShowsTheSecondHeadRow) {
    LoadRopeSheet();
    player[P_ROPE_ANGLE] = 90;
    player[P_ROPE_LEN] = 80;
    player[P_ROPE_DX] = 80;
    player[P_ROPE_GROWING] = 1;
    Draw();
    EXPECT_EQ(ScreenPixel(200, 170), 1 + 4 + 16 * 2);
}

TEST_F(PlayerDrawTest, ARetractedRopeDrawsOneLinkAndTheHead) {
    LoadRopeSheet();
    player[P_ROPE_ANGLE] = 90;
    player[P_ROPE_DX] = 80; // not a real retracted tip; it spreads the links apart
    player[P_ROPE_LEN] = 32;
    Draw();
    EXPECT_EQ(ScreenPixel(140, 170), 1 + 4 + 16 * 3); // link 1: 116 .. 147
    EXPECT_EQ(ScreenPixel(155, 170), 0);              // link 2 would cover 132 .. 163
    EXPECT_EQ(ScreenPixel(200, 170), 1 + 4 + 16 * 1);
    player[P_ROPE_LEN] = 33;
    Draw();
    EXPECT_EQ(ScreenPixel(155, 170), 1 + 4 + 16 * 3);
}

TEST_F(PlayerDrawTest, LinksLieOnTheLineTowardTheTipInScreenHeight) {
    LoadRopeSheet();
    player[P_ROPE_ANGLE] = 0;
    player[P_ROPE_LEN] = 99;
    player[P_ROPE_DX] = -7; // -7 / 5 truncates to -1: links at x 99, 98, 97, 96
    player[P_ROPE_DY] = 99; // 99 / 5 = 19: links at screen y 139, 120, 101, 82; head at 59
    Draw();
    EXPECT_EQ(ScreenPixel(96, 95), 1 + 0 + 16 * 3); // link 4, below the head
    EXPECT_EQ(ScreenPixel(95, 95), 0);
    EXPECT_EQ(ScreenPixel(93, 59), 1 + 0 + 16 * 1);
    EXPECT_EQ(ScreenPixel(93, 58), 0);
    EXPECT_EQ(ScreenPixel(92, 70), 0);
}

TEST_F(PlayerDrawTest, TheBodyIsDrawnOverTheRope) {
    LoadRopeSheet();
    player[P_ROPE_DX] = 5;
    player[P_ROPE_LEN] = 37;
    player[P_ANIM_WAIT] = 100;
    EXPECT_EQ(Draw(), Cell(0, 0));
    EXPECT_EQ(ScreenPixel(134, 170), 1 + 0 + 16 * 1); // the head beside the body
}

} // namespace
