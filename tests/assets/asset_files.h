// Reading the generated pictures and sounds of the assembled game directory for the asset tests.
#pragma once
#include <SDL.h>
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

inline const std::string kGame = ASSET_GAME_DIR;

// An 8-bit picture as indices and palette.
struct Pic {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::vector<SDL_Color> pal;
    bool ok = false;
    int at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y) * w + x] : 0;
    }
    // Pixels of a rectangle that are not the key colour.
    int opaque(int x, int y, int rw, int rh) const {
        int n = 0;
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++) n += at(i, j) != 0;
        return n;
    }
    std::vector<uint8_t> cell(int x, int y, int cw, int ch) const {
        std::vector<uint8_t> out;
        for (int j = y; j < y + ch; j++)
            for (int i = x; i < x + cw; i++) out.push_back(uint8_t(at(i, j)));
        return out;
    }
    // Luma (0..255, Rec. 601 weights) of the pixel's palette colour.
    double luma(int x, int y) const {
        const SDL_Color& c = pal[size_t(at(x, y))];
        return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
};

inline Pic load_pic(const std::string& rel) {
    Pic p;
    SDL_Surface* s = SDL_LoadBMP((kGame + "/" + rel).c_str());
    if (!s) return p;
    if (s->format->BitsPerPixel == 8 && s->format->palette) {
        p.w = s->w;
        p.h = s->h;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; y++) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            p.px.insert(p.px.end(), row, row + s->w);
        }
        SDL_UnlockSurface(s);
        p.pal.assign(s->format->palette->colors,
                     s->format->palette->colors + s->format->palette->ncolors);
        p.ok = true;
    }
    SDL_FreeSurface(s);
    return p;
}

// Samples of a sound file decoded by libsndfile (WAV or Ogg Vorbis), mixed to mono.
inline std::vector<float> decode(const std::string& rel, int* rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open((kGame + "/" + rel).c_str(), SFM_READ, &info);
    std::vector<float> out;
    if (!f) return out;
    std::vector<float> buf(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(f, buf.data(), info.frames);
    sf_close(f);
    for (sf_count_t i = 0; i < got; i++) {
        float v = 0;
        for (int c = 0; c < info.channels; c++) v += buf[size_t(i) * info.channels + c];
        out.push_back(v / info.channels);
    }
    *rate = info.samplerate;
    return out;
}

} // namespace assets
