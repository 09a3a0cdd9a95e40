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

void WorldCapture(void* out);      // WorldBytes() bytes
void WorldRestore(const void* in); // a capture of this or another process of the same stage

// The first global that differs between two captures, as "player[1]: 96 / 98", or empty.
std::string WorldDiff(const void* a, const void* b);

// Plays a whole replay (words[1..]) from the start of an opened stage, capturing after every
// frame; at each frame listed in `checkpoints` it captures, plays `detour` frames of other
// input, restores and goes on. Returns the first frame (1-based) whose capture differs from
// a straight run's, with *what naming the global, or 0 when every frame matched.
int32_t WorldCheckRestore(const std::string& data_tree, int32_t set, int32_t stage,
                          const std::vector<int32_t>& words,
                          const std::vector<int32_t>& checkpoints,
                          const std::vector<int32_t>& detour, std::string* what, std::string* err);
