// Work save and item save. PLACEHOLDER until the real unit lands.
#include "act.h"

void save_file_w() {}
void save_file_load() {}
