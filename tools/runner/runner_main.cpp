// Command line of the headless replay runner.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner_core.h"

static void Usage() {
    fprintf(stderr,
            "usage: runner --data DIR --set S --stage N --replay FILE\n"
            "              [--png-final OUT.png] [--png-room OUT.png] [--max-frames N] [--draw]\n"
            "Plays stage N of stage set S from its start with the replay's inputs and prints\n"
            "the outcome; exit status 0 only when the stage is cleared.\n");
}

int main(int argc, char** argv) {
    RunOptions o;
    std::string replay;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--draw") {
            o.draw = true;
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
        else {
            Usage();
            return 2;
        }
        i++;
    }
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
    const char* outcome = r.cleared       ? "cleared"
                          : r.died        ? "died"
                          : r.missing_map ? "no map"
                                          : "not cleared";
    printf("result: %s\n", outcome);
    printf("frames: %d\n", r.frames);
    printf("jumps: %d\n", r.jumps);
    printf("hooks: %d\n", r.hooks);
    printf("time: %d\n", (int)r.time);
    printf("rooms:");
    for (int32_t n : r.rooms) printf(" %d", (int)n);
    printf("\n");
    return r.cleared ? 0 : 1;
}
