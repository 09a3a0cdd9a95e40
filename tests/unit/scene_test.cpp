// The scene manager and the logo scene, run headless frame by frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include "headless.h"
#include "init.h"
#include "logo.h"
#include "scene.h"

namespace {

int ClockFrames() {
    return gameflag[CFG_CLOCK_FRAMES] + 60 * gameflag[CFG_CLOCK_SECONDS] +
           3600 * gameflag[CFG_CLOCK_MINUTES];
}

class SceneTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        SetDefaultGameFlag();
        for (int i = 0; i < 4; i++) gameflag[CFG_CLOCK_FRAMES + i] = 0;
        WriteBmpFilled("image/a_logo.bmp", 40, 30, 90);
    }
    // Runs the logo as its scene loop does, with `held(frame)` giving the buttons read at the
    // end of each frame's drawing. Returns the number of frames run.
    int RunLogo(std::vector<int> (*held)(int frame), int limit = 400) {
        logo_init();
        int frames = 0;
        while (logo::scene_exit && frames < limit) {
            frames++;
            logo_keys();
            HoldButtonList(held(frames));
            logo_drow();
            if (!scene_frame_end()) logo::scene_exit = 0;
        }
        logo_relese();
        return frames;
    }
};

TEST_F(SceneTest, SceneNumbersOutsideOneToFiveEndTheProgramAtOnce) {
    for (int n : {0, 6, -1, 1000, INT32_MIN}) {
        g_scene = n;
        scenemanager();
        EXPECT_EQ(g_scene, n);
        EXPECT_EQ(ClockFrames(), 0) << "no scene ran a frame for " << n;
    }
}

TEST_F(SceneTest, LogoLasts182FramesAndShowsItsPicture) {
    int frames = RunLogo([](int) { return std::vector<int>{}; });
    EXPECT_EQ(frames, 182);
    EXPECT_EQ(g_scene, 1);
    EXPECT_EQ(ClockFrames(), 182);
    // The picture is drawn at the top-left corner on black.
    logo_init();
    logo_drow();
    EXPECT_EQ(ScreenPixel(0, 0), 90);
    EXPECT_EQ(ScreenPixel(39, 29), 90);
    EXPECT_EQ(ScreenPixel(40, 30), 0);
    logo_relese();
}

TEST_F(SceneTest, MissingLogoShowsBlackForTheSameTime) {
    remove("image/a_logo.bmp");
    int frames = RunLogo([](int) { return std::vector<int>{}; });
    EXPECT_EQ(frames, 182);
    EXPECT_EQ(ScreenPixel(0, 0), 0);
}

TEST_F(SceneTest, TheSixMappedKeysSkipTheLogoButTheMenuKeyDoesNot) {
    static int button;
    const struct {
        int button, frames;
    } cases[] = {
        {BTN_UP, 2}, {BTN_DOWN, 2}, {BTN_LEFT, 2}, {BTN_RIGHT, 2},
        {BTN_A, 2},  {BTN_Y, 2},    {BTN_X, 182},  {BTN_B, 182},
    };
    for (const auto& c : cases) {
        button = c.button;
        int frames = RunLogo([](int) { return std::vector<int>{button}; });
        EXPECT_EQ(frames, c.frames) << "button " << c.button;
        EXPECT_EQ(g_scene, 1);
    }
}

TEST_F(SceneTest, SkipKeysFollowTheStoredKeyMap) {
    gameflag[CFG_KEY_ROPE] = BTN_X; // the C key now skips
    int frames =
        RunLogo([](int f) { return f == 5 ? std::vector<int>{BTN_X} : std::vector<int>{}; });
    EXPECT_EQ(frames, 6);
}

TEST_F(SceneTest, QuitInTheFrameTheLogoEndsWins) {
    // The logo chooses the title at the start of frame 182; Escape read in that same frame
    // ends the program.
    int frames =
        RunLogo([](int f) { return f == 182 ? std::vector<int>{BTN_ESCAPE} : std::vector<int>{}; });
    EXPECT_EQ(frames, 182);
    EXPECT_EQ(g_scene, 0);
}

TEST_F(SceneTest, QuitDuringTheLogoEndsTheProgram) {
    int frames = RunLogo([](int f) {
        return f == 30 ? std::vector<int>{BTN_ESCAPE, BTN_A} : std::vector<int>{};
    });
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(g_scene, 0);
}

} // namespace

namespace {

TEST(DesktopBuild, AnyArgumentAsksForTheFullScreen) {
    EXPECT_EQ(platform::VideoFlags(1), 0u);
    EXPECT_EQ(platform::VideoFlags(2), (uint32_t)SDL_FULLSCREEN);
    EXPECT_EQ(platform::VideoFlags(9), (uint32_t)SDL_FULLSCREEN);
    EXPECT_EQ(platform::kAudioBuffer, 4096);
    EXPECT_TRUE(platform::kFrameWaitSleeps);
}

} // namespace
