// Input replays: one word of input flags per played frame, and the three replay files of a stage.
#include <cstdio>
#include <cstring>

#include "../function.h"
#include "act.h"

// The counter only ever runs 1 to replay_time_MAX, but a stray value must not reach past the
// buffer: it is held inside 0 to 35999.
static int32_t replay_index() {
    if (replay_time < 0) return 0;
    if (replay_time >= REPLAY_WORDS) return REPLAY_WORDS - 1;
    return replay_time;
}

void replay_input_save() {
    int32_t c = 0;
    // Left excludes right and up excludes down: at most one of each pair is recorded.
    if (IsPressKey(gameflag[CFG_KEY_LEFT]))
        c += RP_LEFT;
    else if (IsPressKey(gameflag[CFG_KEY_RIGHT]))
        c += RP_RIGHT;
    if (IsPressKey(gameflag[CFG_KEY_UP]))
        c += RP_UP;
    else if (IsPressKey(gameflag[CFG_KEY_DOWN]))
        c += RP_DOWN;
    if (IsPressKey(gameflag[CFG_KEY_ROPE])) c += RP_ROPE;
    if (IsPressKey(gameflag[CFG_KEY_JUMP])) c += RP_JUMP;
    if (IsPushKey(gameflag[CFG_KEY_JUMP])) c += RP_JUMP_PUSH;
    replay[replay_index()] = c;
}

void replay_input_load() {
    memset(replay_load_key, 0, sizeof replay_load_key);
    replay_word_decode(replay[replay_index()], replay_load_key);
}

static const char* const kReplayFormat[3] = {
    "replay/%d/replay_data_%d.dat",   // best time
    "replay/%d/replay_data_j%d.dat",  // fewest jumps
    "replay/%d/replay_data_w_%d.dat", // last run
};

void replay_path(char* out, int size, int kind, int32_t set, int32_t n) {
    if (!out || size <= 0) return;
    if (kind < 0 || kind > 2) {
        out[0] = 0;
        return;
    }
    snprintf(out, (size_t)size, kReplayFormat[kind], (int)set, (int)n);
}

int replay_file_load() {
    int kind = gameflag[CFG_REPLAY_KIND] == 0 ? 0 : 1;
    replay_path(act_path, sizeof act_path, kind, save_data[SD_SET], save_data[SD_STAGE]);
    // Words past the end of a short file stay 0: the player gets no input once they run out.
    memset(replay, 0, sizeof replay);
    return LoadFile(act_path, replay, REPLAY_BYTES) == 0 ? 1 : 0;
}

void replay_file_save(int jumps) {
    replay_path(act_path, sizeof act_path, jumps == 0 ? 0 : 1, stage, save_data[SD_STAGE]);
    SaveFile(act_path, replay, REPLAY_BYTES);
}

void replay_file_save_w() {
    replay_path(act_path, sizeof act_path, 2, stage, save_data[SD_STAGE]);
    SaveFile(act_path, replay, REPLAY_BYTES);
}
