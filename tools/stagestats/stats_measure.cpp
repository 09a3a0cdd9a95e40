// A solution's figures from the headless runner: the run itself, the run without the rope key,
// and every single change of the tolerance figure; figures as text and back.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "runner_core.h"
#include "search.h"
#include "stagestats.h"

namespace {

// A changed solution that has not cleared this long after the solution did is taken as not
// clearing: ten seconds of play without input past the solution's own length.
enum { SLACK_FRAMES = 600 };

// Both the tolerance runs and the plain ones go through here, so they differ only in their words
// and frame limit.
RunResult play(const std::string& data_tree, int32_t set, int32_t n,
               const std::vector<int32_t>& words, int max_frames) {
    RunOptions o;
    o.data_tree = data_tree;
    o.set = set;
    o.stage = n;
    o.replay = words;
    o.max_frames = max_frames;
    o.pictures = false;
    return RunReplay(o);
}

} // namespace

// Resets *f before anything can fail, so measure_effort, which only adds its own fields, has to be
// called after this. A solution that does not clear still returns 0; -1 means the text, the map or
// the run failed, with the reason in *err.
int32_t measure_stage(const std::string& data_tree, int32_t set, int32_t n,
                      const std::string& replay_file, const std::string& replay_text,
                      bool tolerance, StageFigures* f, std::string* err) {
    *f = StageFigures{};
    f->set = set;
    f->n = n;
    std::vector<int32_t> words(REPLAY_WORDS);
    int32_t frames = 0;
    StageMessage msg;
    if (replay_expand(replay_file, replay_text, words.data(), &frames, &msg) != 0) {
        *err = stage_message_format(msg);
        return -1;
    }
    RunResult base = play(data_tree, set, n, words, 40000);
    if (!base.error.empty() || base.missing_map) {
        *err = base.error.empty() ? "stage " + std::to_string(set) + "-" + std::to_string(n) +
                                        " has no map in " + data_tree
                                  : base.error;
        return -1;
    }
    f->cleared = base.cleared;
    f->frames = base.frames;
    f->jumps = base.jumps;
    f->hooks = base.hooks;
    // Counts changes from not held to held, so a key held for 30 frames is one push. Only the
    // frames the run really played are looked at.
    f->rope_shots = replay_rope_pushes(words.data(), base.frames);
    // Distinct rooms: a run through rooms 3, 4, 3 counts 2.
    f->rooms = int32_t(std::set<int32_t>(base.rooms.begin(), base.rooms.end()).size());
    // A solution of 900 scene frames gives its variants 1500 frames to clear.
    const int bound = base.scene_frames + SLACK_FRAMES;

    std::vector<int32_t> no_rope = words;
    replay_without_rope(no_rope.data());
    f->clears_without_rope = play(data_tree, set, n, no_rope, bound).cleared;

    // Without a cleared solution there is nothing to compare changes with, so both change counts
    // stay as the reset left them.
    if (!tolerance || !base.cleared) return 0;
    std::vector<ReplayRun> runs;
    if (replay_runs(replay_file, replay_text, &runs, &msg) != 0) {
        *err = stage_message_format(msg);
        return -1;
    }
    // Each run's length is tried at +1, -1, +2 and -2. A run of 1 gives 2, 0 and 3: length 0 drops
    // its line, and -1 is skipped.
    for (const std::string& text : replay_single_changes(replay_text, runs)) {
        std::vector<int32_t> w(REPLAY_WORDS);
        // A change that runs past the last frame a replay holds is no change a player can make.
        if (replay_expand(replay_file, text, w.data(), &frames, &msg) != 0) continue;
        // Counted only after the text expands, so refused changes do not lower the share that
        // clears.
        f->changes++;
        if (play(data_tree, set, n, w, bound).cleared) f->changes_cleared++;
    }
    return 0;
}

