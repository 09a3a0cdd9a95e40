// Definitions of the action scene's shared state.
#include "act.h"

#include "../ram.h"

namespace act {
int32_t scene_exit;
}

int32_t sn;
int32_t demo[10];
int32_t stage;
int32_t play_time[5];
int32_t Jump_counts;
int32_t next_px, next_py;
int32_t atk_rr1, atk_rr2;
char act_path[4096];

int32_t save_data[SAVE_DATA_WORDS];

int32_t map1[MAP_CELLS];
int32_t map2[MAP_CELLS];
int32_t map_data[20];

int32_t d_x, d_y;
int32_t bak_cnt;

int32_t player[PLAYER_WORDS];
int32_t enemy[ENEMY_RECORDS][ENEMY_WORDS];
int32_t item[ITEM_RECORDS][ITEM_WORDS];
int32_t item_wk[ITEM_WK_WORDS];
int32_t pshotf2[SPARK_RECORDS][EFFECT_WORDS];
int32_t pjumpf[DUST_RECORDS][EFFECT_WORDS];

int32_t replay[REPLAY_WORDS];
int32_t replay_time;
int32_t replay_time_MAX;
int32_t replay_load_key[10];

// Everything a frame of play reads or writes, the shared records of ram.h included, but the
// replay buffer (a tool writes each frame's word before the frame), the file-name scratch
// buffer act_path (always written before it is read) and what only drawing uses (bitmap
// slots, the screen). The C library's random generator (spark bursts) is no global of ours:
// a tool that captures play keeps its state itself.
#define FIELD(x)                                                                                   \
    { #x, (void*)&(x), sizeof(x) }
const PlayStateField act_play_state[] = {
    FIELD(player),
    FIELD(enemy),
    FIELD(item),
    FIELD(item_wk),
    FIELD(pshotf2),
    FIELD(pjumpf),
    FIELD(map1),
    FIELD(map2),
    FIELD(map_data),
    FIELD(save_data),
    FIELD(gameflag),
    FIELD(gameflag2),
    FIELD(key_eventPress),
    FIELD(key_eventPress_old),
    FIELD(key_eventPush),
    FIELD(replay_load_key),
    FIELD(replay_time),
    FIELD(replay_time_MAX),
    FIELD(play_time),
    FIELD(demo),
    FIELD(sn),
    FIELD(stage),
    FIELD(Jump_counts),
    FIELD(next_px),
    FIELD(next_py),
    FIELD(atk_rr1),
    FIELD(atk_rr2),
    FIELD(d_x),
    FIELD(d_y),
    FIELD(bak_cnt),
    FIELD(act::scene_exit),
    FIELD(g_scene),
};
#undef FIELD
const size_t act_play_state_count = sizeof act_play_state / sizeof act_play_state[0];

static_assert(sizeof(save_data) == 2048, "the run record is 512 words");
static_assert(sizeof(player) == 200, "the player record is 50 words");
static_assert(sizeof(enemy) == 40 * 20 * 4, "the snack table holds 40 records of 20 words");
static_assert(sizeof(item) == 50 * 10 * 4, "the object table holds 50 records of 10 words");
static_assert(sizeof(replay) == 144000, "a replay file is the whole buffer");

int32_t play_time_packed() {
    return 1000000 + play_time[2] * 10000 + play_time[1] * 100 + play_time[0];
}

// Cells outside the 20 x 16 grid read as empty: probes above or below the room and beyond
// its side edges (a swinging player) never leave the arrays.
int32_t map1_cell(int64_t col, int64_t row) {
    if (col < 0 || col >= MAP_COLS || row < 0 || row >= MAP_ROWS) return 0;
    return map1[row * MAP_COLS + col];
}

int32_t map2_cell(int64_t col, int64_t row) {
    if (col < 0 || col >= MAP_COLS || row < 0 || row >= MAP_ROWS) return 0;
    return map2[row * MAP_COLS + col];
}
