// Stage sources the compiler must refuse, each with the exact message it gives.
#include "stagec.h"
#include "test_source.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// One refusal: a label, a complete source and the whole message expected for it. The message is
// what stage_message_format returns, so it begins with the name t.stage and, where the error has a
// place, its line and column, both counted from 1.
struct BadSource {
    const char* what;
    std::string text;
    std::string message;
};

// The set of the tests holds stages 1 and 2.
void exists_1_2(bool* e) {
    // e arrives as a plain pointer, so its own sizeof would be that of a pointer; the length is
    // spelled out instead. The caller's array must hold MAX_STAGE + 1 entries because stages are
    // indexed by their own number.
    memset(e, 0, sizeof(bool) * (MAX_STAGE + 1));
    e[1] = e[2] = true;
}

// Builds 20 cells with both ends of the filled stretch included: 0 to 19 fills the row, 0 to 0 a
// single cell. The token must be two characters wide, or the row no longer has its 40 characters.
std::string row(int filled_from, int filled_to, const std::string& token) {
    std::string s;
    for (int c = 0; c < 20; c++) s += (c >= filled_from && c <= filled_to) ? token : "..";
    return s;
}

// A row of the walled room with its left and right cells replaced (and, with at, the token
// of column at instead of the right wall's cell).
std::string door(const std::string& left, const std::string& right, int at = 19) {
    std::string r = left + repeat("..", 18) + "A0";
    // Column at starts at character 2 * at. With at = 17, characters 34 and 35 are replaced and
    // the right wall stays, which puts a right exit mark two columns away from the edge it belongs
    // to.
    if (at != 19) return r.substr(0, size_t(2 * at)) + right + r.substr(size_t(2 * at + 2));
    return r.substr(0, 38) + right;
}

std::string truncated_after(int line) {
    std::vector<std::string> l = base_lines();
    l.resize(size_t(line));
    return join_lines(l);
}

