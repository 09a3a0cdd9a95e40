// Stage figures and checks: names, chapters and mechanics of the stages, how alike two rooms
// are, what the status band can hide, the solutions' figures and their tolerance, and the table,
// plot and atlas made from them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "stagec.h"

// ---- Stages --------------------------------------------------------------------------------
struct StageEntry {
    int32_t set = 0;
    int32_t n = 0;
    std::string source_file;
    std::string replay_file; // empty when the stage has no solution
    std::string name;
    StageRoom room;
};

// Reads and parses every stage of a set directory (named by its set number), in number order.
// Returns 0, or -1 with the reasons in *msgs.
int32_t stage_set_load(const std::string& dir, std::vector<StageEntry>* out,
                       std::vector<StageMessage>* msgs);

// The chapter a stage number belongs to in its set (from the stage compiler's chapter table;
// the stage's name comes from the compiler's stage_name).
std::string stage_chapter(int32_t set, int32_t n);

// What a room asks of the player, read from its tiles, objects and exits, and the rope when
// its solution hooks.
std::vector<std::string> stage_mechanics(const StageRoom& room, bool rope_used);

// Back-layer cells that hold a tile (a value other than 0) in either room, and how many of
// them differ.
struct CellDifference {
    int32_t held = 0;
    int32_t differ = 0;
};
CellDifference back_difference(const StageRoom& a, const StageRoom& b);
// Fewer than a fifth of the held cells differ.
bool is_near_copy(const CellDifference& d);

// ---- What the status band hides ------------------------------------------------------------
// The camera's vertical range: a world point at height h is drawn at screen y 480 - h - d_y,
// with d_y from 16 (the player high in the room) to 240 (the player low).
enum { CAMERA_DY_MIN = 16, CAMERA_DY_MAX = 240 };

// Screen rows [top, bottom) that the status bar draws over at the bottom of the screen.
struct ScreenBand {
    int32_t top = 0;
    int32_t bottom = 0;
};

// A snack or a hazard of a room's grids, where the player cannot see it clear of the band.
struct HiddenThing {
    bool snack = false; // else a hazard (an object that costs the hit point)
    int32_t code = 0;   // snack code or object kind
    int32_t col = 0;
    int32_t row = 0;
    int32_t size = 0;         // sprite height in pixels
    int32_t best_visible = 0; // most rows of it ever shown above the band
};

// The most rows of a sprite of `size` pixels with its bottom edge at world height y that any
// camera position shows on screen above the band.
int32_t best_rows_above_band(int32_t y, int32_t size, const ScreenBand& band);
// The snacks and hazards of which no camera position shows at least half above the band.
std::vector<HiddenThing> things_under_band(const StageRoom& room, const ScreenBand& band);

// ---- Solutions -----------------------------------------------------------------------------
// One line of a compact replay that plays frames: where its frame count stands in the text.
struct ReplayRun {
    int32_t line = 0;     // from 1
    size_t count_pos = 0; // offset of the count in the text
    size_t count_len = 0;
    int32_t count = 0;
};

// The runs of a compact replay, in order. Returns 0, or -1 with *err set (the text does not
// expand).
int32_t replay_runs(const std::string& file, const std::string& text, std::vector<ReplayRun>* runs,
                    StageMessage* err);
// The text with one run's frame count changed; a count of 0 leaves the line out.
std::string replay_with_run_length(const std::string& text, const ReplayRun& run, int32_t count);
// Every single change of the tolerance figure: each run lengthened and shortened by 1 and by 2
// frames. A run shortened to no frame is left out of the text; shortening it further is no
// change and is not listed.
std::vector<std::string> replay_single_changes(const std::string& text,
                                               const std::vector<ReplayRun>& runs);

// The frame words with the rope key taken out of every frame.
void replay_without_rope(int32_t* words);
// Pushes of the rope key (held in a frame, not in the one before) in frames 1..frames.
int32_t replay_rope_pushes(const int32_t* words, int32_t frames);

