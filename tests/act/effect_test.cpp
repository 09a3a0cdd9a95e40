// Sparks and dust: table limits, lifetimes, motion and drawing positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "act_fixture.h"
#include "dconv.h"
#include "function.h"

namespace {

// Fills the spark table pshotf2 and the dust table pjumpf through their set calls and ages them
// through their disp calls. A set call takes free slots and drops what does not fit; a disp call
// draws the active slots and advances them by one frame, and a slot frees itself after 20 such
// calls. Both tables and the view offset d_x, d_y are globals, so the fixture zeroes them before
// each test. Spark positions and speeds are fixed-point numbers with 16 fraction bits.
class EffectTest : public ActTest {
  protected:
    void SetUp() override {
        ActTest::SetUp();
        memset(pshotf2, 0, sizeof pshotf2);
        memset(pjumpf, 0, sizeof pjumpf);
        d_x = 0;
        d_y = 0;
    }
};

// Adding up the flags counts the sparks only because an active slot holds exactly 1.
int ActiveSparks() {
    int n = 0;
    for (auto& s : pshotf2) n += s[S_ACTIVE];
    return n;
}

int ActiveDust() {
    int n = 0;
    for (auto& j : pjumpf) n += j[J_ACTIVE];
    return n;
}

TEST_F(EffectTest, EightBurstsFillTheTableAndANinthAddsNothing) {
    // The oldest burst has been drawn 8 times at the end, well short of 20, so no slot is freed
    // while the table fills.
    for (int b = 0; b < 8; b++) {
        p_shot_f2_set(100, 100);
        p_shot_f2_disp();
        EXPECT_EQ(ActiveSparks(), 10 * (b + 1));
    }
    p_shot_f2_set(50, 50);
    EXPECT_EQ(ActiveSparks(), 80);
    // Free three slots: a burst then adds exactly three sparks, in the first free slots.
    pshotf2[4][S_ACTIVE] = 0;
    pshotf2[40][S_ACTIVE] = 0;
    pshotf2[79][S_ACTIVE] = 0;
    p_shot_f2_set(7, 9);
    EXPECT_EQ(ActiveSparks(), 80);
    // A reused slot must start over completely, whatever its last spark left in it.
    for (int i : {4, 40, 79}) {
        EXPECT_EQ(pshotf2[i][S_X], 7 * 65536);
        EXPECT_EQ(pshotf2[i][S_Y], 9 * 65536);
        EXPECT_EQ(pshotf2[i][S_FRAME], 0);
        EXPECT_EQ(pshotf2[i][S_PERIOD], 2);
    }
}

TEST_F(EffectTest, ABurstDrawsTwoNumbersPerSparkEvenWhenFull) {
    // The same seed repeats the same sequence, so the 20 numbers of a burst, and the one after
    // them, are known beforehand.
    srand(1234);
    int expect[20];
    for (int& v : expect) v = rand();
    int next = rand();
    srand(1234);
    p_shot_f2_set(0, 0);
    for (int i = 0; i < 10; i++) {
        // The angle is drawn before the speed. The angle runs from 0 to 359 and the speed from 1
        // to 5.
        int angle = expect[2 * i] % 360, speed = expect[2 * i + 1] % 5 + 1;
        EXPECT_EQ(pshotf2[i][S_VX], speed * funcSin(angle)) << i;
        EXPECT_EQ(pshotf2[i][S_VY], speed * funcCos(angle)) << i;
    }
    for (auto& s : pshotf2) s[S_ACTIVE] = 1;
    srand(1234);
    p_shot_f2_set(0, 0);
    // Because a full table draws as many numbers as an empty one, later random results do not
    // depend on how many sparks are alive.
    EXPECT_EQ(rand(), next) << "20 numbers drawn with no slot free";
}

TEST_F(EffectTest, ASparkLives20DrawingsAndMovesInAStraightLine) {
    int32_t* s = pshotf2[0];
    s[S_ACTIVE] = 1;
    s[S_VX] = 0;
    s[S_VY] = 65536; // speed 1 at angle 0: one pixel up a frame
    s[S_X] = 50 << 16;
    s[S_Y] = 60 << 16;
    s[S_PERIOD] = 2;
    for (int i = 1; i <= 20; i++) {
        ASSERT_EQ(s[S_ACTIVE], 1) << i;
        // Each picture lasts two drawings, so the 20 drawings go through frames 0 to 9.
        EXPECT_EQ(s[S_FRAME], (i - 1) / 2);
        p_shot_f2_disp();
        EXPECT_EQ(s[S_Y] >> 16, 60 + i);
        EXPECT_EQ(s[S_X] >> 16, 50);
    }
    EXPECT_EQ(s[S_ACTIVE], 0);
    s[S_VY] = 1 * funcCos(180);
    EXPECT_EQ(s[S_VY], -65536);
}

TEST_F(EffectTest, SparksAndDustAreDrawnFromTheEffectSheet) {
    // Spark frames are 4 x 4 cells at (4 f, 32), dust frames 32 x 32 at (32 f, 48).
    WriteBmp("image/atkf.bmp", 128, 80, [](int x, int y) {
        if (y >= 32 && y < 36) return 20 + x / 4;
        if (y >= 48) return 60 + x / 32;
        return 0;
    });
    LoadBitmap("image/atkf.bmp", 5, 1);
    d_x = 10;
    d_y = 100;
    p_shot_f2_set(100, 300);
    // The burst only supplies the position; one spark is kept, without speed, so nothing else can
    // colour the tested pixels.
    for (auto& s : pshotf2) s[S_ACTIVE] = 0;
    pshotf2[0][S_ACTIVE] = 1;
    pshotf2[0][S_VX] = pshotf2[0][S_VY] = 0;
    ClearSecondary();
    p_shot_f2_disp();
    // 100 - 10 = 90 and 476 - 300 - 100 = 76; the 4 x 4 picture ends at (93, 79).
    EXPECT_EQ(ScreenPixel(90, 76), 20) << "(X - d_x, 476 - Y - d_y)";
    EXPECT_EQ(ScreenPixel(93, 79), 20);
    EXPECT_EQ(ScreenPixel(94, 80), 0);
    p_jump_f_set(40, 200);
    ClearSecondary();
    p_jump_f_disp();
    EXPECT_EQ(ScreenPixel(30, 148), 60) << "(x - d_x, 448 - y - d_y)";
    EXPECT_EQ(ScreenPixel(61, 179), 60);
    // With the drawing above this makes six; the seventh, on a cleared surface, shows the second
    // frame.
    for (int i = 0; i < 5; i++) p_jump_f_disp();
    ClearSecondary();
    p_jump_f_disp();
    EXPECT_EQ(ScreenPixel(30, 148), 61) << "the second frame after five drawings";
}

TEST_F(EffectTest, TenPuffsAtMostAndEachLives20Drawings) {
    for (int i = 0; i < 10; i++) p_jump_f_set(i, 2 * i);
    EXPECT_EQ(ActiveDust(), 10);
    // 99 occurs in none of the ten puffs, so it would betray an overwritten slot.
    p_jump_f_set(99, 99);
    EXPECT_EQ(ActiveDust(), 10);
    for (auto& j : pjumpf) EXPECT_NE(j[J_X], 99) << "the eleventh leaves no puff";
    for (int i = 1; i <= 20; i++) {
        ASSERT_EQ(ActiveDust(), 10) << i;
        // Five drawings a picture, so dust goes through frames 0 to 3.
        EXPECT_EQ(pjumpf[0][J_FRAME], (i - 1) / 5);
        p_jump_f_disp();
    }
    EXPECT_EQ(ActiveDust(), 0);
    EXPECT_EQ(pjumpf[0][J_FRAME], 0);
    p_jump_f_set(5, 6);
    EXPECT_EQ(pjumpf[0][J_ACTIVE], 1);
    EXPECT_EQ(pjumpf[0][J_TICK], 0);
}

TEST_F(EffectTest, AnEleventhLandingLeavesNoPuff) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    for (int i = 0; i < 10; i++) p_jump_f_set(0, 0);
    // Keep the ten alive by not running their pass: a jump from flat ground ends in a puff.
    Play({KeyJump()});
    for (int i = 0; i < 200 && player[P_VSPEED] != 10; i++) {
        Idle(1);
        // Taking back the tick after every frame keeps the ten puffs from ageing, so the table is
        // still full at the landing.
        for (auto& j : pjumpf) j[J_TICK] = 0;
    }
    ASSERT_EQ(player[P_Y], 16);
    ASSERT_EQ(player[P_FALL_COUNT], 2) << "a fall that leaves a puff";
    EXPECT_EQ(ActiveDust(), 10);
    // The ten puffs were set at x = 0 and the player lands elsewhere, so another x would mean a
    // replaced puff.
    for (auto& j : pjumpf) EXPECT_EQ(j[J_X], 0);
}

} // namespace
