// An 8-bit indexed picture in memory, the drawing primitives over it, and saving it as a BMP.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px; // palette indices, row-major
};

Canvas canvas_new(int w, int h, uint8_t fill = 0);

inline bool inside(const Canvas& c, int x, int y) {
    return x >= 0 && y >= 0 && x < c.w && y < c.h;
}
inline uint8_t pget(const Canvas& c, int x, int y) {
    return inside(c, x, y) ? c.px[y * c.w + x] : 0;
}
inline void pset(Canvas& c, int x, int y, uint8_t v) {
    if (inside(c, x, y)) c.px[y * c.w + x] = v;
}

// Ordered 4 x 4 dither: true when a pixel at (x, y) takes the second of two colours mixed in the
// proportion t (0..1).
bool dither(int x, int y, float t);

void fill_rect(Canvas& c, int x, int y, int w, int h, uint8_t v);
void frame_rect(Canvas& c, int x, int y, int w, int h, uint8_t v);
void hline(Canvas& c, int x0, int x1, int y, uint8_t v);
void vline(Canvas& c, int x, int y0, int y1, uint8_t v);
void line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t v);
// A segment with round caps and half-width r (pixel centres within r of the segment).
void thick_line(Canvas& c, float x0, float y0, float x1, float y1, float r, uint8_t v);
void fill_circle(Canvas& c, float cx, float cy, float r, uint8_t v);
void fill_ellipse(Canvas& c, float cx, float cy, float rx, float ry, uint8_t v);
// Polygon by even-odd rule over pixel centres; xy holds n points.
void fill_poly(Canvas& c, const float* xy, int n, uint8_t v);

// A sphere lit from the top left, shades lo..hi of one ramp.
void shade_ball(Canvas& c, float cx, float cy, float r, int ramp, int lo, int hi);
// A box with a light top-left rim and a dark bottom-right rim around a base shade.
void bevel_box(Canvas& c, int x, int y, int w, int h, int ramp, int base);
// Vertical gradient between two shades of one ramp, dithered.
void gradient_rect(Canvas& c, int x, int y, int w, int h, uint8_t top, uint8_t bottom);

// Paints v on the transparent pixels of the rectangle that touch an opaque pixel (4-neighbours,
// or 8 when diagonal is set), staying inside the rectangle.
void outline_region(Canvas& c, int x, int y, int w, int h, uint8_t v, bool diagonal = false);
// Copies src onto dst at (dx, dy); with key set, src's KEY pixels are skipped.
void blit(Canvas& dst, const Canvas& src, int dx, int dy, bool key = true);
void blit_rect(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int dx, int dy,
               bool key = true);
void flip_h_region(Canvas& c, int x, int y, int w, int h);
// Replaces every opaque pixel in a region with v (for silhouettes and shadows).
void recolor_region(Canvas& c, int x, int y, int w, int h, uint8_t v);

// Output: files go under the directory given to output_begin; every written path is recorded.
void output_begin(const std::string& root);
// Writes c as an 8-bit palettised BMP (through SDL) at root/rel; false on failure.
bool save_bmp(const Canvas& c, const std::string& rel);
std::string output_path(const std::string& rel); // makes the parent directories
bool output_ok();                                // false once any write failed
const std::vector<std::string>& output_files();
void output_record(const std::string& rel, bool ok);

// Nearest-neighbour enlargement of a source rectangle by a whole factor, transparent pixels
// skipped.
void blit_scaled(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int dx, int dy,
                 int k);
