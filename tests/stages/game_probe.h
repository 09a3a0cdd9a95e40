// What the stage checks ask of the game itself: the rows the status bar draws over at the
// bottom of the screen, the camera's vertical range, and a start of a stage from the title.
#pragma once

#include <cstdint>
#include <string>

// Draws the status bars of stage n of `set` with a fully opaque label sheet onto a cleared
// screen and gives the first and one past the last screen row drawn in the lower half (both
// 240 when nothing is drawn there).
void DrawnStatusBand(int32_t set, int32_t n, int32_t* top, int32_t* bottom);

// The least and the greatest vertical camera offset the map drawing takes for any player
// height from below the room to above it.
void CameraRange(int32_t* lo, int32_t* hi);

// Chooses stage n of `set` on the title as a player does (the hidden set by sixteen cancel
// pushes on the first item, the stage by pushes of right), starts it with OK and runs the
// action scene's start. Empty when that start loaded stage n of `set`, else what happened.
std::string StartFromTitle(int32_t set, int32_t n);
