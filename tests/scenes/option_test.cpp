// The option scene: rows, values, the picture viewer, the totals and the store row.
#include <SDL_mixer.h>

#include <climits>
#include <cstring>

#include "fixtures.h"
#include "option.h"

// Drives the option scene by calling its init, keys, draw and release functions directly, then
// checks the scene's globals, the config record, the sounds and single screen pixels. Keys makes a
// fresh push and acts on it at once without drawing; F runs a whole frame, so its buttons take
// effect in the next F. Totals and the starting rope look are taken from the record in
// option_init, so tests set those slots before Init and choose the row and its value afterwards.
class OptionTest : public SceneTest {
  protected:
    void Init() { option_init(); }
    void F(std::initializer_list<int> held = {}) { Frame(option_keys, option_drow, held); }
    // The read with nothing held comes first, so the second read is a new push even when the
    // previous call held the same button.
    void Keys(std::initializer_list<int> buttons) {
        HoldButtons({});
        KeyInput();
        HoldButtons(buttons);
        KeyInput();
        option_keys();
    }
};

// The rows run 0 to 4, then 15, then 0 again: down from 4 gives 15 and up from 0 gives 15, with no
// stop in between.
TEST_F(OptionTest, RowsWrapAroundTheStoreRow) {
    struct {
        int32_t from;
        int key;
        int32_t to;
    } cases[] = {{0, BTN_UP, 15},   {15, BTN_UP, 4},  {3, BTN_UP, 2},   {4, BTN_DOWN, 15},
                 {15, BTN_DOWN, 0}, {2, BTN_DOWN, 3}, {0, BTN_DOWN, 1}, {4, BTN_UP, 3}};
    Init();
    for (auto& c : cases) {
        option::mode = c.from;
        soundStopSeAll();
        Keys({c.key});
        EXPECT_EQ(option::mode, c.to) << c.from;
        EXPECT_TRUE(EffectStarted(5));
    }
    // In the picture viewer up and down do nothing.
    option::mode = 3;
    option::ag = 1;
    Keys({BTN_UP});
    Keys({BTN_DOWN});
    EXPECT_EQ(option::mode, 3);
}

// A value is limited at the end it moves towards: on row 2, right from 100 falls to 8, while left
// only steps to 99. The INT_MIN and INT_MAX cases show that a step does not wrap around.
TEST_F(OptionTest, ValuesStayInTheirRanges) {
    struct {
        int32_t row, from;
        int key;
        int32_t to;
    } cases[] = {{0, 6, BTN_RIGHT, 6},
                 {0, 5, BTN_RIGHT, 6},
                 {0, 0, BTN_LEFT, 0},
                 {1, 8, BTN_RIGHT, 8},
                 {1, 3, BTN_LEFT, 2},
                 {2, 8, BTN_RIGHT, 8},
                 {2, 100, BTN_RIGHT, 8},
                 {2, 100, BTN_LEFT, 99},
                 {2, INT_MIN, BTN_LEFT, 0},
                 {3, 150, BTN_RIGHT, 151},
                 {3, INT_MAX, BTN_RIGHT, INT_MAX}};
    Init();
    for (auto& c : cases) {
        option::mode = c.row;
        option::selct[c.row] = c.from;
        Keys({c.key});
        EXPECT_EQ(option::selct[c.row], c.to) << "row " << c.row << " from " << c.from;
    }
    // Rows 4 and 15 have no value: left and right only sound.
    for (int32_t row : {4, 15}) {
        option::mode = row;
        soundStopSeAll();
        Keys({BTN_RIGHT});
        EXPECT_EQ(option::selct[row], 0);
        EXPECT_TRUE(EffectStarted(5));
    }
}

// Editing changes only selct[2]: it goes from 3 to 0 by cancel and to 1 by right, while the config
// slot stays 3 until OK on row 15 copies the 1.
TEST_F(OptionTest, RopeLookIsStoredOnlyThroughTheStoreRow) {
    gameflag[CFG_LINK_STYLE] = 3;
    Init();
    EXPECT_EQ(option::selct[2], 3);
    option::mode = 2;
    Keys({BTN_Y}); // cancel on row 2: the value becomes 0
    EXPECT_EQ(option::selct[2], 0);
    Keys({BTN_RIGHT});
    EXPECT_EQ(gameflag[CFG_LINK_STYLE], 3);
    option::mode = 15;
    // A mark in a slot the option rows do not edit, so the comparison below shows that the whole
    // record is written.
    gameflag[500] = 77;
    Keys({BTN_A});
    EXPECT_EQ(gameflag[CFG_LINK_STYLE], 1);
    EXPECT_EQ(g_scene, 1);
    EXPECT_EQ(option::scene_exit, 0);
    std::vector<int32_t> fig = ReadWords("config/config.fig");
    ASSERT_EQ(fig.size(), 1024u);
    EXPECT_EQ(0, memcmp(fig.data(), gameflag, sizeof gameflag));
    EXPECT_EQ(fig[CFG_LINK_STYLE], 1);
}

