// Drawing primitives over indexed canvases and the BMP writer built on SDL_SaveBMP.
#include "canvas.h"

#include "palette.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Draws shapes, shading and copies into palette-indexed canvases and writes them out as 8-bit BMP
// files. The primitives end in pset, which drops coordinates outside the canvas, so a shape may
// hang over an edge without clipping of its own. The output half shares file-level state:
// output_begin sets the root and clears the results, save_bmp gets its path from output_path and
// reports through output_record, and output_ok and output_files read the outcome.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

std::string g_root;
std::vector<std::string> g_files;
bool g_ok = true;
std::mutex g_files_lock;

void make_dirs(const std::string& path) {
    // Creates each prefix that ends before a slash, so "out/image/a.bmp" makes "out", then
    // "out/image", and leaves the file name alone. Starting at 1 avoids an empty path for a
    // leading slash. The mkdir result is ignored because the directory often exists already.
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

} // namespace

Canvas canvas_new(int w, int h, uint8_t fill) {
    Canvas c;
    c.w = w;
    c.h = h;
    c.px.assign(size_t(w) * size_t(h), fill);
    return c;
}

bool dither(int x, int y, float t) {
    // The thresholds run from 0.5/16 to 15.5/16, so t = 0 is never true and t = 1 always is. With
    // t = 0.5 the entries 0 to 7 pass, half of each 4 x 4 block. The pattern follows the
    // coordinates passed in, not the shape.
    return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f < t;
}

void fill_rect(Canvas& c, int x, int y, int w, int h, uint8_t v) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) pset(c, i, j, v);
}

void frame_rect(Canvas& c, int x, int y, int w, int h, uint8_t v) {
    hline(c, x, x + w - 1, y, v);
    hline(c, x, x + w - 1, y + h - 1, v);
    vline(c, x, y, y + h - 1, v);
    vline(c, x + w - 1, y, y + h - 1, v);
}

void hline(Canvas& c, int x0, int x1, int y, uint8_t v) {
    // Both ends are drawn, and they may come in either order.
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); x++) pset(c, x, y, v);
}

void vline(Canvas& c, int x, int y0, int y1, uint8_t v) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); y++) pset(c, x, y, v);
}

void line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t v) {
    // Bresenham's algorithm for all directions, with dy kept negative so that one error term
    // serves both axes. From (0, 0) to (4, 2) it plots (0,0), (1,1), (2,1), (3,2), (4,2).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        pset(c, x0, y0, v);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before both tests, since the x step changes err and the y test needs the old
        // value.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void thick_line(Canvas& c, float x0, float y0, float x1, float y1, float r, uint8_t v) {
    int minx = int(std::floor(std::min(x0, x1) - r)), maxx = int(std::ceil(std::max(x0, x1) + r));
    int miny = int(std::floor(std::min(y0, y1) - r)), maxy = int(std::ceil(std::max(y0, y1) + r));
    float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int y = miny; y <= maxy; y++) {
        for (int x = minx; x <= maxx; x++) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Position of the nearest point along the segment. The clamp to its ends gives the
            // round caps, and a zero-length segment uses t = 0 and becomes a disc.
            float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
            float ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= r * r) pset(c, x, y, v);
        }
    }
}

void fill_circle(Canvas& c, float cx, float cy, float r, uint8_t v) {
    fill_ellipse(c, cx, cy, r, r, v);
}

void fill_ellipse(Canvas& c, float cx, float cy, float rx, float ry, uint8_t v) {
    // Keeps the divisions below away from zero; an empty ellipse draws nothing.
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); y++) {
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); x++) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) pset(c, x, y, v);
        }
    }
}

