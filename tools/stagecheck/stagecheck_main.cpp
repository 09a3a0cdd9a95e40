// stagecheck: the stage checks that play the stages (by the search) and those that compare
// them, judged against the list of known failures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "moves.h"
#include "stagecheck.h"

namespace {

// Turns the command line into a run of stage checks in one of three modes: the search checks of
// chosen stages, the comparison of every stage with the others, or the difficulty curve. Options
// are read first, then the lists of known failures and chapter verbs, then the stages, so bad
// input stops the run before the checks begin. Whatever the mode, the outcomes land in one list of
// results, which is either printed as lines for the list of known failures or printed, optionally
// appended to a table, and judged. Disagreements from the mode set-up, the judging and the search
// for stale entries gather in one list of problems, which decides the exit status.
void usage() {
    fprintf(stderr,
            "usage: stagecheck --stages DIR --data GAME [options] SET-N...\n"
            "       stagecheck --stages DIR [--known FILE] --copies\n"
            "       stagecheck --stages DIR --data GAME [--known FILE] [--cache DIR] --curve\n"
            "Checks stages of DIR/1 and DIR/2 (compiled under GAME/data) and prints one line per\n"
            "check: stage, check, outcome, figures. A stage from normal stage 3 on and of the\n"
            "hidden set needs the rope (rope); its chapter's verbs are needed (verb:NAME, from\n"
            "--verbs); its solution ends in its own room (own-room) and no other room can be\n"
            "cleared from its start (other-room); three beams find no route shorter than 85%%\n"
            "of the solution's frames, and the shortest found uses every mechanic of the stage\n"
            "(route). --copies compares every two stages as grids of classes (copy) and checks\n"
            "the names (name). --curve measures every stage (its solution's frames and the\n"
            "search effort) and checks that within a chapter none is easier on both than the one\n"
            "two places before it (easier) nor harder on both than the chapter's last (last).\n"
            "With --known, each outcome is judged against the list of known\n"
            "failures: the exit status is 1 when one disagrees (a new failure, or a listed one\n"
            "that passes now).\n"
            "  --known FILE        known failures (SET-N CHECK OUTCOME reason)\n"
            "  --verbs FILE        chapter verbs (SET-N VERB[,VERB])\n"
            "  --out DIR           where the replays found are written\n"
            "  --all               every stage of both sets\n"
            "  --proof-frames N    frames of each exhaustive search of rope and verbs (6000000)\n"
            "  --room-frames N     frames of the exhaustive search for another room (1000000)\n"
            "  --room-beams LIST   beams that look for another room's clear when that proof\n"
            "                      runs out (200)\n"
            "  --room-beam-frames N  frames of each (3000000)\n"
            "  --route-frames N    frames of the widest route beam, the others in proportion\n"
            "                      (1600000)\n"
            "  --route-beams LIST  the three beams of the route check (40,80,160)\n"
            "  --verb-beams LIST   beams that look for a clear without a verb when its proof\n"
            "                      runs out (200)\n"
            "  --verb-beam-frames N  frames of each (2000000)\n"
            "  --open-beams LIST   beams that look for a clear without the rope or a verb when\n"
            "                      its proof runs out, in place of the verb beams (none)\n"
            "  --open-frames N     frames of each of those\n"
            "  --seconds T         a time bound on each search besides\n"
            "  --threads N         worker processes of the beam searches (1)\n"
            "  --table FILE        also append the results to FILE, one tab-separated line each\n"
            "  --cache DIR         --curve: keep each stage's measures there for the next run\n"
            "  --write-known       print the failures as lines of the list of known failures\n"
            "                      (and judge none)\n"
            "  --verbose           progress of the searches\n");
}

// Reads a comma-separated list of beam widths, each from 1 to 25600. The output is cleared first
// and filled as items are read, so after a false return it may hold the items before the bad one;
// the caller gives up then.
bool parse_list(const char* s, std::vector<int32_t>* out) {
    out->clear();
    std::string t(s);
    size_t pos = 0;
    // The bound is <= so that a trailing comma is caught: for "40," the second turn starts at pos
    // 3, equal to the size, and finds an empty item, which is refused. For "40" the first turn
    // ends with pos 3, past the size of 2, and the loop stops.
    while (pos <= t.size()) {
        size_t end = t.find(',', pos);
        if (end == std::string::npos) end = t.size();
        const std::string item = t.substr(pos, end - pos);
        char* e = nullptr;
        long v = strtol(item.c_str(), &e, 10);
        // *e is non-zero when something follows the digits, as in "40x". The range test comes
        // before the cast, so the narrowing to 32 bits cannot lose anything.
        if (item.empty() || *e || v < 1 || v > 25600) return false;
        out->push_back((int32_t)v);
        pos = end + 1;
    }
    return !out->empty();
}

// Accepts a whole-string decimal number of at least 1. *out is written only on success, so a
// refused value leaves the caller's default in place.
bool parse_count(const char* s, int64_t* out) {
    char* e = nullptr;
    long long v = strtoll(s, &e, 10);
    if (!*s || *e || v < 1) return false;
    *out = v;
    return true;
}

} // namespace

