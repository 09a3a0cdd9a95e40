// Headless play of one stage from a replay, through the action scene's frame-stepping seam.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

struct RunOptions {
    std::string data_tree;       // folder holding data/ and image/
    int32_t set = 1;             // stage set
    int32_t stage = 1;           // stage number
    std::vector<int32_t> replay; // frame words (word 0 unused), at most 36000
    int max_frames = 40000;      // bound on frames of the scene
    bool draw = false;           // draw every frame (needed for a picture of the final frame)
    std::string png_final;       // picture of the last frame drawn (relative: to the caller's
    std::string png_room;        // folder); picture of the whole room (640 x 512) at the start
    // False: the run loads no picture or sound (the rules never look at them), which makes a
    // run without drawing several times cheaper to start. Outcomes are the same.
    bool pictures = true;
    // Called once the room is loaded, before the first frame.
    std::function<void()> on_start;
    // Stop at the first frame of the dying sequence instead of playing it out: faster, but a
    // last snack eaten while dying (which clears the stage) then reads as a death.
    bool stop_at_death = false;
    // With png_final: only the frames that end the run are drawn (the frame after a clear, the
    // frame at the bound). Every frame draws the whole screen, so the picture is the same; a run
    // that ends otherwise (a death played out, the scene left) has no picture then.
    bool draw_last = false;
    // The player's layer drawn over the rules' pictures (names, strips, the snack arrow, pops);
    // the rules play the same either way.
    bool layer = false;
};

struct RunResult {
    bool cleared = false;             // the stage was cleared
    bool died = false;                // the player died and the stage was not cleared
    bool cleared_while_dying = false; // cleared by a snack eaten during the dying sequence
    bool missing_map = false;
    int frames = 0;       // frames of play until the clear or the death
    int scene_frames = 0; // every frame the scene ran, the opening included
    int jumps = 0;
    int hooks = 0;              // times the rope took hold of a hook tile or a hook block
    int32_t time = 0;           // packed clear time
    std::vector<int32_t> rooms; // stage numbers passed through, in order
    std::string error;
    std::vector<std::string> unwritten_pictures; // pictures asked for that could not be written
};

// Starts the platform layer headless (dummy video and audio) once per process.
bool RunnerInit();
// Plays the stage until it is cleared, the scene ends (a death ends it after the dying
// sequence, in which the last snack can still be eaten) or max_frames have run; returns the
// outcome. The working directory is a temporary one for the run (under $TMPDIR, else /tmp),
// removed again on every path out.
RunResult RunReplay(const RunOptions& options);
// The whole room as loaded, at rest (640 x 512, the screen's palette); the caller frees it.
// Null when SDL has not started.
SDL_Surface* RoomPicture();
// Reads a 144000-byte replay file (shorter files give fewer words).
bool ReadReplayFile(const std::string& path, std::vector<int32_t>* words);
