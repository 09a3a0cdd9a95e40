// Option scene: music and effect tests, the rope's look, the picture viewer, totals.
#pragma once

#include <cstdint>

namespace option {
enum {
    ROW_MUSIC = 0,
    ROW_EFFECT = 1,
    ROW_LINK = 2,
    ROW_PICTURE = 3,
    ROW_ENDING = 4,
    ROW_STORE = 15,
    ROWS = 16
};
// Words of a displayed total.
enum { T_FRAMES = 0, T_SECONDS = 1, T_MINUTES = 2, T_COUNT = 3, TOTAL_WORDS = 5 };

extern int32_t mode;        // current row: 0 to 4 or 15
extern int32_t selct[ROWS]; // row values; rows 0 to 3 are used
extern int32_t ag;          // 1 while the picture viewer shows a picture
extern int32_t a;           // background scroll offset, 0 to 100
extern int32_t scene_exit;
extern char string[1024];                // path buffer of the picture files
extern int32_t tolal_time[TOTAL_WORDS];  // best times and fewest jumps, normal set
extern int32_t tolal_time2[TOTAL_WORDS]; // the same, hidden set
extern int32_t tolal_time3[TOTAL_WORDS]; // best all-stages run
} // namespace option

void option_main();
void option_init();
void option_keys();
void option_drow();
void option_relese();
