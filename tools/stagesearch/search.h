// Beam search for an input sequence that clears a stage, stepping the game's own rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SearchOptions {
    std::string data_tree;       // folder holding data/ (e.g. build/game)
    int32_t set = 1;             // stage set
    int32_t stage = 1;           // stage number
    std::vector<int32_t> prefix; // frame words the search starts from (word 0 unused)
    double seconds = 120;        // time budget of the search
    int32_t beam = 400;          // states kept after each round of macro actions
    int32_t workers = 1;         // processes stepping the rules
    int32_t per_cell = 4;        // states kept per 32-pixel cell of the room in each round
    int32_t grain = 4;           // pixels of position that count as the same state
    int32_t explore = 8;         // pixels a cell seems farther for each state kept in it
    bool require_rope = false;   // only a solution that hooks the rope at least once
    bool no_rope = false;        // never press the rope key (does the stage need the rope?)
    uint32_t banned = 0;         // verbs never used (moves.h); VERB_ROPE is no_rope
    bool other_room = false;     // only a clear of a room other than the start room counts
    int64_t max_frames = 0;      // budget in frames stepped by all workers (0: none); unlike
                                 // the time, it gives the same outcome on any machine
    bool verbose = false;        // a progress line per round on stderr
};

struct SearchResult {
    bool found = false;
    std::string message;        // why nothing was found, or what went wrong
    std::vector<int32_t> words; // the solution: prefix and found frames (word 0 unused)
    int32_t frames = 0;         // frames of play until the clear
    int32_t rounds = 0;         // rounds of the beam
    int64_t frames_stepped = 0; // frames of play stepped by all workers
    int64_t states = 0;         // states kept over all rounds
    int64_t expanded = 0;       // states expanded over all rounds, up to and with the last
    double seconds = 0;         // wall-clock time of the search
    bool exhausted = false;     // every reachable state was tried
    bool error = false;         // the search could not run (message says why)
};

SearchResult StageSearch(const SearchOptions& options);

// The search effort, a measure of how hard a stage is: the states a beam of EFFORT_BEAM expands
// up to its first clear, stepping at most EFFORT_FRAMES frames. Only frames bound it, never
// time, so the figure is the same on any machine and for any number of workers.
enum { EFFORT_BEAM = 40 };
constexpr int64_t EFFORT_FRAMES = 4000000;
struct StageEffort {
    bool found = false;         // the beam cleared the stage within the frames
    int64_t expanded = 0;       // states expanded (when not found: up to the end of the frames)
    int32_t frames = 0;         // frames of play of the clear found
    int64_t frames_stepped = 0; // frames of play stepped by the search
    double seconds = 0;
    bool error = false; // the stage could not be played (message says why)
    std::string message;
};
StageEffort StageSearchEffort(const std::string& data_tree, int32_t set, int32_t stage,
                              int32_t workers = 1);
