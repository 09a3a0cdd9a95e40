// Input mapping of both builds, push and press, system keys, the frame wait and the play clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "headless.h"
#include "util_snd.h"

namespace {

// One raw input reading for MapInput: every key up, every pad field zero, the joystick open. Tests
// then set only the inputs they are about. raw.keys points into the object's own keys array, so a
// copied Sample would still read the key states of the one it was copied from; the helpers take it
// by reference.
struct Sample {
    uint8_t keys[SDLK_LAST] = {};
    RawInput raw = {};
    Sample() {
        raw.keys = keys;
        raw.joystick = 1;
    }
};

// Returns the entries MapInput sets, as a list in ascending index order. Expected lists must
// therefore follow the order of the BTN_ values, not the order in which inputs were set. Comparing
// whole lists also catches a button that is set in addition to the right one.
std::vector<int> Pressed(const Sample& s, Target t) {
    // Not initialised: the loop below reads every entry, so MapInput has to write all BTN_COUNT of
    // them, the zeros included.
    int32_t press[BTN_COUNT];
    MapInput(s.raw, t, press);
    std::vector<int> on;
    for (int i = 0; i < BTN_COUNT; i++) {
        if (press[i]) on.push_back(i);
    }
    return on;
}

TEST(InputMapping, DesktopKeyboard) {
    const struct {
        int key;
        uint8_t state;
        std::vector<int> pressed;
    } cases[] = {
        {SDLK_UP, 1, {BTN_UP}},
        {SDLK_KP8, 1, {BTN_UP}},
        {SDLK_DOWN, 1, {BTN_DOWN}},
        {SDLK_KP2, 1, {BTN_DOWN}},
        {SDLK_LEFT, 1, {BTN_LEFT}},
        {SDLK_KP4, 1, {BTN_LEFT}},
        {SDLK_RIGHT, 1, {BTN_RIGHT}},
        {SDLK_KP6, 1, {BTN_RIGHT}},
        {SDLK_z, 1, {BTN_A}},
        {SDLK_x, 1, {BTN_Y}},
        {SDLK_c, 1, {BTN_X}},
        {SDLK_F1, 1, {BTN_VOLDOWN}},
        {SDLK_F2, 1, {BTN_VOLUP}},
        {SDLK_ESCAPE, 1, {BTN_ESCAPE}},
        {SDLK_ESCAPE, 2, {BTN_ESCAPE}}, // Escape counts on any non-zero state
        {SDLK_z, 2, {}},                // other keys only on exactly 1
        {SDLK_v, 1, {}},
        {SDLK_RETURN, 1, {}},
        // The window's toggle keys (F11, Alt+Enter) hold no button.
        {SDLK_F11, 1, {}},
        {SDLK_LALT, 1, {}},
        {SDLK_RALT, 1, {}},
        {SDLK_KP_ENTER, 1, {}},
    };
    for (const auto& c : cases) {
        // A fresh sample for each row, so that a key from an earlier row is not still down.
        Sample s;
        s.keys[c.key] = c.state;
        EXPECT_EQ(Pressed(s, Target::Desktop), c.pressed) << "key " << c.key;
    }
}

// An axis counts only beyond 16384 in either direction: 16384 gives nothing, 16385 gives right.
// Negative y is up, so the corner (32767, -32768) gives up and right together.
TEST(InputMapping, DesktopJoystickButtonsAndAxes) {
    // The position is the pad's button number and the value the entry it must set: pad button 3
    // sets BTN_B, pad button 4 sets BTN_R.
    const int kButtonIndex[10] = {BTN_A, BTN_Y,       BTN_X,     BTN_B,      BTN_R,
                                  BTN_L, BTN_VOLDOWN, BTN_VOLUP, BTN_SELECT, BTN_START};
    for (int b = 0; b < 10; b++) {
        Sample s;
        s.raw.buttons[b] = 1;
        EXPECT_EQ(Pressed(s, Target::Desktop), std::vector<int>{kButtonIndex[b]}) << b;
    }
    Sample high; // buttons above 9 are not read on the desktop
    for (int b = 10; b < 19; b++) high.raw.buttons[b] = 1;
    EXPECT_TRUE(Pressed(high, Target::Desktop).empty());

    const struct {
        int x, y;
        std::vector<int> pressed;
    } axes[] = {
        {16384, 0, {}},          {-16384, 0, {}},
        {16385, 0, {BTN_RIGHT}}, {-16385, 0, {BTN_LEFT}},
        {0, 16385, {BTN_DOWN}},  {0, -16385, {BTN_UP}},
        {0, 16384, {}},          {32767, -32768, {BTN_UP, BTN_RIGHT}},
    };
    for (const auto& a : axes) {
        Sample s;
        s.raw.axis[0] = a.x;
        s.raw.axis[1] = a.y;
        EXPECT_EQ(Pressed(s, Target::Desktop), a.pressed) << a.x << "," << a.y;
    }
    Sample closed; // without a joystick the axes and buttons are not read
    closed.raw.joystick = 0;
    closed.raw.axis[0] = 30000;
    closed.raw.buttons[0] = 1;
    EXPECT_TRUE(Pressed(closed, Target::Desktop).empty());
}

// SDL's diagonal hat values are two direction bits joined, so SDL_HAT_LEFTUP has to set both up
// and left. In the last row the stick at 30000 is past the 16384 threshold and adds right to the
// hat's left.
TEST(InputMapping, DesktopHatMovesLikeTheStick) {
    const struct {
        int hat, x;
        std::vector<int> pressed;
    } cases[] = {
        {SDL_HAT_CENTERED, 0, {}},
        {SDL_HAT_UP, 0, {BTN_UP}},
        {SDL_HAT_DOWN, 0, {BTN_DOWN}},
        {SDL_HAT_LEFT, 0, {BTN_LEFT}},
        {SDL_HAT_RIGHT, 0, {BTN_RIGHT}},
        {SDL_HAT_LEFTUP, 0, {BTN_UP, BTN_LEFT}},
        {SDL_HAT_RIGHTDOWN, 0, {BTN_DOWN, BTN_RIGHT}},
        {SDL_HAT_LEFT, 30000, {BTN_LEFT, BTN_RIGHT}}, // hat and stick add up, as keys do
    };
    for (const auto& c : cases) {
        Sample s;
        s.raw.hat = c.hat;
        s.raw.axis[0] = c.x;
        EXPECT_EQ(Pressed(s, Target::Desktop), c.pressed) << "hat " << c.hat;
    }
    Sample closed; // no joystick: no hat
    closed.raw.joystick = 0;
    closed.raw.hat = SDL_HAT_UP;
    EXPECT_TRUE(Pressed(closed, Target::Desktop).empty());
    Sample handheld; // the handheld has buttons only
    handheld.raw.hat = SDL_HAT_UP;
    EXPECT_TRUE(Pressed(handheld, Target::Handheld).empty());
}

// Opposite keys do not cancel each other in the mapping; code that reads the entries must expect
// left and right to be set at once.
TEST(InputMapping, DesktopOppositeDirectionsAreIndependent) {
    Sample s;
    s.keys[SDLK_LEFT] = 1;
    s.keys[SDLK_RIGHT] = 1;
    s.keys[SDLK_UP] = 1;
    s.keys[SDLK_DOWN] = 1;
    EXPECT_EQ(Pressed(s, Target::Desktop),
              (std::vector<int>{BTN_UP, BTN_LEFT, BTN_DOWN, BTN_RIGHT}));
}

// Buttons 0 to 7 go round the eight directions: the even ones set one entry, the odd ones the two
// directions beside them. Button 3 lies between left (2) and down (4) and sets both; button 7
// closes the circle between right (6) and up (0).
TEST(InputMapping, HandheldButtonsAndDiagonals) {
    const struct {
        int button;
        std::vector<int> pressed;
    } cases[] = {
        {0, {BTN_UP}},     {1, {BTN_UP, BTN_LEFT}},
        {2, {BTN_LEFT}},   {3, {BTN_LEFT, BTN_DOWN}},
        {4, {BTN_DOWN}},   {5, {BTN_DOWN, BTN_RIGHT}},
        {6, {BTN_RIGHT}},  {7, {BTN_UP, BTN_RIGHT}},
        {8, {BTN_START}},  {9, {BTN_SELECT}},
        {10, {BTN_L}},     {11, {BTN_R}},
        {12, {BTN_A}},     {13, {BTN_B}},
        {14, {BTN_X}},     {15, {BTN_Y}},
        {16, {BTN_VOLUP}}, {17, {BTN_VOLDOWN}},
        {18, {BTN_CLICK}},
    };
    for (const auto& c : cases) {
        Sample s;
        s.raw.buttons[c.button] = 1;
        EXPECT_EQ(Pressed(s, Target::Handheld), c.pressed) << "button " << c.button;
    }
}

// Each input set here would press something on the desktop, the stick at 32000 included. The
// second half shows that the joystick flag gates the handheld's buttons too: button 12 would
// otherwise give BTN_A.
TEST(InputMapping, HandheldNeverReadsTheKeyboardOrAxes) {
    Sample s;
    s.keys[SDLK_z] = 1;
    s.keys[SDLK_ESCAPE] = 1;
    s.keys[SDLK_UP] = 1;
    s.raw.axis[0] = 32000;
    EXPECT_TRUE(Pressed(s, Target::Handheld).empty());
    Sample none;
    none.raw.joystick = 0;
    none.raw.buttons[12] = 1;
    EXPECT_TRUE(Pressed(none, Target::Handheld).empty());
}

// The entries the config check takes as pressable are exactly those some key, pad button, stick
// or hat direction of the build sets: every key alone, every button alone, each stick end.
TEST(InputMapping, TheButtonsABuildCanPressAreTheOnesTheConfigCheckKeeps) {
    for (Target t : {Target::Desktop, Target::Handheld}) {
        // Collects what single inputs can set. It is built from MapInput itself, so a change to
        // the mapping without the matching change in ProducesButton fails here.
        std::vector<bool> seen(BTN_COUNT, false);
        auto add = [&](const Sample& s) {
            for (int i : Pressed(s, t)) seen[i] = true;
        };
        for (int k = 0; k < SDLK_LAST; k++) {
            Sample s;
            s.keys[k] = 1;
            add(s);
        }
        for (int b = 0; b < 19; b++) {
            Sample s;
            s.raw.buttons[b] = 1;
            add(s);
        }
        for (int axis = 0; axis < 2; axis++)
            for (int v : {-32768, 32767}) {
                Sample s;
                s.raw.axis[axis] = v;
                add(s);
            }
        for (int hat : {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT}) {
            Sample s;
            s.raw.hat = hat;
            add(s);
        }
        // Starts below zero and runs past the end, because ProducesButton is also asked about
        // numbers that are no button and must answer false.
        for (int i = -2; i < BTN_COUNT + 2; i++) {
            // The range is tested before seen[i] is read; indexing the vector outside its size
            // would be undefined.
            const bool pressable = i >= 0 && i < BTN_COUNT && seen[i];
            EXPECT_EQ(platform::ProducesButton(t, i), pressable)
                << (t == Target::Desktop ? "desktop" : "handheld") << " entry " << i;
        }
    }
}

class InputTest : public HeadlessTest {};

// The flags are added up over ten frames, so they have to be exactly 0 or 1. KeyInput stands for
// one frame: the push shows in the first call only, the press in all ten.
TEST_F(InputTest, HeldButtonPushesOnlyInItsFirstFrame) {
    HoldButtons({BTN_A});
    int pushes = 0, presses = 0;
    for (int frame = 0; frame < 10; frame++) {
        KeyInput();
        pushes += IsPushKey(BTN_A);
        presses += IsPressKey(BTN_A);
        if (frame == 0) { EXPECT_EQ(IsPushKey(BTN_A), 1); }
    }
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(presses, 10);
    HoldButtons({});
    KeyInput();
    EXPECT_EQ(IsPressKey(BTN_A), 0);
    EXPECT_EQ(IsPushKey(BTN_A), 0);
}

TEST_F(InputTest, IndicesOutsideTheButtonsAreNeverHeld) {
    // Up and Escape are the first and last entries, so a lookup that clamped its index or was off
    // by one would report one of them as held.
    HoldButtons({BTN_UP, BTN_ESCAPE});
    KeyInput();
    for (int i : {-1, 20, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(IsPressKey(i), 0) << i;
        EXPECT_EQ(IsPushKey(i), 0) << i;
    }
}

TEST_F(InputTest, OkAndCancelButtonsOfTheDesktop) {
    HoldButtons({BTN_A});
    KeyInput();
    EXPECT_EQ(IsPushOKKey(), 1);
    EXPECT_EQ(IsPushCancelKey(), 0);
    HoldButtons({});
    KeyInput();
    // Both buttons are down at once: the answer is still 1, not a count, and the test does not
    // tell which of the two cancels.
    HoldButtons({BTN_B, BTN_Y});
    KeyInput();
    EXPECT_EQ(IsPushOKKey(), 0);
    EXPECT_EQ(IsPushCancelKey(), 1);
}

// Steps the volume with pushes of one button; returns the volumes seen.
std::vector<int> VolumeWalk(int button, int from, int steps) {
    // The start value goes straight into the config slot, so it need not be a multiple of ten.
    gameflag[CFG_VOLUME] = from;
    std::vector<int> seen;
    for (int i = 0; i < steps; i++) {
        HoldButtons({button});
        KeyInput();
        system_keys();
        seen.push_back(gameflag[CFG_VOLUME]);
        // A frame with nothing held ends the push; without it the next round would continue the
        // same hold, and a hold pushes only once.
        HoldButtons({});
        KeyInput();
        system_keys();
    }
    return seen;
}

// From 128, twelve steps reach 8; the thirteenth would give -2 and stops at 0. Upwards twelve
// steps reach 120, and the thirteenth would give 130 and stops at 128.
TEST_F(InputTest, VolumeWalksInStepsOfTenAndStopsAtItsBounds) {
    std::vector<int> down = VolumeWalk(BTN_VOLDOWN, 128, 14);
    EXPECT_EQ(down, (std::vector<int>{118, 108, 98, 88, 78, 68, 58, 48, 38, 28, 18, 8, 0, 0}));
    std::vector<int> up = VolumeWalk(BTN_VOLUP, 0, 14);
    EXPECT_EQ(up, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 128, 128}));
    EXPECT_EQ(VolumeWalk(BTN_VOLDOWN, 5, 1), std::vector<int>{0});
    // The last walk ended at 0, so both sound volumes must have followed the config slot.
    EXPECT_EQ(soundBgmVolume(), 0);
    EXPECT_EQ(soundSeVolume(), 0);
}

