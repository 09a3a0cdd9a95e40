// Stages compared as grids of classes, over small shifts and the mirror; the names of a set.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "stagecheck.h"

namespace {

// Cell symbols: the tile's class in the low bits, the object's above.
enum { T_SOLID = 1, T_GLASS = 2, T_UPDRAFT = 3 };
// class_grid shifts these left by two bits, so the tile classes must stay within 0..3. A hazard on
// a glass tile gives 1 << 2 | 2 = 6.
enum { O_HAZARD = 1, O_BLOCK = 2, O_PLANK = 3, O_LIFT = 4, O_HOOK = 5 };

// The first test that holds decides, so a tile that counts as both glass and wall is glass. Tiles
// of no class give 0 and weigh nothing in the comparison.
uint8_t tile_class(int32_t v) {
    if (is_glass_tile(v)) return T_GLASS;
    if (is_wall_tile(v)) return T_SOLID;
    if (is_updraft_tile(v)) return T_UPDRAFT;
    return 0;
}

// Objects of no listed kind give 0, so two rooms that differ only in those have equal grids.
uint8_t object_class(int32_t k) {
    if (is_hazard_object(k)) return O_HAZARD;
    if (is_wall_object(k)) return O_BLOCK;
    if (is_platform_object(k)) return O_PLANK;
    if (is_lift_object(k)) return O_LIFT;
    if (is_hook_block_object(k)) return O_HOOK;
    return 0;
}

// Rounds down: 2 of 3 gives 66%. The long long factor keeps the product from overflowing, and a
// whole of 0 gives 0%.
std::string percent(int32_t part, int32_t whole) {
    char b[32];
    snprintf(b, sizeof b, "%d%%", whole ? (int)(100LL * part / whole) : 0);
    return b;
}

std::string lower(const std::string& s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : out) c = (char)std::tolower((unsigned char)c);
    return out;
}

} // namespace

ClassGrid class_grid(const StageRoom& room) {
    ClassGrid g;
    for (int32_t i = 0; i < CLASS_GRID_CELLS; i++) {
        // From MAP_CELLS on, back holds other words, such as the exit flags has_exit reads, so
        // cells past that point take their class from the object alone.
        const int32_t tile = i < MAP_CELLS ? room.back[i] : 0;
        g.cell[i] = (uint8_t)(tile_class(tile) | object_class(room.objects[i]) << 2);
    }
    return g;
}

// Tries b at every offset up to shift, plain and mirrored (98 placements for a shift of 3), and
// keeps the one with the smallest share of differing cells. Cells empty in both grids are not
// counted, so shared empty space does not make two rooms alike.
Likeness class_likeness(const ClassGrid& a, const ClassGrid& b, int32_t shift) {
    Likeness best;
    bool have = false;
    for (int32_t mirror = 0; mirror < 2; mirror++)
        for (int32_t dy = -shift; dy <= shift; dy++)
            for (int32_t dx = -shift; dx <= shift; dx++) {
                // b's cell (c, r) lands on (c', r + dy), c' = c + dx or 19 - c + dx. Cells of
                // either grid that the shift moves off the other count as differing.
                int32_t occupied = 0, differ = 0;
                for (int32_t r = 0; r < GRID_ROWS; r++)
                    for (int32_t c = 0; c < MAP_COLS; c++) {
                        const uint8_t va = a.cell[r * MAP_COLS + c];
                        // b's cell that lands here
                        const int32_t br = r - dy;
                        // The inverse of the mapping above. Mirrored with dx = 2, a's column 5
                        // reads b's column 19 - (5 - 2) = 16, and 16 lands on 19 - 16 + 2 = 5.
                        const int32_t bc = mirror ? MAP_COLS - 1 - (c - dx) : c - dx;
                        const bool inside = br >= 0 && br < GRID_ROWS && bc >= 0 && bc < MAP_COLS;
                        const uint8_t vb = inside ? b.cell[br * MAP_COLS + bc] : 0;
                        if (va || vb) {
                            occupied++;
                            if (va != vb) differ++;
                        }
                    }
                // b's occupied cells that land outside a's grid
                for (int32_t r = 0; r < GRID_ROWS; r++)
                    for (int32_t c = 0; c < MAP_COLS; c++) {
                        // The loop above visits only a's cells and would miss what the shift
                        // pushes off the edge. Without this count, moving mismatched cells out of
                        // the grid would make a placement look closer.
                        if (!b.cell[r * MAP_COLS + c]) continue;
                        const int32_t ar = r + dy;
                        const int32_t ac = mirror ? MAP_COLS - 1 - c + dx : c + dx;
                        if (ar >= 0 && ar < GRID_ROWS && ac >= 0 && ac < MAP_COLS) continue;
                        occupied++;
                        differ++;
                    }
                // Compares the two shares by cross-multiplying, without rounding: 10 of 50 beats
                // 15 of 60, as 600 < 750. The test is strict, so on a tie the placement tried
                // first stays, and plain ones come before mirrored.
                if (!have || (int64_t)differ * best.occupied < (int64_t)best.differ * occupied) {
                    have = true;
                    best.occupied = occupied;
                    best.differ = differ;
                    best.how = "shifted " + std::to_string(dx) + "," + std::to_string(dy) +
                               (mirror ? ", mirrored" : "");
                }
            }
    return best;
}

