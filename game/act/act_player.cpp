// Player movement and collision. PLACEHOLDER until the real unit lands.
#include "act.h"

void jmp() {}
void jmp_st() {}
void idou_r(int) {}
void idou_l(int) {}
void cleaer_ankr(int) {}
bool is_floor_tile(int32_t v) { return (v >= 100 && v <= 119) || (v >= 200 && v <= 219); }
bool is_wall_tile(int32_t v) { return v >= 100 && v <= 299; }
bool is_hook_tile(int32_t v) { return (v >= 100 && v <= 118) || (v >= 200 && v <= 218); }
