// A valid stage source for the compiler tests, as lines that a case can replace.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Line numbers (from 1) of the base source's parts.
enum {
    SRC_EXIT_LINE = 2,
    SRC_START_LINE = 3,
    SRC_BACKDROP_LINE = 4,
    SRC_BACK_LINE = 5,     // "back"; its rows are lines 6..21
    SRC_FRONT_LINE = 22,   // rows 23..38
    SRC_OBJECTS_LINE = 39, // rows 40..56
    SRC_SNACKS_LINE = 57,  // rows 58..74
};

inline int back_row_line(int r) {
    return SRC_BACK_LINE + 1 + r;
}
inline int front_row_line(int r) {
    return SRC_FRONT_LINE + 1 + r;
}
inline int object_row_line(int r) {
    return SRC_OBJECTS_LINE + 1 + r;
}
inline int snack_row_line(int r) {
    return SRC_SNACKS_LINE + 1 + r;
}

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// A walled room: ceiling of A0, side walls, floor of A1; one snack on the floor at column 10.
inline std::vector<std::string> base_lines() {
    std::vector<std::string> l;
    l.push_back("# test room");
    l.push_back("exit right 2");
    l.push_back("start 1 1");
    l.push_back("backdrop 3");
    l.push_back("back");
    l.push_back(repeat("A0", 20));
    for (int r = 1; r < 15; r++) l.push_back("A0" + repeat("..", 18) + "A0");
    l.push_back(repeat("A1", 20));
    l.push_back("front");
    for (int r = 0; r < 16; r++) l.push_back(repeat("..", 20));
    l.push_back("objects");
    for (int r = 0; r < 17; r++) l.push_back(repeat("..", 20));
    l.push_back("snacks");
    for (int r = 0; r < 17; r++)
        l.push_back(r == 14 ? repeat("..", 10) + "a1" + repeat("..", 9) : repeat("..", 20));
    return l;
}

inline std::string join_lines(const std::vector<std::string>& l) {
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    return s;
}

// The base source with some lines (numbered from 1) replaced.
inline std::string source_with(const std::vector<std::pair<int, std::string>>& changes) {
    std::vector<std::string> l = base_lines();
    for (const auto& c : changes) l[size_t(c.first - 1)] = c.second;
    return join_lines(l);
}
