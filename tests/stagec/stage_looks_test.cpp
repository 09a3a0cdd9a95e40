// The chapters' looks, the role a hook tile plays in its ground, and the restyler that puts a
// stage source in its chapter's look.
#include "stagec.h"
#include "test_source.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Looks are gathered by address, so chapter_look has to hand back the same object for the ten
// stages of a chapter. Integer division gives a chapter's first stage: for stage 27, 26 / 10 * 10
// + 1 is 21.
TEST(ChapterLooks, TenChaptersOfTenWithLooksOfTheirOwn) {
    std::set<int32_t> backdrops;
    std::set<const ChapterLook*> looks;
    for (int32_t set : {1, 2}) {
        std::set<int32_t> styles;
        for (int32_t n = 1; n <= MAX_STAGE; n++) {
            const ChapterLook* l = chapter_look(set, n);
            ASSERT_NE(l, nullptr) << set << " " << n;
            EXPECT_EQ(l->set, set);
            EXPECT_EQ(l->first, (n - 1) / CHAPTER_STAGES * CHAPTER_STAGES + 1) << n;
            // Later stages of a chapter stop here. Going on would insert the same backdrops again
            // and report them as shared between families.
            if (!looks.insert(l).second) continue;
            styles.insert(l->style);
            for (int32_t b : l->backdrops) {
                EXPECT_GE(b, 9) << l->place;
                EXPECT_LE(b, BACKDROP_LAST) << l->place;
                EXPECT_TRUE(backdrops.insert(b).second) << "backdrop " << b << " in two families";
            }
        }
        EXPECT_EQ(styles.size(), size_t(SOLID_STYLES)) << "set " << set;
    }
    EXPECT_EQ(looks.size(), size_t(2 * CHAPTERS));
    // The numbers were checked above to lie in 9..BACKDROP_LAST without repeats, so the right
    // count means there are no gaps. With 38 as the last number that is 30 backdrops, three for
    // each of the ten looks.
    EXPECT_EQ(backdrops.size(), size_t(BACKDROP_LAST - 8)); // every new number has one family
    const ChapterLook* demo = chapter_look(0, 1);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(chapter_backdrop(*demo, 1), 1);
    for (auto bad : {std::pair<int32_t, int32_t>{3, 1}, {1, 0}, {1, 51}, {2, -4}})
        EXPECT_EQ(chapter_look(bad.first, bad.second), nullptr) << bad.first << " " << bad.second;
}

// The day moves on through a chapter: its first four stages, the next three and the last three
// each share a backdrop of the family.
TEST(ChapterLooks, TheBackdropFollowsTheStagesPlaceInItsChapter) {
    // Each pair is a stage and the index of its backdrop, taken at both ends of the three
    // stretches. Stage 27 is the seventh of the chapter that starts at 21, so it still gets index
    // 1; stage 28 moves on to 2.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{21, 0}, {24, 0}, {25, 1}, {27, 1},
                                                            {28, 2}, {30, 2}, {1, 0},  {50, 2}};
    for (const auto& c : cases) {
        const ChapterLook* l = chapter_look(1, c.first);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(chapter_backdrop(*l, c.first), l->backdrops[c.second]) << c.first;
    }
}

// The loop over the slots shows that they hold hook tiles, do not overlap and are found again by
// style_of_value. The loop over 100..218 then checks the other direction, that no hook tile there
// is left without a slot.
TEST(ChapterLooks, StyleSlotsCoverEveryHookTileOnce) {
    std::set<int32_t> seen;
    for (int32_t k = 0; k < SOLID_STYLES; k++) {
        int32_t first = 0, count = 0;
        style_range(k, &first, &count);
        EXPECT_GE(count, ROLE_BLOCK + 1) << "slot " << k << " lacks a basic role";
        for (int32_t v = first; v < first + count; v++) {
            EXPECT_TRUE(tile_is_hook(v)) << v;
            EXPECT_TRUE(seen.insert(v).second) << v;
            EXPECT_EQ(style_of_value(v), k) << v;
        }
        // A role a slot has no tile for falls back to one it has.
        EXPECT_EQ(style_value(k, ROLE_RING), first + (count > ROLE_RING ? ROLE_RING : ROLE_BLOCK));
        EXPECT_EQ(style_value(k, ROLE_FACE_LEFT),
                  first + (count > ROLE_FACE_LEFT ? ROLE_FACE_LEFT : ROLE_FILL));
        EXPECT_EQ(style_value(k, ROLE_COUNT + 3), first);
    }
    for (int32_t v = 100; v <= 218; v++) EXPECT_EQ(seen.count(v), size_t(tile_is_hook(v))) << v;
    EXPECT_EQ(style_of_value(119), -1);
    EXPECT_EQ(style_of_value(219), -1);
}

