// The comparison cases run on the real SDL 1.2 (dummy video driver): writes their text to a
// file for websdl_tests to compare with the page's SDL.
// usage: websdl_reference CONTENT_DIR OUT_FILE   (CONTENT_DIR may be "")
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "sdl_cases.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: websdl_reference CONTENT_DIR OUT_FILE\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "websdl_reference: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The library's own version first: sdl12-compat (1.2.50 and up) is SDL 1.2 over SDL 2,
    // not the library these cases are compared with.
    const SDL_version* v = SDL_Linked_Version();
    char version[64];
    snprintf(version, sizeof version, "== linked\n%d.%d.%d\n", v->major, v->minor, v->patch);
    const std::string text = version + RunSdlCases(SdlCases(argv[1]));
    SDL_Quit();
    FILE* f = fopen(argv[2], "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
        fprintf(stderr, "websdl_reference: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