int32_t measure_effort(const std::string& data_tree, int32_t set, int32_t n, StageFigures* f,
                       std::string* err, int32_t workers) {
    const StageEffort e = StageSearchEffort(data_tree, set, n, workers);
    if (e.error) {
        *err = "stage " + std::to_string(set) + "-" + std::to_string(n) + ": " + e.message;
        return -1;
    }
    f->effort_measured = true;
    f->effort_found = e.found;
    // Capped at nine digits, the longest value figures_parse accepts: 1500000000 expanded is
    // stored as 999999999. The cap comes before the cast, so the 64-bit count cannot wrap.
    f->effort = (int32_t)std::min<int64_t>(e.expanded, 999999999);
    return 0;
}

// The names must match the keys in figures_parse, which refuses unknown names and missing ones; a
// new figure has to go into both. Flags are written as 0 or 1.
std::string figures_format(const StageFigures& f) {
    char buf[512];
    snprintf(buf, sizeof buf,
             "set %d\nstage %d\ncleared %d\nframes %d\njumps %d\nrope_shots %d\nhooks %d\n"
             "rooms %d\nclears_without_rope %d\nchanges %d\nchanges_cleared %d\n"
             "effort_measured %d\neffort_found %d\neffort %d\n",
             (int)f.set, (int)f.n, (int)f.cleared, (int)f.frames, (int)f.jumps, (int)f.rope_shots,
             (int)f.hooks, (int)f.rooms, (int)f.clears_without_rope, (int)f.changes,
             (int)f.changes_cleared, (int)f.effort_measured, (int)f.effort_found, (int)f.effort);
    return buf;
}

// Takes the lines in any order and skips empty ones. On failure *f may already hold some of the
// figures, so use it only after a return of 0.
int32_t figures_parse(const std::string& text, StageFigures* f, std::string* err) {
    // These point into *f itself; the reset below assigns in place, so they stay valid.
    std::map<std::string, int32_t*> ints = {
        {"set", &f->set},
        {"stage", &f->n},
        {"frames", &f->frames},
        {"jumps", &f->jumps},
        {"rope_shots", &f->rope_shots},
        {"hooks", &f->hooks},
        {"rooms", &f->rooms},
        {"changes", &f->changes},
        {"changes_cleared", &f->changes_cleared},
        {"effort", &f->effort},
    };
    std::map<std::string, bool*> flags = {{"cleared", &f->cleared},
                                          {"clears_without_rope", &f->clears_without_rope},
                                          {"effort_measured", &f->effort_measured},
                                          {"effort_found", &f->effort_found}};
    *f = StageFigures{};
    std::set<std::string> seen;
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(pos, end - pos);
        pos = end + 1;
        line++;
        if (l.empty()) continue;
        size_t sp = l.find(' ');
        // With no space the whole line becomes the key and the value is empty, which the digit
        // test refuses.
        std::string key = l.substr(0, sp);
        std::string value = sp == std::string::npos ? "" : l.substr(sp + 1);
        // Nine digits at most keeps std::stoi within int32_t; a sign or a trailing carriage return
        // is refused too.
        bool digits = !value.empty() && value.size() <= 9 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || (!ints.count(key) && !flags.count(key)) || seen.count(key)) {
            *err = "line " + std::to_string(line) + ": expected a figure name and a number";
            return -1;
        }
        seen.insert(key);
        int32_t v = std::stoi(value);
        if (ints.count(key)) *ints[key] = v;
        if (flags.count(key)) *flags[key] = v != 0;
    }
    // Seen holds only known keys, each once, so equal sizes mean that no figure is missing.
    if (seen.size() != ints.size() + flags.size()) {
        *err = "figures missing";
        return -1;
    }
    if (f->changes_cleared > f->changes) {
        *err = "more changes cleared than tried";
        return -1;
    }
    if (!f->effort_measured && (f->effort_found || f->effort)) {
        *err = "an effort that was not measured";
        return -1;
    }
    return 0;
}
