// Reads one stage source into the word images of its four map files, checking every rule first.
#include "stagec.h"

#include <cstdio>
#include <cstring>

namespace {

// These values index the kGrid tables below, the rows and grid_line of Source, and the destination
// list in resolve_grids, so a change of order or a new grid has to be made in all of them
// together.
enum { GRID_BACK = 0, GRID_FRONT = 1, GRID_OBJECTS = 2, GRID_SNACKS = 3, GRID_KINDS = 4 };

const char* const kGridName[GRID_KINDS] = {"back", "front", "objects", "snacks"};
const int32_t kGridRows[GRID_KINDS] = {MAP_ROWS, MAP_ROWS, GRID_ROWS, GRID_ROWS};
const int32_t kGridLegend[GRID_KINDS] = {LEGEND_TILE, LEGEND_TILE, LEGEND_OBJECT, LEGEND_SNACK};
// Indexed by the LEGEND_ kinds, so the order here must follow theirs.
const char* const kLegendName[LEGEND_KINDS] = {"tile", "object", "snack"};
// The position in this list is the edge number used throughout: exit_mark_edge returns it,
// exit_edge_cells takes it, and it selects the exit words in the header.
const char* const kEdgeName[4] = {"top", "bottom", "left", "right"};

struct Token {
    std::string text;
    int32_t column;
};

// A grid row kept as text, with the source position of its first character. Cell c starts 2 * c
// characters further on, so an error found after reading can still point at the exact cell.
struct GridRow {
    std::string text;
    int32_t line;
    int32_t column;
};

// The kind is part of the key: one token may be defined once as a tile and again as an object,
// because each grid looks up only its own kind.
struct LegendEntry {
    int32_t kind;
    std::string token;
    int32_t value;
};

// Everything read from the source before the grids are resolved.
struct Source {
    // Borrowed from the caller of stage_parse_layout, so a Source must not outlive that call.
    const std::string* file;
    std::vector<GridRow> rows[GRID_KINDS];
    int32_t grid_line[GRID_KINDS]; // line of the section keyword; 0 = not seen
    std::vector<LegendEntry> legend;
    int32_t start_line, start_column; // 0 = no start line
    int32_t start_col, start_height;
    int32_t exit_line[4]; // 0 = no exit on that edge
    int32_t backdrop_line, backdrop_count;
    int32_t backdrop_column[HD_BACK_COUNT];
};

bool fail(const Source& s, int32_t line, int32_t column, const std::string& text,
          StageMessage* err) {
    err->file = *s.file;
    err->line = line;
    err->column = column;
    err->text = text;
    return false;
}

// A carriage return counts as a blank, so sources with CRLF line ends read the same as those with
// LF.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into tokens; a '#' at the start or after a blank starts a comment.
void split_line(const std::string& line, std::vector<Token>* out) {
    out->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (is_space(line[i])) {
            i++;
            continue;
        }
        // Tested only where a token begins, so a '#' further inside a token stays part of it and
        // can serve as a cell character.
        if (line[i] == '#') return;
        size_t j = i;
        while (j < line.size() && !is_space(line[j])) j++;
        out->push_back({line.substr(i, j - i), int32_t(i + 1)});
        i = j;
    }
}

// Decimal number 0..999999 without sign; false when the token is not one.
bool parse_number(const std::string& t, int32_t* v) {
    // Six digits at most keep the sum within int32_t. Signs are refused as well, which is why the
    // range checks on parsed numbers often test only the upper end.
    if (t.empty() || t.size() > 6) return false;
    int32_t n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *v = n;
    return true;
}

// Reads count tokens starting at index from. The caller must have checked the number of tokens
// already, since nothing here tests that tk is long enough. On failure the earlier entries of out
// may have been written.
bool numbers(const Source& s, int32_t line, const std::vector<Token>& tk, size_t from, int32_t* out,
             size_t count, StageMessage* err) {
    for (size_t k = 0; k < count; k++) {
        const Token& t = tk[from + k];
        if (!parse_number(t.text, &out[k]))
            return fail(s, line, t.column, "expected a number, found '" + t.text + "'", err);
    }
    return true;
}

std::string num(int32_t v) {
    return std::to_string(v);
}