void fill_poly(Canvas& c, const float* xy, int n, uint8_t v) {
    // The first point is read before any check, so n must be at least 1.
    float miny = xy[1], maxy = xy[1];
    for (int i = 1; i < n; i++) {
        miny = std::min(miny, xy[2 * i + 1]);
        maxy = std::max(maxy, xy[2 * i + 1]);
    }
    for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); y++) {
        float sy = y + 0.5f;
        float xs[64];
        int k = 0;
        for (int i = 0; i < n && k < 64; i++) {
            float ax = xy[2 * i], ay = xy[2 * i + 1];
            float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // One end is inclusive and the other exclusive, so a vertex exactly on the sample row
            // is not counted twice where an edge chain passes through it. Horizontal edges never
            // match, which keeps by - ay nonzero.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
                xs[k++] = ax + (sy - ay) / (by - ay) * (bx - ax);
        }
        std::sort(xs, xs + k);
        for (int i = 0; i + 1 < k; i += 2) {
            // Fills pixels whose centres lie between a pair of crossings: 2.0 to 5.0 gives pixels
            // 2, 3 and 4.
            for (int x = int(std::ceil(xs[i] - 0.5f)); x <= int(std::floor(xs[i + 1] - 0.5f)); x++)
                pset(c, x, y, v);
        }
    }
}

void shade_ball(Canvas& c, float cx, float cy, float r, int ramp, int lo, int hi) {
    // Roughly unit length, with negative y pointing up the canvas.
    const float lx = -0.48f, ly = -0.62f, lz = 0.62f;
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); y++) {
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); x++) {
            float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
            float d = nx * nx + ny * ny;
            if (d > 1.0f) continue;
            float nz = std::sqrt(1.0f - d);
            float i = std::clamp(nx * lx + ny * ly + nz * lz, 0.0f, 1.0f);
            // The fraction is dithered between two shades. With lo 2, hi 6 and i 0.6, s is 4.4, so
            // about 6 pixels in 16 take shade 5 and the rest 4. At i = 1 the fraction is 0, so hi
            // is not exceeded.
            float s = lo + (hi - lo) * i;
            int si = int(s);
            if (dither(x, y, s - si)) si++;
            pset(c, x, y, col(ramp, si));
        }
    }
}

void bevel_box(Canvas& c, int x, int y, int w, int h, int ramp, int base) {
    fill_rect(c, x, y, w, h, col(ramp, base));
    // The order decides the corners: the dark bottom line covers the end of the left rim, the
    // right rim starts one row down to spare the top line, and the highlight goes last. Shades
    // from base - 3 to base + 4 are requested.
    hline(c, x, x + w - 1, y, col(ramp, base + 3));
    vline(c, x, y, y + h - 1, col(ramp, base + 2));
    hline(c, x, x + w - 1, y + h - 1, col(ramp, base - 3));
    vline(c, x + w - 1, y + 1, y + h - 1, col(ramp, base - 2));
    pset(c, x, y, col(ramp, base + 4));
}

void gradient_rect(Canvas& c, int x, int y, int w, int h, uint8_t top, uint8_t bottom) {
    // Walk the shades between the two colours (same ramp assumed) with dithered bands.
    int steps = int(bottom) - int(top);
    for (int j = 0; j < h; j++) {
        // Dividing by h - 1 makes the last row exactly bottom; a single row gets top.
        float t = h > 1 ? float(j) / float(h - 1) : 0.0f;
        float s = t * std::abs(steps);
        int si = int(s);
        for (int i = 0; i < w; i++) {
            // From 20 down to 16 over 9 rows, row 1 has s = 0.5, so half its pixels stay 20 and
            // half become 19.
            int k = si + (dither(x + i, y + j, s - si) ? 1 : 0);
            if (k > std::abs(steps)) k = std::abs(steps);
            pset(c, x + i, y + j, uint8_t(int(top) + (steps < 0 ? -k : k)));
        }
    }
}

