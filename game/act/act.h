// The action scene: its shared state and every function of its units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../formats.h"

// ---- Scene state ---------------------------------------------------------------------------
namespace act {
extern int32_t scene_exit; // 1 while the scene runs
}

// Stage state machine: 0 opening, 1 play, 2 cleared, 3 dying, 4 pause menu, above 5 leave.
enum { SN_OPENING = 0, SN_PLAY = 1, SN_CLEARED = 2, SN_DYING = 3, SN_MENU = 4, SN_LEAVE = 10 };
extern int32_t sn;
extern int32_t demo[10];     // word 0: frame counter of the sequences, pause-menu cursor
extern int32_t stage;        // stage set of the run: 1 normal, 2 hidden, 0 demonstration
extern int32_t play_time[5]; // frames, seconds, minutes, -, packed time of the last clear/death
extern int32_t Jump_counts;
extern int32_t next_px, next_py;
extern int32_t atk_rr1, atk_rr2; // rope turn steps per frame minus one: free, hanging
extern char act_path[4096];      // path buffer for the scene's file names

// Packed time 1000000 + minutes * 10000 + seconds * 100 + frames of play_time.
int32_t play_time_packed();

// ---- Run record (words: formats.h) ------------------------------------------------------
extern int32_t save_data[SAVE_DATA_WORDS];

// ---- Rooms (geometry and header words: formats.h) -----------------------------------------
extern int32_t map1[MAP_CELLS];        // back layer: collisions
extern int32_t map2[MAP_CELLS];        // front layer: decoration
extern int32_t map_data[HEADER_WORDS]; // room header
// A back-layer cell by column and row; cells outside the 20 x 16 grid read as empty (0).
int32_t map1_cell(int64_t col, int64_t row);
int32_t map2_cell(int64_t col, int64_t row);

// ---- Camera and map drawing ----------------------------------------------------------------
extern int32_t d_x, d_y; // camera: world (x, h) is drawn at (x - d_x, 480 - h - d_y)
extern int32_t bak_cnt;  // animation counter 0..39

// ---- Player record -------------------------------------------------------------------------
enum {
    P_X = 0,
    P_Y = 1,
    P_STATE = 2,
    P_DIR = 3,
    P_POSE_COL = 4,
    P_POSE_ROW = 5,
    P_HP = 8,
    P_HANGING = 9,
    P_ANIM_TICK = 10,
    P_ANIM_FRAME = 11,
    P_ANIM_WAIT = 12,
    P_FALL_TICK = 13,
    P_VSPEED = 14,
    P_RESPAWN_X = 15,
    P_RESPAWN_Y = 16,
    P_LAND_TIMER = 18,
    P_ROPE_MAX = 19,
    P_ROPE_ANGLE = 20,
    P_ROPE_LEN = 21,
    P_ROPE_TURN = 22,
    P_ROPE_GROWING = 23,
    P_ROPE_LOCKED = 24,
    P_FALL_COUNT = 26,
    P_SWING_LATCH = 27,
    P_ROPE_DX = 30,
    P_ROPE_DY = 31,
    P_ANCHOR_X = 32,
    P_ANCHOR_Y = 33,
    P_ANCHOR_ITEM = 37,
    P_ROPE_SOUNDED = 38,
    PLAYER_WORDS = 50
};
// Player states.
enum { PS_STAND = 0, PS_WALK = 1, PS_AIR = 21, PS_DEAD = 32, PS_CLEARED = 33 };
extern int32_t player[PLAYER_WORDS];

// ---- Snacks --------------------------------------------------------------------------------
enum { E_ACTIVE = 0, E_X = 1, E_Y = 2, E_SIZE_CLASS = 3, E_KIND = 4, E_CODE = 11 };
enum { ENEMY_RECORDS = 40, ENEMY_USED = 20, ENEMY_WORDS = 20 };
extern int32_t enemy[ENEMY_RECORDS][ENEMY_WORDS];

// ---- Map objects ---------------------------------------------------------------------------
enum { I_ACTIVE = 0, I_X = 1, I_Y = 2, I_KIND = 3, I_SPARE = 7, I_TRAVEL_DIR = 8 };
enum { ITEM_RECORDS = 50, ITEM_WORDS = 10, ITEM_WK_WORDS = 500 };
extern int32_t item[ITEM_RECORDS][ITEM_WORDS];
extern int32_t item_wk[ITEM_WK_WORDS]; // taken-items list, written to the item save

// ---- Sparks and dust -----------------------------------------------------------------------
enum {
    S_VX = 0,
    S_VY = 1,
    S_ACTIVE = 2,
    S_SPARE = 3,
    S_FRAME = 4,
    S_X = 5,
    S_Y = 6,
    S_TICK = 7,
    S_PERIOD = 8
};
enum { J_ACTIVE = 0, J_X = 1, J_Y = 2, J_TICK = 5, J_FRAME = 6 };
enum { SPARK_RECORDS = 80, DUST_RECORDS = 10, EFFECT_WORDS = 10 };
extern int32_t pshotf2[SPARK_RECORDS][EFFECT_WORDS];
extern int32_t pjumpf[DUST_RECORDS][EFFECT_WORDS];

