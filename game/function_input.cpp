// Input: the device sample, its mapping to the twenty button entries, press and push, and the
// system keys (quit and volume).
#include "function.h"

#include <SDL.h>
#include <cstring>

#include "layer.h"
#include "platform/input.h"
#include "util_snd.h"

static bool input_override;
static RawInput override_sample;
static uint8_t override_keys[SDLK_LAST];

static bool Held(const uint8_t* k, int sym) {
    return k && k[sym] == 1;
}

// Joystick buttons 0 to 9 of the desktop and the keyboard keys that share a button index.
namespace {
struct FixedButton {
    int index, key, button;
};
constexpr FixedButton kButtons[] = {
    {BTN_A, SDLK_z, 0},  {BTN_Y, SDLK_x, 1}, {BTN_X, SDLK_c, 2},        {BTN_B, -1, 3},
    {BTN_R, -1, 4},      {BTN_L, -1, 5},     {BTN_VOLDOWN, SDLK_F1, 6}, {BTN_VOLUP, SDLK_F2, 7},
    {BTN_SELECT, -1, 8}, {BTN_START, -1, 9},
};
// The directions: the cursor key, the keypad key, and the stick's or hat's direction.
struct FixedDirection {
    int index, key, keypad, hat;
};
constexpr FixedDirection kDirections[4] = {
    {BTN_UP, SDLK_UP, SDLK_KP8, SDL_HAT_UP},
    {BTN_DOWN, SDLK_DOWN, SDLK_KP2, SDL_HAT_DOWN},
    {BTN_LEFT, SDLK_LEFT, SDLK_KP4, SDL_HAT_LEFT},
    {BTN_RIGHT, SDLK_RIGHT, SDLK_KP6, SDL_HAT_RIGHT},
};
} // namespace

// The stick (axes 0 and 1, strict thresholds) or the hat in direction d (0 up, 1 down, 2 left,
// 3 right).
static bool StickHeld(const RawInput& in, int d) {
    if (!in.joystick) return false;
    static const int kAxis[4] = {1, 1, 0, 0}, kSign[4] = {-1, 1, -1, 1};
    const int v = in.axis[kAxis[d]] * kSign[d];
    return v > 16384 || (in.hat & kDirections[d].hat) != 0;
}

void MapInput(const RawInput& in, Target target, int32_t press[BTN_COUNT]) {
    for (int i = 0; i < BTN_COUNT; i++) press[i] = 0;
    const uint8_t* b = in.buttons;
    bool js = in.joystick != 0;
    if (target == Target::Handheld) {
        if (!js) return;
        // Buttons 1, 3, 5 and 7 are the stick's diagonals: they set the two neighbouring
        // directions and never their own entry.
        static const int kDiagonal[4][3] = {{1, BTN_UP, BTN_LEFT},
                                            {3, BTN_DOWN, BTN_LEFT},
                                            {5, BTN_DOWN, BTN_RIGHT},
                                            {7, BTN_UP, BTN_RIGHT}};
        for (int i = 0; i <= 18; i++) {
            if (!b[i] || i == 1 || i == 3 || i == 5 || i == 7) continue;
            press[i] = 1;
        }
        for (const auto& d : kDiagonal) {
            if (b[d[0]]) press[d[1]] = press[d[2]] = 1;
        }
        return;
    }
    const uint8_t* k = in.keys;
    for (const FixedDirection& d : kDirections) {
        const int i = (int)(&d - kDirections);
        if (Held(k, d.key) || Held(k, d.keypad) || StickHeld(in, i)) press[d.index] = 1;
    }
    for (const FixedButton& m : kButtons) {
        if ((m.key >= 0 && Held(k, m.key)) || (js && b[m.button] != 0)) press[m.index] = 1;
    }
    if (k && k[SDLK_ESCAPE]) press[BTN_ESCAPE] = 1;
}

// ---- The player's keys and pad buttons ------------------------------------------------------

static bool bindings_on;
static InputBindings bindings;

// Whether the keyboard key is one of an action's own.
static bool KeyBound(const InputBindings& b, int key) {
    for (int a = 0; a < KEY_MAP_ACTIONS; a++)
        if (b.key[a] == key) return true;
    return false;
}

