// Status bars, the snack counter and the minimap, read back from the screen against fixture
// sheets whose cells have distinct colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "actors_fixture.h"
#include "function.h"

namespace {

// Font fixture (slot 18): the digit strip's cell d has colour 10 + d; the label at source
// height s (a multiple of 8) has colour 100 + s / 8. Input fixture (slot 67): pad cell
// (sx, sy) has colour 150 + sx / 64 + 5 * (sy / 64); key cells (f, 128) colour 160 + f / 32.
class StatusBarTest : public ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        LoadSheet("image/fonts2.bmp", 18, 100, 136,
                  [](int x, int y) { return y < 8 ? 10 + x / 10 : 100 + y / 8; });
        LoadSheet("image/input.bmp", 67, 320, 160, [](int x, int y) {
            if (y < 128) return 150 + x / 64 + 5 * (y / 64);
            return x < 64 ? 160 + x / 32 : 170;
        });
        stage = 1;
        save_data[SD_STAGE] = 5;
    }
    // The n digits drawn from (x, y) on, '.' where no digit is.
    static std::string Digits(int x, int y, int n) {
        std::string s;
        for (int i = 0; i < n; i++) {
            const int p = ScreenPixel(x + 10 * i + 5, y + 4);
            s += (p >= 10 && p <= 19) ? (char)('0' + p - 10) : '.';
        }
        return s;
    }
    // The source height of the label seen at the pixel, or -1.
    static int LabelAt(int x, int y) {
        const int p = ScreenPixel(x, y);
        return (p >= 101 && p <= 116) ? (p - 100) * 8 : -1;
    }
    static void Draw() {
        ClearSecondary();
        mapdisp();
    }
};

TEST_F(StatusBarTest, JumpCountIsTwoDigits) {
    for (int32_t jumps : {99, 7, 0}) {
        Jump_counts = jumps;
        Draw();
        const std::string want = jumps == 99 ? "99" : (jumps == 7 ? "07" : "00");
        EXPECT_EQ(Digits(230, 2, 2), want);
        EXPECT_EQ(LabelAt(200, 6), 80);
        EXPECT_EQ(LabelAt(255, 6), 80); // no third digit
    }
}

TEST_F(StatusBarTest, AllStagesRunShowsThreeDigitsOfDeaths) {
    gameflag[CFG_ALL_STAGES] = 1;
    gameflag[CFG_ALL_DEATHS] = 999;
    Jump_counts = 42;
    Draw();
    EXPECT_EQ(Digits(230, 2, 3), "999");
    EXPECT_EQ(LabelAt(200, 6), 120);
    EXPECT_EQ(LabelAt(225, 6), 120); // three digits start one cell right of 220
    gameflag[CFG_ALL_DEATHS] = 7;
    Draw();
    EXPECT_EQ(Digits(230, 2, 3), "007");
}

TEST_F(StatusBarTest, StageNumberAndBottomLabels) {
    save_data[SD_STAGE] = 7;
    Draw();
    EXPECT_EQ(LabelAt(30, 6), 40);
    EXPECT_EQ(Digits(60, 2, 2), "07");
    EXPECT_EQ(LabelAt(20, 234), 16);  // (5, 230), drawn over the left part of (50, 230)
    EXPECT_EQ(LabelAt(140, 234), 8);  // (50, 230)
    EXPECT_EQ(LabelAt(170, 234), 24); // (155, 230), over the left part of (200, 230)
    EXPECT_EQ(LabelAt(290, 234), 8);  // (200, 230)
    EXPECT_EQ(LabelAt(300, 6), -1);   // no playback label outside playback
}