void outline_region(Canvas& c, int x, int y, int w, int h, uint8_t v, bool diagonal) {
    // Hits are collected first and painted afterwards; painting during the scan would make fresh
    // outline pixels count as opaque and spread the outline.
    std::vector<uint8_t> mark(size_t(w) * size_t(h), 0);
    auto opaque = [&](int i, int j) {
        return i >= x && j >= y && i < x + w && j < y + h && pget(c, i, j) != KEY;
    };
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            if (pget(c, i, j) != KEY) continue;
            bool n = opaque(i - 1, j) || opaque(i + 1, j) || opaque(i, j - 1) || opaque(i, j + 1);
            if (diagonal)
                n = n || opaque(i - 1, j - 1) || opaque(i + 1, j - 1) || opaque(i - 1, j + 1) ||
                    opaque(i + 1, j + 1);
            if (n) mark[size_t(j - y) * size_t(w) + size_t(i - x)] = 1;
        }
    }
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (mark[size_t(j) * size_t(w) + size_t(i)]) pset(c, x + i, y + j, v);
}

void blit(Canvas& dst, const Canvas& src, int dx, int dy, bool key) {
    blit_rect(dst, src, 0, 0, src.w, src.h, dx, dy, key);
}

void blit_rect(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int dx, int dy,
               bool key) {
    for (int j = 0; j < h; j++) {
        for (int i = 0; i < w; i++) {
            // Without this, pget's 0 for outside pixels would be copied when key is off.
            if (!inside(src, sx + i, sy + j)) continue;
            uint8_t v = pget(src, sx + i, sy + j);
            if (key && v == KEY) continue;
            pset(dst, dx + i, dy + j, v);
        }
    }
}

void flip_h_region(Canvas& c, int x, int y, int w, int h) {
    for (int j = y; j < y + h; j++) {
        // Swaps mirrored pairs, so the middle column of an odd width stays put.
        for (int i = 0; i < w / 2; i++) {
            uint8_t a = pget(c, x + i, j), b = pget(c, x + w - 1 - i, j);
            pset(c, x + i, j, b);
            pset(c, x + w - 1 - i, j, a);
        }
    }
}

void recolor_region(Canvas& c, int x, int y, int w, int h, uint8_t v) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (pget(c, i, j) != KEY) pset(c, i, j, v);
}

void output_begin(const std::string& root) {
    // Trailing slashes are then trimmed, but a lone "/" is kept.
    g_root = root;
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
    g_files.clear();
    g_ok = true;
}

std::string output_path(const std::string& rel) {
    std::string p = g_root + "/" + rel;
    make_dirs(p);
    return p;
}

void output_record(const std::string& rel, bool ok) {
    std::lock_guard<std::mutex> lock(g_files_lock);
    // Failed files are listed too, and a later success does not clear the failure flag.
    g_files.push_back(rel);
    if (!ok) g_ok = false;
}

bool output_ok() {
    return g_ok;
}
const std::vector<std::string>& output_files() {
    return g_files;
}

bool save_bmp(const Canvas& c, const std::string& rel) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, c.w, c.h, 8, 0, 0, 0, 0);
    bool ok = s != nullptr;
    if (ok) {
        SDL_Color colors[256];
        for (int i = 0; i < 256; i++) {
            colors[i].r = g_palette[i].r;
            colors[i].g = g_palette[i].g;
            colors[i].b = g_palette[i].b;
            colors[i].unused = 0;
        }
        SDL_SetColors(s, colors, 0, 256);
        SDL_LockSurface(s);
        for (int y = 0; y < c.h; y++) {
            // Rows are addressed by pitch, which may be wider than the picture.
            uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < c.w; x++) row[x] = c.px[size_t(y) * size_t(c.w) + size_t(x)];
        }
        SDL_UnlockSurface(s);
        ok = SDL_SaveBMP(s, output_path(rel).c_str()) == 0;
        SDL_FreeSurface(s);
    }
    // Reached even when no surface could be created, so that failure is recorded as well.
    output_record(rel, ok);
    return ok;
}

void blit_scaled(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int dx, int dy,
                 int k) {
    for (int j = 0; j < h * k; j++) {
        for (int i = 0; i < w * k; i++) {
            // Integer division repeats each source pixel k times: with k = 2, i = 0 to 3 reads
            // columns 0, 0, 1, 1.
            uint8_t v = pget(src, sx + i / k, sy + j / k);
            if (v != KEY) pset(dst, dx + i, dy + j, v);
        }
    }
}
