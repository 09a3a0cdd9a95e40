// Fixed-point trigonometry: whole degrees in, 16.16 sines and cosines out; turn units for atan.
#pragma once

#include <cstdint>

extern const uint16_t SinTable[1025];
extern const uint16_t AtanTable[1025];

// Angles in turn units (65536 per turn); results in 16.16 fixed point.
int MOTsin(int16_t a);
int MOTcos(int16_t a);
int MOTatanSub(int x, int y);
int MOTatan(int x, int y);

// Degrees clockwise from straight up, 0 to 359; 0 for any other argument.
int funcSin(int degrees);
int funcCos(int degrees);
// Direction of (dx, dy) in turn units: 0 along +dy, 16384 along +dx.
int funcTan2(int dx, int dy);
