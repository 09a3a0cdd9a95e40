// The classes of formats.h against the rules: every tile value and object kind from -1 to 800
// and every snack code from -1 to 1000 is put into a room on its own, the rules are run on it,
// and what they did must be what the class function says. The tools classify stages with the
// same functions, so a class that drifts from the rules fails here.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "act_fixture.h"
#include "formats.h"

namespace {

// A flat room (floor of tile 100 in row 15), the player standing at column 5 in play.
class ClassTest : public ActTest {
  protected:
    void SetUp() override {
        ActTest::SetUp();
        WriteRoom(1, 1, FlatRoom(5));
        Begin(1, 1);
        // The state of play at that moment, kept through the table of play state.
        for (size_t i = 0; i < act_play_state_count; i++) {
            const PlayStateField& f = act_play_state[i];
            const char* p = static_cast<const char*>(f.addr);
            saved_.insert(saved_.end(), p, p + f.bytes);
        }
    }
    // Back to the flat room in play, the player standing at (x, y).
    void Reset(int32_t x = 160, int32_t y = 16) {
        size_t off = 0;
        for (size_t i = 0; i < act_play_state_count; i++) {
            const PlayStateField& f = act_play_state[i];
            memcpy(f.addr, saved_.data() + off, f.bytes);
            off += f.bytes;
        }
        player[P_X] = x;
        player[P_Y] = y;
    }
    std::vector<char> saved_;
};

void SetTile(int c, int r, int32_t v) {
    map1[r * MAP_COLS + c] = v;
}

enum { LOW = -1, HIGH = 800 };

// ---- Tiles -----------------------------------------------------------------------------------

TEST_F(ClassTest, FloorTilesHoldAStandingPlayer) {
    for (int32_t v = LOW; v <= HIGH; v++) {
        // Feet on the top of row 13 (height 80), aligned to the grid.
        Reset(160, 80);
        SetTile(5, 13, v);
        jmp();
        const bool stood = player[P_VSPEED] == 10 && player[P_Y] == 80;
        EXPECT_EQ(stood, is_floor_tile(v)) << "tile " << v;
    }
}

TEST_F(ClassTest, FloorTilesBumpTheHead) {
    for (int32_t v = LOW; v <= HIGH; v++) {
        // Rising 6 pixels to y = 16, the head probe (y + 80) reads row 13.
        Reset(160, 16);
        SetTile(5, 13, v);
        player[P_STATE] = PS_AIR;
        player[P_VSPEED] = 5;
        player[P_FALL_TICK] = 1;
        player[P_Y] = 10;
        jmp();
        EXPECT_EQ(player[P_VSPEED] == -3, is_floor_tile(v)) << "tile " << v;
    }
}

TEST_F(ClassTest, WallTilesStopWalking) {
    for (int32_t v = LOW; v <= HIGH; v++) {
        // One pixel into column 6 with the body's leading edge.
        Reset(171, 16);
        SetTile(6, 14, v);
        idou_r(0);
        EXPECT_EQ(player[P_X] == 170, is_wall_tile(v)) << "tile " << v;
    }
}

TEST_F(ClassTest, HookTilesCatchTheRope) {
    for (int32_t v = LOW; v <= HIGH; v++) {
        Reset();
        SetTile(5, 12, v);
        for (int i = 0; i < 5 && !player[P_HANGING]; i++) Play({KeyRope()});
        EXPECT_EQ(player[P_HANGING] == 1, is_hook_tile(v)) << "tile " << v;
        // Glass is the floor that the rope passes.
        EXPECT_EQ(is_glass_tile(v), is_floor_tile(v) && player[P_HANGING] == 0) << "tile " << v;
    }
}

TEST_F(ClassTest, UpdraftTilesLiftATakeOffByTheirFoot) {
    for (int32_t v = LOW; v <= HIGH; v++) {
        // At x = 145 the left foot probes column 4 and the right foot column 5.
        for (int foot = 0; foot < 2; foot++) {
            Reset(145, 16);
            SetTile(4 + foot, 14, v);
            player[P_VSPEED] = 5;
            jmp_st();
            const bool lifted = player[P_VSPEED] == 6;
            EXPECT_EQ(lifted, foot == 0 ? is_updraft_left_tile(v) : is_updraft_right_tile(v))
                << "tile " << v << (foot == 0 ? " under the left foot" : " under the right foot");
        }
        EXPECT_EQ(is_updraft_tile(v), is_updraft_left_tile(v) || is_updraft_right_tile(v));
    }
}

TEST_F(ClassTest, SolidTilesStopALift) {
    for (int32_t v = LOW; v <= HIGH; v++) {
        // A lift rising at height 100 in column 5 probes (x + 16, y + 63): row 10.
        Reset();
        SetTile(5, 10, v);
        PlaceObject(0, 160, 100, OBJ_LIFT_V);
        item[0][I_TRAVEL_DIR] = 0;
        item_disp();
        const bool stopped = item[0][I_Y] == 100 && item[0][I_TRAVEL_DIR] == 1;
        EXPECT_EQ(stopped, is_solid_tile(v)) << "tile " << v;
    }
}

// ---- Objects ---------------------------------------------------------------------------------

TEST_F(ClassTest, ObjectsThatHurt) {
    for (int32_t k = LOW; k <= HIGH; k++) {
        Reset();
        player[P_HP] = 5;
        PlaceObject(0, 160, 16, k);
        item_disp();
        EXPECT_EQ(player[P_HP] == 4, object_hurts(k)) << "kind " << k;
        EXPECT_EQ(is_hazard_object(k), object_hurts(k) && !is_hook_block_object(k));
    }
}

TEST_F(ClassTest, WallObjectsStopWalking) {
    for (int32_t k = LOW; k <= HIGH; k++) {
        Reset(171, 16);
        PlaceObject(0, 192, 16, k);
        idou_r(0);
        EXPECT_EQ(player[P_X] == 170, is_wall_object(k)) << "kind " << k;
    }
}

TEST_F(ClassTest, BlocksAndLiftsAreFloorsBlocksAreCeilings) {
    for (int32_t k = LOW; k <= HIGH; k++) {
        // Standing on the object's top.
        Reset(160, 48);
        PlaceObject(0, 160, 16, k);
        const int32_t expect = is_block_object(k) ? 48 : is_lift_object(k) ? 47 : -1;
        EXPECT_EQ(item_up(), expect) << "kind " << k;
        // Just under the object's bottom.
        Reset(160, 16);
        PlaceObject(0, 160, 40, k);
        EXPECT_EQ(item_up2(), is_block_object(k) ? 8 : -1) << "kind " << k;
        EXPECT_EQ(is_platform_object(k), is_block_object(k) && !is_wall_object(k))
            << "kind " << k;
    }
}

TEST_F(ClassTest, RopeBlocksReadAsTilesAndHookBlocksCarryTheAnchor) {
    for (int32_t k = LOW; k <= HIGH; k++) {
        Reset();
        PlaceObject(0, 160, 80, k);
        EXPECT_EQ(map1_item_j(170, 90) == 101, is_rope_block(k)) << "kind " << k;
        for (int i = 0; i < 5 && !player[P_HANGING]; i++) Play({KeyRope()});
        EXPECT_EQ(player[P_HANGING] == 1, object_holds_rope(k)) << "kind " << k;
        EXPECT_EQ(player[P_HANGING] == 1 && player[P_ANCHOR_ITEM] == 0, is_hook_block_object(k))
            << "kind " << k;
    }
}

TEST_F(ClassTest, LiftsAndHookBlocksMove) {
    for (int32_t k = LOW; k <= HIGH; k++) {
        Reset();
        PlaceObject(0, 300, 200, k);
        item[0][I_TRAVEL_DIR] = 0;
        for (int i = 0; i < 3; i++) item_disp();
        const bool moved = item[0][I_X] != 300 || item[0][I_Y] != 200;
        EXPECT_EQ(moved, is_moving_object(k)) << "kind " << k;
        if (moved) {
            EXPECT_EQ(item[0][I_Y] != 200, k == OBJ_LIFT_V || k == OBJ_HOOK_V) << "kind " << k;
        }
    }
}

// ---- Snacks ----------------------------------------------------------------------------------

TEST_F(ClassTest, SnackSizeIsTheTouchBoxAndBossesStayInTheRoom) {
    for (int32_t code = LOW; code <= 1000; code++) {
        if (code == 401 || code == 403 || code == 404) continue; // their touch boxes are inset
        const int32_t size = snack_code_size(code);
        // The player's box starts at x + 10: one pixel inside the snack's right edge it eats,
        // on the edge it does not.
        for (int inside = 0; inside < 2; inside++) {
            Reset(300 + size - 10 - inside, 200);
            memset(enemy, 0, sizeof enemy);
            enm_set(code, 300, 200);
            ASSERT_EQ(enemy[0][E_ACTIVE], 1);
            enm_disp();
            EXPECT_EQ(enemy[0][E_ACTIVE] == 0, inside == 1)
                << "code " << code << " of size " << size << (inside ? " touched" : " missed");
        }
        Reset(20, 16);
        memset(enemy, 0, sizeof enemy);
        enm_set(code, 600, 300);
        enm_disp();
        EXPECT_EQ(enemy[0][E_X] == 512, is_boss_class(snack_class(code))) << "code " << code;
    }
}

// ---- The replay word -------------------------------------------------------------------------

TEST(ReplayWord, EveryRecordableWordDecodesToItsFieldsAndBack) {
    for (int bits = 0; bits < (1 << RK_FIELDS); bits++) {
        int32_t flags[RK_FIELDS], back[RK_FIELDS];
        for (int k = 0; k < RK_FIELDS; k++) flags[k] = (bits >> k) & 1;
        const int32_t w = replay_word_encode(flags);
        replay_word_decode(w, back);
        for (int k = 0; k < RK_FIELDS; k++) {
            EXPECT_EQ(back[k], flags[k]) << "word " << w << ", field " << k;
            EXPECT_EQ(replay_word_has(w, k), flags[k] != 0);
        }
    }
    int32_t none[RK_FIELDS];
    replay_word_decode(-10000, none);
    for (int k = 0; k < RK_FIELDS; k++) EXPECT_EQ(none[k], 0) << "a negative word holds nothing";
}

} // namespace
