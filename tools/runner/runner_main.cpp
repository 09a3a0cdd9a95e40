// Command line of the headless replay runner.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "function.h"
#include "runner_core.h"

// Stage sets are data folders (0 the demonstration, 1 normal, 2 hidden); the title starts
// stages 1 to 50; the bound on frames keeps a typing slip from running for hours.
enum { kMaxSet = 999, kMaxStage = 999, kMaxFrames = 10000000 };

// The three %d in the text take kMaxSet, kMaxStage and kMaxFrames in that order, the same limits
// the callers hand to ParseNumber, so the help and the checks agree.
static void Usage() {
    fprintf(
        stderr,
        "usage: runner --data DIR --set S --stage N --replay FILE\n"
        "              [--png-final OUT.png] [--png-room OUT.png] [--max-frames N] [--draw]\n"
        "              [--layer]\n"
        "       runner --data DIR --batch LIST [--max-frames N]\n"
        "Plays stage N of stage set S from its start with the replay's inputs and prints\n"
        "the outcome, the frames of play and of the whole scene (the opening and the\n"
        "sequences included); exit status 0 only when the stage is cleared. --batch plays every\n"
        "line \"S N FILE [OUT.png]\" of LIST in one process (the picture of the last frame\n"
        "is drawn alone; blank lines are skipped) and prints one line of outcome each; 0 when\n"
        "all are cleared. S is 0 to %d, N 1 to %d, --max-frames 1 to %d. Exit status 1: not\n"
        "cleared; 2: a usage error, a line of LIST that is not valid, a file that cannot be\n"
        "read or a picture that cannot be written. --layer draws the player's layer over the\n"
        "pictures; the rules play the same.\n",
        kMaxSet, kMaxStage, kMaxFrames);
}

// A whole decimal number from lo to hi, or false.
static bool ParseNumber(const char* s, long lo, long hi, int* out) {
    if (!s || !*s) return false;
    char* end;
    // strtol sets errno on overflow but does not reset it, so a value left by an earlier call
    // would make a good number fail.
    errno = 0;
    long v = strtol(s, &end, 10);
    // "12x" leaves end at the x and "abc" leaves it at the a, so both fail the *end test. The
    // range test comes before the cast, and *out keeps its old value on failure.
    if (errno || *end != 0 || v < lo || v > hi) return false;
    *out = (int)v;
    return true;
}

// What a run wrote besides its outcome: false (said on standard error) when a picture asked
// for could not be written.
static bool PicturesWritten(const RunResult& r) {
    for (const std::string& path : r.unwritten_pictures)
        fprintf(stderr, "runner: cannot write the picture %s\n", path.c_str());
    return r.unwritten_pictures.empty();
}

// The order of the tests matters: RunReplay sets cleared together with cleared_while_dying, so the
// narrower case has to be asked first.
static const char* Outcome(const RunResult& r) {
    return r.cleared_while_dying ? "cleared while dying"
           : r.cleared           ? "cleared"
           : r.died              ? "died"
           : r.missing_map       ? "no map"
                                 : "not cleared";
}

// Every number brings its own leading space, so the callers print "rooms:%s" without one: stages 3
// and 4 give "rooms: 3 4".
static std::string Rooms(const RunResult& r) {
    std::string s;
    for (int32_t n : r.rooms) s += " " + std::to_string(n);
    return s;
}