// ---- Replays (the frame word: formats.h) ---------------------------------------------------
extern int32_t replay[REPLAY_WORDS];
extern int32_t replay_time;
extern int32_t replay_time_MAX;
extern int32_t replay_load_key[10]; // decoded fields RK_LEFT..RK_JUMP_PUSH; 7..9 stay 0

// ---- Driver (act_main.cpp) -----------------------------------------------------------------
void act_main();
void act_init();
void act_drow();
void act_relese();
void stage_start();
void stage_endj();
void stage_claer();
void stage_end();
void act_iris(int side, int offset);

// ---- Rooms (act_room.cpp) ------------------------------------------------------------------
// Loads the room of stage number n at scene start; returns 0, or -1 when its back layer is
// missing (the run is over).
int room_load_start(int32_t n);
void wait_scl(int edge, int32_t n);
void room_exits(); // the last step of the control step: room edges and exits

// ---- Map drawing (act_bak.cpp) -------------------------------------------------------------
void bakdisp1();
void bakdisp2();

// ---- Player movement (act_player.cpp) ------------------------------------------------------
void jmp();
void jmp_st();
void idou_r(int c);
void idou_l(int c);
void cleaer_ankr(int c);

// ---- Control and rope (act_keys.cpp) -------------------------------------------------------
void act_keys();
int GetKyori(int a, int b);
// The rope holds no object: its hooked-object slot becomes -1 (see act_keys.cpp for when).
void rope_holds_no_object();
// The seven game inputs: live buttons in recording mode, decoded replay flags in playback.
int act_held(int rk);
int act_jump_pushed();

// ---- Player drawing and status bars (act_disp.cpp) -----------------------------------------
void playerdisp();
void fram_set();
void mapdisp();
void snack_counter_disp();
void minimap_disp();

// ---- Pause menu (act_window.cpp) -----------------------------------------------------------
void window_keys();
void window_disp();
// What OK on item 0 to 2 does: continue, retry the stage, return to the title.
void window_choose(int item);

// ---- Snacks (act_enemy.cpp) ----------------------------------------------------------------
void enm_set(int code, int x, int y);
int enm_disp();
int32_t snack_size(int32_t size_class); // sprite size in pixels: 32, 48, 64 or 128

// ---- Map objects (act_item.cpp) ------------------------------------------------------------
void item_set(int kind, int x, int y);
void item_disp();
int map1_item_j(int x, int y);
int item_up();
int item_up2();
void item_event();

// ---- Sparks and dust (act_effect.cpp) ------------------------------------------------------
void p_shot_f2_set(int x, int y);
void p_shot_f2_disp();
void p_jump_f_set(int x, int y);
void p_jump_f_disp();

// ---- Work save (act_save.cpp) --------------------------------------------------------------
void save_file_w();
void save_file_load(); // zero the work record, read "save/work.sav", copy into save_data
// The work save: the work record written to "save/work.sav" (-1 when that failed), and read
// back into the zeroed work record. After a failed write the read gives what was to be
// written, so a run goes on when its save folder cannot be written.
int work_save_write();
int work_save_read();
void work_save_forget(); // the next read is from the file (tests that write it themselves)
// The run record of a new run of stage n of `set` into the work record (words not named stay
// as they are: the title and a playback start zero it first).
void work_save_new_run(int32_t set, int32_t n);

// ---- Replays (act_replay.cpp) --------------------------------------------------------------
void replay_input_save();
void replay_input_load();
int replay_file_load();
void replay_file_save(int jumps);
void replay_file_save_w();
void replay_path(char* out, int size, int kind, int32_t set,
                 int32_t n); // kind 0 best, 1 jumps, 2 last

// ---- Playback from outside the title (act_playback.cpp) -----------------------------------
// Starts the action scene in playback of stage n of `set`, as the title starts one: the config
// slots of a playback (the best-time replay for kind 0, the fewest-jumps one otherwise; one_only
// 1 ends it after the stage), the words (REPLAY_WORDS of them) written as that replay unless
// null (then the file on disk is played), the work save of a new run, act_init. The rest of the
// config record is the caller's. Returns 0 when the stage opened, -1 when the scene leaves at
// once (no room, no replay).
int act_start_playback(int32_t set, int32_t n, const int32_t* words, int32_t kind = 0,
                       int32_t one_only = 1);

// ---- Play state (act_state.cpp) ------------------------------------------------------------
// Every global that a frame of play reads or writes, one entry each, so that a headless tool
// can capture play and restore it by copying them. A new global of play is listed there.
struct PlayStateField {
    const char* name;
    void* addr;
    size_t bytes;
};
extern const PlayStateField act_play_state[];
extern const size_t act_play_state_count;

// ---- Frame-stepping seam (act_main.cpp) ----------------------------------------------------
// Runs one frame of the action scene as act_main does, without the 16 ms wait: act_drow,
// the frame-end poll and the play-time clock, and the system keys. Returns act::scene_exit.
int act_step_frame();
