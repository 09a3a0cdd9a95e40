// Map objects: creation, drawing, hazards, lifts and hook blocks, and the collision queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <cstdint>

#include "actors_fixture.h"
#include "function.h"

namespace {

// Object sheet fixture: 8 x 8 cells of 32 pixels, cell (cx, cy) of colour 1 + cx + 8 * cy.
class ItemTest : public ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        LoadSheet("image/item.bmp", 12, 256, 256,
                  [](int x, int y) { return 1 + x / 32 + 8 * (y / 32); });
        // The player stays out of every object's way unless a test moves it.
        player[P_X] = 600;
        player[P_Y] = -400;
        player[P_HP] = 10;
    }
    // Places the object in the given slot as the room loader's item_set would.
    static void Put(int slot, int kind, int x, int y, int dir = 0) {
        item[slot][I_ACTIVE] = 1;
        item[slot][I_X] = x;
        item[slot][I_Y] = y;
        item[slot][I_KIND] = kind;
        item[slot][I_TRAVEL_DIR] = dir;
    }
    static void SetTile(int col, int row, int32_t v) { map1[row * MAP_COLS + col] = v; }
};

// ---- item_set ---------------------------------------------------------------------------

TEST_F(ItemTest, SetTakesTheFirstFreeSlotAndKeepsTravelDirection) {
    item[0][I_ACTIVE] = 1;
    item[1][I_TRAVEL_DIR] = 1; // left by an earlier lift
    item[1][I_SPARE] = 55;
    item[1][5] = 66;
    item_set(701, 96, 200);
    EXPECT_EQ(item[1][I_ACTIVE], 1);
    EXPECT_EQ(item[1][I_X], 96);
    EXPECT_EQ(item[1][I_Y], 200);
    EXPECT_EQ(item[1][I_KIND], 701);
    EXPECT_EQ(item[1][I_SPARE], 0);
    EXPECT_EQ(item[1][I_TRAVEL_DIR], 1);
    EXPECT_EQ(item[1][5], 66);
}

TEST_F(ItemTest, KindFiveBecomesSixOnlyWhenWorkSaveWordThirtyIsOne) {
    struct Case {
        int32_t word30;
        int kind, stored;
    };
    for (const Case& c : {Case{0, 5, 5}, Case{1, 5, 6}, Case{2, 5, 5}, Case{1, 6, 6}, Case{1, 4, 4},
                          Case{1, 505, 505}}) {
        memset(item, 0, sizeof item);
        save_data[SD_KIND5] = c.word30;
        item_set(c.kind, 0, 0);
        EXPECT_EQ(item[0][I_KIND], c.stored) << c.word30 << " " << c.kind;
    }
}

TEST_F(ItemTest, AFullTableIgnoresTheFiftyFirstObject) {
    for (int i = 0; i < ITEM_RECORDS; i++) item_set(1, i, 0);
    item_set(2, 999, 999);
    for (int i = 0; i < ITEM_RECORDS; i++) {
        EXPECT_EQ(item[i][I_KIND], 1);
        EXPECT_EQ(item[i][I_X], i);
    }
}

TEST_F(ItemTest, ALiftInAReusedSlotStartsInThePreviousLiftsDirection) {
    Put(0, 701, 96, 200, 1); // travelling down when the room was left
    item[0][I_ACTIVE] = 0;   // leaving a room clears only the active words
    item_set(701, 96, 300);
    item_disp();
    EXPECT_EQ(item[0][I_Y], 299);
}

// ---- drawing ----------------------------------------------------------------------------

TEST_F(ItemTest, DrawsTheKindsCellAtItsPositionInEveryState) {
    for (int32_t state : {SN_PLAY, SN_CLEARED, SN_DYING, SN_MENU}) {
        memset(item, 0, sizeof item);
        Put(0, 3, 64, 100);
        Put(1, 205, 128, 16);
        sn = state;
        ClearSecondary();
        item_disp();
        // world (x, y + 32) is drawn at (x - d_x, 448 - y - d_y)
        EXPECT_EQ(ScreenPixel(64, 108), 1 + 3) << state;
        EXPECT_EQ(ScreenPixel(95, 139), 1 + 3) << state;
        EXPECT_EQ(ScreenPixel(63, 108), 0) << state;
        EXPECT_EQ(ScreenPixel(64, 140), 0) << state;
        EXPECT_EQ(ScreenPixel(130, 195), 1 + 5 + 8 * 2) << state;
    }
}

