// The searches' moves, the verbs they can be banned from, and the quantised state key.
#include "moves.h"

#include <cstdio>
#include <unordered_map>

#include "act/act.h"

namespace {

// The zero at the end is a shot with no direction held in FreeMoves; HangingMoves turns it into
// hanging still.
const int32_t kAims[] = {W_U, W_U + W_L, W_U + W_R, W_L, W_R, W_D + W_L, W_D + W_R, W_D, 0};
const int32_t kWalks[] = {0, W_L, W_R};

bool is_diagonal(int32_t dir) {
    return (dir == W_U + W_L || dir == W_U + W_R || dir == W_D + W_L || dir == W_D + W_R);
}

const struct {
    const char* name;
    uint32_t bit;
} kVerbs[] = {{"rope", VERB_ROPE},
              {"jumpoff", VERB_JUMPOFF},
              {"diagonal", VERB_DIAGONAL},
              {"swing", VERB_SWING},
              {"jump", VERB_JUMP}};

} // namespace

// Bits are or-ed in as names match, so "rope,jumpoff" gives 1 | 2 = 3 and a repeated name changes
// nothing. On an unknown name the bits found so far stay in *verbs, so use it only after true.
bool ParseVerbs(const std::string& list, uint32_t* verbs) {
    *verbs = 0;
    size_t pos = 0;
    // The <= gives the text after the last comma a turn even when it is empty, so "" and "rope,"
    // both fail as unknown names. After the last name pos is size + 1, which ends the loop.
    while (pos <= list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string::npos) end = list.size();
        const std::string name = list.substr(pos, end - pos);
        bool known = false;
        for (const auto& v : kVerbs)
            if (name == v.name) {
                *verbs |= v.bit;
                known = true;
            }
        if (!known) return false;
        pos = end + 1;
    }
    return true;
}

// Names come out in table order, not the order they were typed: "jump,rope" parses and prints as
// "rope,jump".
std::string VerbNames(uint32_t verbs) {
    std::string out;
    for (const auto& v : kVerbs)
        if (verbs & v.bit) out += (out.empty() ? "" : ",") + std::string(v.name);
    return out;
}

// Only frame 0 of a jump carries the push; later frames hold just the direction, so the jump key
// is up again before a following move pushes it. Shots and swings hold the rope key on every
// frame, while a drop falls to the default and lets go of it.
int32_t MoveWord(uint8_t kind, int32_t dir, int32_t i) {
    switch (kind) {
    case K_JUMP:
        return i == 0 ? dir + W_PUSH : dir;
    case K_SHOOT:
    case K_SWING:
        return W_G + dir;
    case K_JUMPOFF:
        return i == 0 ? W_G + dir + W_PUSH : dir;
    default:
        return dir;
    }
}

// Zeros in the stops are padding and end the list. The 8 of a shot is only the limit on waiting
// for the hook.
std::vector<Family> FreeMoves(uint32_t banned) {
    std::vector<Family> f;
    f.push_back({K_MOVE, W_L, {4, 10, 20, 40, 0}});
    f.push_back({K_MOVE, W_R, {4, 10, 20, 40, 0}});
    f.push_back({K_MOVE, 0, {10, 30, 0, 0, 0}});
    if (!(banned & VERB_JUMP))
        for (int32_t h : kWalks) f.push_back({K_JUMP, h, {6, 14, 26, 40, 0}});
    if (!(banned & VERB_ROPE))
        for (int32_t a : kAims)
            if (!(banned & VERB_DIAGONAL) || !is_diagonal(a))
                f.push_back({K_SHOOT, a, {8, 0, 0, 0, 0}});
    return f;
}

std::vector<Family> HangingMoves(uint32_t banned) {
    std::vector<Family> f;
    for (int32_t a : kAims) {
        // Hanging still stays available when swinging is banned.
        if (a == 0)
            f.push_back({K_SWING, 0, {10, 30, 0, 0, 0}});
        else if (!(banned & VERB_SWING))
            f.push_back({K_SWING, a, {6, 16, 32, 0, 0}});
    }
    for (int32_t h : kWalks) f.push_back({K_DROP, h, {2, 8, 16, 30, 0}});
    // Jumping off needs both verbs, so banning either one removes it.
    if (!(banned & (VERB_JUMPOFF | VERB_JUMP)))
        for (int32_t h : kWalks) f.push_back({K_JUMPOFF, h, {6, 14, 26, 40, 0}});
    return f;
}