// A small piece of ground, drawn as rows: '#' a hook tile, 'g' glass, '.' air.
struct RoleCase {
    const char* what;
    std::vector<std::string> rows; // placed at the room's top-left corner, row 1 down
    int32_t c, r;                  // the cell asked about, in the rows' coordinates
    int32_t role;
};

// The open sides decide, with some precedence between them: a ledge one tile thick is open above
// and below and still counts as top, while a post open to the left and right, with ground above
// and below it, counts as fill.
TEST(SolidRole, ReadFromTheFourNeighbours) {
    const std::vector<RoleCase> cases = {
        {"lone tile", {"...", ".#.", "..."}, 1, 1, ROLE_RING},
        {"ledge one tile thick, middle", {".....", ".###.", "....."}, 2, 1, ROLE_TOP},
        {"ledge one tile thick, left end", {".....", ".###.", "....."}, 1, 1, ROLE_TOP_LEFT},
        {"ledge one tile thick, right end", {".....", ".###.", "....."}, 3, 1, ROLE_TOP_RIGHT},
        {"floor surface", {".....", "#####", "#####"}, 2, 1, ROLE_TOP},
        {"inside the ground", {"#####", "#####", "#####"}, 2, 1, ROLE_FILL},
        {"underside", {"#####", "#####", "....."}, 2, 1, ROLE_UNDER},
        {"post top", {"...", ".#.", ".#."}, 1, 1, ROLE_BLOCK},
        {"post middle", {".#.", ".#.", ".#."}, 1, 1, ROLE_FILL},
        {"wall facing left", {"..##", "..##", "..##"}, 2, 1, ROLE_FACE_LEFT},
        {"wall facing right", {"##..", "##..", "##.."}, 1, 1, ROLE_FACE_RIGHT},
        {"glass above is ground", {".g.", ".#.", "###"}, 1, 1, ROLE_FILL},
    };
    for (const RoleCase& k : cases) {
        int32_t back[MAP_CELLS];
        memset(back, 0, sizeof back);
        for (size_t r = 0; r < k.rows.size(); r++)
            for (size_t c = 0; c < k.rows[r].size(); c++) {
                char ch = k.rows[r][c];
                // The drawing is shifted by one column and one row, and the same shift is added to
                // the cell asked about. Cell 1, 1 of a drawing becomes column 2, row 2 of the
                // room, index 2 * 20 + 2 = 42.
                back[(int32_t(r) + 1) * MAP_COLS + int32_t(c) + 1] = ch == '#'   ? 108
                                                                      : ch == 'g' ? 219
                                                                                  : 0;
            }
        EXPECT_EQ(solid_role(back, k.c + 1, k.r + 1), k.role) << k.what;
    }
    // Outside the room counts as ground: the room's roof and floor rows show no face outward.
    int32_t full[MAP_CELLS];
    for (int32_t& v : full) v = 100;
    // A corner cell has two neighbours outside the room. Were those taken as air, the cell at 0, 0
    // would be open above and to the left and could not be fill.
    EXPECT_EQ(solid_role(full, 0, 0), ROLE_FILL);
    EXPECT_EQ(solid_role(full, 19, 15), ROLE_FILL);
}

// ---- the restyler --------------------------------------------------------------------------

bool exists_1_2_12[MAX_STAGE + 1];

// Refills one shared table and returns it, so the pointer stays valid after the call. The index is
// the stage number. Stage 2 has to be there because the room below exits to it.
const bool* set_of_tests() {
    memset(exists_1_2_12, 0, sizeof exists_1_2_12);
    exists_1_2_12[1] = exists_1_2_12[2] = exists_1_2_12[12] = true;
    return exists_1_2_12;
}

// The walled room with a grass-topped ledge, a lone block, a front fringe over the ledge, a
// comment after a row, and an open right edge that leads on.
std::string room_to_restyle() {
    // The ledge fills columns 5 to 7 of row 5, the lone block column 7 of row 8. The right edge is
    // open in rows 13 and 14 without exit marks, which stage_parse refuses, so this source
    // compiles only once it has been restyled.
    return source_with({
        {SRC_EXIT_LINE, "exit right 2   # east"},
        {back_row_line(5), "A0........A2A1A3" + repeat("..", 11) + "A0"},
        {back_row_line(8), "A0" + repeat("..", 6) + "B5" + repeat("..", 11) + "A0  # lone"},
        {back_row_line(13), "A0" + repeat("..", 18) + ".."},
        {back_row_line(14), "A0" + repeat("..", 17) + "s1.."},
        {front_row_line(5), repeat("..", 5) + "s1s1s1" + repeat("..", 12)},
    });
}

