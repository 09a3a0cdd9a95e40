// Input replays. PLACEHOLDER until the real unit lands.
#include "act.h"

void replay_input_save() {}
void replay_input_load() {}
int replay_file_load() { return 0; }
void replay_file_save(int) {}
void replay_file_save_w() {}
void replay_path(char* out, int size, int, int32_t, int32_t) { if (size > 0) out[0] = 0; }
