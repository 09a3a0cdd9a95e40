// Stage compiler and replay expander core: stage sources to map-file images, replay text to words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats.h" // room geometry, header words, the replay word

// One compiled room: the exact word images of its four map files.
struct StageRoom {
    int32_t back[BACK_FILE_WORDS]; // back layer cells, then the header
    int32_t front[MAP_CELLS];      // front layer
    int32_t objects[GRID_CELLS];   // object kinds
    int32_t snacks[GRID_CELLS];    // snack codes
};

// A diagnostic pinned to a place in a source file (line and column from 1; 0 = whole file).
struct StageMessage {
    std::string file;
    int32_t line;
    int32_t column;
    std::string text;
};

std::string stage_message_format(const StageMessage& m); // "file:line:column: text"

// Grid kinds; each has its own token namespace in the legend.
enum { LEGEND_TILE = 0, LEGEND_OBJECT = 1, LEGEND_SNACK = 2, LEGEND_KINDS = 3 };

// Built-in legend shared by every stage; returns -1 when the token is not in it.
int32_t legend_default_lookup(int32_t kind, const std::string& token);
// Every default entry of a kind, for `stagec --legend` and the reference.
void legend_default_list(int32_t kind, std::vector<std::pair<std::string, int32_t>>* out);

// Values that have art and meaning in each grid.
bool tile_value_valid(int32_t v);
bool object_kind_valid(int32_t v);
bool snack_code_valid(int32_t v);

// Exit marks: back-layer scenery that shows where a room edge leads on (stage_legend.cpp). A
// left or right exit is marked on every open cell of its edge column, a top exit on row 1 under
// every open cell of row 0, a bottom exit on row 14 over every open cell of row 15 (rows 0 and
// 15 are never on screen); the arch marks the top cell of a doorway.
enum {
    MARK_LEFT_ARCH = 514,
    MARK_LEFT = 515,
    MARK_RIGHT_ARCH = 516,
    MARK_RIGHT = 517,
    MARK_TOP = 518,
    MARK_BOTTOM = 519
};
// The edge (0 top, 1 bottom, 2 left, 3 right) a tile value marks, or -1.
int32_t exit_mark_edge(int32_t v);
// Cells along an edge: 20 for top and bottom, 16 for the sides.
int32_t exit_edge_length(int32_t edge);
// The k-th cell along an edge, as back-layer cell indexes: where the player crosses it
// (*opening) and the cell that shows its mark (*mark).
void exit_edge_cells(int32_t edge, int32_t k, int32_t* opening, int32_t* mark);
// Tile classes of the back layer.
bool tile_is_wall(int32_t v);      // 100..299: stops the player (glass too)
bool tile_is_hook(int32_t v);      // 100..118, 200..218
bool tile_is_slow_fall(int32_t v); // 318, 319, 418, 419, 718, 719

// ---- Chapter looks (stage_looks.cpp) --------------------------------------------------------
// Each set's stages come in chapters of ten; each chapter has a look of its own: a family of
// backdrops (one place at three times of day) and a style of solid ground (the hook-tile
// values of one slot of the set's sheet, one value per role a cell plays in the ground).
enum {
    BACKDROP_LAST = 38, // backdrops 1..38 have art ("image/bak/N.bmp", "N_256.bmp")
    CHAPTER_STAGES = 10,
    CHAPTERS = 5,
    SOLID_STYLES = 5,
    FAMILY_TIMES = 3 // early (stages 1-4 of a chapter), middle (5-7), late (8-10)
};

// What a hook tile is in its ground: read from its neighbours (see solid_role).
enum SolidRole {
    ROLE_FILL = 0,   // inside the ground, or a wall
    ROLE_TOP,        // the surface to walk on
    ROLE_TOP_LEFT,   // the surface's left end
    ROLE_TOP_RIGHT,  // the surface's right end
    ROLE_UNDER,      // the underside of a ledge or a ceiling
    ROLE_BLOCK,      // the top of a post one tile wide
    ROLE_RING,       // a lone tile in the air: the hook point
    ROLE_FACE_LEFT,  // a wall facing left
    ROLE_FACE_RIGHT, // a wall facing right
    ROLE_FILL2,      // a second fill, for walls within the ground
    ROLE_COUNT
};

struct ChapterLook {
    int32_t set, first; // its stages: first .. first + 9 of the set (its title: StageChapter)
    const char* place;  // where it plays
    int32_t backdrops[FAMILY_TIMES];
    int32_t style;     // solid style slot 0..4
    int32_t front_cap; // front decoration over the top of its ground (0: none)
};

// The look of stage n of a set (set 0, the demonstration, has one), or null.
const ChapterLook* chapter_look(int32_t set, int32_t n);
// The backdrop a stage wears: its chapter's family member for the stage's place in the chapter.
int32_t chapter_backdrop(const ChapterLook& look, int32_t n);
// First value and count of a solid style slot (100..109, 110..118, 200..205, 206..211, 212..218).
void style_range(int32_t style, int32_t* first, int32_t* count);
// The value a style gives a role; a role the slot has no tile for falls back (ring to block,
// faces and the second fill to fill).
int32_t style_value(int32_t style, int32_t role);
// The style slot a hook-tile value belongs to, or -1.
int32_t style_of_value(int32_t v);
// The role of back-layer cell (c, r), read from its four neighbours (walls and glass are
// ground; outside the room counts as ground).
int32_t solid_role(const int32_t* back, int32_t c, int32_t r);

