// Fuzz targets of replay files of any length and content, played back on the bundled stages as
// the title starts a playback. fuzz_replay_parse: the start of the playback (the file read into
// the replay buffer) and the first frames of play, which read its first words;
// fuzz_replay_play: up to three starts, where a cleared stage goes on to the next stage's
// replay of the same kind.
//
// Input: a mode byte (bit 0 fewest-jumps replay, 1 one stage only, 2 drawing on); a byte
// choosing the stage set (modulo 3) and one the stage number (modulo 64, 0 naming a stage with
// no map); then one chunk (4-byte little-endian length modulo 200001, then the bytes) written as
// that stage's replay. The play target runs 1000 frames in all, each start at most 200 frames
// past the replay's last word.
#include <cstdint>
#include <cstdio>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

// The opening's 16 frames read no replay word; the parse target plays two frames past them.
enum { REPLAY_PARSE_FRAMES = 18 };

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit(true, !FUZZ_PLAY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(true, !FUZZ_PLAY);
    FuzzBeginInput();
    FuzzReader r{data, size};
    const uint8_t mode = r.Byte();
    const int32_t set = r.Byte() % 3;
    const int32_t n = r.Byte() % 64;
    char path[64];
    replay_path(path, sizeof path, mode & 1, set, n);
    const FuzzBytes replay = r.Take(200000);
    FuzzWriteInput(path, replay);
    const int32_t kind = mode & 1, one_only = (mode >> 1) & 1;
    const bool drawing = (mode >> 2) & 1;
    if (FUZZ_PLAY) {
        // Live buttons do nothing in a playback but open the pause menu; none are held.
        FuzzReader none{nullptr, 0};
        // A start plays the opening, the replay's words and 200 frames more, by which the
        // cleared or the dying sequence (181 frames) has ended; only a cleared stage goes on
        // (after a death the same replay would play the same way again).
        const size_t words = (replay.size < REPLAY_BYTES ? replay.size : REPLAY_BYTES) / 4;
        const int per_start = 16 + (int)words + 200;
        int frames = 0;
        for (int starts = 0; starts < 3 && g_scene == 2 && frames < 1000; starts++) {
            if (starts == 0)
                act_start_playback(set, n, nullptr, kind, one_only);
            else
                act_init();
            const int32_t playing = save_data[SD_STAGE];
            const int budget = 1000 - frames < per_start ? 1000 - frames : per_start;
            frames += FuzzActFrames(budget, drawing, &none);
            act_relese();
            if (save_data[SD_STAGE] == playing) break;
        }
    } else {
        FuzzReader none{nullptr, 0};
        act_start_playback(set, n, nullptr, kind, one_only);
        FuzzActFrames(REPLAY_PARSE_FRAMES, false, &none);
    }
    FuzzEndInput();
    return 0;
}