TEST_F(OptionTest, LeavingByQuitDoesNotStoreTheRopeLook) {
    gameflag[CFG_LINK_STYLE] = 3;
    Init();
    option::mode = 2;
    Keys({BTN_LEFT});
    // The quit request of the scene loop: the scene ends without the store row.
    option_relese();
    EXPECT_EQ(gameflag[CFG_LINK_STYLE], 3);
    EXPECT_FALSE(FileExists("config/config.fig"));
}

TEST_F(OptionTest, EndingRowNeedsTheExtras) {
    Init();
    option::mode = 4;
    gameflag[CFG_EXTRAS] = 0;
    // Neither the old scene number 1 nor the ending's 4, so an unchanged 3 proves that the refused
    // OK did not touch it.
    g_scene = 3;
    Keys({BTN_A});
    EXPECT_EQ(g_scene, 3);
    EXPECT_EQ(option::scene_exit, 1);
    EXPECT_TRUE(EffectStarted(4));
    gameflag[CFG_EXTRAS] = 1;
    Keys({BTN_A});
    EXPECT_EQ(g_scene, 4);
    EXPECT_EQ(option::scene_exit, 0);
}

TEST_F(OptionTest, MusicAndEffectTests) {
    Init();
    option::selct[0] = 4;
    Keys({BTN_A});
    EXPECT_EQ(soundPlayingBgm(), 4);
    Keys({BTN_Y});
    EXPECT_EQ(soundPlayingBgm(), -1);
    option::mode = 1;
    option::selct[1] = 7;
    Keys({BTN_A});
    EXPECT_TRUE(EffectStarted(7));
    Keys({BTN_Y});
    EXPECT_FALSE(EffectStarted(7));
    option::mode = 0;
    // Music is started again so that option_relese has something to stop.
    Keys({BTN_A});
    option_relese();
    EXPECT_EQ(soundPlayingBgm(), -1);
}

