// Player movement: stepped gravity, landing, head bumps, slow-fall tiles, wall stops and pits.
#include "act.h"

#include "../util_snd.h"

// Probe offsets k above the feet, as rows 16 - (y + k) / 32: the probe lies at height y + k - 48.
enum {
    K_FEET = 28,    // 20 pixels below the feet
    K_HEAD = 80,    // the top of the sprite
    K_WALL_HI = 65, // 17 above the feet
    K_WALL_LO = 52, // 4 above the feet
    K_TAKEOFF = 60  // 12 above the feet
};

// The back-layer cell at column (x + a) / 32 and row 16 - (y + k) / 32 of the player. A probe
// outside the 20 x 16 grid (above or below the room, or beside it while swinging) reads as the
// empty tile 0, never as memory next to the grid: a player below a room without a bottom exit
// finds no floor there and meets the pit rule as written.
static int32_t probe(int a, int k) {
    int32_t col = (player[P_X] + a) / 32;
    int32_t row = 16 - (player[P_Y] + k) / 32;
    return map1_cell(col, row);
}

// The lower wall probe never looks above row 1.
static int32_t probe_wall_lo(int a) {
    int32_t col = (player[P_X] + a) / 32;
    int32_t row = 16 - (player[P_Y] + K_WALL_LO) / 32;
    if (row <= 0) row = 1;
    return map1_cell(col, row);
}

static bool slow_fall(int32_t left, int32_t right) {
    return is_updraft_left_tile(left) || is_updraft_right_tile(right);
}

void cleaer_ankr(int c) {
    if (c) player[P_ROPE_LOCKED] = 1;
    player[P_HANGING] = 0;
    player[P_ROPE_LEN] = 32;
    player[P_ROPE_GROWING] = 0;
    rope_holds_no_object();
}

void jmp_st() {
    if (slow_fall(probe(10, K_TAKEOFF), probe(22, K_TAKEOFF))) player[P_VSPEED] += 1;
}

// One step down the speed table: 5 -> 3 -> -1 -> -3 -> -4, 6 -> 4 -> 2 -> -1; -4 is the floor
// and fall_count counts the steps that hit it.
static void speed_step() {
    int32_t old = player[P_VSPEED];
    player[P_VSPEED] = old - 2;
    if (old == 1 || old == 2 || old == 3) {
        player[P_VSPEED] = -1;
        player[P_FALL_COUNT] = 0;
    } else if (player[P_VSPEED] < -4) {
        player[P_VSPEED] = -4;
        player[P_FALL_COUNT] += 1;
    } else {
        player[P_FALL_COUNT] = 0;
    }
}

static void head_bump() {
    player[P_FALL_TICK] = 0;
    player[P_VSPEED] = -3;
    player[P_FALL_COUNT] = 0;
}

static void pit() {
    if (player[P_Y] > -32 || map_data[HD_BOTTOM] != 0 || player[P_HP] <= 0) return;
    player[P_HP] -= 1;
    soundPlaySe(1);
    if (player[P_HP] <= 0) {
        cleaer_ankr(1);
        player[P_Y] = -32;
        return;
    }
    player[P_X] = player[P_RESPAWN_X];
    player[P_Y] = player[P_RESPAWN_Y];
}

void jmp() {
    // 1. The gravity tick: the speed steps once every 11 calls.
    if (++player[P_FALL_TICK] > 10) player[P_FALL_TICK] = 0;

    // 2. Standing: stay on an aligned floor tile or an object, or walk off.
    bool step = player[P_FALL_TICK] == 0;
    if (player[P_VSPEED] == 10) {
        if ((is_floor_tile(probe(10, K_FEET)) || is_floor_tile(probe(21, K_FEET))) &&
            (player[P_Y] - 16) % 32 == 0)
            return;
        int up = item_up();
        if (up != -1) {
            player[P_Y] = up;
            return;
        }
        if (player[P_STATE] == PS_STAND || player[P_STATE] == PS_WALK) {
            player[P_STATE] = PS_AIR;
            player[P_ANIM_TICK] = 0;
            player[P_ANIM_FRAME] = 0;
        }
        player[P_VSPEED] = -1;
        player[P_FALL_TICK] = 0;
        step = true;
    }

    // 3. Speed step.
    if (step) speed_step();

    // 4. Move by the cube of the speed: 1/20 of it, or 1/18 rising and 1/40 falling in
    // slow-fall tiles.
    int32_t left = probe(10, K_FEET);
    int32_t right = probe(21, K_FEET);
    int32_t s = player[P_VSPEED];
    int32_t c = s * s * s;
    int32_t d;
    if (slow_fall(left, right))
        d = s > 0 ? c / 18 : c / 40;
    else
        d = c / 20;
    int32_t y_before = player[P_Y];
    player[P_Y] += d;

    // 5. High above the room nothing is tested.
    if (player[P_Y] > 480) return;

    // 6. Head bump while rising, landing otherwise.
    if (s > 0) {
        if (is_floor_tile(probe(10, K_HEAD)) || is_floor_tile(probe(21, K_HEAD))) {
            head_bump();
        } else {
            int ceiling = item_up2();
            if (ceiling != -1) {
                player[P_Y] = ceiling;
                head_bump();
            }
        }
    } else if (is_floor_tile(left) || is_floor_tile(right)) {
        if (player[P_HP] > 0) soundPlaySe(3);
        if (player[P_STATE] != PS_DEAD) {
            player[P_STATE] = PS_STAND;
            player[P_ANIM_FRAME] = 0;
            player[P_LAND_TIMER] = 10;
        }
        // The feet snap onto the top of the tile the feet probe found.
        player[P_Y] = 32 * ((y_before + K_FEET) / 32) - 16;
        if (player[P_FALL_COUNT] > 1) p_jump_f_set(player[P_X], player[P_Y]);
        player[P_VSPEED] = 10;
    } else {
        int up = item_up();
        if (up != -1) {
            soundPlaySe(3);
            if (player[P_STATE] != PS_DEAD) {
                player[P_STATE] = PS_STAND;
                player[P_ANIM_FRAME] = 0;
            }
            player[P_Y] = up;
            player[P_VSPEED] = 10;
            player[P_LAND_TIMER] = 10;
        }
    }

    // 7. Pit.
    pit();
}

static bool blocks_player(const int32_t* o) {
    if (o[I_ACTIVE] == 0) return false;
    if (!is_wall_object(o[I_KIND])) return false;
    int32_t x = player[P_X], y = player[P_Y];
    return o[I_X] < x + 22 && x + 10 < o[I_X] + 32 && o[I_Y] < y + 32 && y + 5 < o[I_Y] + 32;
}

// Wall stop after a move: a wall tile in the body's leading column, or a solid object over
// the body, resets the rope (locked when c is non-zero) and aligns the body with the grid:
// x = 32 * round(x / 32) + side, where the leading edge then sits on the tile boundary.
static void wall_stop(int c, int edge, int side) {
    if (is_wall_tile(probe(edge, K_WALL_HI)) || is_wall_tile(probe_wall_lo(edge))) {
        cleaer_ankr(c);
        player[P_X] = 32 * ((player[P_X] + 16) / 32) + side;
    }
    for (int i = 0; i < ITEM_RECORDS; i++) {
        if (!blocks_player(item[i])) continue;
        cleaer_ankr(c);
        player[P_X] = 32 * ((player[P_X] + 16) / 32) + side;
    }
}

void idou_r(int c) {
    wall_stop(c, 21, 10);
}
void idou_l(int c) {
    wall_stop(c, 10, -10);
}
