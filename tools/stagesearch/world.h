// The action scene's state as one copyable block: open a stage headless, step frames with
// chosen input words, capture and restore the whole state, and compare two captures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every global the action scene and the platform helpers change during a frame of play, laid
// out one after the other. WorldBytes() is the size of one capture.
size_t WorldBytes();

// Starts SDL headless, makes a private working directory linked to DATA_TREE's data/ and
// image/, and starts stage N of set S in playback as the runner does; then runs the opening
// until the first frame of play. Returns false with *err set when the stage cannot start.
bool WorldOpen(const std::string& data_tree, int32_t set, int32_t stage, std::string* err);
// Removes the working directory.
void WorldClose();

enum WorldOutcome { WO_PLAY = 0, WO_CLEARED = 1, WO_DIED = 2, WO_OVER = 3 };
// Plays one frame with the input word; returns the outcome after it.
WorldOutcome WorldStep(int32_t word);
// Frames of play so far (the replay word the next frame reads is WorldFrames() + 1).
int32_t WorldFrames();

// What a trace shows of the live state.
struct TraceLine {
    int32_t x, y, vspeed, state, hanging, angle, len, anchor_x, anchor_y;
    int32_t snacks; // left in the room
    int32_t room;   // stage number being played
};
TraceLine WorldTrace();

// The mechanics a run uses, noted after each frame by WorldNoteUse: hooked the rope; hooked a
// hook block or a block that catches the rope; rose or fell in an updraft; stood on a lift, on
// a platform plank; stood on glass or had the rope out through it; the rooms passed through.
struct WorldUse {
    bool rope = false;
    bool hook_block = false;
    bool updraft = false;
    bool lift = false;
    bool platform = false;
    bool glass = false;
    std::vector<int32_t> rooms;
};
void WorldNoteUse(WorldUse* use);

void WorldCapture(void* out);      // WorldBytes() bytes
void WorldRestore(const void* in); // a capture of this or another process of the same stage

// The first global that differs between two captures, as "player[1]: 96 / 98", or empty.
std::string WorldDiff(const void* a, const void* b);

// Plays a whole replay (words[1..]) from the start of an opened stage, capturing after every
// frame; at each frame listed in `checkpoints` it captures, plays `detour` frames of other
// input, restores and goes on. Returns the first frame (1-based) whose capture differs from
// a straight run's, with *what naming the global, or 0 when every frame matched; -1 with *err
// when the stage cannot start. `leave_out` names one global the restore skips (to show that
// the check finds a global a capture lacks), or is empty.
int32_t WorldCheckRestore(const std::string& data_tree, int32_t set, int32_t stage,
                          const std::vector<int32_t>& words,
                          const std::vector<int32_t>& checkpoints,
                          const std::vector<int32_t>& detour, std::string* what, std::string* err,
                          const std::string& leave_out = "");