int32_t grid_keyword(const std::string& t) {
    for (int32_t g = 0; g < GRID_KINDS; g++)
        if (t == kGridName[g]) return g;
    return -1;
}

// This list must match the branches of directive(), which treats whatever it does not recognise as
// an 'exit' line.
bool is_directive(const std::string& t) {
    return t == "exit" || t == "start" || t == "backdrop" || t == "tile" || t == "object" ||
           t == "snack";
}

// Value 0 passes for tiles but not for objects or snacks, so a stage cannot define its own token
// for an empty object or snack cell.
bool value_valid(int32_t kind, int32_t v) {
    if (kind == LEGEND_TILE) return tile_value_valid(v);
    if (kind == LEGEND_OBJECT) return object_kind_valid(v);
    return snack_code_valid(v);
}

bool legend_line(Source& s, int32_t line, int32_t kind, const std::vector<Token>& tk,
                 StageMessage* err) {
    const char* name = kLegendName[kind];
    if (tk.size() != 3)
        return fail(s, line, tk[0].column, std::string("'") + name + "' takes a token and a value",
                    err);
    const Token& t = tk[1];
    if (t.text.size() != 2)
        return fail(s, line, t.column,
                    std::string(name) + " token '" + t.text + "' is not 2 characters", err);
    // Refusing default tokens means a token has the same meaning in every stage that uses it
    // without defining it. A default family slot whose value has no art is not in the legend: 'w9'
    // would be 609, which the lookup rejects, so a stage may define it.
    if (legend_default_lookup(kind, t.text) >= 0)
        return fail(s, line, t.column,
                    std::string(name) + " token '" + t.text + "' is already in the default legend",
                    err);
    for (const LegendEntry& e : s.legend)
        if (e.kind == kind && e.token == t.text)
            return fail(s, line, t.column,
                        std::string(name) + " token '" + t.text + "' is defined twice", err);
    int32_t v = 0;
    if (!numbers(s, line, tk, 2, &v, 1, err)) return false;
    if (!value_valid(kind, v))
        return fail(s, line, tk[2].column,
                    std::string(name) + " value " + num(v) + " has no art in any stage set", err);
    // Grid rows are resolved only after the whole source is read, so a definition may stand below
    // the grid that uses it.
    s.legend.push_back({kind, t.text, v});
    return true;
}

