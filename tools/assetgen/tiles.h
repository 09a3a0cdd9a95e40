// Pieces shared by every tile and block drawing of the map sheets: the bolts of what the rope
// catches, bevelled frames, ground fills, the shine of what it does not catch.
#pragma once
#include "canvas.h"

#include <cstdint>

uint32_t hash3(int x, int y, int seed);

// One brass bolt head (2 x 2) in its ink collar at (x, y), and the four of a hook tile.
void bolt(Canvas& c, int x, int y);
void hook_bolts(Canvas& c, int ox, int oy);

// Outer faces of a solid tile, for its bevels.
enum Edge { E_TOP = 1, E_LEFT = 2, E_RIGHT = 4, E_BOTTOM = 8, E_GRASS = 16 };

// Speckled earth of one ramp around a base shade over a rectangle of the cell at (ox, oy).
void earth_fill(Canvas& c, int ox, int oy, int x0, int y0, int w, int h, int ramp, int base,
                int seed);
// The ink frame of a solid tile and a light or dark bevel on each face named in flags.
void block_frame(Canvas& c, int ox, int oy, int flags, int ramp, int base);
// A grass cap over the top rows, rounded at the ends named in flags (E_LEFT, E_RIGHT).
void grass_top(Canvas& c, int ox, int oy, int ramp, int flags);
// Whole hook tiles: bricks, a stone block (style 0 plain, 1 mossy, 2 cracked, 3 carved) and a
// metal plate (style 0 plate, 1 and 2 girders, 3 grate, 4 tread).
void brick_tile(Canvas& c, int ox, int oy, int ramp, int flags, int base, bool weathered = false);
void stone_tile(Canvas& c, int ox, int oy, int ramp, int base, int style);
void metal_tile(Canvas& c, int ox, int oy, int ramp, int base, int style);
// The two streaks of shine of what the rope slides off, and the glass and ice tiles.
void shine(Canvas& c, int ox, int oy, int ramp);
void glass_tile(Canvas& c, int ox, int oy, int ramp, bool smooth);

// A chapter's ground (ground.cpp): the tile of a solid style slot (0..4) of a stage set for a
// role (SolidRole, stagec.h), drawn at (ox, oy).
void ground_style_tile(Canvas& c, int ox, int oy, int set, int style, int role);

// Signs and exit marks (signs.cpp). The board on its post; an arrow sign (dir 0 right, 1 left,
// 2 up); the teaching sign of back-layer value 600..619; the exit mark 514..519.
void sign_board(Canvas& c, int ox, int oy);
void arrow_sign(Canvas& c, int ox, int oy, int dir);
bool has_teaching_sign(int v);
void teaching_sign(Canvas& c, int ox, int oy, int v);
void exit_mark(Canvas& c, int ox, int oy, int v);
