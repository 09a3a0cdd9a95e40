// The default legend shared by every stage source, and the value ranges that have art.
#include "stagec.h"

namespace {

// A family of two-character tokens: a lead character and an index character, where the index
// character '0'..'9' means 0..9 and 'a'..'k' means 10..20. Value = base + index.
struct LegendFamily {
    int32_t kind;
    char lead;
    int32_t base;
    int32_t first; // lowest index
    int32_t last;  // highest index
};

const LegendFamily kFamilies[] = {
    {LEGEND_TILE, 's', 0, 1, 19},     // s1..sj: scenery behind actors, 1..19
    {LEGEND_TILE, 'A', 100, 0, 19},   // A0..Ai: solid hook tiles 100..118; Aj: glass 119
    {LEGEND_TILE, 'B', 200, 0, 19},   // B0..Bi: solid hook tiles 200..218; Bj: glass 219
    {LEGEND_TILE, 't', 300, 0, 19},   // t0..th: scenery; ti, tj: updraft 318, 319 (left foot)
    {LEGEND_TILE, 'u', 400, 0, 19},   // u0..uh: scenery; ui, uj: updraft 418, 419 (right foot)
    {LEGEND_TILE, 'v', 500, 0, 19},   // scenery 500..513; exit marks 514..519
    {LEGEND_TILE, 'w', 600, 0, 19},   // signs 600..608, 614..619 (609..613 have no art yet)
    {LEGEND_TILE, 'z', 700, 0, 19},   // animated 700..717; zi, zj: animated updraft 718, 719
    {LEGEND_OBJECT, '^', 0, 1, 4},    // ^1..^4: hazards
    {LEGEND_OBJECT, 'd', 0, 5, 6},    // d5, d6: decoration pair
    {LEGEND_OBJECT, 'H', 500, 0, 20}, // H0..Hk: solid blocks that catch the rope, 500..520
    {LEGEND_OBJECT, 'P', 620, 1, 10}, // P1..Pa: platform blocks 621..630
    {LEGEND_SNACK, 'a', 100, 1, 10},  // a1..aa: 32 px snacks 101..110
    {LEGEND_SNACK, 'b', 200, 1, 6},   // b1..b6: 48 px snacks 201..206
    {LEGEND_SNACK, 'c', 300, 1, 4},   // c1..c4: 64 px snacks 301..304
    {LEGEND_SNACK, 'X', 400, 1, 4},   // X1..X4: bosses 401..404
};

struct LegendWord {
    int32_t kind;
    const char* token;
    int32_t value;
};

const LegendWord kWords[] = {
    {LEGEND_TILE, "..", 0},
    {LEGEND_OBJECT, "..", 0},
    {LEGEND_SNACK, "..", 0},
    {LEGEND_OBJECT, "[]", 7},
    {LEGEND_OBJECT, "LV", 701},
    {LEGEND_OBJECT, "LH", 702},
    {LEGEND_OBJECT, "KV", 703},
    {LEGEND_OBJECT, "KH", 704},
    // Signs that teach a verb or a thing, by what they teach (also w0..w8, we..wj).
    {LEGEND_TILE, "?s", 600}, // swing: left and right while hanging
    {LEGEND_TILE, "?r", 601}, // release: let go of Z to drop
    {LEGEND_TILE, "?o", 602}, // off the rope: X while hanging
    {LEGEND_TILE, "?d", 603}, // diagonal aim: hold a diagonal while Z shoots
    {LEGEND_TILE, "?i", 604}, // ice and glass: the rope passes
    {LEGEND_TILE, "?a", 605}, // rising air slows a fall
    {LEGEND_TILE, "?l", 606}, // lifts carry you
    {LEGEND_TILE, "?b", 607}, // plank boards: stand on them, the rope passes
    {LEGEND_TILE, "?h", 608}, // hook blocks: the rope catches a moving block
    {LEGEND_TILE, "?w", 614}, // walk
    {LEGEND_TILE, "?u", 615}, // aim up, climb
    {LEGEND_TILE, "?t", 616}, // throw the rope
    {LEGEND_TILE, "?j", 617}, // jump
    {LEGEND_TILE, "?p", 618}, // pause
    {LEGEND_TILE, "?n", 619}, // a plain board
    // Exit marks (also vd..vj), each only on the edge it names.
    {LEGEND_TILE, "<^", MARK_LEFT_ARCH},
    {LEGEND_TILE, "<<", MARK_LEFT},
    {LEGEND_TILE, ">^", MARK_RIGHT_ARCH},
    {LEGEND_TILE, ">>", MARK_RIGHT},
    {LEGEND_TILE, "^^", MARK_TOP},
    {LEGEND_TILE, "vv", MARK_BOTTOM},
};

int32_t index_of_char(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'k') return 10 + (c - 'a');
    return -1;
}

