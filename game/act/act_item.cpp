// Map objects. PLACEHOLDER until the real unit lands.
#include "act.h"

void item_set(int, int, int) {}
void item_disp() {}
int map1_item_j(int, int) { return 0; }
int item_up() { return -1; }
int item_up2() { return -1; }
void item_event() {}
