// The moves both searches make (key combinations held for some frames), the verbs a search can
// be told not to use, and the quantised key that makes two states count as one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats.h"

// Input words of the moves.
enum : int32_t {
    W_L = RP_LEFT,
    W_R = RP_RIGHT,
    W_U = RP_UP,
    W_D = RP_DOWN,
    W_G = RP_ROPE,
    W_J = RP_JUMP,
    W_PUSH = RP_JUMP_PUSH + RP_JUMP, // pushed, and so held
};

// What a move does: walk or stand, jump, shoot the rope; hanging: swing, drop, jump off.
enum Kind : uint8_t { K_MOVE, K_JUMP, K_SHOOT, K_SWING, K_DROP, K_JUMPOFF };

// A move: one key combination held for up to `stops[last]` frames; a state is kept after each
// stop. A shot ends as soon as the rope hooks and is kept only then.
struct Family {
    uint8_t kind;
    int32_t dir;
    uint16_t stops[5];
};

// The verbs a search can be banned from (a bit set): the rope at all, jumping off the rope,
// shooting it with a diagonal held, swinging (a direction held while hanging), jumping at all.
enum Verb : uint32_t {
    VERB_ROPE = 1,
    VERB_JUMPOFF = 2,
    VERB_DIAGONAL = 4,
    VERB_SWING = 8,
    VERB_JUMP = 16,
};
// "rope,jumpoff" to a bit set; false for an unknown name.
bool ParseVerbs(const std::string& list, uint32_t* verbs);
// The bit set as "rope,jumpoff", or "" for none.
std::string VerbNames(uint32_t verbs);

// The frame word of frame i (from 0) of a move.
int32_t MoveWord(uint8_t kind, int32_t dir, int32_t i);
// The moves of a player on the ground or in the air, and of one hanging, without the banned
// verbs.
std::vector<Family> FreeMoves(uint32_t banned);
std::vector<Family> HangingMoves(uint32_t banned);
uint16_t MoveLength(const Family& f);

// 64-bit mixing for the keys.
uint64_t Mix(uint64_t h, int64_t v);
int32_t FloorDiv(int32_t a, int32_t b);

// Active snacks of the room as a bit set of their slots.
uint32_t SnackMask();
// Snacks a room starts with: the non-zero cells of its snack grid as the game reads them (at
// most 20 are placed), from the room's file in the working directory.
int32_t RoomSnacks(int32_t set, int32_t n);

// The live state quantised: the room, the player's position to `grain` pixels, speeds, the
// rope, the moving objects' places to 8 pixels; the active snacks when `with_snacks`. Two
// states of one key count as one. `objects`, when given, names the object slots (bit i for
// slot i) whose places count; the others are left out.
uint64_t StateKey(int32_t grain, bool with_snacks, const uint64_t* objects = nullptr);
// The room, the snacks and the 32-pixel cell: the beam keeps few states per cell.
uint64_t CellKey();
