// What the parts of the page's SDL 1.2 share among themselves.
#pragma once

#include <SDL.h>

namespace sdl_page {

// Sets the text SDL_GetError returns.
void SetError(const char* text);
// Reads joystick and key events from the page into the event queue (SDL_PumpEvents).
void PumpPage();
// Frees the video surface and the picture buffers (SDL_Quit).
void CloseVideo();

} // namespace sdl_page
