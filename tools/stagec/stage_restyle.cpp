// Rewrites stage sources in their chapter's look, changing only the cells and numbers it must.
#include "stagec.h"

#include <cstring>

namespace {

// Front decorations that lie over the top of the ground: the grass fringe, the snow cap and
// the moss drip. A chapter's ground wears its own.
bool cap_value(int32_t v) {
    return v == 1 || v == 6 || v == 17;
}

bool top_role(int32_t role) {
    return role == ROLE_TOP || role == ROLE_TOP_LEFT || role == ROLE_TOP_RIGHT ||
           role == ROLE_BLOCK || role == ROLE_RING;
}

// The mark an open cell of an exit edge gets: for a side exit the arch where the doorway's
// top is (the cell above is a wall, or the room's top), else the doorway.
int32_t mark_for(int32_t edge, const int32_t* back, int32_t cell) {
    if (edge == 0) return MARK_TOP;
    if (edge == 1) return MARK_BOTTOM;
    bool top = cell < MAP_COLS || tile_is_wall(back[cell - MAP_COLS]);
    if (edge == 2) return top ? MARK_LEFT_ARCH : MARK_LEFT;
    return top ? MARK_RIGHT_ARCH : MARK_RIGHT;
}

// The text split into lines, each with its line end, so that it can be put back byte for byte.
std::vector<std::string> split_keep_ends(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

bool put_token(std::vector<std::string>* lines, int32_t line, int32_t column, int32_t value) {
    std::string t = legend_default_token(LEGEND_TILE, value);
    if (t.size() != 2 || line < 1 || size_t(line) > lines->size()) return false;
    std::string& l = (*lines)[size_t(line - 1)];
    if (column < 1 || size_t(column) + 1 > l.size()) return false;
    l.replace(size_t(column - 1), 2, t);
    return true;
}

} // namespace

int32_t stage_restyle(const std::string& file, const std::string& text, int32_t set, int32_t n,
                      const bool* stage_exists, std::string* out, StageMessage* err) {
    const ChapterLook* look = chapter_look(set, n);
    if (!look) {
        *err = {file, 0, 0,
                "no chapter look for stage " + std::to_string(n) + " of set " +
                    std::to_string(set)};
        return -1;
    }
    StageRoom room;
    StageLayout lay;
    if (stage_parse_layout(file, text, stage_exists, false, &room, &lay, err) != 0) return -1;

    // 1. Hook tiles by their role, read from the room as written (a role depends only on
    // which neighbours are ground, which the restyle does not change).
    int32_t back[MAP_CELLS], front[MAP_CELLS];
    memcpy(back, room.back, sizeof back);
    memcpy(front, room.front, sizeof front);
    for (int32_t cell = 0; cell < MAP_CELLS; cell++) {
        if (!tile_is_hook(back[cell])) continue;
        int32_t role = solid_role(room.back, cell % MAP_COLS, cell / MAP_COLS);
        back[cell] = style_value(look->style, role);
        if (top_role(role) && cap_value(front[cell])) front[cell] = look->front_cap;
    }
    // 2. Exit marks where the compiler wants them and none stands.
    const int32_t* hdr = room.back + MAP_CELLS;
    for (int32_t e = 0; e < 4; e++) {
        if (!hdr[HD_TOP + 2 * e]) continue;
        for (int32_t k = 0; k < exit_edge_length(e); k++) {
            int32_t opening, mark;
            exit_edge_cells(e, k, &opening, &mark);
            int32_t v = back[mark];
            if (tile_is_wall(back[opening]) || tile_is_wall(v) || tile_is_slow_fall(v)) continue;
            if (exit_mark_edge(v) != e) back[mark] = mark_for(e, back, mark);
        }
    }

    // 3. Put the changed cells and the backdrop number back into the text.
    std::vector<std::string> lines = split_keep_ends(text);
    bool ok = true;
    for (int32_t cell = 0; cell < MAP_CELLS; cell++) {
        int32_t r = cell / MAP_COLS, c = cell % MAP_COLS;
        if (back[cell] != room.back[cell])
            ok = ok && put_token(&lines, lay.back_line[r], lay.back_column[r] + 2 * c, back[cell]);
        if (front[cell] != room.front[cell])
            ok = ok &&
                 put_token(&lines, lay.front_line[r], lay.front_column[r] + 2 * c, front[cell]);
    }
    if (!ok) {
        *err = {file, 0, 0, "cannot rewrite the grids (a value without a default token)"};
        return -1;
    }
    std::string want = std::to_string(chapter_backdrop(*look, n));
    if (lay.backdrop_line) {
        std::string& l = lines[size_t(lay.backdrop_line - 1)];
        size_t at = size_t(lay.backdrop_column[lay.backdrop_count == 1 ? 0 : 3] - 1);
        size_t len = l.find_first_of(" \t\r\n#", at);
        len = (len == std::string::npos ? l.size() : len) - at;
        l.replace(at, len, want);
    } else {
        lines.insert(lines.begin() + (lay.back_keyword_line - 1), "backdrop " + want + "\n");
    }
    out->clear();
    for (const std::string& l : lines) *out += l;

    // 4. What comes out must compile, marks and all.
    StageRoom check;
    return stage_parse(file, *out, stage_exists, &check, err) == 0 ? 0 : -1;
}
