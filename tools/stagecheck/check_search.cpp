// The checks of one stage that play it: the rope and each verb its chapter brings are needed,
// the solution ends in its own room and no other room can be cleared first, no route much
// shorter than the solution's or one that leaves out a mechanic of the stage.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "moves.h"
#include "prove.h"
#include "replay_io.h"
#include "runner_core.h"
#include "search.h"
#include "stagecheck.h"
#include "world.h"

namespace fs = std::filesystem;

namespace {

enum { ROUTE_PERCENT = 85 };

RunResult play(const std::string& tree, int32_t set, int32_t n, const std::vector<int32_t>& w) {
    RunOptions o;
    o.data_tree = tree;
    o.set = set;
    o.stage = n;
    o.replay = w;
    o.replay.resize(REPLAY_WORDS, 0);
    o.pictures = false;
    return RunReplay(o);
}

std::string check_file_name(const std::string& check) {
    std::string s = check;
    std::replace(s.begin(), s.end(), ':', '-');
    return s;
}

// Writes the words as compact replay text under the output folder; returns its path or "".
std::string write_replay(const CheckContext& ctx, const StageEntry& s, const std::string& check,
                         const std::vector<int32_t>& words, const std::string& what) {
    if (ctx.out_dir.empty()) return "";
    std::error_code ec;
    fs::create_directories(ctx.out_dir, ec);
    const std::string path = (fs::path(ctx.out_dir) /
                              (stage_label(s.set, s.n) + "-" + check_file_name(check) + ".replay"))
                                 .string();
    const std::string text = "# Stage " + stage_label(s.set, s.n) + ", check " + check + ": " +
                             what + "; found by stagecheck.\n" + ReplayText(words);
    return WriteTextFile(path, text) ? path : "";
}

std::string frames_figure(int64_t f) {
    char b[48];
    if (f >= 1000000)
        snprintf(b, sizeof b, "%.1fM", f / 1e6);
    else
        snprintf(b, sizeof b, "%lldk", (long long)(f / 1000));
    return b;
}

bool has_exit(const StageRoom& room) {
    for (int32_t w : {HD_TOP, HD_BOTTOM, HD_LEFT, HD_RIGHT})
        if (room.back[MAP_CELLS + w] == 1) return true;
    return false;
}

// A clear the check forbids, played again from a fresh start: cleared in the frames the search
// counted and, looking for another room, not in the start room.
bool confirmed(const CheckContext& ctx, const StageEntry& s, const std::vector<int32_t>& words,
               int32_t frames, bool other_room, std::string* why) {
    RunResult r = play(ctx.data_tree, s.set, s.n, words);
    if (!r.error.empty()) {
        *why = r.error;
        return false;
    }
    if (!r.cleared || r.frames != frames) {
        *why = "the runner does not clear it in " + std::to_string(frames) + " frames";
        return false;
    }
    if (other_room && r.rooms.back() == s.n) {
        *why = "the runner clears the start room with it";
        return false;
    }
    return true;
}

// The exhaustive search with `banned` verbs (or for another room); when its budget runs out,
// the long form's beams look for the forbidden clear.
CheckResult forbid(const CheckContext& ctx, const StageEntry& s, const std::string& check,
                   uint32_t banned, bool other_room, int64_t frames,
                   const std::vector<int32_t>& beams, int64_t beam_frames) {
    CheckResult r;
    r.set = s.set;
    r.n = s.n;
    r.check = check;
    const std::string what =
        other_room ? "a clear of another room" : "a clear without " + VerbNames(banned);
    ProveOptions po;
    po.data_tree = ctx.data_tree;
    po.set = s.set;
    po.stage = s.n;
    po.banned = banned;
    po.other_room = other_room;
    po.max_frames = frames;
    po.seconds = ctx.budget.seconds;
    po.verbose = ctx.verbose;
    ProveResult p = StageProve(po);
    const std::string effort =
        frames_figure(p.frames_stepped) + " frames, " + std::to_string(p.states) + " states";
    std::vector<int32_t> found_words;
    int32_t found_frames = 0;
    std::string found_how;
    if (p.verdict == PV_ERROR) {
        r.outcome = "open";
        r.detail = "the stage cannot be played: " + p.message;
        return r;
    }
    if (p.verdict == PV_NO_CLEAR) {
        r.outcome = "pass";
        r.detail = "proven: " + p.message + "; " + effort;
        return r;
    }
    if (p.verdict == PV_FOUND) {
        found_words = p.words;
        found_frames = p.frames;
        found_how = "the exhaustive search";
    } else {
        // Not proven: the long form looks with beams.
        for (int32_t beam : beams) {
            SearchOptions so;
            so.data_tree = ctx.data_tree;
            so.set = s.set;
            so.stage = s.n;
            so.banned = banned;
            so.other_room = other_room;
            so.beam = beam;
            so.workers = ctx.budget.threads;
            so.max_frames = beam_frames;
            so.seconds = ctx.budget.seconds > 0 ? ctx.budget.seconds : 1e9;
            SearchResult sr = StageSearch(so);
            if (sr.found) {
                found_words = sr.words;
                found_frames = sr.frames;
                found_how = "the beam of " + std::to_string(beam);
                break;
            }
        }
    }
    if (found_words.empty()) {
        std::string list;
        for (int32_t b : beams) list += (list.empty() ? "" : " and ") + std::to_string(b);
        // Another room must not be cleared by any search; the rope and the verbs must be
        // proven needed.
        r.outcome = other_room ? "pass" : "open";
        r.detail = "not proven: " + p.message + " (" + effort + ")";
        if (!beams.empty())
            r.detail += "; beams of " + list + " found no such clear either: searched, not proven";
        return r;
    }
    std::string why;
    if (!confirmed(ctx, s, found_words, found_frames, other_room, &why)) {
        r.outcome = "unconfirmed";
        r.detail = found_how + " found " + what + " in " + std::to_string(found_frames) +
                   " frames, but " + why + " (a fault of the search's captures)";
        return r;
    }
    r.outcome = "cleared";
    r.detail = found_how + " found " + what + " in " + std::to_string(found_frames) + " frames";
    r.replay = write_replay(ctx, s, check, found_words,
                            what + " in " + std::to_string(found_frames) + " frames");
    return r;
}

// The mechanics of the stage's list that a run leaves out (hazards and pits are only avoided,
// so they are not asked for).
std::vector<std::string> unused_mechanics(const CheckContext& ctx, const StageEntry& s,
                                          const std::vector<std::string>& listed,
                                          const std::vector<int32_t>& words, int32_t frames) {
    WorldUse use;
    std::string err;
    std::vector<std::string> out;
    if (!WorldOpen(ctx.data_tree, s.set, s.n, &err)) return {"(" + err + ")"};
    for (int32_t f = 1; f <= frames && f < (int32_t)words.size(); f++) {
        WorldOutcome o = WorldStep(words[f]);
        WorldNoteUse(&use);
        if (o != WO_PLAY) break;
    }
    WorldClose();
    for (const std::string& m : listed) {
        bool used = true;
        if (m == "rope") used = use.rope;
        if (m == "glass") used = use.glass;
        if (m == "updraft") used = use.updraft;
        if (m == "lift") used = use.lift;
        if (m == "platform") used = use.platform;
        if (m == "hook block") used = use.hook_block;
        if (m == "exit") used = use.rooms.size() > 1;
        if (!used) out.push_back(m);
    }
    return out;
}

CheckResult route(const CheckContext& ctx, const StageEntry& s, const RunResult& ref,
                  bool have_ref) {
    CheckResult r;
    r.set = s.set;
    r.n = s.n;
    r.check = "route";
    if (!have_ref || !ref.cleared) {
        r.outcome = "open";
        r.detail = "no solution to compare with";
        return r;
    }
    SearchResult best;
    int32_t best_beam = 0;
    int64_t effort = 0;
    const int32_t widest =
        *std::max_element(ctx.budget.route_beams.begin(), ctx.budget.route_beams.end());
    for (int32_t beam : ctx.budget.route_beams) {
        SearchOptions so;
        so.data_tree = ctx.data_tree;
        so.set = s.set;
        so.stage = s.n;
        so.beam = beam;
        so.workers = ctx.budget.threads;
        // A narrower beam steps fewer frames a round: its share of the budget.
        so.max_frames = std::max<int64_t>(1, ctx.budget.route_frames * beam / widest);
        so.seconds = ctx.budget.seconds > 0 ? ctx.budget.seconds : 1e9;
        SearchResult sr = StageSearch(so);
        effort += sr.frames_stepped;
        if (sr.found && (!best.found || sr.frames < best.frames)) {
            best = sr;
            best_beam = beam;
        }
    }
    if (!best.found) {
        r.outcome = "open";
        r.detail = "no beam found a clear (" + frames_figure(effort) + " frames)";
        return r;
    }
    std::string why;
    if (!confirmed(ctx, s, best.words, best.frames, false, &why)) {
        r.outcome = "unconfirmed";
        r.detail = "the beam of " + std::to_string(best_beam) + " found a clear in " +
                   std::to_string(best.frames) + " frames, but " + why;
        return r;
    }
    const std::vector<std::string> listed = stage_mechanics(s.room, ref.hooks > 0);
    const std::vector<std::string> unused =
        unused_mechanics(ctx, s, listed, best.words, best.frames);
    char figures[160];
    snprintf(figures, sizeof figures, "%d frames (beam %d), %d%% of the solution's %d",
             (int)best.frames, (int)best_beam, (int)(100LL * best.frames / ref.frames),
             (int)ref.frames);
    r.detail = std::string("shortest clear found: ") + figures;
    if ((int64_t)best.frames * 100 < (int64_t)ROUTE_PERCENT * ref.frames) {
        r.outcome = "short";
    } else if (!unused.empty()) {
        r.outcome = "unused";
        std::string list;
        for (const std::string& m : unused) list += (list.empty() ? "" : ", ") + m;
        r.detail += "; it never uses: " + list;
    } else {
        r.outcome = "pass";
        return r;
    }
    r.replay = write_replay(ctx, s, "route", best.words, r.detail);
    return r;
}

} // namespace

