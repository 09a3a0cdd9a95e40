// The input devices and the frame's event, read through SDL.
#include "platform/input.h"

#include <SDL.h>
#include <cstring>

#include "platform/platform.h"
#include "platform/screen.h"

namespace platform {

static SDL_Joystick* joys;
static SDL_Event event;
static bool injected_quit;

bool OpenPad() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return false;
    if (SDL_NumJoysticks() > 0) {
        joys = SDL_JoystickOpen(0);
        SDL_JoystickEventState(SDL_ENABLE);
    } else {
        joys = nullptr;
    }
    return true;
}

void ClosePad() {
    if (joys && SDL_JoystickOpened(0)) SDL_JoystickClose(joys);
    joys = nullptr;
}

void ReadDevices(RawInput* in) {
    memset(in, 0, sizeof *in);
    if (!kHandheld) in->keys = SDL_GetKeyState(nullptr);
    if (!joys) return;
    in->joystick = 1;
    in->axis[0] = SDL_JoystickGetAxis(joys, 0);
    in->axis[1] = SDL_JoystickGetAxis(joys, 1);
    if (!kHandheld && SDL_JoystickNumHats(joys) > 0) in->hat = SDL_JoystickGetHat(joys, 0);
    // Every button the pad has, up to 19: the desktop's fixed table reads 0 to 9, the player's
    // own bindings any of them.
    int n = SDL_JoystickNumButtons(joys);
    if (n > 19) n = 19;
    for (int i = 0; i < n; i++) in->buttons[i] = SDL_JoystickGetButton(joys, i) ? 1 : 0;
}

void PollEvent() {
    if (!SDL_PollEvent(&event)) event.type = SDL_NOEVENT;
    HandleScreenEvent(event); // F11 and Alt+Enter: window or full screen
    if (injected_quit) {
        event.type = SDL_QUIT;
        injected_quit = false;
    }
}

bool LastEventWasQuit() {
    return event.type == SDL_QUIT;
}

void InjectQuit() {
    injected_quit = true;
}

uint32_t Ticks() {
    return SDL_GetTicks();
}

void Sleep(uint32_t ms) {
    SDL_Delay(ms);
}

} // namespace platform