// system_keys returns 0 and sets scene 0 to quit, yet must still handle the volume button in that
// same call: 50 becomes 60.
TEST_F(InputTest, QuitAndVolumeInTheSameFrameBothHappen) {
    gameflag[CFG_VOLUME] = 50;
    g_scene = 1;
    HoldButtons({BTN_ESCAPE, BTN_VOLUP});
    KeyInput();
    EXPECT_EQ(system_keys(), 0);
    EXPECT_EQ(g_scene, 0);
    EXPECT_EQ(gameflag[CFG_VOLUME], 60);
}

TEST_F(InputTest, WindowCloseQuits) {
    g_scene = 3;
    HoldButtons({});
    KeyInput();
    InjectQuitEvent();
    FPSWait();
    EXPECT_EQ(system_keys(), 0);
    EXPECT_EQ(g_scene, 0);
    FPSWait();
    // The scene was set to 0 by the quit, so it is put back to show that the close request acts
    // once: the next round returns 1 and leaves the scene alone.
    g_scene = 3;
    EXPECT_EQ(system_keys(), 1);
    EXPECT_EQ(g_scene, 3);
}

// Tick counts are unsigned and wrap. From 0xFFFFFFF8, which is 8 before the wrap, to 7 is 15 ms
// and still waits; to 8 is 16 ms and stops.
TEST(FrameWait, KeepsWaitingUntilSixteenMillisecondsHavePassed) {
    const struct {
        uint32_t prv, now;
        bool waits;
    } cases[] = {
        {1000, 1000, true},
        {1000, 1015, true},
        {1000, 1016, false},
        {1000, 1100, false},
        {1000, 999, true},     // a clock slightly behind keeps waiting
        {20000, 10017, true},  // 9983 ms behind: still waits
        {20000, 10016, false}, // more than 9983 ms behind: wrapped or reset, stop at once
        {0xFFFFFFF8u, 0xFFFFFFFFu, true},
        {0xFFFFFFF8u, 8, false}, // across the wrap
        {0xFFFFFFF8u, 7, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameWaitContinues(c.prv, c.now), c.waits) << c.prv << " " << c.now;
}

// The four values are frames, seconds, minutes and hours. A field that is full goes to 0 and
// carries one, whatever it held: 100 frames become 0, not 41, and 7 seconds become 8. INT32_MAX
// must count as full without being increased first. Negative values simply count up.
TEST(PlayClock, WrapsAtSixtyAndCapsTheHoursAt999) {
    const struct {
        int32_t before[4], after[4];
    } cases[] = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}},
        {{59, 0, 0, 0}, {0, 1, 0, 0}},
        {{59, 59, 0, 0}, {0, 0, 1, 0}},
        {{59, 59, 59, 0}, {0, 0, 0, 1}},
        {{59, 59, 59, 998}, {0, 0, 0, 999}},
        {{59, 59, 59, 999}, {0, 0, 0, 999}},
        // Stored values out of range step as they always have, and none overflows.
        {{-5, 3, 0, 0}, {-4, 3, 0, 0}},
        {{100, 7, 0, 0}, {0, 8, 0, 0}},
        {{59, 59, 59, 5000}, {0, 0, 0, 999}},
        {{INT32_MAX, 0, 0, 0}, {0, 1, 0, 0}},
        {{59, INT32_MAX, 0, 0}, {0, 0, 1, 0}},
        {{59, 59, INT32_MAX, 7}, {0, 0, 0, 8}},
        {{59, 59, 59, INT32_MAX}, {0, 0, 0, 999}},
        {{INT32_MIN, 0, 0, 0}, {INT32_MIN + 1, 0, 0, 0}},
        {{70, 0, 0, 0}, {0, 1, 0, 0}},
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {0, 0, 0, 999}},
        {{59, 59, 59, INT32_MIN}, {0, 0, 0, INT32_MIN + 1}},
    };
    for (const auto& c : cases) {
        // The clock fields lie in four consecutive slots from CFG_CLOCK_FRAMES, in the order of
        // the table's columns.
        for (int i = 0; i < 4; i++) gameflag[CFG_CLOCK_FRAMES + i] = c.before[i];
        AdvancePlayClock();
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(gameflag[CFG_CLOCK_FRAMES + i], c.after[i])
                << i << " from " << c.before[0] << " " << c.before[1] << " " << c.before[2] << " "
                << c.before[3];
    }
}

TEST_F(InputTest, FrameWaitTicksTheClockOncePerFrame) {
    for (int i = 0; i < 4; i++) gameflag[CFG_CLOCK_FRAMES + i] = 0;
    // Sixty calls fill one second and return the frames to 0; the 61st leaves one frame.
    for (int i = 0; i < 61; i++) FPSWait();
    EXPECT_EQ(gameflag[CFG_CLOCK_FRAMES], 1);
    EXPECT_EQ(gameflag[CFG_CLOCK_SECONDS], 1);
}

TEST_F(InputTest, FrameWaitWaitsSixteenMillisecondsWhenPacing) {
    g_frame_wait_enabled = 1;
    // This first call only sets prvTickCount to a fresh start, so that the second call is measured
    // over one whole wait.
    FPSWait();
    uint32_t start = prvTickCount;
    FPSWait();
    uint32_t end = prvTickCount;
    // Switched off again so that later tests do not spend 16 ms in every FPSWait.
    g_frame_wait_enabled = 0;
    EXPECT_GE(end - start, 16u); // never faster than one frame per 16 ms
}

} // namespace
