// stagesearch: finds an input sequence that clears a stage with the game's own rules, checks it
// with the headless runner from a fresh start and writes it as compact replay text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats.h"
#include "moves.h"
#include "prove.h"
#include "replay_io.h"
#include "runner_core.h"
#include "search.h"
#include "world.h"

namespace {

// The beam and frame figures of --effort are filled in from the constants in search.h, so the help
// follows a change there. The caller picks the exit status: 0 after --help, 2 after bad use.
void usage() {
    fprintf(stderr,
            "usage: stagesearch --data DIR --set S --stage N [-o OUT.replay] [options]\n"
            "       stagesearch --data DIR --set S --stage N --trace FILE.replay\n"
            "       stagesearch --data DIR --set S --stage N --check-restore FILE.replay\n"
            "Searches for input that clears stage N of set S (compiled under DIR/data), has the\n"
            "headless runner play it again from a fresh start, and writes it as compact replay\n"
            "text (to the standard output without -o).\n"
            "  --seconds T       time budget (120)\n"
            "  --beam B          states kept after each round of moves (400, at most 25600)\n"
            "  --threads N       worker processes (1)\n"
            "  --prefix F        compact replay text to start from; the search goes on after it\n"
            "  --require-rope    accept only a solution that hooks the rope\n"
            "  --no-rope         never use the rope (a stage that needs it has no solution)\n"
            "  --ban VERBS       never use these verbs, a comma list of rope, jumpoff (jump off\n"
            "                    the rope), diagonal (shoot it with a diagonal held), swing\n"
            "                    (a direction held while hanging), jump\n"
            "  --other-room      only a clear of a room other than the start room counts\n"
            "  --max-frames N    stop after N frames stepped (the same outcome on any machine)\n"
            "  --prove           try every reachable state, without a beam: a proof that there\n"
            "                    is no solution, or the one of fewest moves; the default with\n"
            "                    --no-rope, --ban and --other-room unless --beam is given\n"
            "  --per-cell K      states kept per 32-pixel cell in a round (4)\n"
            "  --grain PX        positions closer than PX count as one state (4)\n"
            "  --explore PX      how much farther a cell seems for each state kept in it (8)\n"
            "  --verbose         a progress line per round\n"
            "  --effort          measure the search effort: a beam of %d stepping at most\n"
            "                    %lld frames, whatever the time; no other search option\n"
            "--trace prints the player's state after every frame of a replay; --check-restore\n"
            "plays a replay straight and through captured and restored states and names the\n"
            "first global that differs.\n"
            "The last line says how it ended: 'result: cleared ...', or 'result: no solution\n"
            "found (...)', which says 'every reachable state was tried' when that is proven.\n"
            "A beam search says before it 'effort: N states expanded ...' (to its first clear,\n"
            "or to the end of its budget: 'effort: no clear ...').\n"
            "Exit status: 0 solved (restore matches), 1 no solution, 2 bad use or error,\n"
            "3 a solution the runner does not confirm (a fault of the capture).\n",
            (int)EFFORT_BEAM, (long long)EFFORT_FRAMES);
}

// Frames, jumps pushed and rope shots (rope key going down) of the words.
void count_inputs(const std::vector<int32_t>& w, int32_t* jumps, int32_t* shots) {
    *jumps = *shots = 0;
    // Starting from 0 makes a rope key already down in frame 1 count as a shot. Word 0 is unused,
    // so the loop begins at 1.
    int32_t prev = 0;
    for (size_t i = 1; i < w.size(); i++) {
        if (replay_word_has(w[i], RK_JUMP_PUSH)) ++*jumps;
        // Only the change from up to down counts: the key held through frames 3 to 9 is one shot,
        // and let go and pressed again it is two. A jump push has no such test, so each word that
        // carries it counts.
        if (replay_word_has(w[i], RK_ROPE) && !replay_word_has(prev, RK_ROPE)) ++*shots;
        prev = w[i];
    }
}

// Takes a whole decimal string within lo..hi, both included, and leaves *out untouched on failure,
// so a default survives a bad value.
bool parse_int(const char* s, int32_t lo, int32_t hi, int32_t* out) {
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    // An empty string needs its own test: strtol gives 0 for it with end at the terminator, which
    // would pass where lo is 0. A non-empty *end refuses trailing text such as "12x".
    if (!*s || *end || v < lo || v > hi) return false;
    *out = (int32_t)v;
    return true;
}

// Plays a replay and prints the player's state after each frame of play.
int trace(const SearchOptions& o, const std::string& path) {
    std::vector<int32_t> words;
    int32_t frames = 0;
    std::string err;
    // The replay is read first, so an unreadable one never starts the stage. A failed WorldOpen
    // has already closed the world itself, which is why this path returns without WorldClose.
    if (!ReadReplayText(path, &words, &frames, &err) ||
        !WorldOpen(o.data_tree, o.set, o.stage, &err)) {
        fprintf(stderr, "stagesearch: %s\n", err.c_str());
        return 2;
    }
    // The anchor is one column holding "x,y", so these 12 names stand over 13 numbers.
    printf("frame word x y vspeed state hanging angle len anchor snacks room\n");
    // A replay of no frames skips the loop and so ends as "playing" with status 1.
    WorldOutcome out = WO_PLAY;
    for (int32_t f = 1; f <= frames && out == WO_PLAY; f++) {
        out = WorldStep(words[f]);
        // Read after the step, so the line shows what the word of frame f led to, the deciding
        // frame included.
        TraceLine line = WorldTrace();
        printf("%d %d %d %d %d %d %d %d %d %d,%d %d %d\n", f, words[f], line.x, line.y, line.vspeed,
               line.state, line.hanging, line.angle, line.len, line.anchor_x, line.anchor_y,
               line.snacks, line.room);
    }
    // Indexed by WorldOutcome, so the order must follow the values of that enum, WO_PLAY = 0 to
    // WO_OVER = 3.
    const char* names[] = {"playing", "cleared", "died", "over"};
    printf("outcome: %s\n", names[out]);
    // WorldOpen moved the process into a temporary directory; this goes back to the former one and
    // deletes it.
    WorldClose();
    return out == WO_CLEARED ? 0 : 1;
}

// Leaves the comparing to WorldCheckRestore, which plays the words once straight and once with
// detours, and turns its answer into an exit status: 0 for a match, 1 for a difference, 2 for an
// error.
int check_restore(const SearchOptions& o, const std::string& path) {
    std::vector<int32_t> words;
    int32_t frames = 0;
    std::string err;
    if (!ReadReplayText(path, &words, &frames, &err)) {
        fprintf(stderr, "stagesearch: %s\n", err.c_str());
        return 2;
    }
    // Checkpoints every 7 frames; each detour swings the rope, jumps and walks for 40 frames.
    std::vector<int32_t> checks, detour;
    // The frames must ascend, because WorldCheckRestore walks the list with a single index that
    // only moves forward. A replay of 20 frames gives 1, 8 and 15.
    for (int32_t f = 1; f <= frames; f += 7) checks.push_back(f);
    // The test for i == 10 comes first and cuts the one special word out of the runs: 10 words of
    // 10110, one of 1110010, 14 of 10001 and 15 of 10. WorldCheckRestore leaves the detour early
    // when a step ends play.
    for (int32_t i = 0; i < 40; i++)
        detour.push_back(i == 10 ? 1110010 : (i < 10 ? 10110 : (i < 25 ? 10001 : 10)));
    std::string what;
    // A negative result means the stage did not start and err is set, 0 means all captures
    // matched, and a positive one is the first differing frame, with its global named in what.
    int32_t f = WorldCheckRestore(o.data_tree, o.set, o.stage, words, checks, detour, &what, &err);
    if (f < 0) {
        fprintf(stderr, "stagesearch: %s\n", err.c_str());
        return 2;
    }
    if (f > 0) {
        printf("restore differs at frame %d: %s\n", f, what.c_str());
        return 1;
    }
    printf("restore matches: %d frames, %zu checkpoints\n", frames, checks.size());
    return 0;
}

} // namespace