std::vector<BadSource> bad_sources() {
    // A plain row of the room: wall, 18 cells of air, wall. Dropping its first two characters
    // makes place for another token in column 0 while the row keeps its 20 cells, so the token is
    // the sole error.
    const std::string base = "A0" + repeat("..", 18) + "A0";
    // The limits count down a column before moving right. Three full rows of objects put 48 in
    // columns 0 to 15; column 16 brings 49, 50 and, in row 3, the refused 51st, at 43:33. For the
    // snacks, the one the base source has in row 14 counts as well: column 0 gives two, columns 1
    // to 17 one apiece, and the base one makes 20, so column 18 of row 5 is refused, at 63:37.
    return {
        {"unknown tile token",
         source_with({{back_row_line(3), "A0........Zz" + repeat("..", 13) + "A0"}}),
         "t.stage:9:11: unknown tile token 'Zz'"},
        {"object token in a tile grid", source_with({{back_row_line(2), "[]" + base.substr(2)}}),
         "t.stage:8:1: unknown tile token '[]'"},
        {"unknown object token in row 16",
         source_with({{object_row_line(16), "....^9" + repeat("..", 17)}}),
         "t.stage:56:5: unknown object token '^9'"},
        {"unknown snack token", source_with({{snack_row_line(0), "a0" + repeat("..", 19)}}),
         "t.stage:58:1: unknown snack token 'a0'"},
        {"row one cell short", source_with({{back_row_line(1), "A0" + repeat("..", 17) + "A0"}}),
         "t.stage:7:39: row has 38 characters, expected 40 (20 cells of 2)"},
        {"row one character long", source_with({{front_row_line(0), repeat("..", 20) + "."}}),
         "t.stage:23:41: row has 41 characters, expected 40 (20 cells of 2)"},
        {"indented short row", source_with({{front_row_line(2), "    " + repeat("..", 19)}}),
         "t.stage:25:43: row has 38 characters, expected 40 (20 cells of 2)"},
        {"cells with blanks", source_with({{snack_row_line(3), ".. .." + repeat("..", 18)}}),
         "t.stage:61:4: unexpected text after the row (cells are written without blanks)"},
        // 21 snacks: the one refused is the 21st column by column, not row by row.
        {"too many snacks",
         source_with({{snack_row_line(5), row(0, 19, "a1")}, {snack_row_line(6), row(0, 0, "b2")}}),
         "t.stage:63:37: too many snacks: a room holds at most 20, this is number 21 counting "
         "column by column"},
        {"too many objects",
         source_with({{object_row_line(1), row(0, 19, "[]")},
                      {object_row_line(2), row(0, 19, "P1")},
                      {object_row_line(3), row(0, 19, "^1")}}),
         "t.stage:43:33: too many objects: a room holds at most 50, this is number 51 counting "
         "column by column"},
        {"exit to a stage not in the set", source_with({{SRC_EXIT_LINE, "exit right 7"}}),
         "t.stage:2:12: exit right leads to stage 7, which is not in this set"},
        {"exit to stage 0", source_with({{SRC_EXIT_LINE, "exit top 0"}}),
         "t.stage:2:10: exit target 0 is outside 1..50"},
        {"unknown edge", source_with({{SRC_EXIT_LINE, "exit up 2"}}),
         "t.stage:2:6: unknown edge 'up' (top, bottom, left or right)"},
        {"two exits on one edge", source_with({{1, "exit right 1"}}),
         "t.stage:2:6: duplicate exit right"},
        {"start inside a wall tile", source_with({{SRC_START_LINE, "start 0 1"}}),
         "t.stage:3:7: start position column 0 height 1 is inside a wall tile (100)"},
        {"start inside a glass tile",
         source_with({{SRC_START_LINE, "start 4 2"},
                      {back_row_line(13), "A0......Aj" + repeat("..", 14) + "A0"}}),
         "t.stage:3:7: start position column 4 height 2 is inside a wall tile (119)"},
        {"start inside a solid object",
         source_with({{object_row_line(14), "..H3" + repeat("..", 18)}}),
         "t.stage:3:7: start position column 1 height 1 is inside a solid object (503)"},
        {"start on a hazard", source_with({{object_row_line(14), "..^2" + repeat("..", 18)}}),
         "t.stage:3:7: start position column 1 height 1 is on a hazard (2)"},
        {"start height above the room", source_with({{SRC_START_LINE, "start 1 16"}}),
         "t.stage:3:9: start height 16 is outside 1..15"},
        {"start column outside", source_with({{SRC_START_LINE, "start 20 1"}}),
         "t.stage:3:7: start column 20 is outside 0..19"},
        {"start not a number", source_with({{SRC_START_LINE, "start one 1"}}),
         "t.stage:3:7: expected a number, found 'one'"},
        {"duplicate start", source_with({{SRC_BACKDROP_LINE, "start 2 1"}}),
         "t.stage:4:1: duplicate 'start'"},
        {"no start", source_with({{SRC_START_LINE, "# no start"}}), "t.stage: missing 'start'"},
        {"backdrop out of range", source_with({{SRC_BACKDROP_LINE, "backdrop 39"}}),
         "t.stage:4:10: backdrop 39 is outside 0..38"},
        {"backdrop out of range among five",
         source_with({{SRC_BACKDROP_LINE, "backdrop 0 1 2 100 4"}}),
         "t.stage:4:16: backdrop 100 is outside 0..38"},
        {"backdrop with three numbers", source_with({{SRC_BACKDROP_LINE, "backdrop 1 2 3"}}),
         "t.stage:4:1: 'backdrop' takes one number (the drawn backdrop) or five (slots 110..114)"},
        {"unknown keyword", source_with({{1, "colour 3"}}),
         "t.stage:1:1: unknown keyword 'colour'"},
        {"legend token of the default legend", source_with({{1, "tile A1 300"}}),
         "t.stage:1:6: tile token 'A1' is already in the default legend"},
        {"legend tile without art", source_with({{1, "tile Q1 720"}}),
         "t.stage:1:9: tile value 720 has no art in any stage set"},
        {"legend tile past the sheet's columns", source_with({{1, "tile Q1 125"}}),
         "t.stage:1:9: tile value 125 has no art in any stage set"},
        {"legend object kind without art", source_with({{1, "object O1 8"}}),
         "t.stage:1:11: object value 8 has no art in any stage set"},
        {"legend snack that is no snack", source_with({{1, "snack S1 111"}}),
         "t.stage:1:10: snack value 111 has no art in any stage set"},
        {"legend token of 3 characters", source_with({{1, "tile abc 1"}}),
         "t.stage:1:6: tile token 'abc' is not 2 characters"},
        {"section cut short", source_with({{back_row_line(15), "front"}}),
         "t.stage:21:1: section 'back' has 15 rows, expected 16"},
        {"file ends inside a grid", truncated_after(70),
         "t.stage:71:1: section 'snacks' has 13 rows, expected 17"},
        {"missing section", truncated_after(SRC_SNACKS_LINE - 1),
         "t.stage: missing section 'snacks'"},
        {"grid keyword followed by a keyword", source_with({{1, "back"}}),
         "t.stage:2:1: section 'back' has 0 rows, expected 16"},
        {"no snack at all", source_with({{snack_row_line(14), repeat("..", 20)}}),
         "t.stage:57:1: the snack grid is empty: the room would be cleared as soon as it is "
         "entered"},
        {"sign cell without art",
         source_with({{back_row_line(3), door("A0", "A0", 4).replace(8, 2, "w9")}}),
         "t.stage:9:9: unknown tile token 'w9'"},
        // Exit marks: each open cell of an exit edge shows its mark; a mark stands nowhere else.
        {"right exit open without its mark",
         source_with(
             {{back_row_line(13), door("A0", ">^")}, {back_row_line(14), door("A0", "..")}}),
         "t.stage:20:39: the right edge is an exit, open at row 14: this cell needs a right exit "
         "mark ('>>', or '>^' at the top of a doorway)"},
        {"right exit marked with the left edge's mark",
         source_with({{back_row_line(14), door("A0", "<<")}}),
         "t.stage:20:39: a left exit mark in a room whose left edge is no exit"},
        {"left exit open without its mark",
         source_with({{SRC_EXIT_LINE, "exit left 2"}, {back_row_line(3), door("..", "A0")}}),
         "t.stage:9:1: the left edge is an exit, open at row 3: this cell needs a left exit mark "
         "('<<', or '<^' at the top of a doorway)"},
        {"top exit: row 1 under the opening unmarked",
         source_with({{SRC_EXIT_LINE, "exit top 2"},
                      {back_row_line(0), repeat("A0", 5) + "...." + repeat("A0", 13)},
                      {back_row_line(1), "A0" + repeat("..", 4) + "^^" + repeat("..", 13) + "A0"}}),
         "t.stage:7:13: the top edge is an exit, open at column 6: this cell needs a top exit "
         "mark ('^^')"},
        {"bottom exit: row 14 over the opening unmarked",
         source_with({{SRC_EXIT_LINE, "exit bottom 2"},
                      {back_row_line(15), repeat("A1", 8) + ".." + repeat("A1", 11)}}),
         "t.stage:20:17: the bottom edge is an exit, open at column 8: this cell needs a bottom "
         "exit mark ('vv')"},
        {"bottom mark over a closed floor",
         source_with(
             {{SRC_EXIT_LINE, "exit bottom 2"},
              {back_row_line(14), "A0" + repeat("..", 4) + "vv" + repeat("..", 13) + "A0"}}),
         "t.stage:20:11: a bottom exit mark stands only in row 14, over an open cell of row 15"},
        {"side mark away from the edge", source_with({{back_row_line(13), door("A0", ">>", 17)}}),
         "t.stage:19:35: a right exit mark stands only in column 19"},
        {"top mark in a room without a top exit",
         source_with({{back_row_line(1), "A0" + repeat("..", 3) + "^^" + repeat("..", 14) + "A0"}}),
         "t.stage:7:9: a top exit mark in a room whose top edge is no exit"},
    };
}

