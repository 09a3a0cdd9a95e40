// A small working cell for characters: parts drawn in a local frame (rotated, moved, mirrored),
// then lit from the top left per part and outlined before landing in a sheet.
#pragma once
#include "canvas.h"

struct Sprite {
    Canvas c;                  // colours
    std::vector<uint8_t> part; // part number per pixel, 0 = empty
    std::vector<uint8_t> flat; // 1 where a pixel is a detail that the lighting pass leaves alone
    float pivot_x = 16, pivot_y = 22;
    float rot = 0; // degrees, clockwise on screen
    float tx = 0, ty = 0;
    bool mirror = false; // mirrored about the cell's vertical centre line, after rotation
};

Sprite sprite_new(int w, int h);
// Local point to cell coordinates under the sprite's transform.
void sprite_map(const Sprite& s, float x, float y, float* ox, float* oy);

void sp_circle(Sprite& s, float x, float y, float r, uint8_t v, int part);
void sp_ellipse(Sprite& s, float x, float y, float rx, float ry, uint8_t v, int part);
void sp_capsule(Sprite& s, float x0, float y0, float x1, float y1, float r, uint8_t v, int part);
void sp_poly(Sprite& s, const float* xy, int n, uint8_t v, int part);
// A detail pixel (eyes, buttons), left unlit.
void sp_dot(Sprite& s, float x, float y, uint8_t v);

// Lighting: each part gets a light rim where its top or left neighbour is not the same part and
// a dark rim at its bottom and right.
void sp_light(Sprite& s);
// Lights, outlines and copies the sprite into dst at (dx, dy) (transparent pixels skipped).
void sp_finish(Sprite& s, Canvas& dst, int dx, int dy);
