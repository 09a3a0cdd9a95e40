// Headless play of one stage from a replay, through the action scene's frame-stepping seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
    std::string data_tree;       // folder holding data/ and image/
    int32_t set = 1;             // stage set
    int32_t stage = 1;           // stage number
    std::vector<int32_t> replay; // frame words (word 0 unused), at most 36000
    int max_frames = 40000;      // bound on frames of the scene
    bool draw = false;           // draw every frame (needed for a picture of the final frame)
    std::string png_final;       // picture of the last frame drawn
    // With png_final: only the frames that end the run are drawn (the frame after a clear or a
    // death, the frame at the bound). Every frame draws the whole screen, so the picture is the
    // same; a run that leaves the scene by itself has no picture then.
    bool draw_last = false;
    std::string png_room; // picture of the whole room (640 x 512) at the start
};

struct RunResult {
    bool cleared = false;
    bool died = false;
    bool missing_map = false;
    int frames = 0;       // frames of play until the clear or the death
    int scene_frames = 0; // every frame the scene ran
    int jumps = 0;
    int32_t time = 0;           // packed clear time
    std::vector<int32_t> rooms; // stage numbers passed through, in order
    std::string error;
};

// Starts the platform layer headless (dummy video and audio) once per process.
bool RunnerInit();
// Plays the stage; returns the outcome. The working directory is a temporary one for the run.
RunResult RunReplay(const RunOptions& options);
// Reads a 144000-byte replay file (shorter files give fewer words).
bool ReadReplayFile(const std::string& path, std::vector<int32_t>* words);