bool directive(Source& s, int32_t line, const std::vector<Token>& tk, const bool* stage_exists,
               StageRoom* room, StageMessage* err) {
    const std::string& k = tk[0].text;
    // The header words follow directly after the map cells in the back image. Directives write
    // them at once, while resolve_grids later fills only the cells in front of them.
    int32_t* hdr = room->back + MAP_CELLS;
    if (k == "tile") return legend_line(s, line, LEGEND_TILE, tk, err);
    if (k == "object") return legend_line(s, line, LEGEND_OBJECT, tk, err);
    if (k == "snack") return legend_line(s, line, LEGEND_SNACK, tk, err);
    if (k == "start") {
        if (s.start_line) return fail(s, line, tk[0].column, "duplicate 'start'", err);
        if (tk.size() != 3)
            return fail(s, line, tk[0].column, "'start' takes a column and a height", err);
        int32_t v[2];
        if (!numbers(s, line, tk, 1, v, 2, err)) return false;
        if (v[0] >= MAP_COLS)
            return fail(s, line, tk[1].column, "start column " + num(v[0]) + " is outside 0..19",
                        err);
        // Height counts upwards from the bottom row: 1 is row 14 and 15 is row 0. This range keeps
        // the cell computed in check_start inside the map.
        if (v[1] < 1 || v[1] > MAP_ROWS - 1)
            return fail(s, line, tk[2].column, "start height " + num(v[1]) + " is outside 1..15",
                        err);
        s.start_line = line;
        s.start_column = tk[1].column;
        s.start_col = v[0];
        s.start_height = v[1];
        hdr[HD_START_COL] = v[0];
        hdr[HD_START_ROW] = v[1];
        return true;
    }
    if (k == "backdrop") {
        // Either form is accepted, and the number of values given is kept in backdrop_count so
        // that a user of the layout can tell them apart.
        if (tk.size() != 2 && tk.size() != 1 + HD_BACK_COUNT)
            return fail(s, line, tk[0].column,
                        "'backdrop' takes one number (the drawn backdrop) or five (slots 110..114)",
                        err);
        int32_t v[HD_BACK_COUNT] = {0, 0, 0, 0, 0};
        size_t n = tk.size() - 1;
        if (!numbers(s, line, tk, 1, v, n, err)) return false;
        for (size_t i = 0; i < n; i++)
            if (v[i] > BACKDROP_LAST)
                return fail(s, line, tk[1 + i].column,
                            "backdrop " + num(v[i]) + " is outside 0.." + num(BACKDROP_LAST), err);
        s.backdrop_line = line;
        s.backdrop_count = int32_t(n);
        for (size_t i = 0; i < n; i++) s.backdrop_column[i] = tk[1 + i].column;
        // A single number moves to index 3 and the others stay 0: 'backdrop 12' stores 0, 0, 0,
        // 12, 0. Its source column remains at index 0 of backdrop_column, because columns follow
        // the tokens and not the slots.
        if (n == 1) {
            v[3] = v[0]; // the one drawn backdrop is slot 113
            v[0] = 0;
        }
        for (int32_t i = 0; i < HD_BACK_COUNT; i++) hdr[HD_BACK0 + i] = v[i];
        return true;
    }
    // exit EDGE N
    if (tk.size() != 3)
        return fail(s, line, tk[0].column, "'exit' takes an edge and a stage number", err);
    int32_t edge = -1;
    for (int32_t e = 0; e < 4; e++)
        if (tk[1].text == kEdgeName[e]) edge = e;
    if (edge < 0)
        return fail(s, line, tk[1].column,
                    "unknown edge '" + tk[1].text + "' (top, bottom, left or right)", err);
    if (s.exit_line[edge])
        return fail(s, line, tk[1].column, std::string("duplicate exit ") + kEdgeName[edge], err);
    int32_t to = 0;
    if (!numbers(s, line, tk, 2, &to, 1, err)) return false;
    // The range test has to come before the lookup below, which uses the number as an index;
    // stage_exists therefore needs entries up to and including MAX_STAGE.
    if (to < 1 || to > MAX_STAGE)
        return fail(s, line, tk[2].column, "exit target " + num(to) + " is outside 1..50", err);
    if (!stage_exists[to])
        return fail(s, line, tk[2].column,
                    std::string("exit ") + kEdgeName[edge] + " leads to stage " + num(to) +
                        ", which is not in this set",
                    err);
    s.exit_line[edge] = line;
    // Each edge takes two steps in the header, one for the flag and one for the target. 'exit left
    // 7' is edge 2, so it sets HD_TOP + 4 to 1 and HD_TOP_TO + 4 to 7.
    hdr[HD_TOP + 2 * edge] = 1;
    hdr[HD_TOP_TO + 2 * edge] = to;
    return true;
}

// Reports a grid that ended early, at the place where its next row was expected.
bool short_grid(const Source& s, int32_t g, int32_t line, int32_t column, StageMessage* err) {
    return fail(s, line, column,
                std::string("section '") + kGridName[g] + "' has " +
                    num(int32_t(s.rows[g].size())) + " rows, expected " + num(kGridRows[g]),
                err);
}