TEST_F(ItemTest, ObjectsFarOffScreenAreNotDrawn) {
    Put(0, 3, 65536 + 64, 100); // a blit there would wrap onto the screen
    item_disp();
    EXPECT_EQ(ScreenPixel(70, 120), 0);
    Put(0, 3, 64, 100 - 65536);
    item_disp();
    EXPECT_EQ(ScreenPixel(70, 120), 0);
}

// ---- hazards ----------------------------------------------------------------------------

TEST_F(ItemTest, AHazardDrainsOneHitPointEveryFrameWithTheDamageSound) {
    LoadEffects();
    Put(0, 1, 100, 100);
    player[P_X] = 100;
    player[P_Y] = 100;
    player[P_HP] = 5;
    for (int frame = 1; frame <= 3; frame++) {
        StopEffects();
        item_disp();
        EXPECT_EQ(player[P_HP], 5 - frame);
        EXPECT_TRUE(EffectPlaying(1)) << frame;
    }
    // no grace period, and nothing stops at zero: the dying check is the driver's
    player[P_HP] = 0;
    item_disp();
    EXPECT_EQ(player[P_HP], -1);
}

TEST_F(ItemTest, TwoOverlappingHazardsDrainTwoAFrame) {
    Put(0, 2, 100, 100);
    Put(1, 4, 104, 96);
    player[P_X] = 100;
    player[P_Y] = 100;
    player[P_HP] = 5;
    item_disp();
    EXPECT_EQ(player[P_HP], 3);
    item_disp();
    EXPECT_EQ(player[P_HP], 1);
}

TEST_F(ItemTest, OnlyHazardsAndHookBlocksHurt) {
    struct Case {
        int kind;
        bool hurts;
    };
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true},
                          Case{703, true}, Case{704, true}, Case{0, false}, Case{5, false},
                          Case{6, false}, Case{7, false}, Case{500, false}, Case{650, false},
                          Case{701, false}, Case{702, false}, Case{705, false}}) {
        memset(item, 0, sizeof item);
        Put(0, c.kind, 100, 100);
        player[P_X] = 100;
        player[P_Y] = 100;
        player[P_HP] = 1;
        item_disp();
        EXPECT_EQ(player[P_HP], c.hurts ? 0 : 1) << c.kind;
    }
}

TEST_F(ItemTest, HazardContactBoxIsInsetByTwoPixels) {
    // object (100, 100): contact while 80 < player x < 120 and 80 < player y < 125
    struct Case {
        int px, py;
        bool hurts;
    };
    for (const Case& c :
         {Case{81, 100, true}, Case{80, 100, false}, Case{119, 100, true}, Case{120, 100, false},
          Case{100, 81, true}, Case{100, 80, false}, Case{100, 124, true}, Case{100, 125, false}}) {
        Put(0, 3, 100, 100);
        player[P_X] = c.px;
        player[P_Y] = c.py;
        player[P_HP] = 1;
        item_disp();
        EXPECT_EQ(player[P_HP], c.hurts ? 0 : 1) << c.px << ", " << c.py;
    }
}

TEST_F(ItemTest, AHookBlockHurtsWhileTheAnchorIsAttachedAndDragsIt) {
    Put(0, 703, 100, 100, 0);
    player[P_X] = 100;
    player[P_Y] = 100;
    player[P_HP] = 3;
    player[P_ANCHOR_ITEM] = 0;
    player[P_ANCHOR_X] = 100;
    player[P_ANCHOR_Y] = 100;
    item_disp();
    EXPECT_EQ(player[P_HP], 2);
    EXPECT_EQ(item[0][I_Y], 101);
    EXPECT_EQ(player[P_ANCHOR_Y], 101);
    item_disp();
    EXPECT_EQ(player[P_HP], 1);
}