uint16_t MoveLength(const Family& f) {
    uint16_t m = 0;
    for (uint16_t s : f.stops) m = s > m ? s : m;
    return m;
}

// The result depends on the order of the calls, so keys compare only when they mix the same fields
// in the same sequence.
uint64_t Mix(uint64_t h, int64_t v) {
    h ^= (uint64_t)v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 31);
}

// Rounds down for a positive b: -1 by 8 gives -((1 + 7) / 8) = -1. Plain division would give 0 and
// merge -7..7 into one cell.
int32_t FloorDiv(int32_t a, int32_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

uint32_t SnackMask() {
    uint32_t m = 0;
    for (int i = 0; i < ENEMY_USED; i++)
        if (enemy[i][E_ACTIVE] == 1) m |= 1u << i;
    return m;
}

int32_t RoomSnacks(int32_t set, int32_t n) {
    static std::unordered_map<int64_t, int32_t> cache;
    // The unsigned cast keeps a negative n from spilling over the half that holds the set.
    const int64_t k = (int64_t)set << 32 | (uint32_t)n;
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    char path[128];
    snprintf(path, sizeof path, "data/%d/e1_%d.map", (int)set, (int)n);
    int32_t count = 0;
    if (FILE* f = fopen(path, "rb")) {
        int32_t cells[GRID_CELLS] = {};
        size_t got = fread(cells, sizeof cells[0], GRID_CELLS, f);
        fclose(f);
        for (size_t i = 0; i < got; i++) count += cells[i] != 0;
    }
    if (count > ENEMY_USED) count = ENEMY_USED;
    // A file that can't be opened is remembered as 0 snacks too, and is not tried again.
    cache[k] = count;
    return count;
}

// Whatever is left out or rounded here makes states merge, so a coarser field means fewer states
// but may drop one that would have played differently.
uint64_t StateKey(int32_t grain, bool with_snacks, const uint64_t* objects) {
    const int32_t g = grain > 0 ? grain : 1;
    const bool hanging = player[P_HANGING] != 0;
    uint64_t h = Mix(0, save_data[SD_STAGE]);
    // The exhaustive search passes false and compares snack masks itself, since a state that has
    // eaten more can stand in for one that has eaten less.
    if (with_snacks) h = Mix(h, SnackMask());
    h = Mix(h, FloorDiv(player[P_X], g));
    h = Mix(h, FloorDiv(player[P_Y], g));
    h = Mix(h, player[P_VSPEED]);
    h = Mix(h, player[P_FALL_TICK] / 3);
    h = Mix(h, hanging);
    h = Mix(h, player[P_ROPE_LOCKED]);
    h = Mix(h, player[P_STATE] == PS_AIR);
    // Angle, latch and anchor count only while hanging; otherwise the rope length is reduced to
    // whether it exceeds 40.
    if (hanging) {
        h = Mix(h, player[P_ROPE_ANGLE]);
        h = Mix(h, player[P_ROPE_LEN] / 4);
        h = Mix(h, player[P_SWING_LATCH]);
        h = Mix(h, FloorDiv(player[P_ANCHOR_X], g));
        h = Mix(h, FloorDiv(player[P_ANCHOR_Y], g));
    } else {
        h = Mix(h, player[P_ROPE_LEN] > 40);
    }
    // Moving objects make the moment matter.
    for (int i = 0; i < ITEM_RECORDS; i++) {
        const int32_t* o = item[i];
        if (o[I_ACTIVE] != 1 || !is_moving_object(o[I_KIND])) continue;
        if (objects && !(*objects >> i & 1)) continue;
        h = Mix(h, FloorDiv(o[I_X], 8));
        h = Mix(h, FloorDiv(o[I_Y], 8));
        h = Mix(h, o[I_TRAVEL_DIR]);
    }
    return h;
}

// Speeds, rope and moving objects are left out, so quite different states share a cell: x = 33 and
// x = 63 both fall in column 1.
uint64_t CellKey() {
    uint64_t cell = Mix(0, save_data[SD_STAGE]);
    cell = Mix(cell, SnackMask());
    cell = Mix(cell, FloorDiv(player[P_X], 32));
    cell = Mix(cell, FloorDiv(player[P_Y], 32));
    cell = Mix(cell, player[P_HANGING] != 0);
    return cell;
}
