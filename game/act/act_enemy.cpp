// Snacks: spawning from the room's snack grid, drawing, eating on touch, the room-cleared test.
#include <cstdio>

#include "act.h"

#include "../function.h"
#include "../util_snd.h"

namespace {

enum { BOSS_SHEET_SLOT = 43, SMALL_SHEET_SLOT = 40, SE_EAT = 2 };

// Sizes and bosses by size class: formats.h. Classes 7 and up have no size of their own and are
// drawn and touched as 128-pixel bosses like 4 to 6; classes below 1 (codes below 100, negative
// codes) as 32-pixel snacks from slot 40. So no table or slot is ever picked by an
// out-of-range class.

// Classes 1 to 3 draw from slots 40 to 42. Bosses draw from slot 43, the sheet enm_set
// loaded: classes 5 and 6 would otherwise read slots 44 and 45, which nothing loads.
int snack_slot(int32_t size_class) {
    if (size_class >= 1 && size_class <= 3) return 39 + size_class;
    if (is_boss_class(size_class)) return BOSS_SHEET_SLOT;
    return SMALL_SHEET_SLOT;
}

// Source row of the sprite cell, in cells: the kind for the small sheets (bosses have kind 1).
int32_t snack_row(const int32_t* e) {
    int32_t kind = e[E_KIND];
    return (kind >= 0 && kind <= 99) ? kind : 0;
}

struct Inset {
    int32_t ix, iy;
};

// Touch-box insets, pixels on each side.
Inset snack_inset(int32_t code) {
    switch (code) {
    case 401:
        return {0, 20};
    case 403:
        return {32, 20};
    case 404:
        return {5, 20};
    default:
        return {0, 0};
    }
}

} // namespace

void enm_set(int code, int x, int y) {
    int slot = -1;
    for (int i = 0; i < ENEMY_USED; i++) {
        if (enemy[i][E_ACTIVE] == 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return;
    int32_t* e = enemy[slot];
    for (int w = 0; w < ENEMY_WORDS; w++) e[w] = 0;
    e[E_ACTIVE] = 1;
    e[E_X] = x;
    e[E_Y] = y;
    e[E_SIZE_CLASS] = snack_class(code);
    e[E_KIND] = code % 100;
    e[E_CODE] = code;
    if (is_boss_class(e[E_SIZE_CLASS])) {
        // A later boss replaces the sheet: every boss on screen shows the one loaded last.
        snprintf(act_path, sizeof act_path, "image/enm/boss%d.bmp", (int)e[E_KIND]);
        LoadBitmap(act_path, BOSS_SHEET_SLOT, 1);
        e[E_KIND] = 1;
    }
}

int enm_disp() {
    int present = 0;
    for (int i = 0; i < ENEMY_USED; i++) {
        int32_t* e = enemy[i];
        if (e[E_ACTIVE] != 1) continue;
        // 1. size, 2. insets
        const int32_t size = snack_size(e[E_SIZE_CLASS]);
        const Inset in = snack_inset(e[E_CODE]);
        // 3. draw when the sprite can be on screen (64-bit: a snack may stand anywhere)
        const int64_t x = e[E_X], h = 480 - (int64_t)e[E_Y];
        if (x >= d_x - size && x <= d_x + 320 + size && h >= d_y - size && h <= d_y + 240 + size) {
            BltRect(snack_slot(e[E_SIZE_CLASS]), e[E_X] - d_x, (int)(h - size - d_y), 0,
                    size * snack_row(e), size, size);
        }
        // 4. bosses stay inside the room, from the frame after they were first drawn
        if (is_boss_class(e[E_SIZE_CLASS])) {
            if (e[E_X] > 512) e[E_X] = 512;
            if (e[E_X] < 1) e[E_X] = 1;
        }
        // 5. touch: the player's box x + 10 .. x + 22, y + 5 .. y + 32
        const int32_t px = player[P_X], py = player[P_Y];
        if (e[E_X] + in.ix < px + 22 && px + 10 < e[E_X] + size - in.ix &&
            e[E_Y] + in.iy < py + 32 && py + 5 < e[E_Y] + size - in.iy) {
            e[E_ACTIVE] = 0;
            soundPlaySe(SE_EAT);
        }
        // 6. a snack eaten in this pass still counts as present
        present = 1;
    }
    if (!present) {
        sn = SN_CLEARED;
        demo[0] = 0;
    }
    return present;
}
