// The input devices and the frame's event: the raw sample of keyboard and joystick, the one
// event poll a frame, and the clock the frame wait reads.
#pragma once

#include <cstdint>

// One raw sample of the input devices, as read once per frame.
struct RawInput {
    const uint8_t* keys; // SDL keyboard state (SDLK_LAST entries), or null for none
    int joystick;        // 1 when a joystick is open
    int axis[2];         // joystick axes 0 (x) and 1 (y)
    int hat;             // joystick hat 0: SDL_HAT_UP, _RIGHT, _DOWN, _LEFT bits (desktop)
    uint8_t buttons[19]; // joystick buttons 0 to 18 (the desktop's fixed table reads 0 to 9)
};

namespace platform {

// Starts the joystick subsystem and opens the first joystick if there is one; false when the
// subsystem cannot start.
bool OpenPad();
void ClosePad();
// Reads the keyboard (desktop) and the open joystick: axes, hat (desktop) and the buttons it has.
void ReadDevices(RawInput* in);

// The frame's one event poll: F11 and Alt+Enter toggle the full screen; the event is kept for
// LastEventWasQuit. A quit injected since the last poll reads as a window close.
void PollEvent();
bool LastEventWasQuit();
void InjectQuit();

uint32_t Ticks(); // milliseconds since SDL started
void Sleep(uint32_t ms);

} // namespace platform
