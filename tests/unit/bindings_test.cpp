// The player's keys and pad buttons: the mapping with bindings, its agreement with the fixed
// table while the bindings are the defaults, the key names, and OK and cancel following the rope
// and the jump.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "headless.h"
#include "layer.h"
#include "settings.h"

namespace {

// A raw sample that holds its own key state (also when copied into a list).
struct Sample {
    uint8_t keys[SDLK_LAST] = {};
    RawInput raw = {};
    Sample() {
        raw.keys = keys;
        raw.joystick = 1;
    }
    Sample(const Sample& o) : raw(o.raw) {
        memcpy(keys, o.keys, sizeof keys);
        raw.keys = keys;
    }
    Sample& operator=(const Sample& o) = delete;
};

const int32_t* DefaultMap() {
    return platform::DefaultKeyMap(Target::Desktop);
}

std::vector<int> Fixed(const Sample& s) {
    int32_t press[BTN_COUNT];
    MapInput(s.raw, Target::Desktop, press);
    std::vector<int> on;
    for (int i = 0; i < BTN_COUNT; i++)
        if (press[i]) on.push_back(i);
    return on;
}

std::vector<int> Bound(const Sample& s, const InputBindings& b, const int32_t* map) {
    int32_t press[BTN_COUNT];
    MapInputBound(s.raw, b, map, press);
    std::vector<int> on;
    for (int i = 0; i < BTN_COUNT; i++)
        if (press[i]) on.push_back(i);
    return on;
}

// Every single key, pad button, stick end and hat direction, and a few together.
std::vector<Sample> EverySingleInput() {
    std::vector<Sample> all;
    for (int k = 0; k < SDLK_LAST; k++) {
        all.emplace_back();
        all.back().keys[k] = 1;
    }
    for (int b = 0; b < 19; b++) {
        all.emplace_back();
        all.back().raw.buttons[b] = 1;
    }
    for (int axis = 0; axis < 2; axis++)
        for (int v : {-32768, -16385, -16384, 16384, 16385, 32767}) {
            all.emplace_back();
            all.back().raw.axis[axis] = v;
        }
    for (int hat : {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_LEFTUP}) {
        all.emplace_back();
        all.back().raw.hat = hat;
    }
    all.emplace_back();
    all.back().keys[SDLK_z] = all.back().keys[SDLK_LEFT] = all.back().keys[SDLK_F2] = 1;
    all.back().raw.buttons[3] = 1;
    return all;
}

} // namespace

// With the bindings the default key map gives, the player's mapping presses what the fixed
// table presses for every input, so turning the layer on changes no key.
TEST(Bindings, DefaultsPressWhatTheFixedTablePresses) {
    const InputBindings b = settings_bindings_of(DefaultMap());
    for (const Sample& s : EverySingleInput()) {
        std::string held;
        for (int k = 0; k < SDLK_LAST; k++)
            if (s.keys[k]) held += " key " + std::to_string(k);
        for (int i = 0; i < 19; i++)
            if (s.raw.buttons[i]) held += " button " + std::to_string(i);
        held += " axes " + std::to_string(s.raw.axis[0]) + "," + std::to_string(s.raw.axis[1]) +
                " hat " + std::to_string(s.raw.hat);
        // The fixed table reads no pad button above 9: those stay unheld here too.
        EXPECT_EQ(Bound(s, b, DefaultMap()), Fixed(s)) << held;
    }
}

