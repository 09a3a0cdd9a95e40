// Writes an 8-bit palettised SDL surface region as an RGB PNG.
#pragma once

#include <string>

struct SDL_Surface;

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path);
