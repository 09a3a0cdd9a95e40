// The few functions whose bodies differ between the desktop, the handheld and the browser build.
#include "platform/platform.h"

#include <SDL.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include "platform/web/page.h"
#endif

namespace platform {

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