// Where a source writes what the restyler may change: the line and column (from 1) of each
// row of the back and front grids, and of the backdrop line's numbers (0 = no such line).
struct StageLayout {
    int32_t back_line[MAP_ROWS], back_column[MAP_ROWS];
    int32_t front_line[MAP_ROWS], front_column[MAP_ROWS];
    int32_t backdrop_line;
    int32_t backdrop_count; // 1 or 5 numbers
    int32_t backdrop_column[HD_BACK_COUNT];
    int32_t back_keyword_line;
};

// stage_parse with the layout of the source; check_marks false skips the exit-mark check (for
// the restyler, which places the marks).
int32_t stage_parse_layout(const std::string& file, const std::string& text,
                           const bool* stage_exists, bool check_marks, StageRoom* room,
                           StageLayout* layout, StageMessage* err);

// The default token of a tile value ("A1" for 101, "<<" for a left exit mark), or "".
std::string legend_default_token(int32_t kind, int32_t value);

// Rewrites one source (stage n of a set) in its chapter's look: the backdrop of its place in
// the chapter, every hook tile in the chapter's style by the role its neighbours give it
// (solid_role), the chapter's cap over the top of its ground instead of another cap (front
// 1, 6, 17), and exit marks on every open cell of its exit edges that has none. Nothing else
// changes, not even a blank. Returns 0 with *out (the same text when nothing changes), or -1.
int32_t stage_restyle(const std::string& file, const std::string& text, int32_t set, int32_t n,
                      const bool* stage_exists, std::string* out, StageMessage* err);

// Restyles stage sets or files in place (each written through a temporary file). Every source
// is restyled and checked before any is written. *changed gets the files rewritten. Returns
// the number of errors.
int32_t stagec_restyle_run(const std::vector<std::string>& paths, std::vector<std::string>* changed,
                           std::vector<StageMessage>* msgs);

// Parses one stage source. stage_exists[n] (n = 0..MAX_STAGE) tells which stage numbers the
// set holds, for the exit check. Returns 0 and fills *room, or -1 with *err set.
int32_t stage_parse(const std::string& file, const std::string& text, const bool* stage_exists,
                    StageRoom* room, StageMessage* err);

// Stage number from a file name "N.stage" (1..MAX_STAGE), or -1.
int32_t stage_number_from_name(const std::string& file_name);

// Writes the four map files of stage n into dir ("data/<set>/"), each through a temporary file
// renamed into place. Returns 0, or -1 with *err set.
int32_t stage_write(const std::string& dir, int32_t n, const StageRoom& room, StageMessage* err);

// Writes bytes to path through path + ".tmp" and a rename. Returns 0 or -1.
int32_t write_file_atomic(const std::string& path, const void* data, size_t size);

// Reads a whole file; returns 0 or -1.
int32_t read_text_file(const std::string& path, std::string* out);

// Compiles stage sets: each path is a set directory (named by its set number) or a stage file
// inside one. Every source is parsed and checked before any file is written. Messages go to
// *msgs; returns the number of errors (0 = everything written).
int32_t stagec_run(const std::vector<std::string>& paths, const std::string& out_root,
                   std::vector<StageMessage>* msgs);

// ---- Names ---------------------------------------------------------------------------------
// The stage's name: its first line when that is a comment, without the '#', a leading label
// ("Stage 3:", "Hidden 1:") and whatever follows the first sentence. Empty when the first line
// is no comment or names nothing.
std::string stage_name(const std::string& source);

// A name the game can show: printable ASCII, at most NAME_MAX_CHARS characters; false with
// *why set otherwise.
enum { NAME_MAX_CHARS = 40 };
bool stage_name_check(const std::string& name, std::string* why);

// The chapters of the sets: each starts at stage `first` and runs to the next one's start.
struct StageChapter {
    int32_t set;
    int32_t first;
    const char* title;
};
int32_t stage_chapter_count(int32_t set);
// The chapter of stage n (1..MAX_STAGE) of a set, or null; *number (when given) gets its number
// in the set from 1, 0 for none.
const StageChapter* stage_chapter_entry(int32_t set, int32_t n, int32_t* number);

// The names file of a set, "data/<set>/names.txt": names[n] is the name of stage n for the
// stages 1..k the set holds (index 0 unused, an empty name writes no line).
std::string names_file_text(int32_t set, const std::vector<std::string>& names);

// Expands compact replay text into words (buffer of REPLAY_WORDS, zeroed first). *frames gets
// the number of frames written. Returns 0, or -1 with *err set.
int32_t replay_expand(const std::string& file, const std::string& text, int32_t* words,
                      int32_t* frames, StageMessage* err);

// Writes compact replay text for words 1..last non-zero frame (the inverse of replay_expand).
std::string replay_compact(const int32_t* words);