// Exit status: 0 when there is no disagreement, and also after --help or --write-known; 1 when
// there is at least one; 2 for bad options, an unreadable list, stages that do not load or an
// unknown label.
int main(int argc, char** argv) {
    CheckContext ctx;
    std::string stages_dir, known_file, verbs_file, table_file, cache_dir;
    std::vector<std::string> labels;
    bool all = false, copies = false, curve = false, write_known = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            usage();
            return 0;
        }
        // The options without a value must be handled before the code below, which takes the next
        // argument as a value. The chained conditional picks one of the five flags as an lvalue,
        // so a single assignment sets it.
        if (a == "--all" || a == "--copies" || a == "--verbose" || a == "--curve" ||
            a == "--write-known") {
            (a == "--all"       ? all
             : a == "--copies"  ? copies
             : a == "--curve"   ? curve
             : a == "--verbose" ? ctx.verbose
                                : write_known) = true;
            continue;
        }
        // Only gathered here: a label can be matched once the stages are loaded, so a wrong one is
        // reported much later than a wrong option.
        if (a.empty() || a[0] != '-') {
            labels.push_back(a);
            continue;
        }
        // Stepping i keeps the value from being read as a label on the next turn. The value is
        // taken whatever it looks like, so "--known --all" names a file "--all". An unknown option
        // takes one too, which the error message then shows.
        const char* v = i + 1 < argc ? argv[++i] : nullptr;
        bool ok = v != nullptr;
        // This empty branch handles an option at the end of the line with no value: ok is already
        // false, and the branches below can use v without testing it for null.
        if (!ok) {
        } else if (a == "--stages") {
            stages_dir = v;
        } else if (a == "--data") {
            ctx.data_tree = v;
        } else if (a == "--known") {
            known_file = v;
        } else if (a == "--verbs") {
            verbs_file = v;
        } else if (a == "--out") {
            ctx.out_dir = v;
        } else if (a == "--table") {
            table_file = v;
        } else if (a == "--cache") {
            cache_dir = v;
        } else if (a == "--proof-frames") {
            ok = parse_count(v, &ctx.budget.proof_frames);
        } else if (a == "--room-frames") {
            ok = parse_count(v, &ctx.budget.room_frames);
        } else if (a == "--route-frames") {
            ok = parse_count(v, &ctx.budget.route_frames);
        } else if (a == "--open-frames") {
            ok = parse_count(v, &ctx.budget.open_frames);
        } else if (a == "--route-beams") {
            ok = parse_list(v, &ctx.budget.route_beams);
        } else if (a == "--room-beams") {
            ok = parse_list(v, &ctx.budget.room_beams);
        } else if (a == "--room-beam-frames") {
            ok = parse_count(v, &ctx.budget.room_beam_frames);
        } else if (a == "--verb-beams") {
            ok = parse_list(v, &ctx.budget.verb_beams);
        } else if (a == "--verb-beam-frames") {
            ok = parse_count(v, &ctx.budget.verb_beam_frames);
        } else if (a == "--open-beams") {
            ok = parse_list(v, &ctx.budget.open_beams);
        } else if (a == "--seconds") {
            char* e = nullptr;
            ctx.budget.seconds = strtod(v, &e);
            // The whole text must be a number above 0. Zero is refused because in the budget it
            // stands for no time bound, which is what leaving the option out gives.
            ok = *v && !*e && ctx.budget.seconds > 0;
        } else if (a == "--threads") {
            // Read as 64 bits and held to 64 at most, so the cast below is harmless; when the
            // parse fails, t stays 0 and the run ends before the budget is used.
            int64_t t = 0;
            ok = parse_count(v, &t) && t <= 64;
            ctx.budget.threads = (int32_t)t;
        } else {
            ok = false;
        }
        if (!ok) {
            fprintf(stderr, "stagecheck: bad option %s%s%s\n", a.c_str(), v ? " " : "", v ? v : "");
            usage();
            return 2;
        }
    }
    // The curve and the copies look at every stage at once: no stage labels with them.
    const bool whole = copies || curve;
    // Only --copies can do without --data, since it plays nothing. --copies and --curve exclude
    // each other, and neither goes with --all or labels; without them, --all or at least one label
    // is required. So "--curve 1-3" is refused, and so is a run that names no stage.
    if (stages_dir.empty() || (!copies && ctx.data_tree.empty()) || (copies && curve) ||
        (whole && (all || !labels.empty())) || (!whole && !all && labels.empty())) {
        usage();
        return 2;
    }

    // The lists.
    std::vector<KnownFailure> known;
    if (!known_file.empty()) {
        std::string text, err;
        // The parser runs only if the file was read, and only the parser sets err. An empty err
        // therefore means that reading failed, which is how the message below tells the two cases
        // apart.
        if (read_text_file(known_file, &text) != 0 || known_failures_parse(text, &known, &err)) {
            fprintf(stderr, "stagecheck: %s: %s\n", known_file.c_str(),
                    err.empty() ? "cannot read the file" : err.c_str());
            return 2;
        }
    }
    if (!verbs_file.empty()) {
        std::string text, err;
        // The verbs go straight into the context that check_stage receives. Without --verbs the
        // map stays empty.
        if (read_text_file(verbs_file, &text) != 0 || chapter_verbs_parse(text, &ctx.verbs, &err)) {
            fprintf(stderr, "stagecheck: %s: %s\n", verbs_file.c_str(),
                    err.empty() ? "cannot read the file" : err.c_str());
            return 2;
        }
    }

    // The stages.
    std::vector<StageEntry> stages;
    for (int set : {1, 2}) {
        std::vector<StageEntry> part;
        std::vector<StageMessage> msgs;
        std::error_code ec;
        // A set without a folder is skipped, not an error, so a tree holding only one of the two
        // sets can be checked. Passing ec makes a failed lookup count as no directory instead of
        // throwing.
        if (!std::filesystem::is_directory(stages_dir + "/" + std::to_string(set), ec)) continue;
        if (stage_set_load(stages_dir + "/" + std::to_string(set), &part, &msgs) != 0) {
            for (const StageMessage& m : msgs)
                fprintf(stderr, "stagecheck: %s\n", stage_message_format(m).c_str());
            return 2;
        }
        for (StageEntry& s : part) stages.push_back(std::move(s));
    }
    // Lets the entries of the known list be tested against the stages that really exist.
    std::set<std::string> present;
    for (const StageEntry& s : stages) present.insert(stage_label(s.set, s.n));

    std::vector<CheckResult> results;
    std::set<std::string> checked; // stages whose every check ran
    std::vector<std::string> problems;
    if (whole) {
        // A listed stage that is no stage of the sets would never be judged.
        for (const KnownFailure& k : known)
            if (!present.count(stage_label(k.set, k.n)))
                problems.push_back("known-failures.txt line " + std::to_string(k.line) + ": " +
                                   stage_label(k.set, k.n) + " is no stage of the sets");
    }
    if (copies) {
        results = check_copies_and_names(stages);
    } else if (curve) {
        std::vector<StageFigures> figures;
        std::map<std::string, std::string> errors;
        for (const StageEntry& s : stages) {
            StageFigures f;
            std::string err;
            if (curve_measure(ctx, s, cache_dir, &f, &err) != 0) {
                // Starts again from blank figures, because a failed measurement may have left some
                // filled in. With only the set and number given, the stage stays in the list,
                // keeps its place in its chapter and counts as uncleared.
                f = StageFigures{};
                f.set = s.set;
                f.n = s.n;
                errors[stage_label(s.set, s.n)] = err;
            }
            figures.push_back(f);
        }
        results = check_curve(figures);
        for (CheckResult& r : results) {
            auto e = errors.find(stage_label(r.set, r.n));
            // The curve check knows only that such a stage has no clearing solution; the saved
            // message replaces its detail with the actual reason.
            if (e != errors.end()) r.detail = e->second;
        }
    } else {
        // These point into the stages vector, so nothing may be added to or removed from it from
        // here on.
        std::vector<const StageEntry*> todo;
        if (all)
            for (const StageEntry& s : stages) todo.push_back(&s);
        // Every label is resolved before the first search starts, so a mistyped last label ends
        // the run at once rather than after the searches for the earlier ones.
        for (const std::string& l : labels) {
            const StageEntry* found = nullptr;
            for (const StageEntry& s : stages)
                if (stage_label(s.set, s.n) == l) found = &s;
            if (!found) {
                fprintf(stderr, "stagecheck: no stage %s in %s\n", l.c_str(), stages_dir.c_str());
                return 2;
            }
            todo.push_back(found);
        }
        for (const StageEntry* s : todo) {
            std::vector<CheckResult> r = check_stage(ctx, *s);
            results.insert(results.end(), r.begin(), r.end());
            checked.insert(stage_label(s->set, s->n));
        }
    }

    // Comes before the table is opened and the results are judged: this mode appends nothing to
    // the table, ignores any problems found so far and returns 0 even when checks failed. The
    // result's detail takes the place of the reason in each line.
    if (write_known) {
        // The lines of the list, aligned as it is, for the failures of the checks that ran.
        for (const CheckResult& r : results)
            if (r.outcome != "pass")
                printf("%-5s %-13s %-9s %s\n", stage_label(r.set, r.n).c_str(), r.check.c_str(),
                       r.outcome.c_str(), r.detail.c_str());
        return 0;
    }
    // Opened for appending, so the rows of earlier runs stay and several runs can share one table.
    FILE* table = table_file.empty() ? nullptr : fopen(table_file.c_str(), "a");
    std::set<std::pair<std::string, std::string>> produced;
    for (const CheckResult& r : results) {
        printf("%s %s %s: %s%s%s\n", stage_label(r.set, r.n).c_str(), r.check.c_str(),
               r.outcome.c_str(), r.detail.c_str(), r.replay.empty() ? "" : "; replay ",
               r.replay.c_str());
        if (table)
            fprintf(table, "%s\t%s\t%s\t%s\t%s\n", stage_label(r.set, r.n).c_str(), r.check.c_str(),
                    r.outcome.c_str(), r.detail.c_str(), r.replay.c_str());
        // Recorded for passes as well as failures. A listed check that now passes is thus reported
        // once, by the judging below, and not a second time as a check that did not run.
        produced.insert({stage_label(r.set, r.n), r.check});
        // Without a known list nothing is judged, so the exit status is 0 even if checks fail; the
        // outcomes are then only in the printed lines.
        if (!known_file.empty()) {
            std::string p = known_failures_judge(r, known);
            if (!p.empty()) problems.push_back(p);
        }
    }
    if (table) fclose(table);
    // A line for a check that no longer runs (a stage without exits, a chapter without the
    // verb) is stale too.
    const std::set<std::string> own_checks = copies  ? std::set<std::string>{"copy", "name"}
                                             : curve ? std::set<std::string>{"curve"}
                                                     : std::set<std::string>{};
    for (const KnownFailure& k : known) {
        const std::string l = stage_label(k.set, k.n);
        // An entry is held against this run only if the run could have produced it. With --copies,
        // a listed "1-5 rope" is passed over; in a run of the search checks, "1-5 copy" is passed
        // over, and so is "1-5 rope" unless 1-5 was among the stages checked.
        const bool ours = whole ? own_checks.count(k.check) > 0
                                : checked.count(l) && k.check != "copy" && k.check != "name" &&
                                      k.check != "curve";
        // The test against the existing stages avoids a double report: with --copies or --curve,
        // an entry for a stage outside the sets already has its problem from above.
        if (ours && present.count(l) && !produced.count({l, k.check}))
            problems.push_back("known-failures.txt line " + std::to_string(k.line) + ": " + l +
                               " " + k.check + " is listed, but that check does not run for it");
    }
    for (const std::string& p : problems) printf("FAIL %s\n", p.c_str());
    if (!known_file.empty())
        printf("%s: %zu results, %zu disagree with the list of known failures\n",
               problems.empty() ? "ok" : "FAILED", results.size(), problems.size());
    return problems.empty() ? 0 : 1;
}
