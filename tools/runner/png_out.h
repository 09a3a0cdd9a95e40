// Writes pictures as RGB PNGs: an 8-bit palettised SDL surface, or rows of RGB bytes.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path);
// w x h pixels of 3 bytes (red, green, blue), row by row from the top.
bool WriteRgbPng(int w, int h, const uint8_t* rgb, const std::string& path);