void MapInputBound(const RawInput& in, const InputBindings& b, const int32_t* key_map,
                   int32_t press[BTN_COUNT]) {
    for (int i = 0; i < BTN_COUNT; i++) press[i] = 0;
    const uint8_t* k = in.keys;
    const bool js = in.joystick != 0;
    bool action_index[BTN_COUNT] = {};
    for (int a = 0; a < KEY_MAP_ACTIONS; a++)
        if (key_map[a] >= 0 && key_map[a] < BTN_COUNT) action_index[key_map[a]] = true;
    // 1. Each action: its key, its pad button and, for a direction, the stick, the hat and the
    // keypad key of the fixed table (unless that key is an action's own).
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        const int32_t index = key_map[a];
        if (index < 0 || index >= BTN_COUNT) continue;
        bool held = b.key[a] >= 0 && b.key[a] < KEY_CODES && Held(k, b.key[a]);
        held |= js && b.pad[a] >= 0 && b.pad[a] < PAD_BUTTONS && in.buttons[b.pad[a]] != 0;
        if (a < 4) {
            const int keypad = kDirections[a].keypad;
            held |= StickHeld(in, a) || (!KeyBound(b, keypad) && Held(k, keypad));
        }
        if (held) press[index] = 1;
    }
    // 2. A pad button that is no action's keeps its fixed meaning (the volume buttons 6 and 7,
    // and the rest) where that is no action's button index.
    for (const FixedButton& m : kButtons) {
        if (!js || !in.buttons[m.button] || action_index[m.index]) continue;
        bool bound = false;
        for (int a = 0; a < KEY_MAP_ACTIONS; a++) bound |= b.pad[a] == m.button;
        if (!bound) press[m.index] = 1;
    }
    // 3. The game's own keys: volume and Escape.
    if (Held(k, SDLK_F1)) press[BTN_VOLDOWN] = 1;
    if (Held(k, SDLK_F2)) press[BTN_VOLUP] = 1;
    if (k && k[SDLK_ESCAPE]) press[BTN_ESCAPE] = 1;
}

// New bindings: a key held while they change (the key just bound) holds its new button from
// the next read on without a push, so that it does not act again at once.
static bool bindings_changed;

void SetInputBindings(const InputBindings* b) {
    bindings_on = b != nullptr;
    if (b) bindings = *b;
    bindings_changed = true;
}

bool InputBindingsActive() {
    return bindings_on && !platform::kHandheld && comfort_on();
}

int FixedKeyOf(int index) {
    for (const FixedDirection& d : kDirections)
        if (d.index == index) return d.key;
    for (const FixedButton& m : kButtons)
        if (m.index == index) return m.key;
    return NO_INPUT;
}

int FixedPadOf(int index) {
    for (const FixedButton& m : kButtons)
        if (m.index == index) return m.button;
    return NO_INPUT;
}

int FixedIndexOfPad(int pad) {
    for (const FixedButton& m : kButtons)
        if (m.button == pad) return m.index;
    return NO_INPUT;
}

// ---- Key names -------------------------------------------------------------------------------

namespace {
struct KeyNameEntry {
    int key;
    const char* name;
};
// The keys that can be an action's, by the names save/settings.txt and the settings page give
// them. The font has no lower case: every name reads the same in capitals.
constexpr KeyNameEntry kKeyNames[] = {
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_SPACE, "space"},
    {SDLK_RETURN, "return"},
    {SDLK_TAB, "tab"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LALT, "left alt"},
    {SDLK_RALT, "right alt"},
    {SDLK_INSERT, "insert"},
    {SDLK_DELETE, "delete"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_COMMA, "comma"},
    {SDLK_PERIOD, "period"},
    {SDLK_SLASH, "slash"},
    {SDLK_SEMICOLON, "semicolon"},
    {SDLK_QUOTE, "quote"},
    {SDLK_LEFTBRACKET, "left bracket"},
    {SDLK_RIGHTBRACKET, "right bracket"},
    {SDLK_MINUS, "minus"},
    {SDLK_EQUALS, "equals"},
    {SDLK_BACKQUOTE, "backquote"},
    {SDLK_BACKSLASH, "backslash"},
    {SDLK_KP0, "keypad 0"},
    {SDLK_KP1, "keypad 1"},
    {SDLK_KP2, "keypad 2"},
    {SDLK_KP3, "keypad 3"},
    {SDLK_KP4, "keypad 4"},
    {SDLK_KP5, "keypad 5"},
    {SDLK_KP6, "keypad 6"},
    {SDLK_KP7, "keypad 7"},
    {SDLK_KP8, "keypad 8"},
    {SDLK_KP9, "keypad 9"},
    {SDLK_KP_PERIOD, "keypad period"},
    {SDLK_KP_DIVIDE, "keypad divide"},
    {SDLK_KP_MULTIPLY, "keypad multiply"},
    {SDLK_KP_MINUS, "keypad minus"},
    {SDLK_KP_PLUS, "keypad plus"},
    {SDLK_KP_ENTER, "keypad enter"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F12, "f12"},
};
// The letters and digits are named by themselves.
char letter_names[36][2];
} // namespace

