// Writes pictures as RGB PNGs: an 8-bit palettised SDL surface, or rows of RGB bytes.
#include "png_out.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <vector>

// Turns pixels into a PNG in two stages: WriteSurfacePng looks each index up in the surface's
// palette and packs the colours into a temporary buffer, and WriteRgbPng passes such a buffer row
// by row to libpng. Both report failure as false, and unusable input is turned away before a file
// is opened.
bool WriteRgbPng(int w, int h, const uint8_t* rgb, const std::string& path) {
    if (w <= 0 || h <= 0 || !rgb) return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, so a failed png call further down also ends in
    // this branch, which frees both structs and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) png_write_row(png, (png_const_bytep)(rgb + (size_t)y * w * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failed flush or close (a full disk) is a failed write.
    return fclose(f) == 0;
}

bool WriteSurfacePng(SDL_Surface* s, const std::string& path) {
    if (!s || s->format->BytesPerPixel != 1 || !s->format->palette) return false;
    std::vector<uint8_t> rgb((size_t)s->w * s->h * 3);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const SDL_Color* pal = s->format->palette->colors;
    for (int y = 0; y < s->h; y++) {
        // Surface rows may be padded, so the source steps by pitch while the output is packed: at
        // width 320, row 2 starts at byte 1920.
        const Uint8* src = (const Uint8*)s->pixels + y * s->pitch;
        uint8_t* row = rgb.data() + (size_t)y * s->w * 3;
        for (int x = 0; x < s->w; x++) {
            const SDL_Color& c = pal[src[x]];
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return WriteRgbPng(s->w, s->h, rgb.data(), path);
}