// First pass: directives, legend and the raw grid rows.
bool read_lines(Source& s, const std::string& text, const bool* stage_exists, StageRoom* room,
                StageMessage* err) {
    int32_t open = -1; // grid whose rows are being read
    int32_t line_no = 0;
    size_t pos = 0;
    std::vector<Token> tk;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        line_no++;
        split_line(line, &tk);
        // Blank and comment lines are skipped inside a grid too, and do not count as rows.
        if (tk.empty()) continue;
        int32_t g = grid_keyword(tk[0].text);
        bool keyword = g >= 0 || is_directive(tk[0].text);
        // Checked before the row width, so a forgotten row is reported as a short section and not
        // as a malformed row. A real row cannot be mistaken for a keyword, since it has 40
        // characters.
        if (open >= 0 && keyword) return short_grid(s, open, line_no, tk[0].column, err);
        if (open >= 0) {
            if (tk.size() > 1)
                return fail(s, line_no, tk[1].column,
                            "unexpected text after the row (cells are written without blanks)",
                            err);
            const Token& r = tk[0];
            if (r.text.size() != 2 * MAP_COLS) {
                // Points at the first surplus character, or just past the end of a short row. For
                // a row starting at column 5, 42 characters give column 45 and 38 characters give
                // column 43.
                int32_t at = r.text.size() > 2 * MAP_COLS ? r.column + 2 * MAP_COLS
                                                          : r.column + int32_t(r.text.size());
                return fail(s, line_no, at,
                            "row has " + num(int32_t(r.text.size())) +
                                " characters, expected 40 (20 cells of 2)",
                            err);
            }
            s.rows[open].push_back({r.text, line_no, r.column});
            // The grid closes itself at its last row; there is no end keyword. One row too many is
            // then read as an ordinary line and fails as an unknown keyword.
            if (int32_t(s.rows[open].size()) == kGridRows[open]) open = -1;
            continue;
        }
        if (g >= 0) {
            if (s.grid_line[g])
                return fail(s, line_no, tk[0].column,
                            std::string("duplicate section '") + kGridName[g] + "'", err);
            if (tk.size() > 1)
                return fail(s, line_no, tk[1].column,
                            std::string("unexpected text after '") + kGridName[g] + "'", err);
            s.grid_line[g] = line_no;
            open = g;
            continue;
        }
        if (!keyword)
            return fail(s, line_no, tk[0].column, "unknown keyword '" + tk[0].text + "'", err);
        if (!directive(s, line_no, tk, stage_exists, room, err)) return false;
    }
    // The text ended inside a grid, so the error is placed on the line after the last one read.
    if (open >= 0) return short_grid(s, open, line_no + 1, 1, err);
    // Once this loop passes with no grid open, each grid has exactly its kGridRows rows. The later
    // passes index the rows without testing and depend on that.
    for (int32_t g = 0; g < GRID_KINDS; g++)
        if (!s.grid_line[g])
            return fail(s, 0, 0, std::string("missing section '") + kGridName[g] + "'", err);
    if (!s.start_line) return fail(s, 0, 0, "missing 'start'", err);
    return true;
}

// The order of the two legends does not affect the result, because legend_line refuses tokens the
// default legend already has. Returns -1 when neither knows the token.
int32_t lookup(const Source& s, int32_t kind, const std::string& token) {
    for (const LegendEntry& e : s.legend)
        if (e.kind == kind && e.token == token) return e.value;
    return legend_default_lookup(kind, token);
}

// Second pass: tokens to values.
bool resolve_grids(const Source& s, StageRoom* room, StageMessage* err) {
    // Listed in the order of the GRID_ values, which index it.
    int32_t* dest[GRID_KINDS] = {room->back, room->front, room->objects, room->snacks};
    for (int32_t g = 0; g < GRID_KINDS; g++) {
        int32_t kind = kGridLegend[g];
        for (int32_t r = 0; r < kGridRows[g]; r++) {
            const GridRow& row = s.rows[g][r];
            for (int32_t c = 0; c < MAP_COLS; c++) {
                std::string t = row.text.substr(2 * c, 2);
                int32_t v = lookup(s, kind, t);
                if (v < 0)
                    return fail(s, row.line, row.column + 2 * c,
                                std::string("unknown ") + kLegendName[kind] + " token '" + t + "'",
                                err);
                dest[g][r * MAP_COLS + c] = v;
            }
        }
    }
    return true;
}

