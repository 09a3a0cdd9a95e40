// The window that shows the 320 x 240 8-bit picture: its size, the full screen and its toggle
// keys, and the present step that scales the picture into the window's pixels.
#pragma once

#include <cstdint>

struct SDL_Surface;
union SDL_Event;

namespace platform {

inline constexpr int kPictureW = 320, kPictureH = 240;
inline constexpr int kMaxScale = 16; // the largest VOK_SCALE taken (a 5120 x 3840 window)

// Window pixels per game pixel of the window: VOK_SCALE when it holds a whole number from 1
// to kMaxScale, else the largest scale whose window fits in 90% of the desktop, at least 1. A
// desktop of size 0 (unknown, or no display) gives 1.
int WindowScale(int desktop_w, int desktop_h, const char* vok_scale);
// The largest scale whose picture fits on the desktop, at least 1.
int FullScreenScale(int desktop_w, int desktop_h);

// Opens the window, or the full screen when the program has any argument, and returns the
// surface the game draws into: 320 x 240, 8 bits per pixel, palettised (also left in
// g_screen). At scale 1 in a window it is the video surface itself, as SDL_SetVideoMode gives
// it; otherwise it is an off-screen surface and the window's own surface stays in here. Null
// when no video mode can be set. The handheld always opens its own full screen.
SDL_Surface* OpenScreen(int argc);

// Frees the off-screen picture and forgets the window (before SDL_Quit); g_screen is then null
// if it was the off-screen picture.
void CloseScreen();

// Shows g_screen: flips it where it is the video surface; otherwise draws it into the window,
// every game pixel a square of window pixels, and flips the window.
void PresentScreen();

// The palette of g_screen changed: the next present rebuilds its colour table.
void ScreenPaletteChanged();

// The display format of the picture for a loaded image (SDL_DisplayFormat where g_screen is
// the video surface). A new surface, or null.
SDL_Surface* ConvertToScreen(SDL_Surface* image);

// Switches between the window and the full screen, keeping the picture; false when no mode
// could be set (the picture then stays where it was if that mode can be set again).
bool ToggleFullScreen();
// F11 and Alt+Enter toggle the full screen of a window opened by OpenScreen. True when the
// event was one of them.
bool HandleScreenEvent(const SDL_Event& event);

// The window of the player's settings (save/settings.txt). PreferWindow, before OpenScreen:
// the window's scale (1 to kMaxScale; 0, the default, fits the desktop as WindowScale says) and
// whether the game starts in the full screen; VOK_SCALE and a command-line argument still win.
void PreferWindow(int scale, bool full);
// The settings page's window rows, behind these calls so that a build whose window is
// something else (a browser page) gives them its own meaning. WindowChoice: what can be chosen
// now. ApplyWindow: the window at `scale` (held at 1 to the largest; 0 fits the desktop), or the
// full screen (the scale is kept for the window's return), at once; false when no mode could
// be set (the picture then stays where it can be shown).
struct WindowChoice {
    bool window;   // a window of the program's own, whose size can be chosen
    int max_scale; // the largest scale whose window fits on the desktop (at least 1)
    int scale;     // the window's scale now
    bool full;     // the full screen shows now
};
WindowChoice WindowChoices();
bool ApplyWindow(int scale, bool full);

// State, for the tests.
int ScreenScale();           // window pixels per game pixel now
bool ScreenIsFull();         // the full screen is shown
SDL_Surface* ScreenWindow(); // the window's own surface, or null while it is g_screen

// A band of picture rows [begin, end) that the present step drew again.
struct RowBand {
    int begin, end;
};
inline constexpr int kMaxBands = 16;

// The core of the present step: the rows of the 8-bit picture that differ from `shown` (all
// rows when `all`) are drawn at `dst` (the picture's top-left window pixel, 32 bits a pixel),
// each pixel an n x n square of colour[index]; `shown` then holds the picture. Pitches in bytes.
// Returns the number of bands of drawn rows written to `bands` (at most kMaxBands: past the
// last one, the remaining rows join the last band).
int ScalePicture(const uint8_t* src, int src_pitch, uint8_t* shown, bool all,
                 const uint32_t colour[256], int n, uint8_t* dst, int dst_pitch,
                 RowBand bands[kMaxBands]);

// How ScalePicture draws scales 2 to 4: 32-byte stores with AVX2, 16-byte stores with SSE2
// (every x86-64 has it; scales 2 and 4), or the plain widen-and-copy. The best the processor has,
// unless VOK_SIMD (avx2, sse2 or plain) in the environment asks for a lesser one; tests set it.
enum class ScalePath { Plain, Sse2, Avx2 };
ScalePath ScalePathFor(const char* vok_simd);
extern ScalePath g_scale_path;

} // namespace platform
