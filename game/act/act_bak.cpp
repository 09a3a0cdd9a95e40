// Map and background drawing. PLACEHOLDER until the real unit lands.
#include "act.h"

void bakdisp1() {}
void bakdisp2() {}
