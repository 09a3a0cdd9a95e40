// Sparks and dust. PLACEHOLDER until the real unit lands.
#include "act.h"

void p_shot_f2_set(int, int) {}
void p_shot_f2_disp() {}
void p_jump_f_set(int, int) {}
void p_jump_f_disp() {}
