// Title scene: the hub from which runs, playbacks, the options and the end of the program start.
#pragma once

#include <cstdint>

namespace title {
enum { KANE_RECORDS = 20, KANE_WORDS = 10 };
// Words of a logo record.
enum {
    K_ACTIVE = 0,
    K_X = 1,
    K_HEIGHT = 2, // above the baseline: drawn at screen y = 144 - height
    K_FRAME = 5,  // 0 to 9
    K_SPEED = 6,  // upward positive; K_RESTING marks the logo resting on its baseline
    K_BUDGET = 9, // bounces left
};
enum { K_RESTING = 10 };

extern int32_t mode;     // menu item under the cursor, -1 to 4
extern int32_t uracount; // cancel pushes towards the hidden-set toggle
extern int32_t a[2];     // slide offsets of the character picture
extern int32_t b;        // auto-repeat counter of a held left or right
extern int32_t scene_exit;
extern int32_t kane[KANE_RECORDS][KANE_WORDS];
extern char string[1024]; // path buffer of the replay checks
} // namespace title

void title_main();
void title_init();
void title_keys();
void title_drow();
void title_relese();

void title_init_save_data(); // the new-game record in the work record
void title_kane_set(int x, int height);
void title_k_jmp(int index);
void title_kane_disp();
int replay_file_find();  // 1 when the selected stage's best-time replay exists
int replay_file_find2(); // 1 when its fewest-jumps replay exists