// Every line of the list, one run each: in one process the pictures are read once (the picture
// cache of the platform layer), which matters under an emulator.
static int RunBatch(const RunOptions& base, const std::string& list) {
    FILE* f = fopen(list.c_str(), "r");
    if (!f) {
        fprintf(stderr, "runner: cannot read %s\n", list.c_str());
        return 2;
    }
    SetBitmapCache(1);
    // status turns to 1 at the first stage not cleared and stays there while the batch goes on;
    // the errors that give 2 end the batch at once.
    int status = 0, number = 0;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        number++;
        char* end = line + strcspn(line, "\r\n");
        // fgets cuts a line that does not fit the buffer, and the cut piece has no line end. Only
        // the last line of the file may lack one, hence feof. This must be read before the line
        // end is overwritten below.
        const bool whole = *end != 0 || feof(f);
        *end = 0;
        if (strspn(line, " \t") == strlen(line) && whole) continue;
        // Fields: S N FILE [OUT.png], nothing after them.
        char fields[5][2048] = {};
        // There is room for a fifth field only to notice it: "1 5 a b c" stops at n = 5 and is
        // refused below, where n may be 3 or 4.
        int n = 0;
        for (char* p = line; n < 5;) {
            p += strspn(p, " \t");
            if (!*p) break;
            size_t len = strcspn(p, " \t");
            // With len 0 the field stays an empty string, which the checks below refuse. At most
            // 2047 bytes are copied, so the zero fill always ends the string.
            if (len >= sizeof fields[0]) len = 0; // too long: not valid
            memcpy(fields[n++], p, len);
            // The length is measured again because len may have been set to 0, which would leave p
            // standing on the same field.
            p += strcspn(p, " \t");
        }
        // A fresh copy for each line keeps the stage, replay and picture of one line out of the
        // next; the frame bound and the drawing flags come from the command line.
        RunOptions o = base;
        if (!whole || n < 3 || n > 4 || !ParseNumber(fields[0], 0, kMaxSet, &o.set) ||
            !ParseNumber(fields[1], 1, kMaxStage, &o.stage) || !fields[2][0] ||
            (n == 4 && !fields[3][0])) {
            fprintf(stderr, "runner: %s:%d: not a valid line (\"S N FILE [OUT.png]\"): %s\n",
                    list.c_str(), number, line);
            fclose(f);
            return 2;
        }
        // With three fields this is the empty string, which asks for no picture.
        o.png_final = fields[3];
        o.draw_last = true;
        // A relative FILE works on every line because RunReplay returns to the caller's folder
        // when its run folder is destroyed.
        if (!ReadReplayFile(fields[2], &o.replay)) {
            fprintf(stderr, "runner: %s:%d: cannot read %s\n", list.c_str(), number, fields[2]);
            fclose(f);
            return 2;
        }
        RunResult r = RunReplay(o);
        if (!r.error.empty()) {
            fprintf(stderr, "runner: %s:%d: %s\n", list.c_str(), number, r.error.c_str());
            fclose(f);
            return 2;
        }
        // Printed before the pictures are checked, so the outcome is reported even when its
        // picture could not be written.
        printf("%d %d result: %s frames: %d jumps: %d time: %d rooms:%s\n", o.set, o.stage,
               Outcome(r), r.frames, r.jumps, (int)r.time, Rooms(r).c_str());
        if (!PicturesWritten(r)) {
            fclose(f);
            return 2;
        }
        if (!r.cleared) status = 1;
    }
    fclose(f);
    SetBitmapCache(0);
    return status;
}

int main(int argc, char** argv) {
    RunOptions o;
    std::string replay, batch;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // The two switches without a value are handled before the test for a missing value, so
        // they may stand last on the command line.
        if (a == "--draw") {
            o.draw = true;
            continue;
        }
        if (a == "--layer") {
            o.layer = true;
            continue;
        }
        if (!v) {
            Usage();
            return 2;
        }
        bool number_ok = true;
        if (a == "--data")
            o.data_tree = v;
        else if (a == "--set")
            number_ok = ParseNumber(v, 0, kMaxSet, &o.set);
        else if (a == "--stage")
            number_ok = ParseNumber(v, 1, kMaxStage, &o.stage);
        else if (a == "--replay")
            replay = v;
        else if (a == "--png-final")
            o.png_final = v;
        else if (a == "--png-room")
            o.png_room = v;
        else if (a == "--max-frames")
            number_ok = ParseNumber(v, 1, kMaxFrames, &o.max_frames);
        else if (a == "--batch")
            batch = v;
        else {
            Usage();
            return 2;
        }
        if (!number_ok) {
            fprintf(stderr, "runner: %s takes a whole number in its range, not \"%s\"\n", a.c_str(),
                    v);
            Usage();
            return 2;
        }
        // Steps over the value just used; the loop's own i++ steps over the option.
        i++;
    }
    // --batch wins over --replay, --set and --stage, since each line of the list brings its own.
    if (!o.data_tree.empty() && !batch.empty()) return RunBatch(o, batch);
    if (o.data_tree.empty() || replay.empty()) {
        Usage();
        return 2;
    }
    if (!ReadReplayFile(replay, &o.replay)) {
        fprintf(stderr, "runner: cannot read %s\n", replay.c_str());
        return 2;
    }
    RunResult r = RunReplay(o);
    if (!r.error.empty()) {
        fprintf(stderr, "runner: %s\n", r.error.c_str());
        return 2;
    }
    printf("result: %s\n", Outcome(r));
    printf("frames: %d\n", r.frames);
    printf("scene_frames: %d\n", r.scene_frames);
    printf("jumps: %d\n", r.jumps);
    printf("hooks: %d\n", r.hooks);
    printf("time: %d\n", (int)r.time);
    printf("rooms:%s\n", Rooms(r).c_str());
    // An unwritten picture gives 2 even when the stage was cleared; the outcome has been printed
    // by then.
    if (!PicturesWritten(r)) return 2;
    return r.cleared ? 0 : 1;
}