TEST_F(ItemTest, OutsidePlayObjectsNeitherMoveNorHurt) {
    for (int32_t state : {SN_OPENING, SN_CLEARED, SN_DYING, SN_MENU, SN_LEAVE}) {
        memset(item, 0, sizeof item);
        Put(0, 1, 100, 100);
        Put(1, 701, 200, 100);
        Put(2, 702, 300, 100, 1);
        Put(3, 704, 400, 100);
        player[P_X] = 100;
        player[P_Y] = 100;
        player[P_HP] = 1;
        player[P_ANCHOR_ITEM] = 3;
        player[P_ANCHOR_X] = 400;
        sn = state;
        for (int f = 0; f < 3; f++) item_disp();
        EXPECT_EQ(player[P_HP], 1) << state;
        EXPECT_EQ(item[1][I_Y], 100) << state;
        EXPECT_EQ(item[2][I_X], 300) << state;
        EXPECT_EQ(item[2][I_TRAVEL_DIR], 1) << state;
        EXPECT_EQ(item[3][I_X], 400) << state;
        EXPECT_EQ(player[P_ANCHOR_X], 400) << state;
    }
}

// ---- moving objects ---------------------------------------------------------------------

struct RangeCase {
    int kind;
    bool vertical;
    int lo, hi;
    friend std::ostream& operator<<(std::ostream& os, const RangeCase& c) {
        return os << "kind " << c.kind;
    }
};