TEST_F(StatusBarTest, ModeLabelByStageGroup) {
    struct Case {
        int32_t all_stages, set, n;
        int label;
    };
    for (const Case& c :
         {Case{1, 1, 5, 128}, Case{1, 2, 5, 128}, Case{0, 2, 5, 112}, Case{0, 2, 99, 112},
          Case{0, 1, 1, 88}, Case{0, 1, 15, 88}, Case{0, 1, 16, 96}, Case{0, 1, 35, 96},
          Case{0, 1, 36, 104}, Case{0, 1, 50, 104}, Case{0, 1, 0, -1}, Case{0, 1, 51, -1},
          Case{0, 1, -3, -1}}) {
        gameflag[CFG_ALL_STAGES] = c.all_stages;
        stage = c.set;
        save_data[SD_STAGE] = c.n;
        Draw();
        EXPECT_EQ(LabelAt(50, 224), c.label) << c.all_stages << " " << c.set << " " << c.n;
    }
}

TEST_F(StatusBarTest, ClockFields) {
    play_time[0] = 7;
    play_time[1] = 34;
    play_time[2] = 12;
    Draw();
    EXPECT_EQ(Digits(50, 230, 2), "12");
    EXPECT_EQ(Digits(80, 230, 2), "34");
    EXPECT_EQ(Digits(110, 230, 2), "07");
}

TEST_F(StatusBarTest, RecordOfTheStageOfTheSetOrOfTheAllStagesRun) {
    gameflag[203] = 1123456; // normal set, stage 3
    gameflag[253] = 1010203; // hidden set, stage 3
    gameflag[277] = 1998877; // what 200 + 77 would read: not a record of stage 77
    gameflag[CFG_ALL_BEST_TIME] = 1040506;
    struct Case {
        int32_t all_stages, set, n;
        const char* fields; // minutes, seconds, frames
    };
    for (const Case& c :
         {Case{0, 1, 3, "123456"}, Case{0, 2, 3, "010203"}, Case{1, 1, 3, "040506"},
          Case{0, 1, 77, "000000"}, Case{0, 1, -5, "000000"}, Case{0, 1, 2000000, "000000"}}) {
        gameflag[CFG_ALL_STAGES] = c.all_stages;
        stage = c.set;
        save_data[SD_STAGE] = c.n;
        Draw();
        EXPECT_EQ(Digits(200, 230, 2) + Digits(230, 230, 2) + Digits(260, 230, 2), c.fields)
            << c.all_stages << " " << c.set << " " << c.n;
    }
}

TEST_F(StatusBarTest, TheDemonstrationShowsOnlyItsJumpCount) {
    stage = 0;
    Jump_counts = 5;
    play_time[1] = 33;
    Draw();
    EXPECT_EQ(LabelAt(200, 6), 80);
    EXPECT_EQ(Digits(220, 2, 3), "005");
    EXPECT_EQ(ScreenPixel(30, 6), 0);   // no stage label
    EXPECT_EQ(ScreenPixel(65, 6), 0);   // no stage number
    EXPECT_EQ(ScreenPixel(50, 224), 0); // no mode label
    EXPECT_EQ(ScreenPixel(20, 234), 0); // no bottom labels
    EXPECT_EQ(ScreenPixel(85, 234), 0); // no clock
    EXPECT_EQ(ScreenPixel(42, 182), 0); // no pad outside playback
}

TEST_F(StatusBarTest, PlaybackOfTheDemonstrationShowsThePadWithoutThePlaybackLabel) {
    gameflag[CFG_PLAYBACK] = 1;
    stage = 0;
    Draw();
    EXPECT_EQ(ScreenPixel(42, 182), 150);
    EXPECT_EQ(ScreenPixel(300, 6), 0);
    stage = 1;
    Draw();
    EXPECT_EQ(ScreenPixel(42, 182), 150);
    EXPECT_EQ(LabelAt(300, 6), 32);
}

