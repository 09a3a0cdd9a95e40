// The few functions whose bodies differ between the desktop and the handheld build.
#include "platform/platform.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

bool StartVideo(char* why, int size) {
    const char* forced = getenv("SDL_VIDEODRIVER");
    const char* const* list = kWindowDrivers[kHandheld ? 1 : 0];
    // The SDL 1.2 of newer systems runs over SDL 2 (it says 1.2.50 or later), whose drivers all
    // show a real window or screen: its own choice is kept there (Wayland, say, without X).
    const SDL_version* v = SDL_Linked_Version();
    const bool over_sdl2 = v && v->major == 1 && v->minor == 2 && v->patch >= 50;
    if ((forced && *forced) || !list[0] || over_sdl2) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        snprintf(why, (size_t)size, "%s%s%s: %s", forced && *forced ? "video driver " : "video",
                 forced && *forced ? forced : "", forced && *forced ? " (SDL_VIDEODRIVER)" : "",
                 SDL_GetError());
        SDL_Quit();
        return false;
    }
    std::string failed;
    for (int i = 0; i < 2 && list[i]; i++) {
        setenv("SDL_VIDEODRIVER", list[i], 1);
        const bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        unsetenv("SDL_VIDEODRIVER");
        if (ok) return true;
        failed += std::string(failed.empty() ? "" : ", ") + list[i] + ": " + SDL_GetError();
        SDL_Quit();
    }
    snprintf(why, (size_t)size, "video driver %s", failed.c_str());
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

} // namespace platform
