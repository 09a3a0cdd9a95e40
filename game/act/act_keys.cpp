// The control step of play: clock, inputs, walking, jumping and the grappling rope.
#include "act.h"

#include <cmath>

#include "../dconv.h"
#include "../function.h"
#include "../layer.h"
#include "../util_snd.h"

enum { NO_TARGET = -1 };
enum { ROPE_MIN = 32, ROPE_MAX_LEN = 100, ROPE_HOOK_MIN = 37, ROPE_STEPS = 20, ROPE_BACK = 10 };
enum { SE_HOOK = 0, SE_JUMP = 7, SE_ROPE = 8 };

static bool in_playback() {
    return gameflag[CFG_PLAYBACK] == 1;
}

// The key-map slot of each game input, by replay flag index.
static const int kInputSlot[6] = {CFG_KEY_LEFT, CFG_KEY_RIGHT, CFG_KEY_UP,
                                  CFG_KEY_DOWN, CFG_KEY_ROPE,  CFG_KEY_JUMP};

int act_held(int rk) {
    if (rk < 0 || rk > RK_JUMP_PUSH) return 0;
    if (in_playback()) return replay_load_key[rk] ? 1 : 0;
    if (rk == RK_JUMP_PUSH) return IsPushKey(gameflag[CFG_KEY_JUMP]);
    return IsPressKey(gameflag[kInputSlot[rk]]);
}

int act_jump_pushed() {
    return act_held(RK_JUMP_PUSH);
}

// The distance truncated toward zero; one beyond the int range is held at its largest value.
int GetKyori(int a, int b) {
    double d = std::trunc(std::sqrt((double)a * a + (double)b * b));
    return d >= 2147483647.0 ? 2147483647 : (int)d;
}

// Direction targets in degrees by the held keys [none, up, down][none, left, right]: up wins
// over down and left over right. Swinging aims the rope the other way, which swings the
// player toward the key.
static const int kAimTarget[3][3] = {{NO_TARGET, 270, 90}, {0, 315, 45}, {180, 225, 135}};
static const int kSwingTarget[3][3] = {{NO_TARGET, 90, 270}, {180, 135, 225}, {0, 45, 315}};

static int direction_target(const int table[3][3]) {
    int v = act_held(RK_UP) ? 1 : (act_held(RK_DOWN) ? 2 : 0);
    int h = act_held(RK_LEFT) ? 1 : (act_held(RK_RIGHT) ? 2 : 0);
    return table[v][h];
}

// Tip offset of the rope at its angle and length: 16.16 products shifted down, rounding
// toward minus infinity.
static int32_t rope_offset(int (*trig)(int)) {
    return (int32_t)(((int64_t)trig(player[P_ROPE_ANGLE]) * player[P_ROPE_LEN]) >> 16);
}

static void update_rope_tip() {
    player[P_ROPE_DX] = rope_offset(funcSin);
    player[P_ROPE_DY] = rope_offset(funcCos);
}

// 1. The stage clock: frames 0..59, seconds 0..59, then minutes. Minutes count on to 999 and
// the clock then stops at 999:59:59, so a long attempt never compares as a short one.
static void tick_clock() {
    if (++play_time[0] < 60) return;
    play_time[0] = 0;
    if (++play_time[1] < 60) return;
    play_time[1] = 0;
    if (++play_time[2] > 999) {
        play_time[2] = 999;
        play_time[1] = 59;
        play_time[0] = 59;
    }
}

// 2. The frame's inputs come from the replay in playback and are recorded otherwise.
static void frame_inputs() {
    if (in_playback())
        replay_input_load();
    else
        replay_input_save();
    if (++replay_time > replay_time_MAX) replay_time = replay_time_MAX;
}

// Walking: 2 pixels a frame, none on the first frame of a walk from standing.
static void walk() {
    int step = 0;
    if (act_held(RK_LEFT)) {
        player[P_DIR] = 1;
        step = -2;
    } else if (act_held(RK_RIGHT)) {
        player[P_DIR] = 0;
        step = 2;
    } else {
        if (player[P_STATE] == PS_WALK) {
            player[P_STATE] = PS_STAND;
            player[P_ANIM_TICK] = 0;
            player[P_ANIM_FRAME] = 0;
        }
        return;
    }
    if (player[P_STATE] == PS_STAND) {
        player[P_STATE] = PS_WALK;
        player[P_ANIM_TICK] = 0;
        player[P_ANIM_FRAME] = 0;
    } else if (player[P_STATE] == PS_WALK || player[P_STATE] == PS_AIR) {
        player[P_X] += step;
    }
}