static_assert((int)SDLK_LAST == (int)KEY_CODES, "a key code is an index of SDL's key state");

const char* KeyName(int key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        char* n = letter_names[key - SDLK_a];
        n[0] = (char)key;
        return n;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        char* n = letter_names[26 + key - SDLK_0];
        n[0] = (char)key;
        return n;
    }
    for (const KeyNameEntry& e : kKeyNames)
        if (e.key == key) return e.name;
    return nullptr;
}

int KeyNamed(const char* name) {
    if (!name) return NO_INPUT;
    if (name[0] && !name[1]) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return SDLK_a + (c - 'a');
        if (c >= '0' && c <= '9') return SDLK_0 + (c - '0');
        return NO_INPUT;
    }
    for (const KeyNameEntry& e : kKeyNames)
        if (strcmp(e.name, name) == 0) return e.key;
    return NO_INPUT;
}

bool KeyReserved(int key) {
    return key == SDLK_ESCAPE || key == SDLK_F1 || key == SDLK_F2 || key == SDLK_F11;
}

void SetInputSource(const RawInput* sample) {
    input_override = sample != nullptr;
    if (!sample) return;
    override_sample = *sample;
    if (sample->keys) {
        memcpy(override_keys, sample->keys, sizeof override_keys);
        override_sample.keys = override_keys;
    }
}

void KeyInit() {
    memset(key_eventPress, 0, sizeof key_eventPress);
    memset(key_eventPress_old, 0, sizeof key_eventPress_old);
    memset(key_eventPush, 0, sizeof key_eventPush);
    initPAD();
}

int initPAD() {
    return platform::OpenPad() ? 1 : 0;
}

void closePAD() {
    platform::ClosePad();
}

// What went down in the devices themselves at the last read, for the settings page that binds
// them: kept only while the player's layer is on.
static uint8_t last_keys[KEY_CODES];
static uint8_t last_pad[PAD_BUTTONS];
static bool last_stick[4];
static int pushed_key = NO_INPUT, pushed_pad = NO_INPUT, held_pad = NO_INPUT;
static int pushed_stick = NO_INPUT;
static bool pad_present;
static RawInput last_sample; // the read before, its keys in last_keys
static bool have_last_sample;

static void NoteDevicePushes(const RawInput& in) {
    pushed_key = pushed_pad = held_pad = pushed_stick = NO_INPUT;
    if (!have_last_sample) { // the first read since the layer is on: nothing was held before
        memset(last_keys, 0, sizeof last_keys);
        memset(last_pad, 0, sizeof last_pad);
        memset(last_stick, 0, sizeof last_stick);
    }
    if (in.keys) {
        if (memcmp(in.keys, last_keys, SDLK_LAST) != 0) {
            for (int key = 0; key < SDLK_LAST; key++)
                if (in.keys[key] == 1 && last_keys[key] != 1 && pushed_key == NO_INPUT)
                    pushed_key = key;
            memcpy(last_keys, in.keys, SDLK_LAST);
        }
    } else {
        memset(last_keys, 0, sizeof last_keys);
    }
    pad_present = in.joystick != 0;
    for (int b = 0; b < PAD_BUTTONS; b++) {
        const uint8_t down = pad_present && in.buttons[b] ? 1 : 0;
        if (down && held_pad == NO_INPUT) held_pad = b;
        if (down && !last_pad[b] && pushed_pad == NO_INPUT) pushed_pad = b;
        last_pad[b] = down;
    }
    for (int d = 0; d < 4; d++) {
        const bool down = StickHeld(in, d);
        if (down && !last_stick[d] && pushed_stick == NO_INPUT) pushed_stick = d;
        last_stick[d] = down;
    }
    last_sample = in;
    last_sample.keys = in.keys ? last_keys : nullptr;
    have_last_sample = true;
}

