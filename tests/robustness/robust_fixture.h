// Fixture of the bad-file tests: room, record and replay files in a temporary game directory,
// the real scenes run frame by frame, and the check that nothing but the records was written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "act/act.h"
#include "headless.h"

// The four files of a room as words: back layer with its header, front layer, object grid,
// snack grid. Rooms made by Room() have a floor of tile 100 on the bottom row.
struct Room {
    std::vector<int32_t> back = std::vector<int32_t>(MAP_CELLS + 20, 0);
    std::vector<int32_t> front = std::vector<int32_t>(MAP_CELLS, 0);
    std::vector<int32_t> items = std::vector<int32_t>(GRID_ROWS * MAP_COLS, 0);
    std::vector<int32_t> snacks = std::vector<int32_t>(GRID_ROWS * MAP_COLS, 0);

    void Tile(int c, int r, int32_t v) { back[r * MAP_COLS + c] = v; }
    void Header(int word, int32_t v) { back[MAP_CELLS + word] = v; }
    void Start(int col, int height) { Header(HD_START_COL, col), Header(HD_START_ROW, height); }
    void Object(int c, int r, int32_t kind) { items[r * MAP_COLS + c] = kind; }
    void Snack(int c, int r, int32_t code) { snacks[r * MAP_COLS + c] = code; }
};

// A floor of tile 100 on row 15, the player standing on it at column `col`, and one snack in
// the top-right corner, out of every test's way, so that the room is not cleared at once.
Room FloorRoom(int col = 5);

// Little-endian words as bytes.
std::vector<uint8_t> Bytes(const std::vector<int32_t>& words);

class RobustTest : public HeadlessTest {
  protected:
    void SetUp() override;
    // Fails the test when any file but the inputs and the game's records (at their exact sizes)
    // exists, or a directory appeared; then removes the directory.
    void TearDown() override;

    // Files of the test's input: recorded so that the final check knows them.
    void Input(const std::string& path, const std::vector<uint8_t>& bytes);
    void InputWords(const std::string& path, const std::vector<int32_t>& words);
    // A directory of the test's input, where the game may expect a file.
    void InputDir(const std::string& path);
    void InputRoom(int set, int n, const Room& room);
    // The work save the title writes for a new run of stage n of set `set`.
    void InputWorkSave(int32_t set, int32_t n);

    // Pictures of stage set 1 with every sheet cell drawn in its own colours and sheet cell
    // (0, 0) all transparent, so that a tile or sprite that is drawn shows.
    void Pictures();

    // The action scene: act_init on the current work save; frames through the frame seam with
    // the given buttons held (read at the end of each frame).
    void StartAct();
    void Frames(int n, std::initializer_list<int> buttons = {});
    // Frames until the state is `state` or n frames have passed; true when it was reached.
    bool FramesUntil(int32_t state, int n, std::initializer_list<int> buttons = {});
    // Past the 16 frames of the opening; false when play did not begin.
    bool PastOpening();

  private:
    std::vector<std::pair<std::string, size_t>> inputs_;
};
