// Shared set-up of the fuzz targets: headless SDL in a private working directory, input chunks,
// and the check that an input wrote nothing but the game's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts SDL once (dummy drivers), applies the bundled palette and enters a fresh working
// directory (in /dev/shm when there is one) holding the game's folders. image/ links to the
// bundled pictures; with_data copies the bundled data/ tree in, so that the stage sets the
// game names hold real rooms. The bundled game directory is ACTGAME_FUZZ_GAME_DIR from the
// environment, else the one this target was configured with; without it nothing is drawn
// and only the files an input writes exist.
void FuzzInit(bool with_data);

// Starts one input from the same state every time: no records or replays on disk, no files of
// the previous input, the default config record, no button held, empty bitmap slots, the
// pseudo-random generator reseeded. libFuzzer needs each input to behave the same on every run.
void FuzzBeginInput();

// Ends one input: every file under the working directory must be one the input wrote, a
// bundled data file left as it was, or a record of the game at its exact size ("save/config",
// "save/work.sav", "save/item_wk.sav" and "config/config.fig" 4096 bytes; replays under
// "replay/0".."replay/2" 144000 bytes); no directory may have appeared. Anything else aborts,
// which libFuzzer reports as a crash with the input that caused it.
void FuzzEndInput();

// Splits fuzz data into consecutive chunks: Take reads a 4-byte little-endian length, keeps it
// below max + 1 (modulo) and the bytes that are left, and returns that many bytes.
struct FuzzReader {
    const uint8_t* data;
    size_t size;
    std::vector<uint8_t> Take(size_t max);
    uint8_t Byte(); // 0 once the data is used up
    int32_t Word(); // 4 bytes little-endian, 0-filled at the end
};

// Writes a file of the input (tracked, removed by the next FuzzBeginInput).
void FuzzWriteInput(const std::string& path, const std::vector<uint8_t>& bytes);

// Holds the buttons of one byte's bits for the next input reads: bit 0 up, 1 down, 2 left,
// 3 right, 4 Z (rope, OK), 5 X (jump, cancel), 6 C (menu), 7 F1 (volume down). Escape is never
// held, so no input ends a scene through the quit key.
void HoldFromByte(uint8_t bits);

// Drawing for frame `frame` of an input whose drawing is on: every one of the first 20 frames,
// then every eighth (the pixel work costs twenty times the rules; the rules run either way).
bool FuzzDrawFrame(bool drawing, int frame);

// The game directory the seeds and pictures come from, or "" when there is none.
const std::string& FuzzGameDir();