// The game creates objects and snacks column by column, top row first, into fixed tables; the
// ones past the table's end would silently vanish, so they are refused here.
bool check_counts(const Source& s, const StageRoom& room, StageMessage* err) {
    const int32_t* grid[2] = {room.objects, room.snacks};
    const int32_t limit[2] = {MAX_ROOM_OBJECTS, MAX_ROOM_SNACKS};
    const int32_t which[2] = {GRID_OBJECTS, GRID_SNACKS};
    const char* what[2] = {"objects", "snacks"};
    for (int32_t k = 0; k < 2; k++) {
        int32_t n = 0;
        // The column loop must stay outside: it makes n follow the order in which the game creates
        // things, so the cell reported is the first one the table has no room for.
        for (int32_t c = 0; c < MAP_COLS; c++)
            for (int32_t r = 0; r < GRID_ROWS; r++) {
                if (!grid[k][r * MAP_COLS + c]) continue;
                if (++n <= limit[k]) continue;
                const GridRow& row = s.rows[which[k]][r];
                return fail(s, row.line, row.column + 2 * c,
                            std::string("too many ") + what[k] + ": a room holds at most " +
                                num(limit[k]) + ", this is number " + num(n) +
                                " counting column by column",
                            err);
            }
    }
    // A room without snacks counts as cleared the moment it is entered.
    for (int32_t i = 0; i < GRID_CELLS; i++)
        if (room.snacks[i]) return true;
    // No single cell is at fault here, so the error points at the section keyword.
    return fail(s, s.grid_line[GRID_SNACKS], 1,
                "the snack grid is empty: the room would be cleared as soon as it is entered", err);
}

const char* const kMarkTokens[4] = {"'^^'", "'vv'", "'<<', or '<^' at the top of a doorway",
                                    "'>>', or '>^' at the top of a doorway"};
const char* const kMarkLine[4] = {"row 1, under an open cell of row 0",
                                  "row 14, over an open cell of row 15", "column 0", "column 19"};

// A room edge that leads on must not look like a pit or a wall: every cell where the player
// crosses it shows that edge's exit mark, and a mark stands nowhere else. Cells of rising air
// keep their tile (a mark there would change the room).
bool check_exit_marks(const Source& s, const StageRoom& room, StageMessage* err) {
    const int32_t* back = room.back;
    const int32_t* hdr = back + MAP_CELLS;
    // Turns a cell number back into its source position. Cell 283 is row 14, column 3, so it lies
    // 6 characters after the start of that row's text.
    auto at = [&](int32_t cell, const std::string& text) {
        const GridRow& row = s.rows[GRID_BACK][cell / MAP_COLS];
        return fail(s, row.line, row.column + 2 * (cell % MAP_COLS), text, err);
    };
    // First direction: every mark in the back grid must belong to an edge that is an exit, and
    // must stand where that edge can be crossed.
    for (int32_t cell = 0; cell < MAP_CELLS; cell++) {
        int32_t e = exit_mark_edge(back[cell]);
        if (e < 0) continue;
        std::string what = std::string("a ") + kEdgeName[e] + " exit mark";
        if (!hdr[HD_TOP + 2 * e])
            return at(cell, what + " in a room whose " + kEdgeName[e] + " edge is no exit");
        bool placed = false;
        for (int32_t k = 0; k < exit_edge_length(e); k++) {
            int32_t opening, mark;
            exit_edge_cells(e, k, &opening, &mark);
            // For the top and bottom edges the mark and the opening are different cells. A bottom
            // mark in cell 283 counts only if cell 303 below it is no wall. For the sides both are
            // the same cell.
            placed = placed || (mark == cell && !tile_is_wall(back[opening]));
        }
        if (!placed) return at(cell, what + " stands only in " + kMarkLine[e]);
    }
    // Second direction: every cell where an exit can be crossed must carry a mark.
    for (int32_t e = 0; e < 4; e++) {
        if (!hdr[HD_TOP + 2 * e]) continue;
        for (int32_t k = 0; k < exit_edge_length(e); k++) {
            int32_t opening, mark;
            exit_edge_cells(e, k, &opening, &mark);
            int32_t v = back[mark];
            // A wall in either cell blocks the crossing, so no mark is needed there. For the top
            // exit at column 4 these are cells 4 and 24.
            if (tile_is_wall(back[opening]) || tile_is_wall(v) || tile_is_slow_fall(v)) continue;
            // The plain and the arch mark of a side give the same edge number, so either one
            // satisfies the check; where the arch belongs is not tested.
            if (exit_mark_edge(v) == e) continue;
            std::string where = e < 2 ? "column " + num(k) : "row " + num(k);
            return at(mark, std::string("the ") + kEdgeName[e] + " edge is an exit, open at " +
                                where + ": this cell needs a " + kEdgeName[e] + " exit mark (" +
                                kMarkTokens[e] + ")");
        }
    }
    return true;
}

