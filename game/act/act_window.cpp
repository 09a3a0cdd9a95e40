// Pause menu. PLACEHOLDER until the real unit lands.
#include "act.h"

void window_keys() {}
void window_disp() {}
