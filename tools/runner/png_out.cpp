// Writes an 8-bit palettised SDL surface as an RGB PNG.
#include "png_out.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <vector>

bool WriteSurfacePng(SDL_Surface* s, const std::string& path) {
    if (!s || s->format->BytesPerPixel != 1 || !s->format->palette) return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s->w, s->h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(s->w * 3);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const SDL_Color* pal = s->format->palette->colors;
    for (int y = 0; y < s->h; y++) {
        const Uint8* src = (const Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < s->w; x++) {
            const SDL_Color& c = pal[src[x]];
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return true;
}