TEST(StageParse, RefusesEachBadSourceWithItsMessage) {
    bool exists[MAX_STAGE + 1];
    exists_1_2(exists);
    for (const BadSource& c : bad_sources()) {
        StageRoom room;
        // Fills the room with a byte pattern that the check below looks for: four bytes of 0x5a
        // read as one int32_t give 0x5a5a5a5a. A parser that stored cells before it found the
        // error would overwrite back[0].
        memset(&room, 0x5a, sizeof room);
        // A new, empty message for each case, so text left by the case before cannot match by
        // accident.
        StageMessage err{};
        EXPECT_EQ(stage_parse("t.stage", c.text, exists, &room, &err), -1) << c.what;
        // The whole text is compared, so a change of wording, of a column or of which error is
        // found first shows up here and needs the table changed with it.
        EXPECT_EQ(stage_message_format(err), c.message) << c.what;
        // A refused source leaves the output untouched.
        EXPECT_EQ(room.back[0], 0x5a5a5a5a) << c.what;
    }
}

TEST(StageParse, BaseSourceAndHarmlessVariantsCompile) {
    bool exists[MAX_STAGE + 1];
    exists_1_2(exists);
    // Limits are tried at their last allowed value: 20 + 20 + 10 objects make 50, and 38 is the
    // highest backdrop. The 20 snacks replace row 14, which holds the base source's own snack;
    // elsewhere that one would be the 21st. An opening on an exit edge may also hold zi, tile 718,
    // instead of a mark. Start heights count up from the floor: height 1 is row 14, right above
    // row 15.
    const std::vector<std::pair<const char*, std::string>> good = {
        {"base", source_with({})},
        {"comments after rows and keywords",
         source_with({{back_row_line(0), repeat("A0", 20) + "   # ceiling"},
                      {SRC_START_LINE, "start 1 1 # on the floor"}})},
        {"indented rows", source_with({{front_row_line(4), "\t" + repeat("..", 20)}})},
        {"CRLF line ends",
         [] {
             // The lambda is called on the spot to yield one string. base_lines gives lines
             // without their ends, so each gets CR and LF here; the parser must not count the CR
             // as a 41st character of a row.
             std::string s;
             for (const std::string& l : base_lines()) s += l + "\r\n";
             return s;
         }()},
        {"exactly 20 snacks", source_with({{snack_row_line(14), row(0, 19, "a1")}})},
        {"exactly 50 objects", source_with({{object_row_line(1), row(0, 19, "[]")},
                                            {object_row_line(2), row(0, 19, "[]")},
                                            {object_row_line(3), row(0, 9, "LV")}})},
        {"a marked doorway on the right exit",
         source_with({{back_row_line(12), door("A0", ">^")},
                      {back_row_line(13), door("A0", ">>")},
                      {back_row_line(14), door("A0", ">>")}})},
        {"rising air in the opening keeps its tile",
         source_with(
             {{back_row_line(13), door("A0", ">^")}, {back_row_line(14), door("A0", "zi")}})},
        {"a top exit marked under its opening, a wall under the rest",
         source_with({{SRC_EXIT_LINE, "exit top 2"},
                      {back_row_line(0), "...." + repeat("A0", 18)},
                      {back_row_line(1), "^^A0" + repeat("..", 17) + "A0"}})},
        {"a bottom exit marked over its opening",
         source_with({{SRC_EXIT_LINE, "exit bottom 2"},
                      {back_row_line(14), "A0" + repeat("..", 7) + "vvvv" + repeat("..", 9) + "A0"},
                      {back_row_line(15), repeat("A1", 8) + "...." + repeat("A1", 10)}})},
        {"backdrops up to the last", source_with({{SRC_BACKDROP_LINE, "backdrop 38"}})},
    };
    for (const auto& g : good) {
        StageRoom room;
        StageMessage err{};
        EXPECT_EQ(stage_parse("t.stage", g.second, exists, &room, &err), 0)
            << g.first << ": " << stage_message_format(err);
    }
}