// Reads the options, refuses combinations that contradict each other, then runs one mode: restore
// check, trace, proof or beam search. Both searches end in the same SearchResult, and a solution
// is written only after the headless runner has cleared the stage with it in the same number of
// frames.
int main(int argc, char** argv) {
    SearchOptions o;
    std::string out, prefix, check, trace_path;
    bool have_stage = false, prove = false, have_beam = false, effort = false;
    int32_t search_options = 0; // options that shape the search, which --effort fixes
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Options without a value must be handled before the next argument is taken as v below,
        // and each ends in continue; placed further down, they would swallow the option after
        // them.
        if (a == "--require-rope") {
            o.require_rope = true;
            continue;
        }
        if (a == "--no-rope") {
            o.no_rope = true;
            continue;
        }
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (a == "--other-room") {
            o.other_room = true;
            continue;
        }
        if (a == "--prove") {
            prove = true;
            continue;
        }
        if (a == "--effort") {
            effort = true;
            continue;
        }
        if (a == "-h" || a == "--help") {
            usage();
            return 0;
        }
        // Takes the next argument whatever it looks like, so "-o --verbose" names a file
        // "--verbose". As the last argument an option gets no value, v stays null and the error
        // branch below reports it.
        const char* v = i + 1 < argc ? argv[++i] : nullptr;
        bool ok = v != nullptr;
        // Counts by exclusion, so a new option with a value is refused beside --effort unless it
        // is named here. --trace and --check-restore count too.
        if (a != "--data" && a != "--set" && a != "--stage" && a != "-o" && a != "--threads")
            search_options++;
        if (!ok) {
        } else if (a == "--data") {
            o.data_tree = v;
        } else if (a == "--set") {
            ok = parse_int(v, 0, 2, &o.set);
        } else if (a == "--stage") {
            ok = parse_int(v, 1, 50, &o.stage);
            have_stage = true;
        } else if (a == "-o") {
            out = v;
        } else if (a == "--seconds") {
            char* end = nullptr;
            o.seconds = strtod(v, &end);
            // The test of *v refuses an empty value and that of *end trailing text such as "90s";
            // zero, negative numbers and NaN fail the comparison.
            ok = *v && !*end && o.seconds > 0;
        } else if (a == "--beam") {
            ok = parse_int(v, 1, 25600, &o.beam);
            // Remembered apart from the value, since --beam 400 equals the default but still has
            // to keep --ban and --other-room from switching to a proof.
            have_beam = true;
        } else if (a == "--ban") {
            ok = ParseVerbs(v, &o.banned);
        } else if (a == "--max-frames") {
            char* end = nullptr;
            const long long n = strtoll(v, &end, 10);
            // Zero is refused because max_frames 0 means no limit. A number too large for long
            // long is cut to its maximum by strtoll and accepted.
            ok = *v && !*end && n > 0;
            o.max_frames = n;
        } else if (a == "--threads") {
            ok = parse_int(v, 1, 64, &o.workers);
        } else if (a == "--per-cell") {
            ok = parse_int(v, 0, 100000, &o.per_cell);
        } else if (a == "--grain") {
            ok = parse_int(v, 1, 64, &o.grain);
        } else if (a == "--explore") {
            ok = parse_int(v, 0, 100000, &o.explore);
        } else if (a == "--prefix") {
            prefix = v;
        } else if (a == "--check-restore") {
            check = v;
        } else if (a == "--trace") {
            trace_path = v;
        } else {
            ok = false;
        }
        if (!ok) {
            fprintf(stderr, "stagesearch: bad option %s%s%s\n", a.c_str(), v ? " " : "",
                    v ? v : "");
            usage();
            return 2;
        }
    }
    // The options without a value are not in search_options, so they are tested by name. --verbose
    // is let through, as it changes only what is printed.
    if (effort && (search_options || o.no_rope || o.require_rope || o.other_room || prove)) {
        fprintf(stderr, "stagesearch: --effort measures with its own beam and budget; only\n"
                        "--data, --set, --stage, -o and --threads go with it\n");
        return 2;
    }
    // Done after the loop, so the rope ban holds wherever --no-rope stood relative to --ban.
    if (o.no_rope) o.banned |= VERB_ROPE;
    // Testing the bit and not no_rope catches a rope ban from either option.
    if (o.require_rope && (o.banned & VERB_ROPE)) {
        fprintf(stderr, "stagesearch: --require-rope and --no-rope exclude each other\n");
        return 2;
    }
    if (o.data_tree.empty() || !have_stage) {
        usage();
        return 2;
    }
    // These modes return their own exit status and ignore the search options; if both are given,
    // the restore check wins.
    if (!check.empty()) return check_restore(o, check);
    if (!trace_path.empty()) return trace(o, trace_path);
    if (!prefix.empty()) {
        int32_t frames = 0;
        std::string err;
        if (!ReadReplayText(prefix, &o.prefix, &frames, &err)) {
            fprintf(stderr, "stagesearch: %s\n", err.c_str());
            return 2;
        }
        // Keeps word 0 and one word per frame, so 30 frames make 31 words and the search goes on
        // right after the last. Even a prefix of no frames is then not empty, which the --prove
        // test below relies on to refuse it.
        o.prefix.resize((size_t)frames + 1);
    }

    // With a mechanic or room ruled out, the question is whether the stage can be cleared at all,
    // and a beam that drops states cannot answer no. --effort never gets here with these set, so
    // it stays a beam search.
    if (!have_beam && (o.banned || o.other_room)) prove = true;
    if (prove && !o.prefix.empty()) {
        fprintf(stderr, "stagesearch: --prove starts from the stage's start; no --prefix\n");
        return 2;
    }
    SearchResult r;
    if (effort) {
        o.beam = EFFORT_BEAM;
        o.max_frames = EFFORT_FRAMES;
        o.seconds = 1e9; // the frames bound it: the same figure on any machine
    }
    if (prove) {
        ProveOptions po;
        po.data_tree = o.data_tree;
        po.set = o.set;
        po.stage = o.stage;
        po.banned = o.banned;
        po.other_room = o.other_room;
        po.max_frames = o.max_frames;
        po.seconds = o.seconds;
        po.grain = o.grain;
        po.verbose = o.verbose;
        ProveResult p = StageProve(po);
        // The verdict is spread over the flags of SearchResult, so the reporting below serves both
        // searches. The expanded count is not filled, which is why the effort line is left out for
        // a proof.
        r.found = p.verdict == PV_FOUND;
        r.exhausted = p.verdict == PV_NO_CLEAR;
        r.error = p.verdict == PV_ERROR;
        r.message = p.message;
        r.words = p.words;
        r.frames = p.frames;
        r.rounds = p.rounds;
        r.frames_stepped = p.frames_stepped;
        r.states = p.states;
        r.seconds = p.seconds;
    } else {
        r = StageSearch(o);
    }
    // Printed before the error check, so a failed search shows its figures too. The divisor falls
    // back to 1 when no time was measured.
    fprintf(stderr, "searched %d rounds, %lld states, %lld frames in %.1f s (%.0f frames/s)\n",
            r.rounds, (long long)r.states, (long long)r.frames_stepped, r.seconds,
            r.frames_stepped / (r.seconds > 0 ? r.seconds : 1));
    if (r.error) {
        fprintf(stderr, "stagesearch: %s\n", r.message.c_str());
        return 2;
    }
    if (!prove) {
        if (r.found)
            printf("effort: %lld states expanded to the first clear (beam %d, %lld frames)\n",
                   (long long)r.expanded, (int)o.beam, (long long)r.frames_stepped);
        else
            printf("effort: no clear; %lld states expanded (beam %d, %lld frames)\n",
                   (long long)r.expanded, (int)o.beam, (long long)r.frames_stepped);
    }
    if (!r.found) {
        printf("result: no solution found (%s)\n", r.message.c_str());
        return 1;
    }

    // The runner plays the solution from a fresh start: only what it clears is written.
    RunOptions ro;
    ro.data_tree = o.data_tree;
    ro.set = o.set;
    ro.stage = o.stage;
    ro.replay = r.words;
    // Fills the replay with zero words up to its full length. It works on a copy, so r.words stays
    // as the search gave it for the output.
    ro.replay.resize(REPLAY_WORDS, 0);
    RunResult rr = RunReplay(ro);
    // The last room listed is where the clear happened: for stage 5, a run ending in room 7 passes
    // and one ending in room 5 returns 3.
    if (rr.error.empty() && rr.cleared && o.other_room && rr.rooms.back() == o.stage) {
        printf("result: the runner clears the start room with the solution found for another "
               "room (%d frames)\n",
               rr.frames);
        return 3;
    }
    // A clear is not enough, the frame must agree too: 415 frames against the search's 412 means
    // that the search's stepping and a fresh run went apart, and the solution is refused.
    if (!rr.error.empty() || !rr.cleared || rr.frames != r.frames) {
        printf("result: the runner does not confirm the solution (%s, %d frames, search %d)\n",
               rr.error.empty() ? (rr.cleared ? "cleared"
                                   : rr.died  ? "died"
                                              : "not cleared")
                                : rr.error.c_str(),
               rr.frames, r.frames);
        return 3;
    }
    std::vector<int32_t> words(r.words);
    // Cuts the words to word 0 and the frames played, so that nothing after the clear is counted
    // or written.
    words.resize((size_t)rr.frames + 1);
    int32_t jumps = 0, shots = 0;
    // The rope shots in the header and the result line come from this count, the jumps from the
    // runner.
    count_inputs(words, &jumps, &shots);
    std::string rooms;
    // Each number brings its own leading space, so the formats say "rooms%s" and print, for
    // example, "rooms 5 7".
    for (int32_t n : rr.rooms) rooms += " " + std::to_string(n);
    char head[512];
    snprintf(
        head, sizeof head,
        "# Solution of stage %d (set %d): %d frames, %d jumps, %d rope shots, rooms%s; found "
        "by stagesearch.\n"
        "# Frames and held keys: L R U D directions, G rope key, J jump key, J+ jump pushed.\n",
        (int)o.stage, (int)o.set, (int)rr.frames, (int)rr.jumps, (int)shots, rooms.c_str());
    std::string text = std::string(head) + ReplayText(words);
    // A failed write returns 2 although the solution is confirmed, so status 0 also means that the
    // file was written.
    if (out.empty()) {
        fputs(text.c_str(), stdout);
    } else if (!WriteTextFile(out, text)) {
        fprintf(stderr, "stagesearch: cannot write %s\n", out.c_str());
        return 2;
    }
    // Without -o the replay text alone goes to the standard output.
    fprintf(out.empty() ? stderr : stdout,
            "result: cleared in %d frames, %d jumps, %d rope shots, rooms%s%s%s\n", (int)rr.frames,
            (int)rr.jumps, (int)shots, rooms.c_str(), out.empty() ? "" : "; written to ",
            out.c_str());
    return 0;
}
