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

// Expands compact replay text into words (buffer of REPLAY_WORDS, zeroed first). *frames gets
// the number of frames written. Returns 0, or -1 with *err set.
int32_t replay_expand(const std::string& file, const std::string& text, int32_t* words,
                      int32_t* frames, StageMessage* err);

// Writes compact replay text for words 1..last non-zero frame (the inverse of replay_expand).
std::string replay_compact(const int32_t* words);
