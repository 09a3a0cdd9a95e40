// The desktop icons: the player hanging from the rope, from the game's own sheets, as PNGs.
#pragma once

// Reads GAME_DIR/image/player/ri0.bmp and atk2.bmp (written by an earlier run of assetgen)
// and writes OUT_DIR/hicolor/NxN/apps/vok.png for N = 16, 32, 48, 64, 128 and 256.
// Returns the process status: 0 when every icon was written.
int gen_icons(const char* game_dir, const char* out_dir);
