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
    int ax = js ? in.axis[0] : 0;
    int ay = js ? in.axis[1] : 0;
    // The hat moves like the stick: pads whose cross reports as a hat, not as axes 0 and 1.
    int hat = js ? in.hat : 0;
    auto jb = [&](int i) { return js && b[i] != 0; };
    if (Held(k, SDLK_RIGHT) || Held(k, SDLK_KP6) || ax > 16384 || (hat & SDL_HAT_RIGHT))
        press[BTN_RIGHT] = 1;
    if (Held(k, SDLK_LEFT) || Held(k, SDLK_KP4) || ax < -16384 || (hat & SDL_HAT_LEFT))
        press[BTN_LEFT] = 1;
    if (Held(k, SDLK_DOWN) || Held(k, SDLK_KP2) || ay > 16384 || (hat & SDL_HAT_DOWN))
        press[BTN_DOWN] = 1;
    if (Held(k, SDLK_UP) || Held(k, SDLK_KP8) || ay < -16384 || (hat & SDL_HAT_UP))
        press[BTN_UP] = 1;
    // Joystick buttons 0 to 9 and the keyboard keys that share a button index.
    static const struct {
        int index, key, button;
    } kButtons[] = {
        {BTN_A, SDLK_z, 0},  {BTN_Y, SDLK_x, 1}, {BTN_X, SDLK_c, 2},        {BTN_B, -1, 3},
        {BTN_R, -1, 4},      {BTN_L, -1, 5},     {BTN_VOLDOWN, SDLK_F1, 6}, {BTN_VOLUP, SDLK_F2, 7},
        {BTN_SELECT, -1, 8}, {BTN_START, -1, 9},
    };
    for (const auto& m : kButtons) {
        if ((m.key >= 0 && Held(k, m.key)) || jb(m.button)) press[m.index] = 1;
    }
    if (k && k[SDLK_ESCAPE]) press[BTN_ESCAPE] = 1;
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

void KeyInput() {
    RawInput in;
    if (input_override) {
        in = override_sample;
    } else {
        platform::ReadDevices(&in);
    }
    MapInput(in, platform::kTarget, key_eventPress);
    for (int i = 0; i < BTN_COUNT; i++) {
        key_eventPush[i] = (key_eventPress_old[i] == 0 && key_eventPress[i] == 1) ? 1 : 0;
        key_eventPress_old[i] = key_eventPress[i];
    }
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

int IsPushOKKey() {
    return IsPushKey(platform::kOkButton);
}
int IsPushCancelKey() {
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
    return quit ? 0 : 1;
}

int Set_Volume(int volume) {
    soundSetVolumeBgm(volume);
    soundSetVolumeAll(volume);
    return 0;
}
