// Fixtures of the action-scene tests: room files in a temporary game directory, a started
// scene, and frames of play with injected buttons.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "act/act.h"
#include "headless.h"

// The four files of one room, as words.
struct RoomFiles {
    std::vector<int32_t> back = std::vector<int32_t>(MAP_CELLS + 20, 0); // map1 + header
    std::vector<int32_t> front = std::vector<int32_t>(MAP_CELLS, 0);
    std::vector<int32_t> items = std::vector<int32_t>(GRID_ROWS * MAP_COLS, 0);
    std::vector<int32_t> snacks = std::vector<int32_t>(GRID_ROWS * MAP_COLS, 0);
    bool snack_guard = true; // one snack far below the bottom-right corner (see WriteRoom)

    void Tile(int c, int r, int32_t v) { back[r * MAP_COLS + c] = v; }
    void Row(int r, int32_t v) {
        for (int c = 0; c < MAP_COLS; c++) Tile(c, r, v);
    }
    void Header(int word, int32_t v) { back[MAP_CELLS + word] = v; }
    // The player starts at x = 32 * col, y = 32 * height - 16.
    void Start(int col, int height) {
        Header(HD_START_COL, col);
        Header(HD_START_ROW, height);
    }
};

// Writes "data/<set>/1_<n>.map", "2_<n>.map", "i1_<n>.map" and "e1_<n>.map". Unless the room
// asks otherwise it holds one snack at grid cell (19, 16), under the room's bottom-right
// corner where no test goes, so that the room is not cleared at its first frame once the
// snack pass runs.
void WriteRoom(int set, int n, const RoomFiles& room);

// A room with a floor of tile 100 on the bottom row and the player standing on it at column c.
RoomFiles FlatRoom(int col = 5);

// The work save of a run of stage set `set` at stage number n; word 9 locks the exits.
void WriteWorkSave(int set, int n, int lock = 0);

// Button indices of the game actions in the current key map.
int KeyUp();
int KeyDown();
int KeyLeft();
int KeyRight();
int KeyRope();
int KeyJump();
int KeyMenu();

class ActTest : public HeadlessTest {
  public:
    void SetUp() override;
    void TearDown() override;

    // act_init for the given work save (the room files must exist).
    void Start(int set, int n, int lock = 0);
    // Start, then the 16 frames of the opening with nothing held: the next frame is played.
    void Begin(int set, int n, int lock = 0);
    // One frame through the frame seam whose control step sees `buttons` as read at the end
    // of the frame before.
    void Play(std::initializer_list<int> buttons);
    void Play(const std::vector<int>& buttons);
    // Frames with nothing held.
    void Idle(int frames);
    // An active object of `kind` in item slot `slot`, its corner at (x, y).
    static void PlaceObject(int slot, int32_t x, int32_t y, int32_t kind);
};
