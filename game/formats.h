// The game's data formats in one place: room geometry and the map files' layout, the classes of
// tile values and object kinds that the rules test, snack sizes, the replay word and the run
// record. Free of SDL: the rules, the tools and the tests include it alike.
#pragma once

#include <cstdint>

// ---- Rooms and their map files -------------------------------------------------------------
// A room is 20 x 16 cells of 32 pixels. The back-layer file holds the 320 cells and then the
// 20-word header; the object and snack files a grid of 17 rows (row 16 lies below the room).
enum {
    TILE_PX = 32,
    MAP_COLS = 20,
    MAP_ROWS = 16,
    MAP_CELLS = MAP_COLS * MAP_ROWS,
    GRID_ROWS = 17,
    GRID_CELLS = MAP_COLS * GRID_ROWS,
    HEADER_WORDS = 20,
    BACK_FILE_WORDS = MAP_CELLS + HEADER_WORDS,
    MAX_STAGE = 50,        // stage numbers 1 to 50 of a set have records and sources
    MAX_ROOM_SNACKS = 20,  // the snack table's used slots
    MAX_ROOM_OBJECTS = 50, // the object table's slots
};

// Room header words (back-layer file words 320 + n).
enum {
    HD_TOP = 0, // 1: the top edge is an exit
    HD_TOP_TO = 1,
    HD_BOTTOM = 2, // 1: the bottom edge is an exit, and a fall below the room is no pit
    HD_BOTTOM_TO = 3,
    HD_LEFT = 4,
    HD_LEFT_TO = 5,
    HD_RIGHT = 6,
    HD_RIGHT_TO = 7,
    HD_START_COL = 9,  // the player starts at x = 32 * word
    HD_START_ROW = 10, // and y = 32 * word - 16 (1 = standing on the bottom row)
    HD_BACK0 = 11,     // backdrop numbers of bitmap slots 110..114
    HD_BACK_COUNT = 5, // words 11..15
    HD_BACKDROP = 14,  // slot 113, the one drawn
};

// ---- Tile classes of the back layer ----------------------------------------------------------
// Stood on, landed on and bumped into from below.
inline bool is_floor_tile(int32_t v) {
    return (v >= 100 && v <= 119) || (v >= 200 && v <= 219);
}
// Stops walking.
inline bool is_wall_tile(int32_t v) {
    return v >= 100 && v <= 299;
}
// Catches the rope.
inline bool is_hook_tile(int32_t v) {
    return (v >= 100 && v <= 118) || (v >= 200 && v <= 218);
}
// Glass: a floor and wall tile that the rope passes.
inline bool is_glass_tile(int32_t v) {
    return is_floor_tile(v) && !is_hook_tile(v);
}
// The solid range 100..219: drawn in front of the actors, and what stops a moving object.
inline bool is_solid_tile(int32_t v) {
    return v >= 100 && v <= 219;
}
// Updrafts (slow-fall tiles): felt in the left foot's column, or in the right foot's.
inline bool is_updraft_left_tile(int32_t v) {
    return v == 318 || v == 319 || v == 718 || v == 719;
}
inline bool is_updraft_right_tile(int32_t v) {
    return v == 418 || v == 419;
}
inline bool is_updraft_tile(int32_t v) {
    return is_updraft_left_tile(v) || is_updraft_right_tile(v);
}
// Drawn with a four-step animation from sheet rows 7 to 10.
inline bool is_animated_tile(int32_t v) {
    return v >= 700 && v <= 799;
}

// ---- Object kinds ----------------------------------------------------------------------------
enum { OBJ_BLOCK = 7, OBJ_LIFT_V = 701, OBJ_LIFT_H = 702, OBJ_HOOK_V = 703, OBJ_HOOK_H = 704 };
// The four hazards (spikes, fire, saw, thorns).
inline bool is_hazard_object(int32_t k) {
    return k >= 1 && k <= 4;
}
// Costs a hit point on touch: the hazards and the spiked hook blocks.
inline bool object_hurts(int32_t k) {
    return is_hazard_object(k) || k == OBJ_HOOK_V || k == OBJ_HOOK_H;
}
// Solid blocks that catch the rope: the tile probe reads them as tile 101.
inline bool is_rope_block(int32_t k) {
    return k >= 500 && k <= 620;
}
// Stops walking: the plain block and the rope blocks.
inline bool is_wall_object(int32_t k) {
    return k == OBJ_BLOCK || is_rope_block(k);
}
// Platform planks: stood on and bumped into, but no wall, and the rope passes.
inline bool is_platform_object(int32_t k) {
    return k >= 621 && k <= 699;
}
// A floor (top at y + 32) and a ceiling: every block and plank.
inline bool is_block_object(int32_t k) {
    return is_wall_object(k) || is_platform_object(k);
}
// A floor with its top at y + 31 that travels: vertically (701) or horizontally (702).
inline bool is_lift_object(int32_t k) {
    return k == OBJ_LIFT_V || k == OBJ_LIFT_H;
}
// Spiked blocks that travel and carry the rope's anchor: vertically (703) or horizontally.
inline bool is_hook_block_object(int32_t k) {
    return k == OBJ_HOOK_V || k == OBJ_HOOK_H;
}
// Everything that catches the rope among the objects.
inline bool object_holds_rope(int32_t k) {
    return is_rope_block(k) || is_hook_block_object(k);
}
// Lifts and hook blocks: their moment matters.
inline bool is_moving_object(int32_t k) {
    return is_lift_object(k) || is_hook_block_object(k);
}

