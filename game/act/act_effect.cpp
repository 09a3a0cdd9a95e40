// Sparks and dust: the burst where the rope catches and the puff where a fall ends.
#include "act.h"

#include <cstdlib>

#include "../dconv.h"
#include "../function.h"

enum { SPARKS_PER_BURST = 10, SPARK_PERIOD = 2, SPARK_LAST_FRAME = 9 };
enum { DUST_TICKS = 4, DUST_LAST_FRAME = 3 };

// Pixels to 16.16 fixed point, wrapping instead of overflowing for any int.
static int32_t to_fixed(int32_t v) {
    return (int32_t)((uint32_t)v << 16);
}

void p_shot_f2_set(int x, int y) {
    for (int n = 0; n < SPARKS_PER_BURST; n++) {
        // Both numbers are drawn even when no slot is free, so the sequence stays the same.
        int angle = rand() % 360;   // degrees
        int speed = rand() % 5 + 1; // pixels per frame
        int slot = -1;
        for (int i = 0; i < SPARK_RECORDS; i++) {
            if (pshotf2[i][S_ACTIVE] == 0) {
                slot = i;
                break;
            }
        }
        if (slot < 0) continue;
        int32_t* s = pshotf2[slot];
        s[S_VX] = speed * funcSin(angle);
        s[S_VY] = speed * funcCos(angle);
        s[S_ACTIVE] = 1;
        s[S_SPARE] = 1;
        s[S_FRAME] = 0;
        s[S_TICK] = 0;
        s[S_PERIOD] = SPARK_PERIOD;
        s[S_X] = to_fixed(x);
        s[S_Y] = to_fixed(y);
    }
}

void p_shot_f2_disp() {
    for (int i = 0; i < SPARK_RECORDS; i++) {
        int32_t* s = pshotf2[i];
        if (s[S_ACTIVE] != 1) continue;
        int32_t px = s[S_X] >> 16, py = s[S_Y] >> 16;
        BltRect(5, px - d_x, 476 - py - d_y, 4 * s[S_FRAME], 32, 4, 4);
        s[S_X] = (int32_t)((uint32_t)s[S_X] + (uint32_t)s[S_VX]);
        s[S_Y] = (int32_t)((uint32_t)s[S_Y] + (uint32_t)s[S_VY]);
        s[S_SPARE] = 1;
        if (++s[S_TICK] >= s[S_PERIOD]) {
            s[S_TICK] = 0;
            if (++s[S_FRAME] > SPARK_LAST_FRAME) s[S_ACTIVE] = 0;
        }
    }
}

void p_jump_f_set(int x, int y) {
    for (int i = 0; i < DUST_RECORDS; i++) {
        int32_t* j = pjumpf[i];
        if (j[J_ACTIVE] != 0) continue;
        j[J_ACTIVE] = 1;
        j[J_X] = x;
        j[J_Y] = y;
        j[J_TICK] = 0;
        j[J_FRAME] = 0;
        return;
    }
}

void p_jump_f_disp() {
    for (int i = 0; i < DUST_RECORDS; i++) {
        int32_t* j = pjumpf[i];
        if (j[J_ACTIVE] != 1) continue;
        BltRect(5, j[J_X] - d_x, 448 - j[J_Y] - d_y, 32 * j[J_FRAME], 48, 32, 32);
        if (++j[J_TICK] > DUST_TICKS) {
            j[J_TICK] = 0;
            if (++j[J_FRAME] > DUST_LAST_FRAME) {
                j[J_FRAME] = 0;
                j[J_ACTIVE] = 0;
            }
        }
    }
}
