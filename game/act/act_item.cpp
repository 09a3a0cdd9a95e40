// Map objects: creation, drawing, hazards, lifts and hook blocks, and the collision queries.
#include "act.h"

#include "../function.h"
#include "../util_snd.h"

namespace {

enum { OBJECT_SHEET_SLOT = 12, SE_DAMAGE = 1 };

// A point is blocked for a moving object when the probe finds a floor or wall tile there
// (a solid block of kind 500 to 620 reads as 101, so it stops lifts as a tile would).
bool blocked(int32_t a, int32_t b) {
    return is_solid_tile(map1_item_j(a, b));
}

void turn(int32_t* o) {
    o[I_TRAVEL_DIR] = o[I_TRAVEL_DIR] == 0 ? 1 : 0;
}

// The player stands on the object's top (feet between 18 and 32 pixels above its bottom).
bool player_on_top(const int32_t* o) {
    const int32_t px = player[P_X], py = player[P_Y];
    return o[I_X] < px + 22 && px + 10 < o[I_X] + 32 && o[I_Y] + 27 < py + 10 &&
           py - 1 < o[I_Y] + 32;
}

// Horizontal lift: a standing player rides along one pixel and is pushed out of walls.
void carry(const int32_t* o, int step) {
    if (!player_on_top(o)) return;
    player[P_X] += step;
    if (step > 0)
        idou_r(1);
    else
        idou_l(1);
}

// Hook blocks take the rope's anchor with them when it hangs on this very slot.
void drag_anchor(int slot, int word, int step) {
    if (player[P_ANCHOR_ITEM] != slot) return;
    player[word] += step;
    if (word == P_ANCHOR_Y) {
        idou_l(1);
        idou_r(1);
    }
}

// One frame of travel; a turn flips the direction and costs the frame.
void move_object(int slot) {
    int32_t* o = item[slot];
    const int32_t x = o[I_X], y = o[I_Y];
    const bool up_or_right = o[I_TRAVEL_DIR] == 0;
    switch (o[I_KIND]) {
    case OBJ_LIFT_V: // vertical lift, heights 15 to 401
        if (up_or_right) {
            if (y > 400 || blocked(x + 16, y + 63))
                turn(o);
            else
                o[I_Y] += 1;
        } else {
            if (y <= 15 || blocked(x + 16, y))
                turn(o);
            else
                o[I_Y] -= 1;
        }
        break;
    case OBJ_LIFT_H: // horizontal lift, x from -1 to 603
        if (up_or_right) {
            if (x > 602 || blocked(x + 32, y + 16)) {
                turn(o);
            } else {
                o[I_X] += 1;
                carry(o, 1);
            }
        } else {
            if (x < 0 || blocked(x, y + 16)) {
                turn(o);
            } else {
                o[I_X] -= 1;
                carry(o, -1);
            }
        }
        break;
    case OBJ_HOOK_V: // vertical hook block, heights 15 to 433
        if (up_or_right) {
            if (y > 432 || blocked(x + 16, y + 31)) {
                turn(o);
            } else {
                o[I_Y] += 1;
                drag_anchor(slot, P_ANCHOR_Y, 1);
            }
        } else {
            if (y <= 15 || blocked(x + 16, y - 1)) {
                turn(o);
            } else {
                o[I_Y] -= 1;
                drag_anchor(slot, P_ANCHOR_Y, -1);
            }
        }
        break;
    case OBJ_HOOK_H: // horizontal hook block, x from -1 to 603
        if (up_or_right) {
            if (x > 602 || blocked(x + 32, y + 16)) {
                turn(o);
            } else {
                o[I_X] += 1;
                drag_anchor(slot, P_ANCHOR_X, 1);
            }
        } else {
            if (x < 0 || blocked(x, y + 16)) {
                turn(o);
            } else {
                o[I_X] -= 1;
                drag_anchor(slot, P_ANCHOR_X, -1);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

void item_set(int kind, int x, int y) {
    for (int i = 0; i < ITEM_RECORDS; i++) {
        int32_t* o = item[i];
        if (o[I_ACTIVE] != 0) continue;
        o[I_ACTIVE] = 1;
        o[I_X] = x;
        o[I_Y] = y;
        o[I_KIND] = (kind == 5 && save_data[SD_KIND5] == 1) ? 6 : kind;
        o[I_SPARE] = 0;
        // travel_dir is left as the slot's previous object left it
        return;
    }
}

void item_disp() {
    for (int i = 0; i < ITEM_RECORDS; i++) {
        int32_t* o = item[i];
        if (o[I_ACTIVE] != 1) continue;
        // 1. draw when near the view (64-bit: an object may stand anywhere)
        const int64_t x = o[I_X], h = 480 - (int64_t)o[I_Y];
        if (x >= d_x - 32 && x <= d_x + 352 && h >= d_y - 32 && h <= d_y + 272) {
            BltRect(OBJECT_SHEET_SLOT, o[I_X] - d_x, (int)(h - 32 - d_y), 32 * (o[I_KIND] % 100),
                    32 * (o[I_KIND] / 100), 32, 32);
        }
        // 2. outside play objects are only drawn
        if (sn != SN_PLAY) continue;
        // 3. contact: one hit point per touching hazard and frame
        const int32_t px = player[P_X], py = player[P_Y];
        if (o[I_X] + 2 < px + 22 && px + 10 < o[I_X] + 30 && o[I_Y] + 2 < py + 22 &&
            py + 5 < o[I_Y] + 30 && object_hurts(o[I_KIND])) {
            player[P_HP] -= 1;
            soundPlaySe(SE_DAMAGE);
        }
        // 4. movement
        move_object(i);
    }
}

int map1_item_j(int x, int y) {
    // Row 15 - (y + 16) / 32; points at or above height 464 read row 1. Points outside the
    // grid read as empty (map1_cell), whatever an object's position or a probe's offset.
    const int64_t col = (int64_t)x / 32;
    int64_t row = 15 - ((int64_t)y + 16) / 32;
    if (row <= 0) row = 1;
    int32_t v = map1_cell(col, row);
    for (int i = 0; i < ITEM_RECORDS; i++) {
        const int32_t* o = item[i];
        if (o[I_ACTIVE] != 1 || !is_rope_block(o[I_KIND])) continue;
        if ((int64_t)o[I_X] < x && x < (int64_t)o[I_X] + 31 && (int64_t)o[I_Y] < y &&
            y < (int64_t)o[I_Y] + 32) {
            v = 101;
            break;
        }
    }
    return v;
}

int item_up() {
    for (int i = 0; i < ITEM_RECORDS; i++) {
        const int32_t* o = item[i];
        if (o[I_ACTIVE] != 1) continue;
        const int32_t kind = o[I_KIND];
        if (!is_block_object(kind) && !is_lift_object(kind)) continue;
        if (!player_on_top(o)) continue;
        return is_block_object(kind) ? o[I_Y] + 32 : o[I_Y] + 31;
    }
    return -1;
}

int item_up2() {
    const int32_t px = player[P_X], py = player[P_Y];
    for (int i = 0; i < ITEM_RECORDS; i++) {
        const int32_t* o = item[i];
        if (o[I_ACTIVE] != 1 || !is_block_object(o[I_KIND])) continue;
        if (o[I_X] < px + 22 && px + 10 < o[I_X] + 32 && o[I_Y] < py + 33 && py + 20 < o[I_Y] + 32)
            return o[I_Y] - 32;
    }
    return -1;
}

void item_event() {
    if (player[P_VSPEED] != 10) return;
    const int32_t px = player[P_X], py = player[P_Y];
    for (int i = 0; i < ITEM_RECORDS; i++) {
        const int32_t* o = item[i];
        if (o[I_ACTIVE] != 1) continue;
        if (o[I_X] < px + 22 && px + 10 < o[I_X] + 32 && o[I_Y] < py + 32 && py + 5 < o[I_Y] + 32) {
            player[P_LAND_TIMER] = 0;
            return;
        }
    }
}