// ---- Snacks ----------------------------------------------------------------------------------
// A snack code is size class * 100 + kind. Classes 1 to 3 are 32, 48 and 64 pixels; every class
// above 3 is a 128-pixel boss (its own sheet, kept between x = 1 and 512); classes below 1 are
// drawn and touched as 32-pixel snacks.
inline int32_t snack_class(int32_t code) {
    return code / 100;
}
inline bool is_boss_class(int32_t size_class) {
    return size_class > 3;
}
inline int32_t snack_size(int32_t size_class) {
    if (is_boss_class(size_class)) return 128;
    if (size_class == 2) return 48;
    if (size_class == 3) return 64;
    return 32;
}
inline int32_t snack_code_size(int32_t code) {
    return snack_size(snack_class(code));
}

// ---- Replays ---------------------------------------------------------------------------------
// One word of input flags per played frame at words 1..35999 of a 36000-word buffer (word 0
// unused); a replay file is the whole buffer.
enum { REPLAY_WORDS = 36000, REPLAY_BYTES = REPLAY_WORDS * 4, REPLAY_MAX_FRAME = REPLAY_WORDS - 1 };
// The fields of a frame word, in the order of the decoded flags.
enum {
    RK_LEFT = 0,
    RK_RIGHT = 1, // recorded only when left is not held
    RK_UP = 2,
    RK_DOWN = 3, // recorded only when up is not held
    RK_ROPE = 4,
    RK_JUMP = 5,      // the jump key held
    RK_JUMP_PUSH = 6, // the jump key pushed this frame
    RK_FIELDS = 7
};
// Each field adds one decimal digit.
enum : int32_t {
    RP_LEFT = 1,
    RP_RIGHT = 10,
    RP_UP = 100,
    RP_DOWN = 1000,
    RP_ROPE = 10000,
    RP_JUMP = 100000,
    RP_JUMP_PUSH = 1000000
};
inline int32_t replay_field_value(int rk) {
    static const int32_t kValue[RK_FIELDS] = {RP_LEFT, RP_RIGHT, RP_UP,       RP_DOWN,
                                              RP_ROPE, RP_JUMP,  RP_JUMP_PUSH};
    return rk >= 0 && rk < RK_FIELDS ? kValue[rk] : 0;
}
// Decodes a word as playback does: highest field first, each set when the rest exceeds its
// value less one, which then is taken off. Any word decodes without overflow: negative words
// hold no input, huge ones every field.
inline void replay_word_decode(int32_t word, int32_t flags[RK_FIELDS]) {
    int32_t c = word;
    for (int k = RK_FIELDS - 1; k >= 0; k--) {
        flags[k] = 0;
        if (c > replay_field_value(k) - 1) {
            flags[k] = 1;
            c -= replay_field_value(k);
        }
    }
}
// The word of a frame whose fields are the flags (each 0 or not).
inline int32_t replay_word_encode(const int32_t flags[RK_FIELDS]) {
    int32_t w = 0;
    for (int k = 0; k < RK_FIELDS; k++)
        if (flags[k]) w += replay_field_value(k);
    return w;
}
inline bool replay_word_has(int32_t word, int rk) {
    int32_t flags[RK_FIELDS];
    replay_word_decode(word, flags);
    return rk >= 0 && rk < RK_FIELDS && flags[rk] != 0;
}

// ---- The run record of the work save ------------------------------------------------------
// "save/work.sav" is the 1024-word work record; its words 0..511 are the run record.
enum {
    SD_X = 0,
    SD_Y = 1,
    SD_SET = 2,   // stage set: 1 normal, 2 hidden, 0 demonstration
    SD_STAGE = 3, // stage number: the room being played
    SD_DIR = 4,
    SD_HP = 5,
    SD_WORD6 = 6,     // 3 in a new run; never read
    SD_EXIT_LOCK = 9, // 1 locks the room exits
    SD_KIND5 = 30,    // 1 places object kind 5 as kind 6
    SAVE_DATA_WORDS = 512,
    WORK_SAVE_WORDS = 1024
};
