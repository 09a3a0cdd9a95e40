// The ending scene: three layers, music, and the six keys that end it.
#include <SDL_mixer.h>

#include "ending.h"
#include "fixtures.h"

class EndingTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Back layer all 1; middle layers 2 and 3 on their left halves; front layer 4 on
        // the top quarter; index 0 is transparent in the keyed layers.
        WriteBmpFilled("image/bak/1.bmp", 320, 240, 1);
        MakeDirs("image/end");
        WriteBmp("image/end/2.bmp", 320, 240, [](int x, int) { return x < 160 ? 2 : 0; });
        WriteBmp("image/end/3.bmp", 320, 240, [](int x, int) { return x < 160 ? 3 : 0; });
        WriteBmp("image/end/1.bmp", 320, 240, [](int, int y) { return y < 60 ? 4 : 0; });
    }
    void F(std::initializer_list<int> held = {}) { Frame(ending_keys, ending_drow, held); }
};

TEST_F(EndingTest, ThreeLayersWithTheMiddleOneBySet) {
    for (int32_t hidden : {0, 1, 2}) {
        gameflag[CFG_HIDDEN_SET] = hidden;
        ending_init();
        EXPECT_EQ(soundPlayingBgm(), 1);
        F();
        EXPECT_EQ(ScreenPixel(10, 10), 4);
        EXPECT_EQ(ScreenPixel(10, 100), hidden != 0 ? 3 : 2) << hidden;
        EXPECT_EQ(ScreenPixel(200, 100), 1);
        ending_relese();
        EXPECT_EQ(soundPlayingBgm(), -1);
    }
}

// The ending stops the music it started (slot 1), not slot 0: without "sound/bgm/01.ogg" a
// stop of slot 0 does nothing and the ending's music would play on into the title.
TEST_F(EndingTest, LeavingStopsItsMusicWithoutTheFirstMusicFile) {
    ReloadTestSounds(false);
    ending_init();
    EXPECT_EQ(soundPlayingBgm(), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    ending_relese();
    EXPECT_EQ(soundPlayingBgm(), -1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    ReloadTestSounds(true);
}

TEST_F(EndingTest, TheScreenIsNotClearedUnderAMissingBackLayer) {
    remove("image/bak/1.bmp");
    ClearSecondary();
    WriteBmpFilled("under.bmp", 320, 240, 9);
    LoadBitmap("under.bmp", 20, 0);
    Blt(20, 0, 0);
    ending_init(); // releases nothing: slot 20 was drawn already
    F();
    EXPECT_EQ(ScreenPixel(200, 100), 9);
    EXPECT_EQ(ScreenPixel(10, 100), 2);
    ending_relese();
}

TEST_F(EndingTest, OnlyAPushOfTheSixKeysEndsIt) {
    const int keys[] = {BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT, BTN_A, BTN_Y};
    for (int k : keys) {
        ending_init();
        g_scene = 4;
        F();
        F({k});
        EXPECT_EQ(ending::scene_exit, 1);
        F({k});
        EXPECT_EQ(ending::scene_exit, 0) << k;
        EXPECT_EQ(g_scene, 1);
        ending_relese();
    }
    ending_init();
    g_scene = 4;
    for (int f = 0; f < 5; f++) F({BTN_X, BTN_B, BTN_START, BTN_L});
    EXPECT_EQ(ending::scene_exit, 1);
    EXPECT_EQ(g_scene, 4);
    ending_relese();
}

TEST_F(EndingTest, AKeyHeldWhenItStartsDoesNotEndIt) {
    HoldButtons({BTN_A});
    KeyInput();
    KeyInput(); // held through the last frames of the scene before
    ending_init();
    g_scene = 4;
    for (int f = 0; f < 10; f++) F({BTN_A});
    EXPECT_EQ(ending::scene_exit, 1);
    F();
    F({BTN_A});
    F();
    EXPECT_EQ(ending::scene_exit, 0);
    ending_relese();
}
