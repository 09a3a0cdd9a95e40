// The stage table of docs/stages.md: one row per stage with its chapter, mechanics and figures.
#include <cstdio>

#include "search.h"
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

// The rope column: the search's verdict where the long form gave one, else the solution's.
std::string rope_cell(const StageRow& r) {
    const StageFigures& f = *r.figures;
    if (r.rope_search == "proven") return "yes: proven";
    if (r.rope_search == "searched") return "yes: searched, not proven";
    if (r.rope_search == "cleared") return "no: the search clears it without";
    if (r.rope_search == "open") return "not proven";
    return f.hooks > 0 && !f.clears_without_rope ? "yes" : "no";
}

std::string tolerance_cell(const StageFigures& f) {
    if (f.changes == 0) return "—";
    char buf[64];
    snprintf(buf, sizeof buf, "%d%% (%d of %d)", (int)(100 * f.changes_cleared / f.changes),
             (int)f.changes_cleared, (int)f.changes);
    return buf;
}

std::string effort_cell(const StageFigures& f) {
    if (!f.effort_measured) return "—";
    if (!f.effort_found) return "no clear (" + std::to_string(f.effort) + " tried)";
    return std::to_string(f.effort);
}

void set_table(const std::vector<StageRow>& rows, int32_t set, std::string* out) {
    *out += "| stage | name | chapter | mechanics | frames | effort | jumps | rope shots | hooks | "
            "rooms | rope needed | tolerance |\n";
    *out += "|---:|---|---|---|---:|---:|---:|---:|---:|---:|---|---:|\n";
    for (const StageRow& r : rows) {
        const StageEntry& s = *r.stage;
        if (s.set != set) continue;
        const StageFigures* f = r.figures;
        std::vector<std::string> mech = stage_mechanics(s.room, f && f->hooks > 0);
        std::string row = "| " + std::to_string(s.n) + " | " + cell(s.name) + " | " +
                          stage_chapter(s.set, s.n) + " | " + join(mech, ", ") + " | ";
        if (!f) {
            row += "no solution | | | | | | | |\n";
        } else {
            row += std::to_string(f->frames) + (f->cleared ? "" : " (not cleared)") + " | " +
                   effort_cell(*f) + " | " + std::to_string(f->jumps) + " | " +
                   std::to_string(f->rope_shots) + " | " + std::to_string(f->hooks) + " | " +
                   std::to_string(f->rooms) + " | " + rope_cell(r) + " | " + tolerance_cell(*f) +
                   " |\n";
        }
        *out += row;
    }
}

} // namespace

int32_t search_verdicts_parse(const std::string& text, std::map<std::string, std::string>* out,
                              std::string* err) {
    out->clear();
    size_t pos = 0;
    for (int line = 1; pos < text.size(); line++) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(pos, end - pos);
        pos = end + 1;
        l = l.substr(0, l.find('#'));
        char stage[16], verdict[16], extra[2];
        const int got = sscanf(l.c_str(), "%15s %15s %1s", stage, verdict, extra);
        if (got <= 0) continue;
        const std::string v = got >= 2 ? verdict : "";
        int set = 0, n = 0;
        char tail = 0;
        if (got != 2 || sscanf(stage, "%d-%d%c", &set, &n, &tail) != 2 || set < 1 || set > 2 ||
            n < 1 || n > MAX_STAGE ||
            (v != "proven" && v != "searched" && v != "cleared" && v != "open")) {
            *err =
                "line " + std::to_string(line) + ": expected 'SET-N proven|searched|cleared|open'";
            return -1;
        }
        (*out)[std::to_string(set) + "-" + std::to_string(n)] = v;
    }
    return 0;
}

std::string stage_table_markdown(const std::vector<StageRow>& rows) {
    std::string out;
    out += "# Stages\n\n";
    out += "Written by `cmake --build build --target stage_docs` (`tools/stagestats`) from the "
           "stage sources and their solutions; do not edit it by hand.\n\n";
    out += "Figures of each stage's solution (`stages/<set>/<n>.replay`) as the headless runner "
           "plays it: frames of play to the clear, jumps, rope shots (pushes of the rope key), "
           "hooks (times the rope took hold), rooms passed through. *Effort*: the states the "
           "search (`stagesearch --effort`) expands up to its first clear with a beam of " +
           std::to_string(EFFORT_BEAM) + " states, stepping at most " +
           std::to_string(EFFORT_FRAMES) +
           " frames: the harder a way through the room is to find, the more (*no clear*: the "
           "beam found none within its frames, and the figure is what it tried). *Rope needed*: "
           "*proven* when "
           "the search tried every state the player can reach without the rope "
           "(`scripts/stagecheck-long.sh`) and none clears; *searched, not proven* when timed "
           "objects made that too costly and beams of two widths found no clear without it; "
           "else (yes or no) whether the solution hooks and, played with the rope key never "
           "pressed, does not clear. *Tolerance*: the "
           "share of "
           "single changes to the solution (each run of its compact replay lengthened or "
           "shortened by 1 and by 2 frames) that still clear; the higher, the more forgiving "
           "the stage.\n\n";
    out += "Mechanics are read from the room: *glass* tiles that the rope passes (119, 219) "
           "below the roof row, "
           "*updraft* slow-fall tiles, *lift*, *platform* planks, *hook block* (hook crates and "
           "moving hook blocks), *hazard*, *pit* (a gap in the floor row of a room whose bottom "
           "is no exit), *exit* to another room; *rope* when the solution "
           "hooks.\n\n";
    out += "![Frames and effort per stage, by chapter](stages.png)\n\n";
    out += "Every room at a glance: [normal set](atlas-1.png), [hidden set](atlas-2.png) "
           "(`cmake --build build --target atlas`).\n\n";
    out += "## Normal set\n\n";
    set_table(rows, 1, &out);
    out += "\n## Hidden set\n\n";
    set_table(rows, 2, &out);
    return out;
}
