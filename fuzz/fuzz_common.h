// Shared set-up of the fuzz targets: headless SDL in a private working directory, input chunks,
// and the check that an input wrote nothing but the game's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts SDL once (dummy drivers), applies the bundled palette and enters a fresh working
// directory (in /dev/shm when there is one) holding the game's folders, after removing those
// that ended runs left behind. image/ and sound/ link to the bundled pictures and sounds;
// with_data adds the bundled data/ tree, so that the stage sets the game names hold real rooms.
// Pictures and sounds are loaded once per process: the picture cache of LoadBitmap is on, and
// main_init loads the sound slots here. in_memory keeps the game's files (the records, the
// replays, the map files and the bundled data/ tree) in memory through LoadFile's file store,
// so that an input costs no system call; otherwise they are real files in the working
// directory. The bundled game directory is ACTGAME_FUZZ_GAME_DIR from the environment, else
// the one this target was configured with; without one nothing is drawn or heard and only the
// files an input writes exist. A game directory without image/ ends the program with a message.
void FuzzInit(bool with_data, bool in_memory);

// Starts one input from the same state every time: no records or replays on disk, no files of
// the previous input, the default config record and its volume, no button held, no music or
// effect playing, empty bitmap slots, the pseudo-random generator reseeded. libFuzzer needs
// each input to behave the same on every run. Everything else is reset by the scenes' own
// init functions, as in the game.
void FuzzBeginInput();

// Ends one input: every file the input left must be one it wrote itself, a bundled data file
// as it was, or a record of the game at its exact size ("save/config", "save/work.sav",
// "save/item_wk.sav" and "config/config.fig" 4096 bytes; replays under "replay/0".."replay/2"
// 144000 bytes); no directory or link may have appeared and no bundled file gone. Anything else
// aborts, which libFuzzer reports as a crash with the input that caused it. On disk only the
// paths the input touched are looked at (inotify; the whole tree is walked when that is not
// available); in memory every save is checked as it is made.
void FuzzEndInput();

// Consecutive bytes of the fuzz data.
struct FuzzBytes {
    const uint8_t* data;
    size_t size;
};

// Splits fuzz data into consecutive chunks: Take reads a 4-byte little-endian length, keeps it
// below max + 1 (modulo) and the bytes that are left, and returns that many bytes.
struct FuzzReader {
    const uint8_t* data;
    size_t size;
    FuzzBytes Take(size_t max);
    uint8_t Byte(); // 0 once the data is used up
    int32_t Word(); // 4 bytes little-endian, 0-filled at the end
};

// Writes a file of the input (removed by the next FuzzBeginInput).
void FuzzWriteInput(const char* path, FuzzBytes bytes);

// Holds the buttons of one byte's bits for the next input reads: bit 0 up, 1 down, 2 left,
// 3 right, 4 Z (rope, OK), 5 X (jump, cancel), 6 C (menu), 7 F1 (volume down). Escape is never
// held, so no input ends a scene through the quit key.
void HoldFromByte(uint8_t bits);

// Drawing for frame `frame` of a play target's input whose drawing is on: the first two
// frames, then every 32nd (under the sanitizers a drawn frame costs as much as fifteen frames
// of rules; the rules run either way).
bool FuzzDrawFrame(bool drawing, int frame);

// Frames of the action scene after act_init, at most n, each with the next byte's buttons and
// the drawing FuzzDrawFrame gives; returns the frames run. A parse target runs its first
// frames this way, a play target the whole scene.
int FuzzActFrames(int n, bool drawing, FuzzReader* r);

// Frames a parse target runs after act_init: the first two frames of the opening, which place
// the camera and the player, test the snacks against the player and the room for being
// cleared, and step the animations (the replay target runs the whole opening instead).
enum { FUZZ_PARSE_FRAMES = 2 };

// The game directory the seeds and pictures come from, or "" when there is none.
const std::string& FuzzGameDir();

// Both targets of one file are built from one source: FUZZ_PLAY 0 gives the parse target (the
// file read into the records and tables, every check the loader makes, the first frames that
// use it), 1 the play target (the whole-scene run). They read the same input format; the
// parse target reads its start only, so the two share seeds and kept inputs.
#ifndef FUZZ_PLAY
#define FUZZ_PLAY 1
#endif
