// Stage checks by the search: the rope (and each verb a chapter brings) is needed, no other room
// can be cleared first, no route much shorter than the reference; and, without a search, no
// near-copy of another stage when tiles and objects are read as classes, names unique and in
// one case style. Each check gives an outcome that a list of known failures may expect.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "stagestats.h"

// ---- Outcomes ------------------------------------------------------------------------------
// One check of one stage. `outcome` is "pass", or a word saying how it failed: "cleared" (a
// clear the check forbids was found), "open" (the budget ran out before a proof), "short" (a
// much shorter route), "unused" (the shortest route leaves out a mechanic), "elsewhere" (the
// solution ends in another room), "near" (a near-copy), "duplicate" or "case" (the name),
// "easier" or "last" (the curve).
struct CheckResult {
    int32_t set = 0;
    int32_t n = 0;
    std::string check;   // rope, verb:<name>, own-room, other-room, route, copy, name, curve
    std::string outcome; // pass, or how it failed
    std::string detail;  // figures and what was found
    std::string replay;  // a replay written for it, or ""
};
std::string stage_label(int32_t set, int32_t n); // "1-12"

// ---- Known failures ------------------------------------------------------------------------
// tests/stages/known-failures.txt: "SET-N CHECK OUTCOME reason..." a line; '#' starts a comment.
struct KnownFailure {
    int32_t set = 0, n = 0;
    std::string check, outcome, reason;
    int32_t line = 0;
};
// Returns 0, or -1 with *err naming the bad line.
int32_t known_failures_parse(const std::string& text, std::vector<KnownFailure>* out,
                             std::string* err);
// How a result stands against the list: "" when it agrees (a pass not listed, or a failure
// listed with its outcome), else why it does not.
std::string known_failures_judge(const CheckResult& r, const std::vector<KnownFailure>& known);

// ---- Chapter verbs -------------------------------------------------------------------------
// stages/chapter-verbs.txt: "SET-N VERB[,VERB] # chapter" for the first stage of each chapter
// that brings a verb. Returns 0, or -1 with *err naming the bad line.
int32_t chapter_verbs_parse(const std::string& text, std::map<std::string, uint32_t>* out,
                            std::string* err);

// ---- Class grids ---------------------------------------------------------------------------
// A room as a grid of classes, one symbol per cell of rows 0..16: solid, glass or updraft
// tiles; hazard, block, plank, lift or hook-block objects; 0 for an empty cell.
enum { CLASS_GRID_CELLS = MAP_COLS * GRID_ROWS };
struct ClassGrid {
    uint8_t cell[CLASS_GRID_CELLS] = {};
};
ClassGrid class_grid(const StageRoom& room);
// The least share of differing cells over shifts of b by up to `shift` cells either way, with
// and without mirroring it left to right: of the cells occupied in either grid, how many
// differ. *how gets the transform ("shift 1,0 mirrored").
struct Likeness {
    int32_t occupied = 0;
    int32_t differ = 0;
    std::string how;
};
Likeness class_likeness(const ClassGrid& a, const ClassGrid& b, int32_t shift);
// At least 40% of the occupied cells must differ.
bool is_class_copy(const Likeness& l);

// The names of a set: unique (whatever their case), and each in title case: every word
// capitalised but the small words (a, the, of, ...) inside the name.
bool is_title_case(const std::string& name);

// ---- The checks ----------------------------------------------------------------------------
struct CheckBudget {
    // The defaults are the test command's: every stage of both sets in about four minutes on
    // two cores.
    int64_t proof_frames = 6000000; // rope and verbs: frames of the exhaustive search
    int64_t room_frames = 1000000;  // other-room: frames of the exhaustive search
    int64_t route_frames = 1600000; // route: frames of the widest beam, the others in proportion
    std::vector<int32_t> route_beams = {40, 80, 160};
    std::vector<int32_t> room_beams = {200}; // other-room: beams that look for such a clear
    int64_t room_beam_frames = 3000000;      // when the proof runs out, frames of each
    std::vector<int32_t> verb_beams = {200}; // verbs: beams that look for a clear without the
    int64_t verb_beam_frames = 2000000;      // verb when its proof runs out, frames of each
    std::vector<int32_t> open_beams; // the rope (and verbs, in place of the verb beams): the
    int64_t open_frames = 0;         // same, in the long form
    double seconds = 0;              // a time bound besides (0: none)
    int32_t threads = 1;             // worker processes of the beam searches
};

struct CheckContext {
    std::string data_tree; // the game tree with the compiled data/
    std::string out_dir;   // replays found are written here
    CheckBudget budget;
    std::map<std::string, uint32_t> verbs; // chapter verbs by stage label
    bool verbose = false;
};

// The search checks of one stage (entry from stage_set_load): rope (normal stages from 3 and
// the hidden set), each verb its chapter brings, own-room and other-room, route.
std::vector<CheckResult> check_stage(const CheckContext& ctx, const StageEntry& s);
// Near-copies by class and names over every stage of the sets given.
std::vector<CheckResult> check_copies_and_names(const std::vector<StageEntry>& stages);

// ---- The difficulty curve ------------------------------------------------------------------
// Two measures of a stage: the frames of its reference solution (the bundled one) and the
// search effort (stagesearch --effort: states a beam of 40 expands to its first clear). A beam
// that found no clear within its frames counts as harder than any that did.
//
// The frames and effort of a stage into *f (figures of stagestats). With a cache folder, a
// stage measured before with the same program, compiled set and solution is read from it
// instead (a file SET-N.txt a stage, remade when the key in its first line differs). Returns
// 0, or -1 with *err set (the stage cannot be played).
int32_t curve_measure(const CheckContext& ctx, const StageEntry& s, const std::string& cache_dir,
                      StageFigures* f, std::string* err);
// The curve check of every stage given, by its chapter (the stage compiler's chapter table):
// "easier" when it has fewer frames and less effort than the stage two places before it in
// its chapter; "last" when it has more frames and more effort than its chapter's last stage;
// "uncleared" when it has no solution that clears (it is compared with none). Figures with
// `cleared` unset count as uncleared.
std::vector<CheckResult> check_curve(const std::vector<StageFigures>& figures);
