// The build-target switch: constants that differ between the desktop and the handheld build.
#pragma once

#include <cstdint>

#ifndef ACTGAME_HANDHELD
#define ACTGAME_HANDHELD 0
#endif

enum class Target { Desktop, Handheld };

namespace platform {

#if ACTGAME_HANDHELD
inline constexpr Target kTarget = Target::Handheld;
#else
inline constexpr Target kTarget = Target::Desktop;
#endif
inline constexpr bool kHandheld = kTarget == Target::Handheld;

// The browser build is the desktop build in a web page (Emscripten), with the page's own SDL
// 1.2 (game/platform/web/): the page scales the picture and holds the saves.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif

// A page cannot be closed by the game: in the browser a quit (the title's QUIT, Escape)
// saves the settings and returns to the title instead of ending the program.
inline constexpr bool kQuitEndsProgram = !kBrowser;
// The page scales the picture to its box or its full screen itself: there is no window size
// to choose, only the full screen.
inline constexpr bool kWindowSizes = !kBrowser;

// Default key map, config slots 0 to 11 (button indices).
inline constexpr int32_t kDefaultKeyMap[2][12] = {
    {0, 4, 2, 6, 12, 15, 14, 13, 10, 11, 8, 9}, // desktop: rope Z, jump X, menu C
    {0, 4, 2, 6, 15, 13, 14, 12, 10, 11, 8, 9}, // handheld: rope Y, jump B, menu X
};
inline constexpr const int32_t* DefaultKeyMap(Target t) {
    return kDefaultKeyMap[t == Target::Handheld ? 1 : 0];
}

// The button entries the input mapping of each build can set: the desktop's keyboard and pad
// never set the diagonals (1, 3, 5, 7) nor 18, the handheld never sets the diagonals nor 19. A
// key map entry naming any other value names a button that never goes down.
inline constexpr uint32_t kProducedButtons[2] = {
    0xBFF55u, // desktop: 0 2 4 6, 8 to 17, 19
    0x7FF55u, // handheld: 0 2 4 6, 8 to 18
};
inline constexpr bool ProducesButton(Target t, int32_t index) {
    return index >= 0 && index < 20 &&
           ((kProducedButtons[t == Target::Handheld ? 1 : 0] >> index) & 1u) != 0;
}

// The button that confirms a menu choice: A on the desktop, B on the handheld.
inline constexpr int kOkButton = kHandheld ? 13 : 12;
inline constexpr int kCancelButton = 15;

// Audio buffer in samples: the handheld trades safety for short effect latency.
inline constexpr int kAudioBuffer = kHandheld ? 128 : 4096;

// The desktop frame wait sleeps 1 ms between clock polls; the handheld polls the clock without
// sleeping. Both release finished effect channels every frame: without the release a handheld
// that has played eight different effects would find no free channel for any new one and go
// silent until all effects are stopped.
inline constexpr bool kFrameWaitSleeps = !kHandheld;
inline constexpr bool kReleaseFinishedChannels = true;

// The SDL 1.2 the program runs on is sdl12-compat (SDL 1.2 over SDL 2: version 1.2.50 and up).
bool LinkedIsCompat();

// Starts SDL's video. SDL_VIDEODRIVER, when set, is used as it is; otherwise only the drivers
// that open a real window are tried, in order (on the handheld, SDL's own choice). False when
// none starts; `why` then holds what failed, in one line.
bool StartVideo(char* why, int size);

// The drivers that open a real window, as SDL_VIDEODRIVER names them. Where X cannot be
// reached, classic SDL 1.2 falls through to drivers that draw in the terminal as text art
// (aalib, caca) or take over the console (fbcon), and the SDL 1.2 that runs over SDL 2 (it says
// 1.2.50 or later) to SDL 2's "offscreen" driver, which shows nothing at all: the desktop build
// wants a window or nothing. SDL 2 takes a list (and a second start after a failed one is not
// reliable there); the handheld's SDL has its own driver only.
inline constexpr const char* kWindowDrivers = "x11";
inline constexpr const char* kWindowDriversOverSdl2 = "x11,wayland";

// Video mode flags: the handheld always uses a full-screen hardware surface.
uint32_t VideoFlags(int argc);

// Orderly end of the program after SDL is shut down: the handheld hands over to its menu
// program; the desktop simply returns.
void EndProgram();

// A file was saved: the browser copies its save folders into the page's lasting storage;
// elsewhere the file is on the disk already.
void FileSaved();

} // namespace platform