std::vector<CheckResult> check_stage(const CheckContext& ctx, const StageEntry& s) {
    std::vector<CheckResult> out;
    // The reference: the stage's bundled solution.
    RunResult ref;
    bool have_ref = false;
    std::vector<int32_t> words;
    int32_t frames = 0;
    std::string err;
    if (!s.replay_file.empty() && ReadReplayText(s.replay_file, &words, &frames, &err)) {
        ref = play(ctx.data_tree, s.set, s.n, words);
        have_ref = ref.error.empty();
    }

    // 1. The rope, from normal stage 3 on and in the hidden set.
    if ((s.set == 1 && s.n >= 3) || s.set == 2)
        out.push_back(forbid(ctx, s, "rope", VERB_ROPE, false, ctx.budget.proof_frames,
                             ctx.budget.open_beams, ctx.budget.open_frames));

    // 2. The verbs the stage's chapter brings, one at a time.
    auto v = ctx.verbs.find(stage_label(s.set, s.n));
    if (v != ctx.verbs.end())
        for (uint32_t bit = 1; bit <= v->second; bit <<= 1)
            if (v->second & bit)
                out.push_back(forbid(
                    ctx, s, "verb:" + VerbNames(bit), bit, false, ctx.budget.proof_frames,
                    ctx.budget.open_beams.empty() ? ctx.budget.verb_beams : ctx.budget.open_beams,
                    ctx.budget.open_beams.empty() ? ctx.budget.verb_beam_frames
                                                  : ctx.budget.open_frames));

    // 3. One room, one clear: the solution ends in its own room, and no other room can be
    // cleared from the start.
    CheckResult own;
    own.set = s.set;
    own.n = s.n;
    own.check = "own-room";
    if (!have_ref) {
        own.outcome = "uncleared";
        own.detail = s.replay_file.empty() ? "no solution"
                                           : "the solution cannot be played: " + err + ref.error;
    } else if (!ref.cleared) {
        own.outcome = "uncleared";
        own.detail = "the solution does not clear the stage";
    } else if (ref.rooms.back() != s.n) {
        own.outcome = "elsewhere";
        own.detail = "the solution clears room " + std::to_string(ref.rooms.back());
    } else {
        own.outcome = "pass";
        own.detail = "cleared in its own room in " + std::to_string(ref.frames) + " frames";
    }
    out.push_back(own);
    if (has_exit(s.room)) {
        out.push_back(forbid(ctx, s, "other-room", 0, true, ctx.budget.room_frames,
                             ctx.budget.room_beams, ctx.budget.room_beam_frames));
    } else {
        CheckResult other;
        other.set = s.set;
        other.n = s.n;
        other.check = "other-room";
        other.outcome = "pass";
        other.detail = "no exit";
        out.push_back(other);
    }

    // 4. No route much shorter than the solution, none that leaves out a mechanic.
    out.push_back(route(ctx, s, ref, have_ref));
    return out;
}
