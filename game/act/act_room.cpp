// Rooms: the four map files of a stage number, the room header, and the exits between rooms.
#include "act.h"

#include <cstdio>
#include <cstring>

#include "../function.h"

enum { HEADER_WORD = MAP_CELLS }; // the header follows the 320 cells of the back layer
enum { SLOT_ROOM_BACK = 110 };
enum { EDGE_TOP = 0, EDGE_BOTTOM = 1, EDGE_LEFT = 2, EDGE_RIGHT = 3 };

// Reads one map file of the current stage set into the zeroed work record; 0 when it opened.
// The stage set and number can be any int (work save, room headers): the 4096-char path
// buffer holds every such name.
static int load_map_file(const char* format, int layer, int32_t n) {
    ResetGameFlag2();
    snprintf(act_path, sizeof act_path, format, (int)stage, layer, (int)n);
    return LoadGameFlag2(act_path);
}

static void copy_back_layer() {
    memcpy(map1, gameflag2, sizeof map1);
    memcpy(map_data, gameflag2 + HEADER_WORD, sizeof map_data);
}

// The object and snack grids: column by column, top row first, which decides table slots.
static void walk_grid(void (*place)(int, int, int)) {
    for (int c = 0; c < MAP_COLS; c++)
        for (int r = 0; r < GRID_ROWS; r++)
            if (gameflag2[r * MAP_COLS + c] != 0)
                place(gameflag2[r * MAP_COLS + c], 32 * c, 464 - 32 * r);
}

// The front layer starts empty: a room without a front-layer file shows none, not the one of
// the room before.
static void load_front_and_actors(int32_t n) {
    memset(map2, 0, sizeof map2);
    if (load_map_file("data/%d/%d_%d.map", 2, n) == 0) memcpy(map2, gameflag2, sizeof map2);
    if (load_map_file("data/%d/i%d_%d.map", 1, n) == 0) walk_grid(item_set);
    if (load_map_file("data/%d/e%d_%d.map", 1, n) == 0) walk_grid(enm_set);
}

// A header comes from a file and can hold anything: the start cell is kept within 2^20 tiles
// of the room so that no later coordinate sum can overflow. Real rooms are far inside.
static int32_t start_coord(int32_t tiles, int32_t offset) {
    const int32_t kLimit = 1 << 20;
    if (tiles > kLimit) tiles = kLimit;
    if (tiles < -kLimit) tiles = -kLimit;
    return 32 * tiles + offset;
}

int room_load_start(int32_t n) {
    // 1-2. Back layer and header; a missing file leaves both zero.
    int missing = load_map_file("data/%d/%d_%d.map", 1, n) != 0;
    if (!missing) memcpy(map1, gameflag2, sizeof map1);
    memcpy(map_data, gameflag2 + HEADER_WORD, sizeof map_data);

    // 3. Backgrounds of the header, "_256" pictures at a scene start.
    for (int k = 0; k < HD_BACK_COUNT; k++) {
        if (map_data[HD_BACK0 + k] == 0) continue;
        snprintf(act_path, sizeof act_path, "image/bak/%d_256.bmp", (int)map_data[HD_BACK0 + k]);
        LoadBitmap(act_path, SLOT_ROOM_BACK + k, 0);
    }

    // 4. Start position: column word 9, height word 10 in tiles (1 = standing on the bottom row).
    player[P_X] = start_coord(map_data[HD_START_COL], 0);
    player[P_Y] = start_coord(map_data[HD_START_ROW], -16);

    // 5-7. Front layer, objects, snacks.
    load_front_and_actors(n);
    return missing ? -1 : 0;
}

void wait_scl(int edge, int32_t n) {
    // 1. The old room's actors go; sparks and dust fly on.
    for (int i = 0; i < ITEM_RECORDS; i++) item[i][I_ACTIVE] = 0;
    for (int i = 0; i < ENEMY_USED; i++) enemy[i][E_ACTIVE] = 0;

    // 2. A missing back layer gives an empty room with every exit off.
    load_map_file("data/%d/%d_%d.map", 1, n);
    copy_back_layer();

    // 3. Backgrounds: slot 110 always, the others loaded or emptied by their header word.
    for (int k = 0; k < HD_BACK_COUNT; k++) {
        int32_t pic = map_data[HD_BACK0 + k];
        if (k > 0 && pic == 0) {
            ReleaseBitmap(SLOT_ROOM_BACK + k);
            continue;
        }
        snprintf(act_path, sizeof act_path, "image/bak/%d.bmp", (int)pic);
        LoadBitmap(act_path, SLOT_ROOM_BACK + k, 0);
    }

    // 4-5. Front layer, objects, snacks; the run now plays stage number n.
    load_front_and_actors(n);
    save_data[SD_STAGE] = n;

    // 6. Enter at the opposite edge; the other coordinate is kept.
    switch (edge) {
    case EDGE_TOP:
        player[P_Y] = 0;
        break;
    case EDGE_BOTTOM:
        player[P_Y] = 432;
        break;
    case EDGE_LEFT:
        player[P_X] = 608;
        break;
    case EDGE_RIGHT:
        player[P_X] = 0;
        break;
    default:
        break;
    }

    // 7. The rope hangs no more, and on no object (an object slot of the old room names
    // another object here).
    player[P_HANGING] = 0;
    rope_holds_no_object();
    player[P_RESPAWN_X] = player[P_X];
    player[P_RESPAWN_Y] = player[P_Y];
}

// A player stopped at a side edge while hanging gets the rope length of the new distance.
static void remeasure_rope() {
    if (!player[P_HANGING]) return;
    int32_t dx = player[P_X] - player[P_ANCHOR_X], dy = player[P_Y] - player[P_ANCHOR_Y];
    int32_t len = GetKyori(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (len < 37) len = 37;
    player[P_ROPE_LEN] = len;
    player[P_ROPE_MAX] = len;
}

void room_exits() {
    // Work-save word 9 = 1 locks every exit.
    bool unlocked = save_data[SD_EXIT_LOCK] != 1;
    // The edges in this order, each against the header current at that moment.
    if (player[P_X] < 0) {
        player[P_X] = 0;
        remeasure_rope();
        if (unlocked && item_up() == -1 && player[P_Y] <= 460 && map_data[HD_LEFT] == 1)
            wait_scl(EDGE_LEFT, map_data[HD_LEFT_TO]);
    }
    if (player[P_X] > 608) {
        player[P_X] = 608;
        remeasure_rope();
        if (unlocked && item_up() == -1 && player[P_Y] <= 460 && map_data[HD_RIGHT] == 1)
            wait_scl(EDGE_RIGHT, map_data[HD_RIGHT_TO]);
    }
    if (player[P_Y] < -30) cleaer_ankr(1);
    if (player[P_Y] <= 0 && unlocked && map_data[HD_BOTTOM] == 1)
        wait_scl(EDGE_BOTTOM, map_data[HD_BOTTOM_TO]);
    if (player[P_Y] > 449 && unlocked && map_data[HD_TOP] == 1)
        wait_scl(EDGE_TOP, map_data[HD_TOP_TO]);
}
