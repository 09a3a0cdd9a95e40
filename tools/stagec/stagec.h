// Stage compiler and replay expander core: stage sources to map-file images, replay text to words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Room geometry and file layout, in words.
enum {
    ROOM_COLS = 20,
    ROOM_ROWS = 16,
    GRID_ROWS = 17, // object and snack grids: row 16 lies below the room
    ROOM_CELLS = ROOM_COLS * ROOM_ROWS,
    GRID_CELLS = ROOM_COLS * GRID_ROWS,
    HEADER_WORDS = 20,
    BACK_FILE_WORDS = ROOM_CELLS + HEADER_WORDS, // back layer, then the header at 320..339
    MAX_STAGE = 50,
    MAX_ROOM_SNACKS = 20, // the snack table has 20 usable slots
    MAX_ROOM_OBJECTS = 50 // the object table has 50 slots
};

// Room header words (file words 320 + n).
enum {
    HDR_TOP_ON = 0,
    HDR_TOP_TO = 1,
    HDR_BOTTOM_ON = 2,
    HDR_BOTTOM_TO = 3,
    HDR_LEFT_ON = 4,
    HDR_LEFT_TO = 5,
    HDR_RIGHT_ON = 6,
    HDR_RIGHT_TO = 7,
    HDR_START_COL = 9,
    HDR_START_HEIGHT = 10,
    HDR_BACKDROP = 11, // five words for bitmap slots 110..114; 14 (slot 113) is drawn
    HDR_BACKDROP_COUNT = 5
};

// One compiled room: the exact word images of its four map files.
struct StageRoom {
    int32_t back[BACK_FILE_WORDS]; // back layer cells, then the header
    int32_t front[ROOM_CELLS];     // front layer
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

// Replays: one word per played frame at words 1..35999 of a 36000-word buffer.
enum { REPLAY_WORDS = 36000, REPLAY_MAX_FRAME = 35999 };
enum {
    RP_LEFT = 1,
    RP_RIGHT = 10,
    RP_UP = 100,
    RP_DOWN = 1000,
    RP_ROPE = 10000,
    RP_JUMP = 100000,
    RP_JUMP_PUSH = 1000000
};

// Expands compact replay text into words (buffer of REPLAY_WORDS, zeroed first). *frames gets
// the number of frames written. Returns 0, or -1 with *err set.
int32_t replay_expand(const std::string& file, const std::string& text, int32_t* words,
                      int32_t* frames, StageMessage* err);

// Writes compact replay text for words 1..last non-zero frame (the inverse of replay_expand).
std::string replay_compact(const int32_t* words);
