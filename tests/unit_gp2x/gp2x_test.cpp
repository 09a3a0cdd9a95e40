// The handheld build: its key map, OK button, quit combination, input devices and exit.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "headless.h"
#include "init.h"
#include "platform/screen.h"
#include "util_snd.h"

namespace {

// Checks the handheld build's choices: which buttons mean what, when the program quits, how the
// screen opens and how the program ends. Button tests follow one order: hold the buttons, let
// KeyInput read them, then ask a query function, which answers from that reading. The remaining
// tests call the frame wait or the platform functions directly and undo the settings they change.
class HandheldTest : public HeadlessTest {};

TEST_F(HandheldTest, DefaultKeyMapPutsTheRopeOnYAndTheJumpOnB) {
    // Reset first, so that the slots show the defaults and not a key map left by another test.
    ResetGameFlag();
    main_init_config();
    const int32_t expected[12] = {0, 4, 2, 6, 15, 13, 14, 12, 10, 11, 8, 9};
    for (int i = 0; i < 12; i++) EXPECT_EQ(gameflag[i], expected[i]) << "slot " << i;
}

TEST_F(HandheldTest, OkIsButtonBAndCancelIsButtonY) {
    HoldButtons({BTN_A});
    KeyInput();
    EXPECT_EQ(IsPushOKKey(), 0);
    HoldButtons({BTN_B});
    KeyInput();
    EXPECT_EQ(IsPushOKKey(), 1);
    HoldButtons({BTN_Y});
    KeyInput();
    EXPECT_EQ(IsPushCancelKey(), 1);
}

TEST_F(HandheldTest, QuitNeedsStartLAndRTogether) {
    const struct {
        std::vector<int> held;
        int result;
    } cases[] = {
        {{BTN_START, BTN_L, BTN_R}, 0}, {{BTN_START, BTN_L}, 1}, {{BTN_L, BTN_R}, 1},
        {{BTN_START, BTN_R, BTN_A}, 1}, {{BTN_ESCAPE}, 1}, // the handheld has no Escape key
    };
    for (const auto& c : cases) {
        // Set again for each case, because the quit case leaves 0 here. A result of 1 means carry
        // on and must leave the scene at 2.
        g_scene = 2;
        HoldButtonList(c.held);
        KeyInput();
        EXPECT_EQ(system_keys(), c.result);
        EXPECT_EQ(g_scene, c.result ? 2 : 0);
    }
}

TEST_F(HandheldTest, WindowCloseDoesNotQuitTheHandheld) {
    g_scene = 2;
    HoldButtons({});
    KeyInput();
    InjectQuitEvent();
    // The close event is queued before the frame wait and the question is asked after it, so a
    // close request acted on in either place would show.
    FPSWait();
    EXPECT_EQ(system_keys(), 1);
}

TEST_F(HandheldTest, EffectsKeepFindingChannelsAfterEightHaveFinished) {
    soundRelease();
    soundInitBuffer();
    ASSERT_EQ(soundIsOn(), 1);
    for (int i = 0; i < 9; i++) {
        std::string p = "sound/e" + std::to_string(i) + ".wav";
        WriteWav(p, 10);
        soundLoadBufferSE(i, p.c_str());
    }
    for (int i = 0; i < 8; i++) soundPlaySe(i);
    // The frame wait frees the finished channels (bounded wait for the mixer).
    for (int i = 0; i < 400 && soundChannelOwner(7) != -1; i++) {
        SDL_Delay(5);
        FPSWait();
    }
    EXPECT_EQ(soundChannelOwner(7), -1);
    soundPlaySe(8);
    // The loop above watched channel 7 alone; getting channel 0 shows that the lowest channel was
    // freed as well.
    EXPECT_EQ(soundChannelOwner(0), 8);
    soundStopSeAll();
}

TEST(HandheldBuild, PlatformConstants) {
    EXPECT_TRUE(platform::kHandheld);
    EXPECT_EQ(platform::kAudioBuffer, 128);
    EXPECT_FALSE(platform::kFrameWaitSleeps);
    // The flags do not depend on the argument count, so full screen needs no option on the command
    // line.
    EXPECT_EQ(platform::VideoFlags(1), platform::VideoFlags(3));
    EXPECT_TRUE(platform::VideoFlags(1) & SDL_FULLSCREEN);
    EXPECT_TRUE(platform::VideoFlags(1) & SDL_HWPALETTE);
    EXPECT_TRUE(platform::VideoFlags(1) & SDL_DOUBLEBUF);
}

TEST_F(HandheldTest, KeepsItsOwnFullScreenWhateverTheScale) {
    // Copied before the screen is opened again, because setting a video mode can replace the
    // palette that later tests draw with.
    SDL_Color keep[256];
    memcpy(keep, g_screen->format->palette->colors, sizeof keep);
    setenv("VOK_SCALE", "3", 1);
    SDL_Surface* s = platform::OpenScreen(1);
    // Removed before the first assertion that can leave the test, so the scale never reaches
    // another test.
    unsetenv("VOK_SCALE");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, SDL_GetVideoSurface());
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 240);
    EXPECT_EQ(s->format->BitsPerPixel, 8);
    EXPECT_EQ(platform::ScreenWindow(), nullptr);
    SDL_Event f11;
    memset(&f11, 0, sizeof f11);
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_FALSE(platform::HandleScreenEvent(f11));
    EXPECT_FALSE(platform::ToggleFullScreen());
    SDL_SetPalette(g_screen, SDL_LOGPAL | SDL_PHYSPAL, keep, 0, 256); // the other tests' palette
}

TEST(HandheldBuild, EndReturnsWhenTheMenuProgramIsMissing) {
    if (access("/usr/gp2x/gp2xmenu", X_OK) == 0) GTEST_SKIP() << "a real menu program exists";
    char before[4096], after[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    platform::EndProgram();
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    // A failed start of the menu must leave the working directory as it was, since relative file
    // paths depend on it.
    EXPECT_STREQ(before, after);
}

} // namespace