// Bound inputs hold the action's button index and nothing else; the inputs they replaced hold
// nothing of the action any more.
TEST(Bindings, AnActionsKeyAndButtonHoldItsIndex) {
    InputBindings b = settings_bindings_of(DefaultMap());
    b.key[CFG_KEY_JUMP] = SDLK_s;   // jump on S instead of X
    b.pad[CFG_KEY_JUMP] = 12;       // and on pad button 12, which the fixed table never reads
    b.pad[CFG_KEY_UP] = 11;         // up also on pad button 11
    b.key[CFG_KEY_LEFT] = SDLK_KP4; // left's key is the keypad's 4: no longer a second key
    const struct {
        int key, button, axis_x;
        std::vector<int> pressed;
    } cases[] = {
        {SDLK_s, -1, 0, {BTN_Y}},
        {SDLK_x, -1, 0, {}},  // X was jump's key
        {-1, 12, 0, {BTN_Y}}, // pad button 12: jump
        {-1, 1, 0, {}},       // pad button 1 was jump's; it is no action's, and its fixed
                              // meaning (index 15) is jump's: nothing
        {-1, 11, 0, {BTN_UP}},
        {SDLK_UP, -1, 0, {BTN_UP}},
        {SDLK_KP8, -1, 0, {BTN_UP}}, // the keypad's 8 is still a second up key
        {SDLK_KP4, -1, 0, {BTN_LEFT}},
        {SDLK_LEFT, -1, 0, {}},       // the cursor key was left's own
        {-1, -1, -30000, {BTN_LEFT}}, // the stick always moves
        {-1, 3, 0, {BTN_B}},          // no action's, and its index is none's: as in the table
        {-1, 6, 0, {BTN_VOLDOWN}},    // the volume buttons keep their meaning
        {SDLK_F1, -1, 0, {BTN_VOLDOWN}},
        {SDLK_ESCAPE, -1, 0, {BTN_ESCAPE}},
    };
    for (const auto& c : cases) {
        Sample s;
        if (c.key >= 0) s.keys[c.key] = 1;
        if (c.button >= 0) s.raw.buttons[c.button] = 1;
        s.raw.axis[0] = c.axis_x;
        EXPECT_EQ(Bound(s, b, DefaultMap()), c.pressed)
            << "key " << c.key << " button " << c.button << " x " << c.axis_x;
    }
    // A volume button that is an action's is that action's alone.
    b.pad[CFG_KEY_MENU] = 7;
    Sample start;
    start.raw.buttons[7] = 1;
    EXPECT_EQ(Bound(start, b, DefaultMap()), std::vector<int>{BTN_X});
    // Without a pad no button is read, whatever the sample holds.
    Sample closed;
    closed.raw.joystick = 0;
    closed.raw.buttons[12] = 1;
    closed.raw.axis[0] = -30000;
    EXPECT_TRUE(Bound(closed, b, DefaultMap()).empty());
}

// The indices follow the key map: an action reads whatever index its slot holds, and a slot
// outside the buttons holds nothing.
TEST(Bindings, TheKeyMapGivesEachActionItsIndex) {
    int32_t map[KEY_MAP_SLOTS];
    memcpy(map, DefaultMap(), sizeof map);
    std::swap(map[CFG_KEY_ROPE], map[CFG_KEY_JUMP]); // rope 15, jump 12
    InputBindings b = settings_bindings_of(DefaultMap());
    Sample z;
    z.keys[SDLK_z] = 1;
    EXPECT_EQ(Bound(z, b, map), std::vector<int>{BTN_Y}); // Z stays the rope's key
    map[CFG_KEY_ROPE] = 99;
    EXPECT_TRUE(Bound(z, b, map).empty());
}

TEST(Bindings, KeyNamesReadBackAndTheGamesOwnKeysCannotBeBound) {
    int named = 0;
    for (int k = 0; k < SDLK_LAST; k++) {
        const char* name = KeyName(k);
        if (!name) continue;
        named++;
        EXPECT_EQ(KeyNamed(name), k) << name;
        for (const char* c = name; *c; c++) EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << name;
    }
    EXPECT_GE(named, 36 + 4); // the letters, the digits and the cursor keys at least
    const struct {
        const char* name;
        int key;
    } cases[] = {{"s", SDLK_s},          {"7", SDLK_7},
                 {"space", SDLK_SPACE},  {"left shift", SDLK_LSHIFT},
                 {"keypad 8", SDLK_KP8}, {"f12", SDLK_F12},
                 {"S", NO_INPUT},        {"", NO_INPUT},
                 {"escape", NO_INPUT},   {"f1", NO_INPUT},
                 {"f11", NO_INPUT},      {"ss", NO_INPUT}};
    for (const auto& c : cases) EXPECT_EQ(KeyNamed(c.name), c.key) << c.name;
    EXPECT_EQ(KeyNamed(nullptr), NO_INPUT);
    for (int k : {SDLK_ESCAPE, SDLK_F1, SDLK_F2, SDLK_F11}) {
        EXPECT_TRUE(KeyReserved(k)) << k;
        EXPECT_EQ(KeyName(k), nullptr) << k;
    }
    EXPECT_FALSE(KeyReserved(SDLK_s));
    EXPECT_EQ(KeyName(-1), nullptr);
    EXPECT_EQ(KeyName(SDLK_LAST), nullptr);
}

TEST(Bindings, TheFixedTableReadBackwards) {
    for (int index = 0; index < BTN_COUNT; index++) {
        const int key = FixedKeyOf(index);
        if (key != NO_INPUT) {
            Sample s;
            s.keys[key] = 1;
            EXPECT_EQ(Fixed(s), std::vector<int>{index}) << index;
        }
        const int pad = FixedPadOf(index);
        if (pad != NO_INPUT) {
            EXPECT_EQ(FixedIndexOfPad(pad), index);
            Sample s;
            s.raw.buttons[pad] = 1;
            EXPECT_EQ(Fixed(s), std::vector<int>{index}) << index;
        }
    }
    EXPECT_EQ(FixedKeyOf(BTN_B), NO_INPUT);
    EXPECT_EQ(FixedPadOf(BTN_UP), NO_INPUT);
    EXPECT_EQ(FixedIndexOfPad(10), NO_INPUT);
    EXPECT_EQ(FixedIndexOfPad(-1), NO_INPUT);
}

