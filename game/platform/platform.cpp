// The few functions whose bodies differ between the desktop, the handheld and the browser build.
#include "platform/platform.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#include "platform/web/page.h"
#endif

namespace platform {

bool LinkedIsCompat() {
    const SDL_version* v = SDL_Linked_Version();
    return v && v->major == 1 && v->minor == 2 && v->patch >= 50;
}

bool StartVideo(char* why, int size) {
    const char* forced = getenv("SDL_VIDEODRIVER");
    const char* drivers = forced && *forced ? forced : nullptr;
    const bool choose = !drivers && !kHandheld && !kBrowser; // the page is the browser's window
    if (choose) {
        drivers = LinkedIsCompat() ? kWindowDriversOverSdl2 : kWindowDrivers;
        setenv("SDL_VIDEODRIVER", drivers, 1);
    }
    // The compat reads its scaling method when it starts: where the player has it scale the
    // window (SDL12COMPAT_WINDOW_SCALING with VOK_SCALE=1), nearest neighbour keeps every game
    // pixel a square (the player's own choice of method stays).
    if (!kHandheld && LinkedIsCompat()) setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    const bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (choose) unsetenv("SDL_VIDEODRIVER");
    if (ok) return true;
    snprintf(why, (size_t)size, "video driver %s: %s", drivers ? drivers : "(SDL's choice)",
             SDL_GetError());
    SDL_Quit();
    return false;
}

uint32_t VideoFlags(int argc) {
    if (kHandheld) return SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
    // Any command-line argument at all asks for the full screen; the arguments are not read.
    return argc < 2 ? 0 : SDL_FULLSCREEN;
}

void EndProgram() {
    if (!kHandheld) return;
    // Hand the machine back to the handheld's menu; if it is missing, execl fails and the
    // program simply ends.
    if (chdir("/usr/gp2x") != 0) return;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", (char*)nullptr);
}

void FileSaved() {
#if defined(__EMSCRIPTEN__)
    page_files_saved();
#endif
}

} // namespace platform
