// The exhaustive search: every state the moves reach, tried once, round by round without a
// beam. It proves that the moves cannot clear a stage (within the quantised key), or finds the
// clear with the fewest moves, or runs out of its budget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProveOptions {
    std::string data_tree;         // folder holding data/
    int32_t set = 1;               // stage set
    int32_t stage = 1;             // stage number: the start room
    uint32_t banned = 0;           // verbs never used (moves.h)
    bool other_room = false;       // only a clear of a room other than the start room counts
    int64_t max_frames = 0;        // budget in frames stepped (0: none); the outcome is the same on
                                   // any machine
    double seconds = 0;            // a time budget besides (0: none)
    int64_t max_bytes = 3LL << 30; // memory for the kept states
    int32_t grain = 4;             // pixels of position that count as the same state
    bool moments = true;           // leave a moving object out of states far from its path,
                                   // and try every moment of it where the player comes near;
                                   // without the rope, leave the spiked hook blocks out
    bool verbose = false;          // a progress line per round on stderr
};

enum ProveVerdict {
    PV_NO_CLEAR = 0, // every reachable state was tried: the moves cannot clear the stage
    PV_FOUND = 1,    // a clear was found
    PV_OPEN = 2,     // the budget ran out first
    PV_ERROR = 3,    // the stage could not be played
};

struct ProveResult {
    ProveVerdict verdict = PV_OPEN;
    std::string message;        // how it was proven, what was found, or why it stopped
    std::vector<int32_t> words; // PV_FOUND: the frame words (word 0 unused)
    int32_t frames = 0;         // PV_FOUND: frames of play until the clear
    int32_t room = 0;           // PV_FOUND: the room cleared
    int64_t frames_stepped = 0;
    int64_t states = 0; // states kept over both passes
    int32_t rounds = 0;
    double seconds = 0;
};

// First a pass whose key leaves the snacks out (they never change what the player can do):
// a room with a snack that no reachable state touches cannot be cleared. When every snack of
// some room is touched, a second pass keys on the snacks eaten too, keeping a state only when
// no state of the same place has eaten a superset of its snacks.
ProveResult StageProve(const ProveOptions& options);
