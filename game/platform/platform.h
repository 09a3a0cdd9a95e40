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

// Video mode flags: the handheld always uses a full-screen hardware surface.
uint32_t VideoFlags(int argc);

// Orderly end of the program after SDL is shut down: the handheld hands over to its menu
// program; the desktop simply returns.
void EndProgram();

// A file was saved: the browser copies its save folders into the page's lasting storage;
// elsewhere the file is on the disk already.
void FileSaved();

} // namespace platform