char char_of_index(int32_t i) {
    return i < 10 ? char('0' + i) : char('a' + (i - 10));
}

} // namespace

int32_t legend_default_lookup(int32_t kind, const std::string& token) {
    if (token.size() != 2) return -1;
    for (const LegendWord& w : kWords)
        if (w.kind == kind && token == w.token) return w.value;
    for (const LegendFamily& f : kFamilies) {
        if (f.kind != kind || token[0] != f.lead) continue;
        int32_t i = index_of_char(token[1]);
        if (i < f.first || i > f.last) continue;
        if (kind == LEGEND_TILE && !tile_value_valid(f.base + i)) return -1;
        return f.base + i;
    }
    return -1;
}

void legend_default_list(int32_t kind, std::vector<std::pair<std::string, int32_t>>* out) {
    out->clear();
    for (const LegendWord& w : kWords)
        if (w.kind == kind) out->push_back({w.token, w.value});
    for (const LegendFamily& f : kFamilies) {
        if (f.kind != kind) continue;
        for (int32_t i = f.first; i <= f.last; i++)
            if (kind != LEGEND_TILE || tile_value_valid(f.base + i))
                out->push_back({std::string{f.lead, char_of_index(i)}, f.base + i});
    }
}

// Sheet cell (v % 100, v / 100): 20 columns; rows 0..7, row 7 being the animated tiles whose
// other steps fill rows 8..10.
std::string legend_default_token(int32_t kind, int32_t value) {
    for (const LegendWord& w : kWords)
        if (w.kind == kind && w.value == value) return w.token;
    for (const LegendFamily& f : kFamilies) {
        int32_t i = value - f.base;
        if (f.kind != kind || i < f.first || i > f.last) continue;
        if (kind == LEGEND_TILE && !tile_value_valid(value)) return "";
        return std::string{f.lead, char_of_index(i)};
    }
    return "";
}

// Sheet cells 609..613 are kept free for more signs and have no art yet.
bool tile_value_valid(int32_t v) {
    return v >= 0 && v < 720 && v % 100 < 20 && !(v >= 609 && v <= 613);
}

int32_t exit_mark_edge(int32_t v) {
    switch (v) {
    case MARK_TOP:
        return 0;
    case MARK_BOTTOM:
        return 1;
    case MARK_LEFT_ARCH:
    case MARK_LEFT:
        return 2;
    case MARK_RIGHT_ARCH:
    case MARK_RIGHT:
        return 3;
    default:
        return -1;
    }
}

bool object_kind_valid(int32_t v) {
    return (v >= 1 && v <= 7) || (v >= 500 && v <= 520) || (v >= 621 && v <= 630) ||
           (v >= 701 && v <= 704);
}

bool snack_code_valid(int32_t v) {
    return (v >= 101 && v <= 110) || (v >= 201 && v <= 206) || (v >= 301 && v <= 304) ||
           (v >= 401 && v <= 404);
}

int32_t exit_edge_length(int32_t edge) {
    return edge < 2 ? MAP_COLS : MAP_ROWS;
}

// Row 0 is above the screen and row 15 under the status band, so a top or bottom exit shows
// its mark in the row next to the edge row.
void exit_edge_cells(int32_t edge, int32_t k, int32_t* opening, int32_t* mark) {
    switch (edge) {
    case 0:
        *opening = k;
        *mark = MAP_COLS + k;
        break;
    case 1:
        *opening = (MAP_ROWS - 1) * MAP_COLS + k;
        *mark = (MAP_ROWS - 2) * MAP_COLS + k;
        break;
    case 2:
        *opening = *mark = k * MAP_COLS;
        break;
    default:
        *opening = *mark = k * MAP_COLS + MAP_COLS - 1;
        break;
    }
}

bool tile_is_wall(int32_t v) {
    return v >= 100 && v <= 299;
}

bool tile_is_hook(int32_t v) {
    return (v >= 100 && v <= 118) || (v >= 200 && v <= 218);
}

bool tile_is_slow_fall(int32_t v) {
    return v == 318 || v == 319 || v == 418 || v == 419 || v == 718 || v == 719;
}
