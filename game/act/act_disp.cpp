// Player drawing and status bars. PLACEHOLDER until the real unit lands.
#include "act.h"

void playerdisp() {}
void fram_set() {}
void mapdisp() {}
void snack_counter_disp() {}
void minimap_disp() {}