class TravelRangeTest : public ItemTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TravelRangeTest, UnblockedObjectsTravelBetweenTheirLimits) {
    const RangeCase& t = GetParam();
    Put(0, t.kind, 300, 200);
    int lo = INT_MAX, hi = INT_MIN, turns = 0, prev_dir = 0;
    for (int f = 0; f < 2000; f++) {
        const int before = item[0][t.vertical ? I_Y : I_X];
        item_disp();
        const int v = item[0][t.vertical ? I_Y : I_X];
        if (item[0][I_TRAVEL_DIR] != prev_dir) {
            EXPECT_EQ(v, before) << "a turn costs the frame";
            prev_dir = item[0][I_TRAVEL_DIR];
            turns++;
        } else {
            EXPECT_EQ(std::abs(v - before), 1);
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        EXPECT_EQ(item[0][t.vertical ? I_X : I_Y], t.vertical ? 300 : 200);
    }
    EXPECT_EQ(lo, t.lo);
    EXPECT_EQ(hi, t.hi);
    EXPECT_GE(turns, 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TravelRangeTest,
                         ::testing::Values(RangeCase{701, true, 15, 401},
                                           RangeCase{703, true, 15, 433},
                                           RangeCase{702, false, -1, 603},
                                           RangeCase{704, false, -1, 603}));

TEST_F(ItemTest, AHorizontalLiftAtZeroMovesOnToMinusOneAndTurnsNext) {
    Put(0, 702, 0, 200, 1);
    item_disp();
    EXPECT_EQ(item[0][I_X], -1);
    EXPECT_EQ(item[0][I_TRAVEL_DIR], 1);
    item_disp();
    EXPECT_EQ(item[0][I_X], -1);
    EXPECT_EQ(item[0][I_TRAVEL_DIR], 0);
    item_disp();
    EXPECT_EQ(item[0][I_X], 0);
}

TEST_F(ItemTest, DecorationsAndBlocksStayWhereTheyAre) {
    for (int kind : {0, 5, 7, 42, 550, 650, 705, 1234}) {
        memset(item, 0, sizeof item);
        Put(0, kind, 300, 200);
        item_disp();
        EXPECT_EQ(item[0][I_X], 300) << kind;
        EXPECT_EQ(item[0][I_Y], 200) << kind;
        EXPECT_EQ(item[0][I_TRAVEL_DIR], 0) << kind;
    }
}

TEST_F(ItemTest, FloorAndWallTilesBlockLiftsOtherTilesDoNot) {
    // A vertical lift at (96, 100) going up probes (112, 163): cell (3, 10).
    struct Case {
        int32_t tile;
        bool blocks;
    };
    for (const Case& c : {Case{100, true}, Case{150, true}, Case{219, true}, Case{99, false},
                          Case{220, false}, Case{250, false}, Case{318, false}}) {
        memset(item, 0, sizeof item);
        SetTile(3, 10, c.tile);
        Put(0, 701, 96, 100);
        item_disp();
        EXPECT_EQ(item[0][I_Y], c.blocks ? 100 : 101) << c.tile;
        EXPECT_EQ(item[0][I_TRAVEL_DIR], c.blocks ? 1 : 0) << c.tile;
    }
}

TEST_F(ItemTest, SolidBlocksFiveHundredToSixTwentyStopLiftsOtherBlocksDoNot) {
    struct Case {
        int kind;
        bool stops;
    };
    for (const Case& c : {Case{500, true}, Case{550, true}, Case{620, true}, Case{7, false},
                          Case{621, false}, Case{699, false}, Case{499, false}}) {
        // vertical lift going up, block above it; horizontal lift going right, block beside
        memset(item, 0, sizeof item);
        Put(0, 701, 200, 100);
        Put(1, c.kind, 200, 140);
        Put(2, 702, 400, 300);
        Put(3, c.kind, 420, 300); // holds the probe point (432, 316)
        item_disp();
        EXPECT_EQ(item[0][I_Y], c.stops ? 100 : 101) << c.kind;
        EXPECT_EQ(item[2][I_X], c.stops ? 400 : 401) << c.kind;
        // the probe reports the block as tile 101 where the lift looked
        EXPECT_EQ(map1_item_j(216, 163), c.stops ? 101 : 0) << c.kind;
    }
}

TEST_F(ItemTest, BlockedProbesOfEachDirection) {
    // Each moving kind, each direction: a floor tile at its probe point turns it.
    struct Case {
        int kind, dir, x, y;
        int px, py; // probe point
    };
    for (const Case& c : {Case{701, 0, 96, 100, 112, 163}, Case{701, 1, 96, 100, 112, 100},
                          Case{702, 0, 96, 100, 128, 116}, Case{702, 1, 96, 100, 96, 116},
                          Case{703, 0, 96, 100, 112, 131}, Case{703, 1, 96, 100, 112, 99},
                          Case{704, 0, 96, 100, 128, 116}, Case{704, 1, 96, 100, 96, 116}}) {
        memset(item, 0, sizeof item);
        memset(map1, 0, sizeof map1);
        const int col = c.px / 32, row = 15 - (c.py + 16) / 32;
        SetTile(col, row, 120);
        Put(0, c.kind, c.x, c.y, c.dir);
        item_disp();
        EXPECT_EQ(item[0][I_X], c.x) << c.kind << " dir " << c.dir;
        EXPECT_EQ(item[0][I_Y], c.y) << c.kind << " dir " << c.dir;
        EXPECT_EQ(item[0][I_TRAVEL_DIR], 1 - c.dir) << c.kind << " dir " << c.dir;
        // the cell beside the probe point does not block
        memset(map1, 0, sizeof map1);
        SetTile(col == 0 ? 1 : col - 1, row == 15 ? 14 : row + 1, 120);
        Put(0, c.kind, c.x, c.y, c.dir);
        item_disp();
        EXPECT_NE(item[0][I_X] + item[0][I_Y], c.x + c.y) << c.kind << " dir " << c.dir;
    }
}

TEST_F(ItemTest, ObjectsAnywhereProbeInsideTheGrid) {
    // Every cell of the room blocks; outside the grid the probes read empty. (Run under the
    // sanitizer build this also shows that no probe leaves the arrays.)
    for (int i = 0; i < MAP_CELLS; i++) map1[i] = 150;
    struct Case {
        int kind, dir, x, y;
        int nx, ny, ndir; // after one frame
    };
    for (const Case& c : {
             Case{701, 0, -100000, -100000, -100000, -99999, 0},
             Case{702, 0, -100000, 200, -99999, 200, 0},
             Case{702, 1, 100000, 200, 99999, 200, 1},
             Case{704, 0, INT_MIN + 100, 300, INT_MIN + 101, 300, 0},
             Case{703, 1, INT_MAX - 100, 300, INT_MAX - 100, 299, 1},
             Case{703, 0, 300, INT_MIN + 100, 300, INT_MIN + 101, 0},
             // high above the room the probe reads row 1, which blocks here
             Case{701, 1, 300, 100000, 300, 100000, 0},
             // inside the room everything blocks
             Case{702, 0, 300, 200, 300, 200, 1},
         }) {
        memset(item, 0, sizeof item);
        Put(0, c.kind, c.x, c.y, c.dir);
        item_disp();
        EXPECT_EQ(item[0][I_X], c.nx) << c.kind << " at " << c.x << ", " << c.y;
        EXPECT_EQ(item[0][I_Y], c.ny) << c.kind << " at " << c.x << ", " << c.y;
        EXPECT_EQ(item[0][I_TRAVEL_DIR], c.ndir) << c.kind << " at " << c.x << ", " << c.y;
    }
}

// ---- carry and drag ---------------------------------------------------------------------

TEST_F(ItemTest, AHorizontalLiftCarriesAStandingPlayer) {
    struct Case {
        int dir;
        int py; // lift at (100, 100): standing means 117 < py < 133
        int moved;
    };
    for (const Case& c : {Case{0, 131, 1}, Case{1, 131, -1}, Case{0, 118, 1}, Case{0, 132, 1},
                          Case{0, 117, 0}, Case{0, 133, 0}, Case{1, 150, 0}}) {
        memset(item, 0, sizeof item);
        Put(0, 702, 100, 100, c.dir);
        player[P_X] = 100;
        player[P_Y] = c.py;
        item_disp();
        EXPECT_EQ(item[0][I_X], 100 + (c.dir ? -1 : 1));
        EXPECT_EQ(player[P_X], 100 + c.moved) << c.dir << " " << c.py;
        EXPECT_EQ(player[P_Y], c.py);
    }
}

TEST_F(ItemTest, TheCarryTestUsesTheLiftsNewPosition) {
    // Moving right from 100 to 101, the lift reaches a player at x 122 (body from 132),
    // which the old position did not.
    Put(0, 702, 100, 100, 0);
    player[P_X] = 122;
    player[P_Y] = 131;
    item_disp();
    EXPECT_EQ(player[P_X], 123);
    // Moving left from 100 to 99, it reaches a player at x 78 (body up to 100).
    Put(0, 702, 100, 100, 1);
    player[P_X] = 78;
    item_disp();
    EXPECT_EQ(player[P_X], 77);
    // and it leaves behind a player it no longer reaches
    Put(0, 702, 100, 100, 0);
    player[P_X] = 79 - 1; // body 88 .. 100: overlaps 100 .. 132 before the move only
    item_disp();
    EXPECT_EQ(player[P_X], 78);
}

TEST_F(ItemTest, AVerticalLiftDoesNotMoveThePlayer) {
    Put(0, 701, 100, 100, 0);
    player[P_X] = 100;
    player[P_Y] = 131;
    item_disp();
    EXPECT_EQ(item[0][I_Y], 101);
    EXPECT_EQ(player[P_Y], 131);
    EXPECT_EQ(item_up(), 132);
}

// The wall stop belongs to the movement unit; this checks that the lift hands the pushed
// player to it.
TEST_F(ItemTest, ALiftPushingThePlayerIntoAWallIsStoppedByTheWallStop) {
    // Wall tiles 250 (walls for the player, no obstacle for lifts) in columns 2 and 4 at the
    // rows of the wall probes of a player standing at y 131.
    for (int col : {2, 4})
        for (int row : {10, 11}) SetTile(col, row, 250);
    player[P_X] = 107;
    player[P_Y] = 131;
    idou_r(1);
    ASSERT_EQ(player[P_X], 106) << "the wall stop of a walk into the wall";

    player[P_X] = 106;
    player[P_ROPE_LOCKED] = 0;
    Put(0, 702, 106, 100, 0);
    item_disp();
    EXPECT_EQ(item[0][I_X], 107);
    EXPECT_EQ(player[P_X], 106);
    EXPECT_EQ(player[P_ROPE_LOCKED], 1);

    player[P_X] = 86;
    player[P_ROPE_LOCKED] = 0;
    Put(0, 702, 86, 100, 1);
    item_disp();
    EXPECT_EQ(item[0][I_X], 85);
    EXPECT_EQ(player[P_X], 86);
    EXPECT_EQ(player[P_ROPE_LOCKED], 1);
}

TEST_F(ItemTest, AVerticalHookBlockDraggingTheAnchorRunsTheWallStops) {
    // A hanging player whose body reaches into a wall (column 4) is pushed out and the rope
    // released when a vertical hook block drags the anchor; a horizontal one runs no stop.
    for (int row : {10, 11}) SetTile(4, row, 250);
    player[P_X] = 107;
    player[P_Y] = 131;
    idou_r(1);
    ASSERT_EQ(player[P_X], 106) << "the wall stop of a walk into the wall";

    struct Case {
        int kind;
        int32_t x;
    };
    for (const Case& c : {Case{703, 106}, Case{704, 107}}) {
        memset(item, 0, sizeof item);
        Put(0, c.kind, 300, 200, 0);
        player[P_X] = 107;
        player[P_ANCHOR_ITEM] = 0;
        player[P_ROPE_LOCKED] = 0;
        item_disp();
        EXPECT_EQ(player[P_X], c.x) << c.kind;
        EXPECT_EQ(player[P_ANCHOR_ITEM], c.kind == 703 ? -1 : 0) << c.kind;
        EXPECT_EQ(player[P_ROPE_LOCKED], c.kind == 703 ? 1 : 0) << c.kind;
    }
}

TEST_F(ItemTest, HookBlocksDragTheAnchorOnlyWhenItHangsOnThem) {
    struct Case {
        int kind, dir, anchor_item;
        int dax, day;
    };
    for (const Case& c : {Case{704, 0, 2, 1, 0}, Case{704, 1, 2, -1, 0}, Case{703, 0, 2, 0, 1},
                          Case{703, 1, 2, 0, -1}, Case{704, 0, 1, 0, 0}, Case{703, 0, -1, 0, 0},
                          Case{702, 0, 2, 0, 0}, Case{701, 0, 2, 0, 0}}) {
        memset(item, 0, sizeof item);
        Put(2, c.kind, 300, 200, c.dir);
        player[P_ANCHOR_ITEM] = c.anchor_item;
        player[P_ANCHOR_X] = 316;
        player[P_ANCHOR_Y] = 216;
        item_disp();
        EXPECT_EQ(player[P_ANCHOR_X], 316 + c.dax) << c.kind << " " << c.dir;
        EXPECT_EQ(player[P_ANCHOR_Y], 216 + c.day) << c.kind << " " << c.dir;
    }
}

// The rope's tip probe belongs to the control step; this checks that a solid block reaches
// it through map1_item_j. Skipped while the control step is still a placeholder.
TEST_F(ItemTest, ASolidBlockCatchesTheRopeAtTheGridCellUnderTheTip) {
    struct Case {
        int kind;
        bool hooks;
    };
    for (const Case& c :
         {Case{550, true}, Case{500, true}, Case{620, true}, Case{7, false}, Case{650, false}}) {
        memset(item, 0, sizeof item);
        memset(map1, 0, sizeof map1);
        memset(player, 0, sizeof player);
        memset(play_time, 0, sizeof play_time);
        for (int col = 0; col < MAP_COLS; col++) SetTile(col, 15, 100); // the floor
        gameflag[CFG_KEY_UP] = BTN_UP;
        gameflag[CFG_KEY_DOWN] = BTN_DOWN;
        gameflag[CFG_KEY_LEFT] = BTN_LEFT;
        gameflag[CFG_KEY_RIGHT] = BTN_RIGHT;
        gameflag[CFG_KEY_ROPE] = BTN_A;
        gameflag[CFG_KEY_JUMP] = BTN_B;
        gameflag[CFG_KEY_MENU] = BTN_START;
        replay_time = 1;
        replay_time_MAX = REPLAY_WORDS - 1;
        // standing on the floor at (96, 16), rope retracted and pointing up
        player[P_X] = 96;
        player[P_Y] = 16;
        player[P_HP] = 1;
        player[P_VSPEED] = 10;
        player[P_ROPE_LEN] = 32;
        player[P_ROPE_TURN] = 1;
        player[P_ANCHOR_ITEM] = -1;
        player[P_SWING_LATCH] = -1;
        // the tip (x + 16, y + 16 + length) enters the block between heights 80 and 112
        Put(0, c.kind, 96, 80);
        HoldButtons({BTN_A});
        KeyInput();
        act_keys();
        ASSERT_NE(play_time[0], 0) << "the control step ticks the stage clock";
        EXPECT_EQ(player[P_HANGING], c.hooks ? 1 : 0) << c.kind;
        if (c.hooks) {
            // the cell holding the tip at length 49, height 81: column 3, bottom edge 80
            EXPECT_EQ(player[P_ANCHOR_X], 96) << c.kind;
            EXPECT_EQ(player[P_ANCHOR_Y], 80) << c.kind;
            EXPECT_EQ(player[P_ANCHOR_ITEM], -1) << c.kind;
        } else {
            EXPECT_EQ(player[P_ROPE_LEN], 52) << c.kind;
        }
    }
    HoldButtons({});
}

// ---- map1_item_j ------------------------------------------------------------------------

TEST_F(ItemTest, ProbeReadsTheMainLayerWithRowOneAtTheTop) {
    for (int i = 0; i < MAP_CELLS; i++) map1[i] = 1000 + i;
    struct Case {
        int x, y;
        int32_t v;
    };
    for (const Case& c : {
             Case{0, 0, 1000 + 15 * 20},       // row 15 - 16 / 32 = 15
             Case{33, 16, 1000 + 14 * 20 + 1}, // row 14
             Case{639, -16, 1000 + 15 * 20 + 19},
             Case{-10, 0, 1000 + 15 * 20}, // -10 / 32 is column 0
             Case{0, -17, 1000 + 15 * 20}, // -1 / 32 is 0: row 15
             Case{0, 432, 1000 + 1 * 20},  // row 1
             Case{0, 463, 1000 + 1 * 20},  // row 15 - 479 / 32 = 1
             Case{0, 464, 1000 + 1 * 20},  // row 0 reads row 1
             Case{40, 10000, 1000 + 1 * 20 + 1},
             Case{0, INT_MAX, 1000 + 1 * 20},
             // outside the grid: empty
             Case{-32, 0, 0},
             Case{640, 0, 0},
             Case{0, -48, 0},
             Case{0, -10000, 0},
             Case{INT_MAX, 0, 0},
             Case{INT_MIN, 0, 0},
             Case{0, INT_MIN, 0},
         }) {
        EXPECT_EQ(map1_item_j(c.x, c.y), c.v) << c.x << ", " << c.y;
    }
}

TEST_F(ItemTest, ProbeReportsSolidBlocksStrictlyInsideAs101) {
    for (int i = 0; i < MAP_CELLS; i++) map1[i] = 7;
    Put(0, 7, 100, 100);   // kind 7: not reported
    Put(1, 650, 100, 100); // platform: not reported
    Put(2, 550, 100, 100);
    Put(3, 500, -5000, -5000); // outside the room, still reported where it stands
    struct Case {
        int x, y;
        int32_t v;
    };
    for (const Case& c :
         {Case{101, 101, 101}, Case{130, 131, 101}, Case{100, 110, 7}, Case{131, 110, 7},
          Case{110, 100, 7}, Case{110, 132, 7}, Case{-4990, -4990, 101}}) {
        EXPECT_EQ(map1_item_j(c.x, c.y), c.v) << c.x << ", " << c.y;
    }
    item[2][I_ACTIVE] = 0;
    EXPECT_EQ(map1_item_j(110, 110), 7);
}

// ---- item_up, item_up2, item_event --------------------------------------------------------

TEST_F(ItemTest, FloorQueryGivesTheTopOfBlocksAndLifts) {
    struct Case {
        int kind;
        int32_t floor;
    };
    for (const Case& c : {Case{7, 132}, Case{500, 132}, Case{620, 132}, Case{621, 132},
                          Case{699, 132}, Case{701, 131}, Case{702, 131}, Case{703, -1},
                          Case{704, -1}, Case{1, -1}, Case{5, -1}, Case{700, -1}}) {
        memset(item, 0, sizeof item);
        Put(0, c.kind, 100, 100);
        player[P_X] = 100;
        player[P_Y] = 125;
        EXPECT_EQ(item_up(), c.floor) << c.kind;
    }
}

TEST_F(ItemTest, FloorQueryBoxAndSlotOrder) {
    Put(0, 7, 100, 100);
    struct Case {
        int px, py;
        int32_t floor;
    };
    // standing: 78 < x < 122 and 117 < y < 133
    for (const Case& c :
         {Case{79, 125, 132}, Case{78, 125, -1}, Case{121, 125, 132}, Case{122, 125, -1},
          Case{100, 118, 132}, Case{100, 117, -1}, Case{100, 132, 132}, Case{100, 133, -1}}) {
        player[P_X] = c.px;
        player[P_Y] = c.py;
        EXPECT_EQ(item_up(), c.floor) << c.px << ", " << c.py;
    }
    // a hazard in an earlier slot does not hide the block; the first floor object wins
    memset(item, 0, sizeof item);
    Put(0, 1, 100, 100);
    Put(1, 701, 100, 100);
    Put(2, 7, 100, 100);
    player[P_X] = 100;
    player[P_Y] = 125;
    EXPECT_EQ(item_up(), 131);
    item[1][I_ACTIVE] = 0;
    EXPECT_EQ(item_up(), 132);
}

TEST_F(ItemTest, CeilingQueryFindsOnlyBlocks) {
    struct Case {
        int kind;
        int32_t ceiling;
    };
    for (const Case& c : {Case{7, 68}, Case{500, 68}, Case{699, 68}, Case{701, -1}, Case{702, -1},
                          Case{703, -1}, Case{704, -1}, Case{2, -1}}) {
        memset(item, 0, sizeof item);
        Put(0, c.kind, 100, 100);
        player[P_X] = 100;
        player[P_Y] = 90;
        EXPECT_EQ(item_up2(), c.ceiling) << c.kind;
    }
    memset(item, 0, sizeof item);
    Put(0, 7, 100, 100);
    struct Box {
        int px, py;
        int32_t ceiling;
    };
    // under the block: 78 < x < 122 and 67 < y < 112
    for (const Box& c :
         {Box{79, 90, 68}, Box{78, 90, -1}, Box{121, 90, 68}, Box{122, 90, -1}, Box{100, 68, 68},
          Box{100, 67, -1}, Box{100, 111, 68}, Box{100, 112, -1}}) {
        player[P_X] = c.px;
        player[P_Y] = c.py;
        EXPECT_EQ(item_up2(), c.ceiling) << c.px << ", " << c.py;
    }
}

TEST_F(ItemTest, TouchQueryEndsTheLandingPoseOfAStandingPlayer) {
    struct Case {
        int kind, px, py, vspeed;
        bool ends;
    };
    // overlap: 78 < x < 122 and 68 < y < 127
    for (const Case& c :
         {Case{42, 100, 100, 10, true}, Case{1, 100, 100, 10, true}, Case{42, 100, 100, -1, false},
          Case{42, 79, 100, 10, true}, Case{42, 78, 100, 10, false}, Case{42, 121, 100, 10, true},
          Case{42, 122, 100, 10, false}, Case{42, 100, 69, 10, true}, Case{42, 100, 68, 10, false},
          Case{42, 100, 126, 10, true}, Case{42, 100, 127, 10, false}}) {
        memset(item, 0, sizeof item);
        Put(0, c.kind, 100, 100);
        player[P_X] = c.px;
        player[P_Y] = c.py;
        player[P_VSPEED] = c.vspeed;
        player[P_LAND_TIMER] = 6;
        item_event();
        EXPECT_EQ(player[P_LAND_TIMER], c.ends ? 0 : 6) << c.px << ", " << c.py;
    }
    memset(item, 0, sizeof item);
    player[P_X] = 100;
    player[P_Y] = 100;
    player[P_VSPEED] = 10;
    item_event();
    EXPECT_EQ(player[P_LAND_TIMER], 6);
}

} // namespace