// A copy differs in less than 40% of the occupied cells: 39 of 100 is one (390 < 400), 40 of 100
// is not. Two empty grids give 0 < 0 and are no copy.
bool is_class_copy(const Likeness& l) {
    return (int64_t)l.differ * 10 < (int64_t)l.occupied * 4;
}

// The first and last words must be capitalised even when they are small words; small words between
// them must not be. "The Edge of the Sea" passes, "The Edge Of the Sea" fails, and a name without
// words fails.
bool is_title_case(const std::string& name) {
    static const char* const kSmall[] = {"a",    "an",   "and",  "as",   "at",  "but",   "by",
                                         "for",  "from", "in",   "into", "nor", "of",    "on",
                                         "onto", "or",   "over", "the",  "to",  "under", "with"};
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < name.size()) {
        size_t end = name.find(' ', pos);
        if (end == std::string::npos) end = name.size();
        // A run of blanks adds no empty word, which would otherwise shift what counts as first or
        // last.
        if (end > pos) words.push_back(name.substr(pos, end - pos));
        pos = end + 1;
    }
    if (words.empty()) return false;
    for (size_t i = 0; i < words.size(); i++) {
        const std::string& w = words[i];
        size_t k = 0;
        while (k < w.size() && !std::isalnum((unsigned char)w[k])) k++;
        // Leading punctuation is skipped to reach the character judged. A word with no letter or
        // digit, or one that starts with a digit, has no case to check.
        if (k == w.size() || std::isdigit((unsigned char)w[k])) continue;
        const bool upper = std::isupper((unsigned char)w[k]) != 0;
        bool small = false;
        for (const char* s : kSmall) small = small || lower(w) == s;
        const bool inside = i > 0 && i + 1 < words.size();
        if ((small && inside) ? upper : !upper) return false;
    }
    return true;
}

// Returns two results for each stage, passes included: first all the copy results, then all the
// name results, both in the order of the input.
std::vector<CheckResult> check_copies_and_names(const std::vector<StageEntry>& stages) {
    std::vector<CheckResult> out;
    std::vector<ClassGrid> grids;
    // Built once, since each grid is compared with many others; grids[i] must stay the grid of
    // stages[i].
    for (const StageEntry& s : stages) grids.push_back(class_grid(s.room));
    // 1. Each stage against every stage before it (both sets in order): its nearest.
    for (size_t j = 0; j < stages.size(); j++) {
        CheckResult r;
        r.set = stages[j].set;
        r.n = stages[j].n;
        r.check = "copy";
        r.outcome = "pass";
        // Only a flag: -1 until a first partner is taken, then 1. The share to beat is held in
        // near.
        int64_t best = -1;
        Likeness near;
        size_t partner = 0;
        for (size_t i = 0; i < j; i++) {
            // The earlier stage is the one moved, so the shift reported tells how to lay it over
            // the later stage.
            Likeness l = class_likeness(grids[j], grids[i], 3);
            // least share differing first
            if (best < 0 || (int64_t)l.differ * near.occupied < (int64_t)near.differ * l.occupied) {
                best = 1;
                near = l;
                partner = i;
            }
        }
        if (best < 0) {
            r.detail = "the first stage";
        } else {
            r.detail = "nearest " + stage_label(stages[partner].set, stages[partner].n) + ": " +
                       percent(near.differ, near.occupied) + " of " +
                       std::to_string(near.occupied) + " occupied cells differ (" + near.how + ")";
            // The nearest has the smallest share, so testing it alone answers for every earlier
            // stage.
            if (is_class_copy(near)) r.outcome = "near";
        }
        out.push_back(r);
    }
    // 2. Names: unique within the set whatever the case, and in title case.
    for (size_t j = 0; j < stages.size(); j++) {
        CheckResult r;
        r.set = stages[j].set;
        r.n = stages[j].n;
        r.check = "name";
        r.outcome = "pass";
        r.detail = "'" + stages[j].name + "'";
        // Looks only backwards, so of two equal names the later stage gets the "duplicate" and the
        // earlier one can still pass.
        for (size_t i = 0; i < j; i++)
            if (stages[i].set == stages[j].set && lower(stages[i].name) == lower(stages[j].name)) {
                r.outcome = "duplicate";
                r.detail += ", the name of " + stage_label(stages[i].set, stages[i].n) + " too";
                break;
            }
        // One result carries one outcome, so a duplicate is not judged for case as well.
        if (r.outcome == "pass" && !is_title_case(stages[j].name)) {
            r.outcome = "case";
            r.detail += " is not in title case (each word capitalised but a, the, of, ... "
                        "inside the name)";
        }
        out.push_back(r);
    }
    return out;
}