// Leaving the option scene stops the music its test row started, whichever slot that is; a
// stop of slot 0 would do nothing without "sound/bgm/01.ogg".
TEST_F(OptionTest, LeavingStopsTheTestedMusicWithoutTheFirstMusicFile) {
    ReloadTestSounds(false);
    Init();
    option::selct[0] = 4;
    Keys({BTN_A});
    EXPECT_EQ(soundPlayingBgm(), 4);
    option_relese();
    EXPECT_EQ(soundPlayingBgm(), -1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Sounds are loaded once per process, so slot 0 has to be filled again for the tests that
    // follow.
    ReloadTestSounds(true);
}

TEST_F(OptionTest, PictureViewerPagesThroughPictures) {
    for (int i = 0; i < 3; i++) {
        char p[64];
        snprintf(p, sizeof p, "image/option/%d_f.bmp", i);
        MakeDirs("image/option");
        WriteBmpFilled(p, 320, 240, (uint8_t)(60 + i));
    }
    WriteDigitFont("image/sys/fonts2.bmp");
    WriteBmpFilled("image/title/option1.bmp", 320, 240, 70);
    Init();
    option::mode = 3;
    option::selct[3] = 1;
    // Each push takes two frames: the first reads the button at its end, the second acts on it and
    // draws the result that is checked.
    F({BTN_A});
    F();
    EXPECT_EQ(option::ag, 1);
    EXPECT_EQ(ScreenPixel(10, 10), 61);
    EXPECT_EQ(DigitsAt(300, 230, 2), 1);
    F({BTN_RIGHT});
    F();
    EXPECT_EQ(ScreenPixel(10, 10), 62);
    F({BTN_UP}); // no row change in the viewer
    F();
    EXPECT_EQ(option::mode, 3);
    F({BTN_RIGHT});
    F();
    EXPECT_EQ(option::selct[3], 3);
    EXPECT_EQ(ScreenPixel(10, 10), 0); // picture 3 is missing: the slot is empty
    F({BTN_LEFT});
    F();
    EXPECT_EQ(ScreenPixel(10, 10), 62);
    // Inside the viewer the picture number stops at 99, although the same row goes on from 150 to
    // 151 when the viewer is closed.
    option::selct[3] = 99;
    F({BTN_RIGHT});
    F();
    EXPECT_EQ(option::selct[3], 99);
    F({BTN_Y}); // cancel closes the viewer
    F();
    EXPECT_EQ(option::ag, 0);
    EXPECT_EQ(ScreenPixel(10, 10), 70);
}

// Index 2 holds minutes, 1 seconds, 0 frames and 3 jumps. Fifty times 10:59 and 59 frames gives
// 2950 frames, which is 10 and 49 seconds carried; 2999 seconds, which is 59 and 49 minutes
// carried; and 549 minutes.
TEST_F(OptionTest, TotalsOfDefaultRecords) {
    Init();
    EXPECT_EQ(option::tolal_time[2], 549);
    EXPECT_EQ(option::tolal_time[1], 59);
    EXPECT_EQ(option::tolal_time[0], 10);
    EXPECT_EQ(option::tolal_time[3], 5000);
    EXPECT_EQ(option::tolal_time2[2], 549);
    EXPECT_EQ(option::tolal_time2[3], 5000);
    EXPECT_EQ(option::tolal_time3[2], 59);
    EXPECT_EQ(option::tolal_time3[1], 59);
    EXPECT_EQ(option::tolal_time3[0], 59);
    EXPECT_EQ(option::tolal_time3[3], 999);
}

// Fifty times 99:59 and 59 frames would be 4999 minutes with 10 frames left over. At the limit all
// three fields go to their top together, hence 59 frames and not 10.
TEST_F(OptionTest, TotalsStopAt999MinutesAndSurviveAnyRecord) {
    for (int n = 1; n <= 50; n++) gameflag[CFG_BEST_TIME + n] = 1995959;
    for (int n = 1; n <= 50; n++) gameflag[CFG_BEST_JUMPS + 50 + n] = INT_MAX;
    gameflag[CFG_BEST_TIME + 51] = INT_MIN;
    gameflag[CFG_BEST_TIME + 52] = -1;
    Init();
    EXPECT_EQ(option::tolal_time[2], 999);
    EXPECT_EQ(option::tolal_time[1], 59);
    EXPECT_EQ(option::tolal_time[0], 59);
    EXPECT_EQ(option::tolal_time2[3], INT_MAX); // the sum is held inside the int range
    for (int n = 1; n <= 50; n++) gameflag[CFG_BEST_JUMPS + n] = INT_MIN;
    Init();
    EXPECT_EQ(option::tolal_time[3], INT_MIN);
}

TEST_F(OptionTest, StatisticsAndTheHiddenSetLines) {
    WriteDigitFont("image/sys/fonts2.bmp");
    gameflag[CFG_CLOCK_HOURS] = 12;
    gameflag[CFG_CLOCK_MINUTES] = 34;
    gameflag[CFG_CLOCK_SECONDS] = 56;
    gameflag[CFG_BEST_TIME + 51] = 1000000; // hidden stage 1 now counts 0
    gameflag[CFG_LINK_STYLE] = 5;
    // The extra lines appear for the value 1 alone. With one stage at zero time, 49 stages remain:
    // 49 * 59 = 2891 frames leave 11, and the carries lead to 59 seconds and 538 minutes.
    for (int32_t hidden : {0, 1, 2}) {
        gameflag[CFG_HIDDEN_SET] = hidden;
        Init();
        F();
        EXPECT_EQ(DigitsAt(200, 72, 2), 5);
        EXPECT_EQ(DigitsAt(190, 104, 3), 12);
        EXPECT_EQ(DigitsAt(230, 104, 2), 34);
        EXPECT_EQ(DigitsAt(260, 104, 2), 56);
        EXPECT_EQ(DigitsAt(190, 112, 3), 549);
        EXPECT_EQ(DigitsAt(230, 112, 2), 59);
        EXPECT_EQ(DigitsAt(260, 112, 2), 10);
        EXPECT_EQ(DigitsAt(190, 120, 4), 5000);
        EXPECT_EQ(DigitsAt(190, 136, 3), 59);
        EXPECT_EQ(DigitsAt(190, 144, 4), 999);
        if (hidden == 1) {
            EXPECT_EQ(DigitsAt(190, 160, 3), 538);
            EXPECT_EQ(DigitsAt(230, 160, 2), 59);
            EXPECT_EQ(DigitsAt(260, 160, 2), 11);
            EXPECT_EQ(DigitsAt(190, 168, 4), 5000);
        } else {
            EXPECT_EQ(ScreenPixel(195, 164), 0) << hidden;
            EXPECT_EQ(ScreenPixel(195, 172), 0) << hidden;
        }
        option_relese();
    }
}

// The offset a moves one pixel along both axes per frame, so the corner shows tile pixel (a, a).
// It runs from 0 to 100 inclusive: frame 100 reaches 100 and frame 101 returns to 0.
TEST_F(OptionTest, BackgroundDriftsAndJumpsBack) {
    WriteBmp("image/title/potion_bak.bmp", 100, 100, [](int x, int y) { return 1 + (x + y) % 50; });
    Init();
    F();
    EXPECT_EQ(option::a, 1);
    EXPECT_EQ(ScreenPixel(0, 0), 1 + 2); // tile pixel (1, 1) at the corner
    for (int f = 0; f < 99; f++) F();
    EXPECT_EQ(option::a, 100);
    F();
    EXPECT_EQ(option::a, 0);
    EXPECT_EQ(ScreenPixel(0, 0), 1);
}