// Figures of one stage's solution.
struct StageFigures {
    int32_t set = 0;
    int32_t n = 0;
    bool cleared = false;
    int32_t frames = 0; // frames of play to the clear
    int32_t jumps = 0;
    int32_t rope_shots = 0; // pushes of the rope key up to the clear
    int32_t hooks = 0;      // times the rope took hold
    int32_t rooms = 0;      // rooms passed through, counting each once
    bool clears_without_rope = false;
    int32_t changes = 0;         // single changes tried (0: tolerance not measured)
    int32_t changes_cleared = 0; // of them, those that still clear
    // The search effort (stagesearch --effort): states a beam of 40 expands to its first clear.
    bool effort_measured = false;
    bool effort_found = false; // the beam cleared the stage within its frames
    int32_t effort = 0;        // states expanded (not found: all it expanded in its frames)
};

// Plays the solution text of stage n of `set` in the game tree `data_tree` (which holds the
// compiled data/), with the rope key taken out, and, when `tolerance` is set, every single
// change. Returns 0, or -1 with *err set.
int32_t measure_stage(const std::string& data_tree, int32_t set, int32_t n,
                      const std::string& replay_file, const std::string& replay_text,
                      bool tolerance, StageFigures* f, std::string* err);

// The search effort of stage n of `set` into *f (stagesearch's beam of 40 within its fixed
// frames, whatever the time). Returns 0, or -1 with *err set (the stage cannot be played).
// `workers` processes step the rules (the figure is the same for any number).
int32_t measure_effort(const std::string& data_tree, int32_t set, int32_t n, StageFigures* f,
                       std::string* err, int32_t workers = 1);

// Figures as "key value" lines, and back. parse returns 0, or -1 with *err set.
std::string figures_format(const StageFigures& f);
int32_t figures_parse(const std::string& text, StageFigures* f, std::string* err);

// ---- Documents -----------------------------------------------------------------------------
struct StageRow {
    const StageEntry* stage = nullptr;
    const StageFigures* figures = nullptr; // null when the stage has no solution
    std::string rope_search; // the search's rope verdict (proven, searched, cleared, open) or ""
};

// The rope verdicts of the long form of the stage checks (stages/search-results.txt): lines
// "SET-N VERDICT", '#' comments. Returns 0, or -1 with *err naming the bad line.
int32_t search_verdicts_parse(const std::string& text, std::map<std::string, std::string>* out,
                              std::string* err);

// The Markdown table of docs/stages.md, one row per stage of sets 1 and 2.
std::string stage_table_markdown(const std::vector<StageRow>& rows);

// An RGB picture in memory.
struct RgbImage {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px; // 3 bytes a pixel, row by row
};
RgbImage rgb_new(int w, int h, uint32_t colour); // colour 0xRRGGBB
void rgb_fill(RgbImage* im, int x, int y, int w, int h, uint32_t colour);
void rgb_line(RgbImage* im, int x0, int y0, int x1, int y1, uint32_t colour);
// Text in a 5 x 7 font (capitals, digits and a little punctuation) scaled by whole pixels; the
// top-left corner at (x, y). Returns the width drawn.
int rgb_text(RgbImage* im, int x, int y, const std::string& text, int scale, uint32_t colour);
int rgb_text_width(const std::string& text, int scale);
bool rgb_write_png(const RgbImage& im, const std::string& path);

// The plot of docs/stages.png: frames and effort per stage, one panel per set (normal set
// above), stages 1 to 50 from left to right, the chapters marked; a bar of frames (linear axis)
// and one of effort (logarithmic) each.
enum : uint32_t {
    PLOT_FRAMES_COLOUR = 0x4A78B0,
    PLOT_NOT_CLEARED_COLOUR = 0xC03030,
    PLOT_EFFORT_COLOUR = 0xE0702A,
    PLOT_EFFORT_OPEN_COLOUR = 0x909090
};
RgbImage stage_plot(const std::vector<StageFigures>& figures);

// A contact sheet of rooms: every picture scaled down by `shrink`, `columns` to a row, each
// labelled with its stage number.
struct RoomShot {
    int32_t n = 0;
    RgbImage picture;
};
// Every room of a set in the game tree `data_tree`, as the game shows it at rest (stages 1 up
// to the first without a map). Returns 0, or -1 with *err set.
int32_t room_shots(const std::string& data_tree, int32_t set, std::vector<RoomShot>* out,
                   std::string* err);
RgbImage room_atlas(const std::vector<RoomShot>& rooms, const std::string& title, int shrink,
                    int columns);