// Swinging: the latch keeps the direction held at the hook from swinging until it changes;
// the body hangs at the rope's end with the angle of the previous frame.
static int swing() {
    int t = direction_target(kSwingTarget);
    if (t == player[P_SWING_LATCH])
        t = NO_TARGET;
    else
        player[P_SWING_LATCH] = -1;
    player[P_X] = player[P_ANCHOR_X] - rope_offset(funcSin);
    player[P_Y] = player[P_ANCHOR_Y] - rope_offset(funcCos);
    return t;
}

// Turning: one degree a step toward t, the short way round (the way of the last turn when t is
// straight behind), at most atk_rr1 + 1 steps free and atk_rr2 + 1 while hanging.
static void turn(int t) {
    if (t == NO_TARGET) return;
    int32_t a = player[P_ROPE_ANGLE];
    int d = (int)(((int64_t)t - a) % 360);
    if (d < 0) d += 360;
    if (d == 0) return;
    if (d < 180) player[P_ROPE_TURN] = 1;
    if (d > 180) player[P_ROPE_TURN] = -1;
    int steps = (player[P_HANGING] ? atk_rr2 : atk_rr1) + 1;
    for (int i = 0; i < steps; i++) {
        a = (int32_t)(((int64_t)a + player[P_ROPE_TURN]) % 360);
        if (a < 0) a += 360;
        if (a == t) break;
    }
    player[P_ROPE_ANGLE] = a;
}