int PushedKey() {
    return pushed_key;
}
int PushedPadButton() {
    return pushed_pad;
}
int HeldPadButton() {
    return held_pad;
}
int PushedStick() {
    return pushed_stick;
}
bool PadPresent() {
    return pad_present;
}

void KeyInput() {
    RawInput in;
    if (input_override) {
        in = override_sample;
    } else {
        platform::ReadDevices(&in);
    }
    if (InputBindingsActive())
        MapInputBound(in, bindings, gameflag, key_eventPress);
    else
        MapInput(in, platform::kTarget, key_eventPress);
    // The read before, as the new bindings map it: what was held then and still is (the key
    // just bound) is no push.
    if (bindings_changed && have_last_sample) {
        if (InputBindingsActive())
            MapInputBound(last_sample, bindings, gameflag, key_eventPress_old);
        else
            MapInput(last_sample, platform::kTarget, key_eventPress_old);
    }
    bindings_changed = false;
    for (int i = 0; i < BTN_COUNT; i++) {
        key_eventPush[i] = (key_eventPress_old[i] == 0 && key_eventPress[i] == 1) ? 1 : 0;
        key_eventPress_old[i] = key_eventPress[i];
    }
    if (comfort_on())
        NoteDevicePushes(in);
    else
        have_last_sample = false;
}

// A button index comes from the key map on disk and can be anything: outside 0 to 19 it is
// never held or pushed.
int IsPressKey(int index) {
    if (index < 0 || index >= BTN_COUNT) return 0;
    return key_eventPress[index] == 1 ? 1 : 0;
}

int IsPushKey(int index) {
    if (index < 0 || index >= BTN_COUNT) return 0;
    return key_eventPush[index] == 1 ? 1 : 0;
}

// The action whose default key map entry is the button: with the player's keys, OK and cancel
// follow the actions that hold them by default (the rope and the jump), so that binding an
// action's pad button never moves OK to another key.
static int ActionOf(int button) {
    const int32_t* def = platform::DefaultKeyMap(platform::kTarget);
    for (int a = 0; a < KEY_MAP_ACTIONS; a++)
        if (def[a] == button) return a;
    return -1;
}

int IsPushOKKey() {
    static const int action = ActionOf(platform::kOkButton);
    if (InputBindingsActive() && action >= 0) return IsPushKey(gameflag[action]);
    return IsPushKey(platform::kOkButton);
}
int IsPushCancelKey() {
    static const int action = ActionOf(platform::kCancelButton);
    if (InputBindingsActive() && action >= 0) return IsPushKey(gameflag[action]);
    return IsPushKey(platform::kCancelButton);
}

int LastEventWasQuit() {
    return platform::LastEventWasQuit() ? 1 : 0;
}
void InjectQuitEvent() {
    platform::InjectQuit();
}

int system_keys() {
    bool quit;
    if (platform::kHandheld) {
        quit = IsPressKey(BTN_START) && IsPressKey(BTN_L) && IsPressKey(BTN_R);
    } else {
        // With the player's layer Escape pauses play instead (layer.h); a closed window always
        // quits.
        quit = LastEventWasQuit() || layer_escape_quits(IsPressKey(BTN_ESCAPE));
    }
    if (quit) g_scene = 0;
    // The stored volume can be any int: the steps are taken in 64 bits so that they cannot
    // overflow at the ends of the range (found by fuzzing "save/config").
    if (IsPushKey(BTN_VOLUP)) {
        int64_t v = (int64_t)gameflag[CFG_VOLUME] + 10;
        gameflag[CFG_VOLUME] = (int32_t)(v > 128 ? 128 : v);
        Set_Volume(gameflag[CFG_VOLUME]);
    }
    if (IsPushKey(BTN_VOLDOWN)) {
        int64_t v = (int64_t)gameflag[CFG_VOLUME] - 10;
        gameflag[CFG_VOLUME] = (int32_t)(v < 0 ? 0 : v);
        Set_Volume(gameflag[CFG_VOLUME]);
    }
    if (IsPushKey(BTN_VOLUP) || IsPushKey(BTN_VOLDOWN)) layer_volume_shown();
    return quit ? 0 : 1;
}

int Set_Volume(int volume) {
    soundSetVolumeBgm(volume);
    soundSetVolumeAll(volume);
    return 0;
}
