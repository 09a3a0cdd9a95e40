// Definitions of the action scene's shared state.
#include "act.h"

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