// The hook: the rope points from the player's corner to the hook point, with a length of at
// least 37 pixels; the direction held now is latched.
static void hook_setup() {
    int32_t dx = player[P_X] - player[P_ANCHOR_X], dy = player[P_Y] - player[P_ANCHOR_Y];
    player[P_ROPE_ANGLE] = funcTan2(dx, dy) * 360 / 65535 + 180;
    int32_t len = GetKyori(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (len <= 36) len = ROPE_HOOK_MIN;
    player[P_ROPE_LEN] = len;
    player[P_ROPE_MAX] = len;
    player[P_SWING_LATCH] = direction_target(kSwingTarget);
    soundPlaySe(SE_HOOK);
    p_shot_f2_set(player[P_ANCHOR_X] + 14, player[P_ANCHOR_Y] + 14);
}

static void start_hanging_pose() {
    player[P_ANIM_TICK] = 0;
    player[P_ANIM_FRAME] = 0;
    player[P_STATE] = PS_AIR;
    player[P_FALL_TICK] = 0;
}

// One rule for the rope's hooked-object slot: it is -1 (none) whenever the rope hangs on no
// object: on the retraction and the wall release, as the game always did, and also, on purpose,
// at every stage start, at every room change, whenever the rope hooks a tile and after a jump
// off the rope. A slot left behind (0 at a stage start, or the slot of a block hooked before a
// room change, which names another object in the new room) would let that object drag the
// anchor of a rope hooked elsewhere.
void rope_holds_no_object() {
    player[P_ANCHOR_ITEM] = -1;
}

// A hook tile holds the rope at the bottom-left corner of the cell under the tip.
static void hook_tile() {
    start_hanging_pose();
    rope_holds_no_object();
    player[P_VSPEED] = -1;
    player[P_ANCHOR_Y] = 32 * ((player[P_Y] + 32 + player[P_ROPE_DY]) / 32) - 16;
    player[P_ANCHOR_X] = 32 * ((player[P_X] + 16 + player[P_ROPE_DX]) / 32);
    hook_setup();
}

// A hook object holds the rope at its own corner and carries it.
static void hook_object(int j) {
    start_hanging_pose();
    player[P_ANCHOR_ITEM] = j;
    player[P_VSPEED] = -1;
    player[P_ANCHOR_X] = item[j][I_X];
    player[P_ANCHOR_Y] = item[j][I_Y];
    hook_setup();
}

// The first hook object whose inner square holds the tip, or -1.
static int hook_object_at(int32_t tx, int32_t ty) {
    for (int j = 0; j < ITEM_RECORDS; j++) {
        const int32_t* o = item[j];
        if (o[I_ACTIVE] == 0 || !is_hook_block_object(o[I_KIND])) continue;
        if (o[I_X] + 2 < tx && tx < o[I_X] + 30 && o[I_Y] + 2 < ty && ty < o[I_Y] + 30) return j;
    }
    return -1;
}

// Extension: up to 20 pixels a frame, each tested at the tip; only a growing rope hooks.
static void extend_rope() {
    if (player[P_ROPE_SOUNDED] == 0) soundPlaySe(SE_ROPE);
    player[P_ROPE_SOUNDED] = 1;
    for (int i = 0; i < ROPE_STEPS; i++) {
        player[P_ROPE_LEN] += 1;
        player[P_ROPE_GROWING] = 1;
        if (player[P_ROPE_LEN] > ROPE_MAX_LEN) {
            player[P_ROPE_LEN] = ROPE_MAX_LEN;
            player[P_ROPE_GROWING] = 0;
        }
        if (player[P_HANGING] && player[P_ROPE_LEN] > player[P_ROPE_MAX])
            player[P_ROPE_LEN] = player[P_ROPE_MAX];
        update_rope_tip();
        if (player[P_X] + player[P_ROPE_DX] < -25 || player[P_X] + player[P_ROPE_DX] > 618)
            continue;
        int32_t tx = player[P_X] + 16 + player[P_ROPE_DX];
        int32_t ty = player[P_Y] + 16 + player[P_ROPE_DY];
        int32_t v = map1_item_j(tx, ty);
        if (is_hook_tile(v)) {
            if (player[P_ROPE_GROWING] == 0) continue;
            if (!player[P_HANGING]) hook_tile();
            player[P_HANGING] = 1;
            idou_r(1);
            idou_l(1);
            return;
        }
        if (player[P_ROPE_GROWING] != 1) continue;
        int j = hook_object_at(tx, ty);
        if (j < 0) continue;
        if (!player[P_HANGING]) hook_object(j);
        player[P_HANGING] = 1;
    }
    // No tile held the rope: a hanging body still meets walls and solid objects.
    if (player[P_HANGING]) {
        idou_r(1);
        idou_l(1);
    }
}

// Retraction: 10 pixels a frame; a hanging player drops.
static void retract_rope() {
    player[P_ROPE_LEN] -= ROPE_BACK;
    if (player[P_ROPE_LEN] < ROPE_MIN) player[P_ROPE_LEN] = ROPE_MIN;
    player[P_ROPE_GROWING] = 0;
    if (player[P_HANGING]) {
        player[P_VSPEED] = -1;
        player[P_FALL_TICK] = 0;
    }
    rope_holds_no_object();
    player[P_ROPE_LOCKED] = 0;
    player[P_HANGING] = 0;
    player[P_ROPE_SOUNDED] = 0;
}

// A jump: from the ground and off the rope alike. Standing on an object keeps the respawn.
static void take_off() {
    Jump_counts += 1;
    soundPlaySe(SE_JUMP);
    if (item_up() == -1) {
        player[P_RESPAWN_X] = player[P_X];
        player[P_RESPAWN_Y] = player[P_Y];
    }
    player[P_ANIM_TICK] = 0;
    player[P_ANIM_FRAME] = 0;
    player[P_STATE] = PS_AIR;
    player[P_VSPEED] = 5;
    player[P_FALL_TICK] = 0;
    jmp_st();
}

static void jump_keys() {
    if (!act_jump_pushed()) return;
    if (player[P_VSPEED] == 10) {
        take_off();
        player[P_ROPE_LOCKED] = 0;
    }
    if (player[P_HANGING]) {
        take_off();
        // The rope snaps back and stays locked until its key is released; it hangs on nothing.
        player[P_HANGING] = 0;
        rope_holds_no_object();
        player[P_ROPE_LEN] = ROPE_MIN;
        player[P_ROPE_GROWING] = 0;
        player[P_ROPE_LOCKED] = 1;
    }
}

void act_keys() {
    // 1-2. Clock and the frame's inputs.
    tick_clock();
    frame_inputs();
    // 3. Gravity, off while hanging.
    if (!player[P_HANGING]) jmp();
    // 4. Riding an object.
    int up = item_up();
    if (up != -1 && player[P_VSPEED] == 10) player[P_Y] = up;
    // 5-6. Swing, or walk, aim and stop at walls.
    int32_t x0 = player[P_X];
    int t;
    if (player[P_HANGING]) {
        t = swing();
    } else {
        walk();
        t = direction_target(kAimTarget);
        if (player[P_X] < x0) idou_l(0);
        if (player[P_X] > x0) idou_r(0);
    }
    // 7-8. Turn the rope and place its tip.
    turn(t);
    update_rope_tip();
    // 9. The up key touches objects.
    if (act_held(RK_UP) && (player[P_STATE] == PS_STAND || player[P_STATE] == PS_WALK))
        item_event();
    // 10. The rope key: extend unless locked; released, retract.
    if (act_held(RK_ROPE)) {
        if (player[P_ROPE_LOCKED] == 0) extend_rope();
    } else {
        retract_rope();
    }
    // 11-12. Jumps, counted up to 99.
    jump_keys();
    if (Jump_counts > 99) Jump_counts = 99;
    // 13. The menu key is live in playback too. With the player's layer Escape opens the menu
    // here as well, at the same point of the frame, so that a run paused either way plays the
    // same frames and records the same replay.
    if (IsPushKey(gameflag[CFG_KEY_MENU]) || layer_escape_pauses()) {
        sn = SN_MENU;
        demo[0] = 0;
    }
    // 14. Room edges and exits.
    room_exits();
}
