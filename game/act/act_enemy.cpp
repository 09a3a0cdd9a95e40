// Snacks. PLACEHOLDER until the real unit lands.
#include "act.h"

void enm_set(int, int, int) {}
int enm_disp() { return 0; }