class BindingsTest : public HeadlessTest {
  protected:
    void TearDown() override {
        SetInputBindings(nullptr);
        g_comfort = 0;
        memcpy(gameflag, DefaultMap(), KEY_MAP_SLOTS * sizeof(int32_t));
        HeadlessTest::TearDown();
    }
    static void Hold(std::initializer_list<int> keys) {
        static uint8_t k[SDLK_LAST];
        static RawInput in;
        memset(k, 0, sizeof k);
        in = RawInput{};
        in.keys = k;
        in.joystick = 1;
        for (int key : keys) k[key] = 1;
        SetInputSource(&in);
        KeyInput();
    }
};

// With the bindings on, OK and cancel are the rope's and the jump's own inputs, wherever the key
// map puts them; with the layer off (VOK_CLASSIC=1) the bindings are not used at all.
TEST_F(BindingsTest, OkAndCancelFollowTheRopeAndTheJump) {
    g_comfort = 1;
    memcpy(gameflag, DefaultMap(), KEY_MAP_SLOTS * sizeof(int32_t));
    std::swap(gameflag[CFG_KEY_ROPE], gameflag[CFG_KEY_JUMP]); // the pad's 0 and 1 swapped
    InputBindings b = settings_bindings_of(DefaultMap());
    SetInputBindings(&b);
    ASSERT_TRUE(InputBindingsActive());
    Hold({});
    Hold({SDLK_z});
    EXPECT_EQ(IsPushOKKey(), 1);
    EXPECT_EQ(IsPushCancelKey(), 0);
    EXPECT_EQ(IsPushKey(gameflag[CFG_KEY_ROPE]), 1);
    Hold({});
    Hold({SDLK_x});
    EXPECT_EQ(IsPushOKKey(), 0);
    EXPECT_EQ(IsPushCancelKey(), 1);
    // The layer off: the fixed table, OK on index 12 (now the jump's, on X).
    g_comfort = 0;
    EXPECT_FALSE(InputBindingsActive());
    b.key[CFG_KEY_JUMP] = SDLK_s;
    SetInputBindings(&b);
    Hold({});
    Hold({SDLK_s});
    EXPECT_EQ(IsPressKey(gameflag[CFG_KEY_JUMP]), 0);
    Hold({});
    Hold({SDLK_x});
    EXPECT_EQ(IsPushOKKey(), 0);
    EXPECT_EQ(IsPushCancelKey(), 1);
    Hold({});
    Hold({SDLK_z});
    EXPECT_EQ(IsPushOKKey(), 1);
}

// What went down in the devices themselves, for the settings page: the lowest key, the lowest
// pad button, the stick's direction, once each; nothing without the layer.
TEST_F(BindingsTest, DevicePushesAreSeenOnceEach) {
    g_comfort = 1;
    static uint8_t k[SDLK_LAST];
    static RawInput in;
    auto read = [&]() {
        in.keys = k;
        SetInputSource(&in);
        KeyInput();
    };
    memset(k, 0, sizeof k);
    in = RawInput{};
    in.joystick = 1;
    read();
    EXPECT_EQ(PushedKey(), NO_INPUT);
    EXPECT_EQ(PushedPadButton(), NO_INPUT);
    EXPECT_TRUE(PadPresent());
    k[SDLK_s] = k[SDLK_q] = 1;
    in.buttons[14] = in.buttons[16] = 1;
    in.axis[1] = 30000;
    read();
    EXPECT_EQ(PushedKey(), SDLK_q);
    EXPECT_EQ(PushedPadButton(), 14);
    EXPECT_EQ(HeldPadButton(), 14);
    EXPECT_EQ(PushedStick(), 1); // down
    read();                      // still held: no push
    EXPECT_EQ(PushedKey(), NO_INPUT);
    EXPECT_EQ(PushedPadButton(), NO_INPUT);
    EXPECT_EQ(HeldPadButton(), 14);
    EXPECT_EQ(PushedStick(), NO_INPUT);
    in.buttons[14] = 0;
    read();
    EXPECT_EQ(HeldPadButton(), 16);
    in.joystick = 0;
    read();
    EXPECT_FALSE(PadPresent());
    EXPECT_EQ(HeldPadButton(), NO_INPUT);
}