// Returns the two characters of one cell. line counts from 1 as in the messages, col from 0 as in
// the grid. Indentation is skipped first, so column 5 is characters 10 and 11 after it.
std::string cell_of(const std::string& text, int line, int col) {
    std::vector<std::string> l;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        l.push_back(text.substr(pos, e - pos));
        pos = e + 1;
    }
    std::string row = l[size_t(line - 1)];
    size_t first = row.find_first_not_of(" \t");
    return row.substr(first + size_t(2 * col), 2);
}

TEST(StageRestyle, PutsAStageInItsChaptersLookAndNothingElse) {
    const bool* exists = set_of_tests();
    const std::string in = room_to_restyle();
    std::string out;
    StageMessage err;
    // Stage 12 of the normal set: the forest chapter (slot 1, 110..118), early in the chapter.
    ASSERT_EQ(stage_restyle("12.stage", in, 1, 12, exists, &out, &err), 0)
        << stage_message_format(err);
    const ChapterLook* l = chapter_look(1, 12);
    EXPECT_EQ(cell_of(out, SRC_BACKDROP_LINE, 0), "ba"); // the line is still "backdrop N"
    EXPECT_NE(out.find("backdrop " + std::to_string(l->backdrops[0]) + "\n"), std::string::npos);
    auto token = [](int32_t role) {
        return legend_default_token(LEGEND_TILE, style_value(1, role));
    };
    EXPECT_EQ(cell_of(out, back_row_line(5), 5), token(ROLE_TOP_LEFT));
    EXPECT_EQ(cell_of(out, back_row_line(5), 6), token(ROLE_TOP));
    EXPECT_EQ(cell_of(out, back_row_line(5), 7), token(ROLE_TOP_RIGHT));
    EXPECT_EQ(cell_of(out, back_row_line(8), 7), token(ROLE_RING));
    // Roof, wall and floor touch the outside of the room, which counts as ground, so their inner
    // side is the open one and decides the role.
    EXPECT_EQ(cell_of(out, back_row_line(0), 5), token(ROLE_UNDER));      // the roof
    EXPECT_EQ(cell_of(out, back_row_line(3), 0), token(ROLE_FACE_RIGHT)); // the left wall
    EXPECT_EQ(cell_of(out, back_row_line(15), 5), token(ROLE_TOP));       // the floor
    // The fringe over the ledge becomes the chapter's cap.
    EXPECT_EQ(cell_of(out, front_row_line(5), 6), legend_default_token(LEGEND_TILE, l->front_cap));
    // The open right edge: an arch under the wall, a doorway below it, over the bush.
    EXPECT_EQ(cell_of(out, back_row_line(13), 19), ">^");
    EXPECT_EQ(cell_of(out, back_row_line(14), 19), ">>");
    EXPECT_EQ(cell_of(out, back_row_line(14), 18), "s1");
    // Comments, blanks and every other line stay as they were.
    EXPECT_NE(out.find("exit right 2   # east\n"), std::string::npos);
    EXPECT_NE(out.find(repeat("..", 11) + token(ROLE_FACE_LEFT) + "  # lone\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.find("objects")), in.substr(in.find("objects")));
    // What comes out compiles, and a second pass changes nothing.
    StageRoom room;
    EXPECT_EQ(stage_parse("12.stage", out, exists, &room, &err), 0) << stage_message_format(err);
    // The header words follow the MAP_CELLS cells in the same array. A backdrop line with one
    // number ends up in word HD_BACK0 + 3.
    EXPECT_EQ(room.back[MAP_CELLS + HD_BACK0 + 3], l->backdrops[0]);
    std::string again;
    ASSERT_EQ(stage_restyle("12.stage", out, 1, 12, exists, &again, &err), 0);
    EXPECT_EQ(again, out);
}

TEST(StageRestyle, KeepsTheClassOfEveryCell) {
    const bool* exists = set_of_tests();
    // The five stages come from five different chapters, so with two sets the ten looks are each
    // tried once.
    for (int32_t set : {1, 2})
        for (int32_t n : {1, 12, 27, 38, 50}) {
            std::string out;
            StageMessage err;
            ASSERT_EQ(stage_restyle("t.stage", room_to_restyle(), set, n, exists, &out, &err), 0)
                << stage_message_format(err);
            StageRoom a, b;
            // The source has no exit marks before it is restyled, so it is read with
            // stage_parse_layout; stage_parse, used for the result below, would refuse it.
            ASSERT_EQ(
                stage_parse_layout("t.stage", room_to_restyle(), exists, false, &a, nullptr, &err),
                0);
            ASSERT_EQ(stage_parse("t.stage", out, exists, &b, &err), 0);
            for (int32_t i = 0; i < MAP_CELLS; i++) {
                EXPECT_EQ(tile_is_hook(a.back[i]), tile_is_hook(b.back[i])) << i;
                EXPECT_EQ(tile_is_wall(a.back[i]), tile_is_wall(b.back[i])) << i;
                EXPECT_EQ(tile_is_slow_fall(a.back[i]), tile_is_slow_fall(b.back[i])) << i;
                if (tile_is_hook(b.back[i])) {
                    EXPECT_EQ(style_of_value(b.back[i]), chapter_look(set, n)->style) << i;
                }
            }
            EXPECT_EQ(memcmp(a.objects, b.objects, sizeof a.objects), 0);
            EXPECT_EQ(memcmp(a.snacks, b.snacks, sizeof a.snacks), 0);
            for (int32_t w = 0; w < HEADER_WORDS; w++) {
                // The drawn backdrop is the one header word that restyling may change.
                if (w == HD_BACK0 + 3) continue;
                EXPECT_EQ(a.back[MAP_CELLS + w], b.back[MAP_CELLS + w]) << w;
            }
        }
}

TEST(StageRestyle, AddsABackdropLineWhereThereIsNone) {
    const bool* exists = set_of_tests();
    std::string in = source_with({{SRC_BACKDROP_LINE, "# no backdrop"}});
    std::string out;
    StageMessage err;
    ASSERT_EQ(stage_restyle("t.stage", in, 2, 2, exists, &out, &err), 0);
    // The new line goes in directly before the back keyword and leaves the comment above it alone.
    // Stage 2 is among the first four of its chapter, so 24 is the first backdrop of that family.
    EXPECT_NE(out.find("# no backdrop\nbackdrop 24\nback\n"), std::string::npos) << out;
}

TEST(StageRestyle, RefusesWhatItCannotStyle) {
    const bool* exists = set_of_tests();
    std::string out = "untouched";
    StageMessage err;
    // The same source is accepted for set 1, so the refusal comes from the set number alone. It
    // belongs to no line of the text, and the message names none.
    EXPECT_EQ(stage_restyle("t.stage", room_to_restyle(), 3, 1, exists, &out, &err), -1);
    EXPECT_EQ(stage_message_format(err), "t.stage: no chapter look for stage 1 of set 3");
    std::string bad = source_with({{back_row_line(2), "Zz" + repeat("..", 19)}});
    EXPECT_EQ(stage_restyle("t.stage", bad, 1, 1, exists, &out, &err), -1);
    EXPECT_EQ(stage_message_format(err), "t.stage:8:1: unknown tile token 'Zz'");
}

// Gives a test real files in a directory of its own. They lie in a subdirectory named 1, and the
// run under test receives this path and no separate set number.
class RestyleFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test processes that run side by side apart, the counter does so for
        // tests within one process. The path is still cleared first, since a process id can come
        // back after an aborted run.
        dir = fs::temp_directory_path() /
              ("restyle_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++)) / "1";
        fs::remove_all(dir.parent_path());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }
    void write(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before the run reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::string t;
        read_text_file((dir / name).string(), &t);
        return t;
    }
    fs::path dir;
};

TEST_F(RestyleFiles, RewritesOnlyWhatChangesAndNothingWhenOneSourceIsBad) {
    write("1.stage", room_to_restyle());
    write("2.stage", source_with({{SRC_EXIT_LINE, "exit left 1"}}));
    std::vector<std::string> changed;
    std::vector<StageMessage> msgs;
    ASSERT_EQ(stagec_restyle_run({dir.string()}, &changed, &msgs), 0);
    EXPECT_EQ(changed.size(), 2u);
    const std::string one = read("1.stage");
    EXPECT_NE(one, room_to_restyle());
    // A second run finds nothing to do.
    changed.clear();
    ASSERT_EQ(stagec_restyle_run({dir.string()}, &changed, &msgs), 0);
    EXPECT_TRUE(changed.empty());
    // One bad source: no file is rewritten.
    write("1.stage", room_to_restyle());
    write("2.stage", source_with({{back_row_line(2), "Zz" + repeat("..", 19)}}));
    EXPECT_EQ(stagec_restyle_run({dir.string()}, &changed, &msgs), 1);
    // 1.stage was put back to its unstyled text and would have changed in a good run, so finding
    // it as written shows that the error in 2.stage held back the whole run.
    EXPECT_EQ(read("1.stage"), room_to_restyle());
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "unknown tile token 'Zz'");
}

} // namespace