// A name has to be a number from 1 to 50 followed by .stage and nothing more. 07 is refused
// although 7 is in range, so a leading zero cannot give a stage a second file name.
TEST(StageParse, StageNumberComesFromTheFileName) {
    const std::vector<std::pair<const char*, int32_t>> names = {
        {"1.stage", 1},  {"50.stage", 50},    {"51.stage", -1}, {"0.stage", -1},   {"07.stage", -1},
        {"a.stage", -1}, {"1.stage.bak", -1}, {".stage", -1},   {"123.stage", -1}, {"12.map", -1},
    };
    for (const auto& n : names) EXPECT_EQ(stage_number_from_name(n.first), n.second) << n.first;
}

TEST(StageLegend, DefaultFamiliesMapToTheirValues) {
    // In the lettered families the second character is a digit that goes on past 9 with letters: a
    // is 10, j is 19, k is 20. So Aj is 100 + 19 and Hk is 500 + 20. P counts from 620, which
    // makes Pa 630. s0 has no entry, as 0 is written with two dots. A value may have two tokens,
    // like 608 with ?h and w8, and a token counts for its own kind: vv is a tile but no object.
    const std::vector<std::tuple<int32_t, const char*, int32_t>> cases = {
        {LEGEND_TILE, "..", 0},     {LEGEND_TILE, "s1", 1},     {LEGEND_TILE, "sj", 19},
        {LEGEND_TILE, "A0", 100},   {LEGEND_TILE, "Ai", 118},   {LEGEND_TILE, "Aj", 119},
        {LEGEND_TILE, "Bj", 219},   {LEGEND_TILE, "ti", 318},   {LEGEND_TILE, "uj", 419},
        {LEGEND_TILE, "z0", 700},   {LEGEND_TILE, "zj", 719},   {LEGEND_TILE, "s0", -1},
        {LEGEND_TILE, "Ak", -1},    {LEGEND_OBJECT, "^1", 1},   {LEGEND_OBJECT, "^4", 4},
        {LEGEND_OBJECT, "^5", -1},  {LEGEND_OBJECT, "[]", 7},   {LEGEND_OBJECT, "Hk", 520},
        {LEGEND_OBJECT, "P1", 621}, {LEGEND_OBJECT, "Pa", 630}, {LEGEND_OBJECT, "KH", 704},
        {LEGEND_SNACK, "a1", 101},  {LEGEND_SNACK, "aa", 110},  {LEGEND_SNACK, "b6", 206},
        {LEGEND_SNACK, "b7", -1},   {LEGEND_SNACK, "c4", 304},  {LEGEND_SNACK, "X4", 404},
        {LEGEND_SNACK, "X5", -1},   {LEGEND_SNACK, "[]", -1},   {LEGEND_TILE, "?s", 600},
        {LEGEND_TILE, "?h", 608},   {LEGEND_TILE, "w8", 608},   {LEGEND_TILE, "w9", -1},
        {LEGEND_TILE, "wd", -1},    {LEGEND_TILE, "we", 614},   {LEGEND_TILE, "?w", 614},
        {LEGEND_TILE, "?n", 619},   {LEGEND_TILE, "<^", 514},   {LEGEND_TILE, "<<", 515},
        {LEGEND_TILE, ">^", 516},   {LEGEND_TILE, ">>", 517},   {LEGEND_TILE, "^^", 518},
        {LEGEND_TILE, "vv", 519},   {LEGEND_OBJECT, "vv", -1},  {LEGEND_OBJECT, "?s", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(legend_default_lookup(std::get<0>(c), std::get<1>(c)), std::get<2>(c))
            << std::get<1>(c);
}

// Goes through the built-in legend of each kind. Looking a listed token up again must give the
// listed value, which fails if one token is listed twice with different values.
TEST(StageLegend, EveryDefaultEntryHasArt) {
    for (int32_t k = 0; k < LEGEND_KINDS; k++) {
        std::vector<std::pair<std::string, int32_t>> list;
        legend_default_list(k, &list);
        ASSERT_FALSE(list.empty());
        for (const auto& e : list) {
            if (e.second == 0) continue;
            // Each kind needs its own check, since a number good for one may mean nothing for
            // another: 111 is a hook tile but no snack.
            bool ok = k == LEGEND_TILE     ? tile_value_valid(e.second)
                      : k == LEGEND_OBJECT ? object_kind_valid(e.second)
                                           : snack_code_valid(e.second);
            EXPECT_TRUE(ok) << e.first << " " << e.second;
            EXPECT_EQ(legend_default_lookup(k, e.first), e.second) << e.first;
        }
    }
}

// The restyler writes cells back by their default token: every value with art has one, and
// it reads back as that value.
TEST(StageLegend, EveryTileValueWithArtHasADefaultToken) {
    for (int32_t v = 0; v < 720; v++) {
        std::string t = legend_default_token(LEGEND_TILE, v);
        if (!tile_value_valid(v)) {
            // Without art the answer is an empty string, so a caller can tell that there is no
            // token to write.
            EXPECT_EQ(t, "") << v;
            continue;
        }
        ASSERT_EQ(t.size(), 2u) << v;
        EXPECT_EQ(legend_default_lookup(LEGEND_TILE, t), v) << t;
    }
    // 614 can be read from both we and ?w, but writing back needs one fixed spelling, and that is
    // ?w.
    EXPECT_EQ(legend_default_token(LEGEND_TILE, 614), "?w");
    EXPECT_EQ(legend_default_token(LEGEND_TILE, 101), "A1");
    EXPECT_EQ(legend_default_token(LEGEND_OBJECT, 701), "LV");
}

TEST(StageLegend, ExitMarksNameTheirEdge) {
    // Edges are numbered top 0, bottom 1, left 2 and right 3. The arch, used at the top of a
    // doorway, and the plain mark give the same edge. The marks run from 514 to 519, so 513 lies
    // just below them; it, 614 and the empty cell belong to no edge and give -1.
    const std::vector<std::pair<int32_t, int32_t>> marks = {{MARK_TOP, 0},
                                                            {MARK_BOTTOM, 1},
                                                            {MARK_LEFT_ARCH, 2},
                                                            {MARK_LEFT, 2},
                                                            {MARK_RIGHT_ARCH, 3},
                                                            {MARK_RIGHT, 3},
                                                            {513, -1},
                                                            {614, -1},
                                                            {0, -1}};
    for (const auto& m : marks) EXPECT_EQ(exit_mark_edge(m.first), m.second) << m.first;
}

} // namespace
