// Command line of the headless replay runner.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "function.h"
#include "runner_core.h"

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
        "is drawn alone) and prints one line of outcome each; 0 when all are cleared.\n"
        "--layer draws the player's layer over the pictures; the rules play the same.\n");
}

static const char* Outcome(const RunResult& r) {
    return r.cleared_while_dying ? "cleared while dying"
           : r.cleared           ? "cleared"
           : r.died              ? "died"
           : r.missing_map       ? "no map"
                                 : "not cleared";
}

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
    int status = 0;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        char replay[2048] = "", png[2048] = "";
        int set = 0, stage = 0;
        if (sscanf(line, "%d %d %2047s %2047s", &set, &stage, replay, png) < 3) continue;
        RunOptions o = base;
        o.set = set;
        o.stage = stage;
        o.png_final = png;
        o.draw_last = true;
        if (!ReadReplayFile(replay, &o.replay)) {
            fprintf(stderr, "runner: cannot read %s\n", replay);
            return 2;
        }
        RunResult r = RunReplay(o);
        if (!r.error.empty()) {
            fprintf(stderr, "runner: %s\n", r.error.c_str());
            return 2;
        }
        printf("%d %d result: %s frames: %d jumps: %d time: %d rooms:%s\n", set, stage, Outcome(r),
               r.frames, r.jumps, (int)r.time, Rooms(r).c_str());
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
        if (a == "--data")
            o.data_tree = v;
        else if (a == "--set")
            o.set = atoi(v);
        else if (a == "--stage")
            o.stage = atoi(v);
        else if (a == "--replay")
            replay = v;
        else if (a == "--png-final")
            o.png_final = v;
        else if (a == "--png-room")
            o.png_room = v;
        else if (a == "--max-frames")
            o.max_frames = atoi(v);
        else if (a == "--batch")
            batch = v;
        else {
            Usage();
            return 2;
        }
        i++;
    }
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
    return r.cleared ? 0 : 1;
}
