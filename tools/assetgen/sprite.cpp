// Part-buffer rasterising, per-part lighting and outlining for character cells.
#include "sprite.h"

#include "palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels outside the canvas are dropped, so shapes may overhang the cell. Clearing flat matters: a
// shape drawn over an earlier sp_dot takes that pixel back into the lighting, so dots meant to
// stay visible go on after the shapes. Part 0 means empty, so pixels plotted with part 0 get no
// shading.
void plot(Sprite& s, int x, int y, uint8_t v, int part) {
    if (!inside(s.c, x, y)) return;
    size_t i = size_t(y) * size_t(s.c.w) + size_t(x);
    s.c.px[i] = v;
    s.part[i] = uint8_t(part);
    s.flat[i] = 0;
}

} // namespace

Sprite sprite_new(int w, int h) {
    Sprite s;
    s.c = canvas_new(w, h);
    s.part.assign(size_t(w) * size_t(h), 0);
    s.flat.assign(size_t(w) * size_t(h), 0);
    // Rotation turns about this point; a 32 x 32 cell gets (16, 22.4).
    s.pivot_x = w / 2.0f;
    s.pivot_y = h * 0.7f;
    return s;
}

// Rotates about the pivot, then shifts, then mirrors. Because the mirror comes last it also
// reverses tx: in a cell 32 wide, x 10 lands on 22. With y pointing down, a positive rot turns
// clockwise before mirroring.
void sprite_map(const Sprite& s, float x, float y, float* ox, float* oy) {
    float a = s.rot * 3.14159265f / 180.0f;
    float dx = x - s.pivot_x, dy = y - s.pivot_y;
    float rx = dx * std::cos(a) - dy * std::sin(a) + s.pivot_x + s.tx;
    float ry = dx * std::sin(a) + dy * std::cos(a) + s.pivot_y + s.ty;
    *ox = s.mirror ? float(s.c.w) - rx : rx;
    *oy = ry;
}

void sp_circle(Sprite& s, float x, float y, float r, uint8_t v, int part) {
    sp_ellipse(s, x, y, r, r, v, part);
}

void sp_ellipse(Sprite& s, float x, float y, float rx, float ry, uint8_t v, int part) {
    // Sampled in the local frame so that a rotated ellipse stays an ellipse.
    float cx, cy;
    sprite_map(s, x, y, &cx, &cy);
    // The larger radius bounds the ellipse at any angle, so the box needs no trigonometry.
    float rr = std::max(rx, ry) + 1;
    float a = s.rot * 3.14159265f / 180.0f;
    for (int py = int(std::floor(cy - rr)); py <= int(std::ceil(cy + rr)); py++) {
        for (int px = int(std::floor(cx - rr)); px <= int(std::ceil(cx + rr)); px++) {
            float qx = px + 0.5f - cx, qy = py + 0.5f - cy;
            // Undoes sprite_map in reverse order: the mirror first, then the rotation by the
            // opposite angle.
            if (s.mirror) qx = -qx;
            float lx = qx * std::cos(a) + qy * std::sin(a);
            float ly = -qx * std::sin(a) + qy * std::cos(a);
            if ((lx * lx) / (rx * rx) + (ly * ly) / (ry * ry) <= 1.0f) plot(s, px, py, v, part);
        }
    }
}

void sp_capsule(Sprite& s, float x0, float y0, float x1, float y1, float r, uint8_t v, int part) {
    float ax, ay, bx, by;
    sprite_map(s, x0, y0, &ax, &ay);
    sprite_map(s, x1, y1, &bx, &by);
    int minx = int(std::floor(std::min(ax, bx) - r)), maxx = int(std::ceil(std::max(ax, bx) + r));
    int miny = int(std::floor(std::min(ay, by) - r)), maxy = int(std::ceil(std::max(ay, by) + r));
    float vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    for (int y = miny; y <= maxy; y++) {
        for (int x = minx; x <= maxx; x++) {
            float px = x + 0.5f - ax, py = y + 0.5f - ay;
            // Nearest point on the segment, clamped to its ends, which gives the round caps. With
            // ends 4 apart, a pixel 6 along gives 24 / 16 = 1.5, cut to 1. Coinciding ends skip
            // the division and draw a disc.
            float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
            float ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= r * r) plot(s, x, y, v, part);
        }
    }
}

void sp_poly(Sprite& s, const float* xy, int n, uint8_t v, int part) {
    float pts[64];
    // pts holds 32 x, y pairs; further points are ignored.
    n = std::min(n, 32);
    for (int i = 0; i < n; i++)
        sprite_map(s, xy[2 * i], xy[2 * i + 1], &pts[2 * i], &pts[2 * i + 1]);
    Canvas tmp = canvas_new(s.c.w, s.c.h);
    fill_poly(tmp, pts, n, 1);
    for (int y = 0; y < s.c.h; y++)
        for (int x = 0; x < s.c.w; x++)
            if (pget(tmp, x, y)) plot(s, x, y, v, part);
}

void sp_dot(Sprite& s, float x, float y, uint8_t v) {
    float ox, oy;
    sprite_map(s, x, y, &ox, &oy);
    int px = int(std::floor(ox)), py = int(std::floor(oy));
    if (!inside(s.c, px, py)) return;
    size_t i = size_t(py) * size_t(s.c.w) + size_t(px);
    s.c.px[i] = v;
    s.flat[i] = 1;
    // Over a shape the dot keeps that shape's part number, so no bevel forms around it; on empty
    // ground 255 marks the pixel as covered.
    if (!s.part[i]) s.part[i] = 255;
}

// Shades each part's rim by comparing part numbers with the four neighbours, so touching parts
// stay distinct even in one colour. Beyond the canvas counts as empty.
void sp_light(Sprite& s) {
    const int w = s.c.w, h = s.c.h;
    std::vector<uint8_t> out = s.c.px;
    auto part_at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return s.part[size_t(y) * size_t(w) + size_t(x)];
    };
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            size_t i = size_t(y) * size_t(w) + size_t(x);
            int p = s.part[i];
            if (!p || s.flat[i]) continue;
            int d = 0;
            bool up = part_at(x, y - 1) != p, left = part_at(x - 1, y) != p;
            bool down = part_at(x, y + 1) != p, right = part_at(x + 1, y) != p;
            // The first match wins, dark sides first: a part one pixel high gets -2, not +2.
            if (down)
                d = -2;
            else if (right)
                d = -1;
            else if (up)
                d = 2;
            else if (left)
                d = 1;
            out[i] = shade_shift(s.c.px[i], d);
        }
    }
    s.c.px = out;
}

// Lights and outlines the sprite in place, so a second call on the same sprite would shift its
// shades again.
void sp_finish(Sprite& s, Canvas& dst, int dx, int dy) {
    sp_light(s);
    outline_region(s.c, 0, 0, s.c.w, s.c.h, OUTLINE, false);
    blit(dst, s.c, dx, dy, true);
}
