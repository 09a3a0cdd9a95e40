// Definitions of the shared globals.
#include "ram.h"

int32_t gameflag[GAMEFLAG_SLOTS];
int32_t gameflag2[GAMEFLAG_SLOTS];
int32_t g_scene;
SDL_Surface* g_screen;

int32_t key_eventPress[BTN_COUNT];
int32_t key_eventPress_old[BTN_COUNT];
int32_t key_eventPush[BTN_COUNT];

static_assert(sizeof(gameflag) == 4096, "the config record is 4096 bytes on disk");
static_assert(sizeof(gameflag2) == 4096, "the work record is 4096 bytes on disk");

int32_t GetGameFlag(int64_t slot) {
    if (slot < 0 || slot >= GAMEFLAG_SLOTS) return 0;
    return gameflag[slot];
}

void SetGameFlag(int64_t slot, int32_t value) {
    if (slot < 0 || slot >= GAMEFLAG_SLOTS) return;
    gameflag[slot] = value;
}

// A stage number from a file or a room exit can be anything; records exist for 1 to 50 only.
int RecordTimeSlot(int set_offset, int32_t stage_no) {
    if (stage_no < 1 || stage_no > 50) return -1;
    return CFG_BEST_TIME + set_offset + stage_no;
}

int RecordJumpSlot(int set_offset, int32_t stage_no) {
    if (stage_no < 1 || stage_no > 50) return -1;
    return CFG_BEST_JUMPS + set_offset + stage_no;
}