TEST_F(StatusBarTest, PadCellsFollowThePlaybackFlags) {
    gameflag[CFG_PLAYBACK] = 1;
    struct Case {
        int left, right, up, down;
        int colour;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 150}, Case{0, 0, 1, 0, 151}, Case{0, 0, 0, 1, 152},
                          Case{1, 0, 0, 0, 157}, Case{0, 1, 0, 0, 156}, Case{1, 0, 1, 0, 154},
                          Case{1, 0, 0, 1, 158}, Case{0, 1, 1, 0, 153}, Case{0, 1, 0, 1, 159},
                          Case{1, 1, 0, 0, 157}, Case{0, 0, 1, 1, 151}, Case{1, 1, 1, 1, 154}}) {
        replay_load_key[RK_LEFT] = c.left;
        replay_load_key[RK_RIGHT] = c.right;
        replay_load_key[RK_UP] = c.up;
        replay_load_key[RK_DOWN] = c.down;
        Draw();
        EXPECT_EQ(ScreenPixel(42, 182), c.colour) << c.left << c.right << c.up << c.down;
    }
    for (int rope = 0; rope < 2; rope++) {
        for (int jump = 0; jump < 2; jump++) {
            replay_load_key[RK_ROPE] = rope;
            replay_load_key[RK_JUMP] = jump;
            replay_load_key[RK_JUMP_PUSH] = 1 - jump; // the push flag is not shown
            Draw();
            EXPECT_EQ(ScreenPixel(106, 206), 160 + rope);
            EXPECT_EQ(ScreenPixel(146, 206), 160 + jump);
        }
    }
}

TEST_F(StatusBarTest, SnackCounterCountsThePresentSnacksOfTheTwentySlots) {
    for (int i : {0, 7, 19, 25}) enemy[i][E_ACTIVE] = 1;
    enemy[4][E_ACTIVE] = 2;
    ClearSecondary();
    snack_counter_disp();
    EXPECT_EQ(LabelAt(120, 6), 72);
    EXPECT_EQ(Digits(140, 2, 2), "03");
    for (int i = 0; i < ENEMY_USED; i++) enemy[i][E_ACTIVE] = 1;
    ClearSecondary();
    snack_counter_disp();
    EXPECT_EQ(Digits(140, 2, 2), "20");
}

class MinimapTest : public ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        LoadSheet("image/mini_map.bmp", 70, 66, 46, [](int, int) { return 200; });
        LoadSheet(
            "image/color.bmp", 127, 256, 256,
            [](int x, int y) {
                if (x >= 127 && x <= 129 && y >= 191 && y <= 193) return 201;
                if (x >= 127 && x <= 129 && y >= 127 && y <= 129) return 202;
                return 203;
            },
            0);
        player[P_X] = 320;
        player[P_Y] = 100; // dot at (32, 45)
        enemy[0][E_ACTIVE] = 1;
        enemy[0][E_X] = 64;
        enemy[0][E_Y] = 400; // dot at (8, 18)
        enemy[1][E_X] = 128;
        enemy[1][E_Y] = 200; // inactive: no dot at (14, 36)
        enemy[25][E_ACTIVE] = 1;
        enemy[25][E_X] = 192;
        enemy[25][E_Y] = 300; // beyond the twenty: no dot at (20, 27)
    }
};

TEST_F(MinimapTest, DrawnOnlyInPlayback) {
    minimap_disp();
    EXPECT_EQ(ScreenPixel(30, 30), 0);
    EXPECT_EQ(ScreenPixel(33, 46), 0);
    for (int32_t playback : {1, 2}) {
        gameflag[CFG_PLAYBACK] = playback;
        ClearSecondary();
        minimap_disp();
        EXPECT_EQ(ScreenPixel(2, 12), 200);
        EXPECT_EQ(ScreenPixel(67, 57), 200);
        EXPECT_EQ(ScreenPixel(68, 57), 0);
        EXPECT_EQ(ScreenPixel(32, 45), 201);
        EXPECT_EQ(ScreenPixel(34, 47), 201);
        EXPECT_EQ(ScreenPixel(35, 47), 200);
        EXPECT_EQ(ScreenPixel(8, 18), 202);
        EXPECT_EQ(ScreenPixel(10, 20), 202);
        EXPECT_EQ(ScreenPixel(15, 37), 200);
        EXPECT_EQ(ScreenPixel(21, 28), 200);
    }
}

} // namespace
