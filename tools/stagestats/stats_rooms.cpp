// Pictures of whole rooms for the atlas, drawn by the headless runner's room renderer.
#include <SDL.h>

#include <filesystem>

#include "runner_core.h"
#include "stagestats.h"

namespace fs = std::filesystem;

namespace {

// Needs a surface with one byte a pixel and a palette: each byte is an index into the palette's
// colours.
RgbImage to_rgb(SDL_Surface* s) {
    RgbImage im = rgb_new(s->w, s->h, 0);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const SDL_Color* pal = s->format->palette->colors;
    for (int y = 0; y < s->h; y++) {
        // pitch is the length of a row in bytes and can be more than the width, so rows are found
        // by it.
        const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < s->w; x++) {
            uint8_t* p = &im.px[(size_t(y) * s->w + x) * 3];
            p[0] = pal[row[x]].r;
            p[1] = pal[row[x]].g;
            p[2] = pal[row[x]].b;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return im;
}

} // namespace

int32_t room_shots(const std::string& data_tree, int32_t set, std::vector<RoomShot>* out,
                   std::string* err) {
    out->clear();
    for (int32_t n = 1; n <= MAX_STAGE; n++) {
        fs::path map = fs::path(data_tree) / "data" / std::to_string(set) /
                       ("1_" + std::to_string(n) + ".map");
        std::error_code ec;
        // Rooms are taken as numbered without gaps: the first missing map ends the set, and one
        // that cannot be looked up counts as missing.
        if (!fs::exists(map, ec)) break;
        RoomShot shot;
        shot.n = n;
        bool drawn = false;
        RunOptions o;
        o.data_tree = data_tree;
        o.set = set;
        o.stage = n;
        o.max_frames = 0;
        // Captures by reference, so shot and drawn must outlive the RunReplay call below. The
        // pixels are copied before the surface is freed.
        o.on_start = [&] {
            SDL_Surface* s = RoomPicture();
            if (!s) return;
            shot.picture = to_rgb(s);
            SDL_FreeSurface(s);
            drawn = true;
        };
        RunResult r = RunReplay(o);
        // drawn is still false if on_start did not run or got no picture.
        if (!r.error.empty() || !drawn) {
            *err = r.error.empty() ? "cannot draw room " + std::to_string(n) : r.error;
            return -1;
        }
        out->push_back(std::move(shot));
    }
    if (out->empty()) {
        *err = "no room of set " + std::to_string(set) + " in " + data_tree;
        return -1;
    }
    return 0;
}
