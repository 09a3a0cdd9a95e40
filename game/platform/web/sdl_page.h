// What the parts of the page's SDL 1.2 share among themselves.
#pragma once

#include <SDL.h>

// Written against SDL 1.2's headers (its structures, key symbols and events): Emscripten's own
// SDL headers are of a later SDL and must not be found first.
#if SDL_MAJOR_VERSION != 1 || SDL_MINOR_VERSION != 2
#error "the page's SDL needs SDL 1.2's headers (libsdl1.2-dev)"
#endif

namespace sdl_page {

// Sets the text SDL_GetError returns.
void SetError(const char* text);
// Reads joystick and key events from the page into the event queue (SDL_PumpEvents).
void PumpPage();
// Frees the video surface and the picture buffers (SDL_Quit).
void CloseVideo();
// The SDL key of a page key event: `code` its place on the keyboard, `key` what it types.
SDLKey KeyOf(const char* code, const char* key);

} // namespace sdl_page