bool check_start(const Source& s, const StageRoom& room, StageMessage* err) {
    // The start cell is the one the standing sprite fills: row 15 - height.
    int32_t cell = (MAP_ROWS - 1 - s.start_height) * MAP_COLS + s.start_col;
    std::string where =
        "start position column " + num(s.start_col) + " height " + num(s.start_height);
    // Only the back tile and the object in the start cell are examined; the front grid has no say.
    // Column 2 at height 1 is cell 14 * 20 + 2 = 282.
    int32_t t = room.back[cell];
    if (is_wall_tile(t))
        return fail(s, s.start_line, s.start_column,
                    where + " is inside a wall tile (" + num(t) + ")", err);
    int32_t o = room.objects[cell];
    if (is_block_object(o))
        return fail(s, s.start_line, s.start_column,
                    where + " is inside a solid object (" + num(o) + ")", err);
    if (is_hazard_object(o))
        return fail(s, s.start_line, s.start_column, where + " is on a hazard (" + num(o) + ")",
                    err);
    return true;
}

} // namespace

std::string stage_message_format(const StageMessage& m) {
    if (m.line <= 0) return m.file + ": " + m.text;
    return m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + ": " + m.text;
}

// Returns 0, or -1 with err describing the first problem found. The room is built in a local copy,
// so on failure neither room nor layout is touched. layout may be null, and check_marks false
// leaves out only the exit mark check.
int32_t stage_parse_layout(const std::string& file, const std::string& text,
                           const bool* stage_exists, bool check_marks, StageRoom* room,
                           StageLayout* layout, StageMessage* err) {
    Source s;
    s.file = &file;
    // The plain integers of Source start out undefined, and 0 is what stands for 'not seen', so
    // they have to be cleared before reading.
    memset(s.grid_line, 0, sizeof s.grid_line);
    memset(s.exit_line, 0, sizeof s.exit_line);
    s.start_line = s.start_column = s.start_col = s.start_height = 0;
    s.backdrop_line = s.backdrop_count = 0;
    memset(s.backdrop_column, 0, sizeof s.backdrop_column);
    StageRoom r;
    // Header words that no directive sets stay 0, which is how an edge without an exit line is
    // recognised later.
    memset(&r, 0, sizeof r);
    // The order matters: reading supplies complete grids and a start position in range, resolving
    // turns tokens into values, and the checks after that work on those values.
    if (!read_lines(s, text, stage_exists, &r, err)) return -1;
    if (!resolve_grids(s, &r, err)) return -1;
    if (!check_counts(s, r, err)) return -1;
    if (!check_start(s, r, err)) return -1;
    if (check_marks && !check_exit_marks(s, r, err)) return -1;
    *room = r;
    if (layout) {
        // Back and front both have MAP_ROWS rows, so one loop serves the two.
        for (int32_t i = 0; i < MAP_ROWS; i++) {
            layout->back_line[i] = s.rows[GRID_BACK][i].line;
            layout->back_column[i] = s.rows[GRID_BACK][i].column;
            layout->front_line[i] = s.rows[GRID_FRONT][i].line;
            layout->front_column[i] = s.rows[GRID_FRONT][i].column;
        }
        layout->backdrop_line = s.backdrop_line;
        layout->backdrop_count = s.backdrop_count;
        memcpy(layout->backdrop_column, s.backdrop_column, sizeof s.backdrop_column);
        layout->back_keyword_line = s.grid_line[GRID_BACK];
    }
    return 0;
}

int32_t stage_parse(const std::string& file, const std::string& text, const bool* stage_exists,
                    StageRoom* room, StageMessage* err) {
    return stage_parse_layout(file, text, stage_exists, true, room, nullptr, err);
}

// Accepts a bare file name of one or two digits followed by '.stage'; a directory in front makes
// it fail. Returns -1 for everything else.
int32_t stage_number_from_name(const std::string& name) {
    size_t dot = name.rfind(".stage");
    if (dot == std::string::npos || dot + 6 != name.size() || dot == 0 || dot > 2) return -1;
    // Without leading zeros each stage number has just one file name: '7.stage' is stage 7 and
    // '07.stage' is refused.
    if (name[0] == '0') return -1;
    int32_t n = 0;
    for (size_t i = 0; i < dot; i++) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= MAX_STAGE ? n : -1;
}
