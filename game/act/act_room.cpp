// Rooms: map files, header, exits. PLACEHOLDER until the real unit lands.
#include "act.h"

int room_load_start(int32_t) { return -1; }
void wait_scl(int, int32_t) {}
void room_exits() {}
