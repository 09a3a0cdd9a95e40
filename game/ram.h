// The shared globals: the config and work records, the scene number, the screen, input state.
#pragma once

#include <cstdint>

struct SDL_Surface;

enum { GAMEFLAG_SLOTS = 1024, GAMEFLAG_BYTES = GAMEFLAG_SLOTS * 4 };

// Config record: key map, volume, play-time clock, progress and per-stage records; the exact
// image of "save/config".
extern int32_t gameflag[GAMEFLAG_SLOTS];
// Work record: the 4096-byte buffer through which map and save files are read and written.
extern int32_t gameflag2[GAMEFLAG_SLOTS];

// Scene number: 1 title, 2 action, 3 option, 4 ending, 5 logo; anything else ends the program.
extern int32_t g_scene;
// The 320 x 240 8-bit picture every drawing goes to; the platform layer shows it in the window.
extern SDL_Surface* g_screen;

// Button indices, equal on both builds.
enum {
    BTN_UP = 0,
    BTN_UPLEFT = 1,
    BTN_LEFT = 2,
    BTN_DOWNLEFT = 3,
    BTN_DOWN = 4,
    BTN_DOWNRIGHT = 5,
    BTN_RIGHT = 6,
    BTN_UPRIGHT = 7,
    BTN_START = 8,
    BTN_SELECT = 9,
    BTN_L = 10,
    BTN_R = 11,
    BTN_A = 12,
    BTN_B = 13,
    BTN_X = 14,
    BTN_Y = 15,
    BTN_VOLUP = 16,
    BTN_VOLDOWN = 17,
    BTN_CLICK = 18,
    BTN_ESCAPE = 19,
    BTN_COUNT = 20
};

extern int32_t key_eventPress[BTN_COUNT];     // held at the last read
extern int32_t key_eventPress_old[BTN_COUNT]; // held at the read before
extern int32_t key_eventPush[BTN_COUNT];      // went down at the last read

// Named config slots used across scenes.
enum {
    CFG_KEY_UP = 0,
    CFG_KEY_DOWN = 1,
    CFG_KEY_LEFT = 2,
    CFG_KEY_RIGHT = 3,
    CFG_KEY_ROPE = 4,
    CFG_KEY_JUMP = 5,
    CFG_KEY_MENU = 6,
    CFG_VOLUME = 60,
    CFG_NO_OVERLAY = 61,
    CFG_NEW_RUN_MUSIC = 70,
    CFG_KEEP_MUSIC = 71,
    CFG_EXTRAS = 100,
    CFG_CLOCK_FRAMES = 107,
    CFG_CLOCK_SECONDS = 108,
    CFG_CLOCK_MINUTES = 109,
    CFG_CLOCK_HOURS = 110,
    CFG_STAGE = 120,
    CFG_STAGE_OPEN = 121,
    CFG_LOOK = 122,
    CFG_RESTORE_STAGE = 123,
    CFG_REPLAY_SCOPE = 124,
    CFG_REPLAY_KIND = 125,
    CFG_HIDDEN_SET = 126,
    CFG_ALL_STAGES = 127,
    CFG_PLAYBACK = 132,
    CFG_LINK_STYLE = 133,
    CFG_ALL_CLOCK = 135,
    CFG_ALL_DEATHS = 136,
    CFG_ALL_BEST_TIME = 137,
    CFG_ALL_BEST_DEATHS = 138,
    CFG_BEST_TIME = 200,  // + 50 * set + stage number
    CFG_BEST_JUMPS = 300, // + 50 * set + stage number
};
enum {
    KEY_MAP_SLOTS = 12,           // config slots 0 to 11 hold the key map
    KEY_MAP_ACTIONS = 7,          // of which 0 to 6 are acted on: directions, rope, jump, menu
    NEVER_CLEARED_TIME = 1105959, // the best time of a stage never cleared, 10:59:59
    NEVER_CLEARED_JUMPS = 100,    // and its fewest jumps
};

// Config slot reads and writes for computed slot numbers (from files or stage numbers):
// outside the record a read gives 0 and a write does nothing.
int32_t GetGameFlag(int64_t slot);
void SetGameFlag(int64_t slot, int32_t value);

// Record slots of a stage: valid only for stage numbers 1 to 50; else -1.
int RecordTimeSlot(int set_offset, int32_t stage_no);
int RecordJumpSlot(int set_offset, int32_t stage_no);
