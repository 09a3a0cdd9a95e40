// The stage table of docs/stages.md: one row per stage with its chapter, mechanics and figures.
#include <cstdio>

#include "stagestats.h"

namespace {

std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string s;
    for (size_t i = 0; i < parts.size(); i++) s += (i ? sep : "") + parts[i];
    return s;
}

// A table cell: a vertical bar would end the cell early.
std::string cell(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string tolerance_cell(const StageFigures& f) {
    if (f.changes == 0) return "—";
    char buf[64];
    snprintf(buf, sizeof buf, "%d%% (%d of %d)", (int)(100 * f.changes_cleared / f.changes),
             (int)f.changes_cleared, (int)f.changes);
    return buf;
}

void set_table(const std::vector<StageRow>& rows, int32_t set, std::string* out) {
    *out += "| stage | name | chapter | mechanics | frames | jumps | rope shots | hooks | rooms | "
            "rope needed | tolerance |\n";
    *out += "|---:|---|---|---|---:|---:|---:|---:|---:|---|---:|\n";
    for (const StageRow& r : rows) {
        const StageEntry& s = *r.stage;
        if (s.set != set) continue;
        const StageFigures* f = r.figures;
        std::vector<std::string> mech = stage_mechanics(s.room, f && f->hooks > 0);
        std::string row = "| " + std::to_string(s.n) + " | " + cell(s.name) + " | " +
                          stage_chapter(s.set, s.n) + " | " + join(mech, ", ") + " | ";
        if (!f) {
            row += "no solution | | | | | | |\n";
        } else {
            row += std::to_string(f->frames) + (f->cleared ? "" : " (not cleared)") + " | " +
                   std::to_string(f->jumps) + " | " + std::to_string(f->rope_shots) + " | " +
                   std::to_string(f->hooks) + " | " + std::to_string(f->rooms) + " | " +
                   (f->clears_without_rope ? "no" : "yes") + " | " + tolerance_cell(*f) + " |\n";
        }
        *out += row;
    }
}

} // namespace

std::string stage_table_markdown(const std::vector<StageRow>& rows) {
    std::string out;
    out += "# Stages\n\n";
    out += "Written by `cmake --build build --target stage_docs` (`tools/stagestats`) from the "
           "stage sources and their solutions; do not edit it by hand.\n\n";
    out += "Figures of each stage's solution (`stages/<set>/<n>.replay`) as the headless runner "
           "plays it: frames of play to the clear, jumps, rope shots (pushes of the rope key), "
           "hooks (times the rope took hold), rooms passed through. *Rope needed*: the solution "
           "played with the rope key never pressed does not clear. *Tolerance*: the share of "
           "single changes to the solution (each run of its compact replay lengthened or "
           "shortened by 1 and by 2 frames) that still clear; the higher, the more forgiving "
           "the stage.\n\n";
    out += "Mechanics are read from the room: *glass* tiles that the rope passes (119, 219) "
           "below the roof row, "
           "*updraft* slow-fall tiles, *lift*, *platform* planks, *hook block* (hook crates and "
           "moving hook blocks), *hazard*, *exit* to another room; *rope* when the solution "
           "hooks.\n\n";
    out += "![Frames and tolerance per stage](stages.png)\n\n";
    out += "Every room at a glance: [normal set](atlas-1.png), [hidden set](atlas-2.png) "
           "(`cmake --build build --target atlas`).\n\n";
    out += "## Normal set\n\n";
    set_table(rows, 1, &out);
    out += "\n## Hidden set\n\n";
    set_table(rows, 2, &out);
    return out;
}
