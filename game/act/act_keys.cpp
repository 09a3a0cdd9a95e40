// Player control and grappling rope. PLACEHOLDER until the real unit lands.
#include "act.h"

void act_keys() {}
int GetKyori(int, int) { return 0; }
int act_held(int) { return 0; }
int act_jump_pushed() { return 0; }
