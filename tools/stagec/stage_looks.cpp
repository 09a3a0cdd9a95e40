// The chapters' looks: backdrop families and solid-ground styles, and the role of a hook tile.
#include "stagec.h"

namespace {

// The chapters' titles are the chapter table's (stage_chapter_entry). Backdrops 1..8 are the
// first pictures (the title's day sky, the ending); the families begin at 9, three numbers per
// chapter: early, middle and late in the chapter, so that the day moves on as a chapter goes.
const ChapterLook kLooks[] = {
    {0, 1, "the autumn meadow", {1, 1, 1}, 0, 1},
    {1, 1, "the meadow", {9, 10, 11}, 0, 1},
    {1, 11, "the forest", {12, 13, 14}, 1, 17},
    {1, 21, "the frost peaks", {15, 16, 17}, 2, 6},
    {1, 31, "the quarry works", {18, 19, 20}, 3, 0},
    {1, 41, "the summit", {21, 22, 23}, 4, 0},
    {2, 1, "the moon sea", {24, 25, 26}, 0, 1},
    {2, 11, "the dream sky", {27, 28, 29}, 1, 6},
    {2, 21, "the ice spire", {30, 31, 32}, 2, 6},
    {2, 31, "the sunset aqueduct", {33, 34, 35}, 3, 0},
    {2, 41, "the thorn gorge", {36, 37, 38}, 4, 0},
};

// Slot k of every set's sheet: the first value and how many roles it has tiles for.
const int32_t kStyleFirst[SOLID_STYLES] = {100, 110, 200, 206, 212};
const int32_t kStyleCount[SOLID_STYLES] = {10, 9, 6, 6, 7};

bool ground(const int32_t* back, int32_t c, int32_t r) {
    if (c < 0 || c >= MAP_COLS || r < 0 || r >= MAP_ROWS) return true;
    return tile_is_wall(back[r * MAP_COLS + c]);
}

} // namespace

const ChapterLook* chapter_look(int32_t set, int32_t n) {
    if (n < 1 || n > MAX_STAGE) return nullptr;
    for (const ChapterLook& l : kLooks) {
        if (l.set != set) continue;
        if (set == 0 || (n >= l.first && n < l.first + CHAPTER_STAGES)) return &l;
    }
    return nullptr;
}

int32_t chapter_backdrop(const ChapterLook& look, int32_t n) {
    int32_t place = (n - look.first) % CHAPTER_STAGES;
    if (place < 0) place = 0;
    return look.backdrops[place < 4 ? 0 : place < 7 ? 1 : 2];
}

void style_range(int32_t style, int32_t* first, int32_t* count) {
    if (style < 0 || style >= SOLID_STYLES) style = 0;
    *first = kStyleFirst[style];
    *count = kStyleCount[style];
}

int32_t style_value(int32_t style, int32_t role) {
    int32_t first = 0, count = 0;
    style_range(style, &first, &count);
    if (role < 0 || role >= ROLE_COUNT) role = ROLE_FILL;
    if (role >= count) role = role == ROLE_RING ? ROLE_BLOCK : ROLE_FILL;
    return first + role;
}

int32_t style_of_value(int32_t v) {
    for (int32_t k = 0; k < SOLID_STYLES; k++)
        if (v >= kStyleFirst[k] && v < kStyleFirst[k] + kStyleCount[k]) return k;
    return -1;
}

int32_t solid_role(const int32_t* back, int32_t c, int32_t r) {
    bool up = !ground(back, c, r - 1), down = !ground(back, c, r + 1);
    bool left = !ground(back, c - 1, r), right = !ground(back, c + 1, r);
    if (up && down && left && right) return ROLE_RING;
    if (up) {
        // The top of a post one tile wide; else a surface (of a ledge one tile thick too).
        if (left && right) return ROLE_BLOCK;
        return left ? ROLE_TOP_LEFT : right ? ROLE_TOP_RIGHT : ROLE_TOP;
    }
    if (down) return ROLE_UNDER;
    if (left != right) return left ? ROLE_FACE_LEFT : ROLE_FACE_RIGHT;
    return ROLE_FILL;
}
