// The stage figures' rules on small fixtures: names, chapters, mechanics, likeness of rooms,
// the status band, replay runs and their single changes, figures files, the table, the plot
// and the atlas.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "stagestats.h"
#include "test_source.h"

namespace fs = std::filesystem;

namespace {

StageRoom Parse(const std::string& text) {
    bool exists[MAX_STAGE + 1] = {};
    exists[1] = exists[2] = true;
    StageRoom room;
    StageMessage err;
    EXPECT_EQ(stage_parse("t.stage", text, exists, &room, &err), 0) << stage_message_format(err);
    return room;
}

// ---- Names, chapters, mechanics ------------------------------------------------------------

TEST(StageName, IsWhatComesBeforeTheColonOrAfterANumberedLabel) {
    struct {
        const char* source;
        const char* name;
    } cases[] = {
        {"# Stage 3: hang on. Climb by the rope: hook a block.\nstart 1 1\n", "hang on"},
        {"# Hidden 1: chain swing. One pit, two rings.\n", "chain swing"},
        {"# Demonstration: walk, hop onto a block, walk home.\n", "Demonstration"},
        {"# First Steps: walk right. Then jump.\n", "First Steps"},
        {"#Stage 12:the metal works, lower room\r\n", "the metal works, lower room"},
        {"   # Plain name\n", "Plain name"},
        {"# Version 2.5 of the room: a test\n", "Version 2.5 of the room"},
        {"# Two words 3: a name of three words\n", "Two words 3"},
        {"# Night Ferry : long swings\n", "Night Ferry"},
        {"start 1 1\n# Stage 1: too late\n", ""},
        {"#\n", ""},
        {"# Stage 4:\n", ""},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(stage_name(c.source), c.name) << c.source;
}

TEST(StageChapter, TenStagesAChapterInBothSets) {
    struct {
        int32_t set, n;
        const char* chapter;
    } cases[] = {
        {1, 1, "1: walking, jumping and the rope"},
        {1, 10, "1: walking, jumping and the rope"},
        {1, 11, "2: swinging, jumping off and aiming"},
        {1, 21, "3: glass and rising air"},
        {1, 40, "4: lifts, planks and hook blocks"},
        {1, 50, "5: everything combined"},
        {1, 51, ""},
        {1, 0, ""},
        {2, 7, "1: long swings"},
        {2, 50, "5: the thorn maze and the last ascent"},
        {0, 1, "demonstration"},
    };
    for (auto& c : cases) EXPECT_EQ(stage_chapter(c.set, c.n), c.chapter) << c.set << "-" << c.n;
}

TEST(StageMechanics, AreReadFromTilesObjectsAndExits) {
    // The base room has an exit and a glass-free roof of A0.
    EXPECT_EQ(stage_mechanics(Parse(join_lines(base_lines())), false),
              std::vector<std::string>{"exit"});
    std::vector<std::string> l = base_lines();
    l[SRC_EXIT_LINE - 1] = "";
    l[back_row_line(0) - 1] = repeat("Aj", 20); // a glass roof is no mechanic
    EXPECT_EQ(stage_mechanics(Parse(join_lines(l)), false), std::vector<std::string>{});
    EXPECT_EQ(stage_mechanics(Parse(join_lines(l)), true), std::vector<std::string>{"rope"});

    l[back_row_line(9) - 1] = "A0" + repeat("..", 5) + "BjBj" + repeat("..", 11) + "A0";
    l[back_row_line(12) - 1] = "A0" + repeat("..", 3) + "ui" + repeat("..", 14) + "A0";
    l[object_row_line(14) - 1] =
        repeat("..", 3) + "^2" + repeat("..", 4) + "LH" + "P5" + "Hk" + repeat("..", 9);
    EXPECT_EQ(stage_mechanics(Parse(join_lines(l)), true),
              (std::vector<std::string>{"rope", "glass", "updraft", "lift", "platform",
                                        "hook block", "hazard"}));
    // A moving hook block is a hook block, and hurts, but is no hazard of the floor.
    std::vector<std::string> k = base_lines();
    k[SRC_EXIT_LINE - 1] = "";
    k[object_row_line(5) - 1] = repeat("..", 6) + "KH" + repeat("..", 13);
    EXPECT_EQ(stage_mechanics(Parse(join_lines(k)), false), std::vector<std::string>{"hook block"});
}

// Whatever a source may hold, the mechanics follow the rules' object ranges (formats.h): every
// kind 621 to 699 is a platform, every kind 500 to 620 catches the rope like 703 and 704.
TEST(StageMechanics, ObjectKindsAreReadByTheRulesRanges) {
    std::vector<std::string> l = base_lines();
    l[SRC_EXIT_LINE - 1] = "";
    const StageRoom base = Parse(join_lines(l));
    struct {
        int32_t kind;
        const char* mechanic; // "" for none
    } cases[] = {
        {499, ""},         {500, "hook block"}, {600, "hook block"}, {620, "hook block"},
        {621, "platform"}, {650, "platform"},   {699, "platform"},   {700, ""},
        {701, "lift"},     {703, "hook block"}, {4, "hazard"},       {5, ""},
    };
    for (auto& c : cases) {
        StageRoom r = base;
        r.objects[10 * MAP_COLS + 5] = c.kind;
        std::vector<std::string> want;
        if (*c.mechanic) want.push_back(c.mechanic);
        EXPECT_EQ(stage_mechanics(r, false), want) << "kind " << c.kind;
    }
}

// ---- Likeness of rooms ---------------------------------------------------------------------

TEST(BackDifference, CountsOnlyCellsHoldingATileInEitherRoom) {
    const StageRoom a = Parse(join_lines(base_lines()));
    // The base room holds 68 tiles: roof, floor and two walls of 14.
    CellDifference same = back_difference(a, a);
    EXPECT_EQ(same.held, 68);
    EXPECT_EQ(same.differ, 0);
    EXPECT_TRUE(is_near_copy(same));
    // k scenery tiles added inside: k of 68 + k cells differ; a fifth is reached at k = 17.
    for (int k : {16, 17}) {
        std::vector<std::string> l = base_lines();
        for (int i = 0; i < k; i++) {
            int r = 1 + i / 9, c = 1 + 2 * (i % 9);
            std::string& row = l[back_row_line(r) - 1];
            row.replace(size_t(2 * c), 2, "s1");
        }
        const StageRoom b = Parse(join_lines(l));
        CellDifference d = back_difference(a, b);
        EXPECT_EQ(d.held, 68 + k);
        EXPECT_EQ(d.differ, k);
        EXPECT_EQ(is_near_copy(d), k == 16) << k;
        EXPECT_EQ(back_difference(b, a).differ, k); // either order
    }
}

// ---- The status band -----------------------------------------------------------------------

TEST(StatusBand, RowsShownAboveItAtTheBestCamera) {
    const ScreenBand band{220, 238};
    struct {
        int32_t y, size, rows;
        ScreenBand band;
    } cases[] = {
        {16, 32, 28, band},        // standing on the floor: at best 192..223 on screen
        {-16, 32, 0, band},        // in the bottom row: 224 and lower, always under the band
        {-48, 32, 0, band},        // below the room
        {464, 32, 0, band},        // in the top row: above the screen whatever the camera
        {432, 32, 32, band},       // one row lower: the highest camera shows it whole
        {16, 128, 124, band},      // a great snack on the floor
        {-16, 32, 16, {240, 240}}, // no band: the top half of the bottom row shows
    };
    for (auto& c : cases)
        EXPECT_EQ(best_rows_above_band(c.y, c.size, c.band), c.rows) << c.y << " " << c.size;
}

TEST(StatusBand, FlagsSnacksAndHazardsOfWhichLessThanHalfEverShows) {
    std::vector<std::string> l = base_lines();
    l[snack_row_line(14) - 1] = repeat("..", 5) + "a1" + repeat("..", 14); // on the floor
    l[snack_row_line(15) - 1] = repeat("..", 3) + "a2" + repeat("..", 16); // in the floor row
    l[snack_row_line(16) - 1] = repeat("..", 7) + "b1" + repeat("..", 12); // below the room
    l[object_row_line(15) - 1] = repeat("..", 9) + "^1" + "..d5LV" + repeat("..", 7);
    l[object_row_line(16) - 1] = repeat("..", 13) + "KV" + repeat("..", 6);
    std::vector<HiddenThing> hidden = things_under_band(Parse(join_lines(l)), {220, 238});
    // Row by row from the top, left to right; decoration and lifts are not looked at.
    ASSERT_EQ(hidden.size(), 4u);
    EXPECT_TRUE(hidden[0].snack);
    EXPECT_EQ(hidden[0].code, 102);
    EXPECT_EQ(hidden[0].col, 3);
    EXPECT_EQ(hidden[0].row, 15);
    EXPECT_FALSE(hidden[1].snack);
    EXPECT_EQ(hidden[1].code, 1);
    EXPECT_EQ(hidden[1].col, 9);
    EXPECT_EQ(hidden[2].code, 201);
    EXPECT_EQ(hidden[2].size, 48);
    EXPECT_EQ(hidden[2].row, 16);
    EXPECT_EQ(hidden[3].code, 703);
    EXPECT_EQ(hidden[3].best_visible, 0);
}

// Snack codes from 700 up are drawn and touched as 128-pixel bosses: one standing on the floor
// shows almost whole, where a 32-pixel snack in the same cell would not.
TEST(StatusBand, SnacksOf700AndUpAreAsTallAsTheGameDrawsThem) {
    StageRoom r = Parse(join_lines(base_lines()));
    r.snacks[15 * MAP_COLS + 5] = 701; // its bottom in the floor row
    std::vector<HiddenThing> hidden = things_under_band(r, {220, 238});
    EXPECT_TRUE(hidden.empty()) << "a 128-pixel sprite shows above the band";
    r.snacks[15 * MAP_COLS + 5] = 101;
    hidden = things_under_band(r, {220, 238});
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].size, 32);
}

// ---- Replay runs and single changes --------------------------------------------------------

const char* const kReplay = "# a solution\n"
                            "3 R\n"
                            "\n"
                            "  1 R J+   # the jump\n"
                            "2\n"
                            "1 =1100010\n";

TEST(ReplayRuns, AreTheLinesThatPlayFrames) {
    std::vector<ReplayRun> runs;
    StageMessage err;
    ASSERT_EQ(replay_runs("s.replay", kReplay, &runs, &err), 0);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].line, 2);
    EXPECT_EQ(runs[0].count, 3);
    EXPECT_EQ(runs[1].line, 4);
    EXPECT_EQ(runs[1].count, 1);
    EXPECT_EQ(std::string(kReplay).substr(runs[1].count_pos, runs[1].count_len), "1");
    EXPECT_EQ(runs[2].count, 2);
    EXPECT_EQ(runs[3].line, 6);

    // A text the expander refuses has no runs: the message names its line.
    EXPECT_EQ(replay_runs("s.replay", "3 R\n2 L R\n", &runs, &err), -1);
    EXPECT_EQ(err.line, 2);
    EXPECT_TRUE(runs.empty());
}

TEST(ReplayRuns, SingleChangesLengthenAndShortenEachRunByOneAndTwo) {
    std::vector<ReplayRun> runs;
    StageMessage err;
    ASSERT_EQ(replay_runs("s.replay", kReplay, &runs, &err), 0);
    std::vector<std::string> changes = replay_single_changes(kReplay, runs);
    // Runs of 3, 1, 2 and 1 frames: 4 + 3 + 4 + 3 changes (a run of one cannot lose two).
    ASSERT_EQ(changes.size(), 14u);
    std::vector<int32_t> frames;
    for (const std::string& t : changes) {
        std::vector<int32_t> w(REPLAY_WORDS);
        int32_t n = 0;
        ASSERT_EQ(replay_expand("c", t, w.data(), &n, &err), 0) << t;
        frames.push_back(n);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{8, 6, 9, 5, 8, 6, 9, 8, 6, 9, 5, 8, 6, 9}));

    // The jump run lengthened: the push stays on its first frame.
    std::vector<int32_t> w(REPLAY_WORDS);
    int32_t n = 0;
    ASSERT_EQ(replay_expand("c", changes[4], w.data(), &n, &err), 0);
    EXPECT_EQ(std::vector<int32_t>(w.begin() + 3, w.begin() + 7),
              (std::vector<int32_t>{10, 1100010, 100010, 0}));
    // Shortened to nothing, the line is gone and nothing else changes.
    EXPECT_EQ(changes[5], "# a solution\n3 R\n\n2\n1 =1100010\n");
    EXPECT_EQ(replay_with_run_length(kReplay, runs[3], 0),
              "# a solution\n3 R\n\n  1 R J+   # the jump\n2\n");
    ASSERT_EQ(replay_runs("s.replay", "5 L", &runs, &err), 0);
    EXPECT_EQ(replay_with_run_length("5 L", runs[0], 0), "");
    EXPECT_EQ(replay_with_run_length("5 L", runs[0], 12), "12 L");
}

TEST(ReplayWords, RopeTakenOutAndRopePushesCounted) {
    std::vector<int32_t> w(REPLAY_WORDS, 0);
    // Rope held over frames 2..4 and 7, with other keys; a raw negative word is no input.
    w[1] = 10;
    w[2] = 10110;
    w[3] = 1110000;
    w[4] = 10000;
    w[5] = -10000;
    w[7] = 110000;
    w[9] = 10000;
    EXPECT_EQ(replay_rope_pushes(w.data(), 8), 2);
    EXPECT_EQ(replay_rope_pushes(w.data(), 9), 3);
    EXPECT_EQ(replay_rope_pushes(w.data(), 3), 1);
    replay_without_rope(w.data());
    EXPECT_EQ(std::vector<int32_t>(w.begin() + 1, w.begin() + 10),
              (std::vector<int32_t>{10, 110, 1100000, 0, -10000, 0, 100000, 0, 0}));
    EXPECT_EQ(replay_rope_pushes(w.data(), REPLAY_MAX_FRAME + 5), 0);
}

// ---- Figures files -------------------------------------------------------------------------

TEST(Figures, ReadBackWhatWasWritten) {
    StageFigures f;
    f.set = 2;
    f.n = 17;
    f.cleared = true;
    f.frames = 1234;
    f.jumps = 5;
    f.rope_shots = 3;
    f.hooks = 2;
    f.rooms = 2;
    f.clears_without_rope = false;
    f.changes = 60;
    f.changes_cleared = 51;
    f.effort_measured = true;
    f.effort_found = false;
    f.effort = 12345;
    StageFigures g;
    std::string err;
    ASSERT_EQ(figures_parse(figures_format(f), &g, &err), 0) << err;
    EXPECT_EQ(figures_format(g), figures_format(f));
    EXPECT_EQ(g.changes_cleared, 51);
    EXPECT_TRUE(g.cleared);
    EXPECT_TRUE(g.effort_measured);
    EXPECT_FALSE(g.effort_found);
    EXPECT_EQ(g.effort, 12345);
}

TEST(Figures, RefuseAnythingElse) {
    StageFigures f;
    f.changes = 4;
    const std::string good = figures_format(f);
    std::string err;
    StageFigures g;
    const std::string bad[] = {
        "",
        good.substr(0, good.find("hooks")),                     // figures missing
        good + "hooks 1\n",                                     // given twice
        good + "speed 3\n",                                     // unknown
        "set -1\n" + good.substr(good.find('\n') + 1),          // not a number
        "set\n" + good.substr(good.find('\n') + 1),             // no value
        "set 99999999999\n" + good.substr(good.find('\n') + 1), // too long
        good.substr(0, good.find("changes_cleared")) + "changes_cleared 5\n" +
            good.substr(good.find("effort_measured")),       // more than tried
        good.substr(0, good.find("effort_measured")),        // no effort
        good.substr(0, good.find("effort ")) + "effort 7\n", // an effort never measured
    };
    for (const std::string& t : bad) EXPECT_EQ(figures_parse(t, &g, &err), -1) << t;
}

// ---- Table, plot, atlas --------------------------------------------------------------------

TEST(StageTable, OneRowPerStageWithItsFigures) {
    std::vector<std::string> l = base_lines();
    l[object_row_line(14) - 1] = repeat("..", 3) + "^2" + repeat("..", 16);
    StageEntry a;
    a.set = 1;
    a.n = 3;
    a.name = "hang on | tight";
    a.room = Parse(join_lines(l));
    StageEntry b = a;
    b.n = 4;
    b.name = "unsolved";
    StageEntry c = a;
    c.set = 2;
    c.n = 1;
    c.name = "hidden one";
    StageFigures f;
    f.set = 1;
    f.n = 3;
    f.cleared = true;
    f.frames = 722;
    f.jumps = 2;
    f.rope_shots = 2;
    f.hooks = 2;
    f.rooms = 1;
    f.changes = 66;
    f.changes_cleared = 58;
    f.effort_measured = true;
    f.effort_found = true;
    f.effort = 1346;
    StageFigures h = f;
    h.set = 2;
    h.n = 1;
    h.cleared = false;
    h.hooks = 0;
    h.clears_without_rope = false; // but it never hooks: no rope needed
    h.changes = 0;
    h.effort_found = false; // the beam ran out of frames: what it tried
    h.effort = 7424;
    std::string md = stage_table_markdown({{&a, &f, ""}, {&b, nullptr, ""}, {&c, &h, ""}});
    EXPECT_NE(
        md.find(
            "| 3 | hang on \\| tight | 1: walking, jumping and the rope | rope, hazard, exit | 722 "
            "| 1346 | 2 | 2 | 2 | 1 | yes | 87% (58 of 66) |\n"),
        std::string::npos)
        << md;
    EXPECT_NE(
        md.find("| 4 | unsolved | 1: walking, jumping and the rope | hazard, exit | no solution |"),
        std::string::npos);
    EXPECT_NE(md.find("| 1 | hidden one | 1: long swings | hazard, exit | 722 (not cleared) | no "
                      "clear (7424 tried) | 2 | 2 | 0 | 1 | no | — |\n"),
              std::string::npos);
    // The hidden set has its own table after the normal one.
    EXPECT_LT(md.find("| 4 | unsolved"), md.find("## Hidden set"));
    EXPECT_GT(md.find("| 1 | hidden one"), md.find("## Hidden set"));
}

// The long form's rope verdicts fill the rope column; a stage without one keeps the
// solution's yes or no.
TEST(StageTable, TheRopeColumnGivesTheSearchsVerdict) {
    std::map<std::string, std::string> v;
    std::string err;
    ASSERT_EQ(
        search_verdicts_parse("# c\n1-3 proven\n1-4 searched  # timed\n2-1 cleared\n", &v, &err), 0)
        << err;
    EXPECT_EQ(v.size(), 3u);
    for (const char* bad : {"1-3\n", "1-3 maybe\n", "3-1 proven\n", "1-51 proven\n",
                            "1-3 proven extra\n", "13 proven\n"}) {
        EXPECT_EQ(search_verdicts_parse(bad, &v, &err), -1) << bad;
        EXPECT_NE(err.find("line 1"), std::string::npos) << bad;
    }
    StageEntry a;
    a.set = 1;
    a.n = 3;
    a.name = "timed";
    a.room = Parse(join_lines(base_lines()));
    StageFigures f;
    f.set = 1;
    f.n = 3;
    f.cleared = true;
    f.frames = 500;
    f.hooks = 2;
    f.rooms = 1;
    struct {
        const char* verdict;
        const char* cell;
    } cases[] = {{"proven", "| yes: proven |"},
                 {"searched", "| yes: searched, not proven |"},
                 {"cleared", "| no: the search clears it without |"},
                 {"", "| 1 | yes |"}};
    for (auto& c : cases) {
        StageRow r{&a, &f, c.verdict};
        EXPECT_NE(stage_table_markdown({r}).find(c.cell), std::string::npos) << c.verdict;
    }
}

uint32_t Pixel(const RgbImage& im, int x, int y) {
    const uint8_t* p = &im.px[(size_t(y) * im.w + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Bars of the colour in the rows [y0, y1) inside the plot's frame (the axis labels stand
// outside it): (first x, height) of each run of columns holding at least 24 pixels of it.
std::vector<std::pair<int, int>> Bars(const RgbImage& im, uint32_t colour, int y0, int y1) {
    const int left = 71, right = 70 + 17 * MAX_STAGE;
    std::vector<std::pair<int, int>> bars;
    int prev = 0;
    for (int x = left; x < right; x++) {
        int h = 0;
        for (int y = y0; y < y1; y++) h += Pixel(im, x, y) == colour;
        if (h < 24) h = 0;
        if (h && !prev) bars.push_back({x, h});
        prev = h;
    }
    return bars;
}

TEST(StagePlot, BarsOfFramesAndOfEffortWhereTheirStagesAre) {
    StageFigures a, b, c, d;
    a.set = b.set = d.set = 1;
    c.set = 2;
    a.n = 2;
    b.n = 40;
    c.n = 5;
    d.n = 20;
    a.cleared = b.cleared = c.cleared = true;
    a.frames = 500;
    b.frames = 1000;
    c.frames = 250;
    d.frames = 800; // not cleared
    a.effort_measured = b.effort_measured = d.effort_measured = true;
    a.effort_found = b.effort_found = true;
    a.effort = 1000;
    b.effort = 10000;
    d.effort = 5000; // no clear found: what the beam tried
    RgbImage im = stage_plot({a, b, c, d});
    ASSERT_GT(im.w, 0);
    const int mid = im.h / 2;
    std::vector<std::pair<int, int>> normal = Bars(im, PLOT_FRAMES_COLOUR, 0, mid);
    std::vector<std::pair<int, int>> hidden = Bars(im, PLOT_FRAMES_COLOUR, mid, im.h);
    std::vector<std::pair<int, int>> failed = Bars(im, PLOT_NOT_CLEARED_COLOUR, 0, mid);
    ASSERT_EQ(normal.size(), 2u);
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_EQ(failed.size(), 1u);
    const std::pair<int, int> fail = failed[0];
    // Heights in proportion to the frames, positions in the order of the stage numbers.
    EXPECT_LT(normal[0].first, fail.first);
    EXPECT_LT(fail.first, normal[1].first);
    EXPECT_NEAR(normal[1].second, 2 * normal[0].second, 2);
    EXPECT_NEAR(fail.second * 10, normal[1].second * 8, 10);
    EXPECT_LT(hidden[0].first, normal[1].first);
    EXPECT_NEAR(hidden[0].second * 2, normal[0].second, 2);
    // Effort beside the frames of the same stage, on a logarithmic axis: ten times the states,
    // one step of the axis higher, as far above 1000 as 1000 is above its foot (100).
    std::vector<std::pair<int, int>> effort = Bars(im, PLOT_EFFORT_COLOUR, 0, mid);
    ASSERT_EQ(effort.size(), 2u);
    EXPECT_GT(effort[0].first, normal[0].first);
    EXPECT_LT(effort[0].first, normal[0].first + 17);
    EXPECT_GT(effort[1].first, normal[1].first);
    EXPECT_NEAR(effort[1].second, 2 * effort[0].second, 2);
    // The stage whose beam found no clear: its bar in its own colour, between the two.
    std::vector<std::pair<int, int>> open = Bars(im, PLOT_EFFORT_OPEN_COLOUR, 0, mid);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_GT(open[0].first, fail.first);
    EXPECT_GT(open[0].second, effort[0].second);
    EXPECT_LT(open[0].second, effort[1].second);
    // No effort bar for the hidden stage, whose effort was not measured.
    EXPECT_TRUE(Bars(im, PLOT_EFFORT_COLOUR, mid, im.h).empty());
    // A line before each chapter's first stage but the set's first: after stage 10, not 5.
    auto marks = [&](int x, int y0, int y1) {
        int k = 0;
        for (int y = y0; y < y1; y++) k += Pixel(im, x, y) != 0xFFFFFF;
        return k;
    };
    const int chapter2 = 70 + 17 * 10, stage6 = 70 + 17 * 5;
    EXPECT_GT(marks(chapter2, 60, mid - 30), 40);
    EXPECT_GT(marks(chapter2, mid + 30, im.h - 30), 40);
    EXPECT_LT(marks(stage6, 60, mid - 30), 6);
}

TEST(RoomAtlas, ShrinksEachRoomToTheMeanOfItsPixelsAndLabelsIt) {
    RoomShot red{3, rgb_new(80, 64, 0xFF0000)};
    RoomShot stripes{12, rgb_new(80, 64, 0x000000)};
    for (int x = 1; x < 80; x += 2) rgb_fill(&stripes.picture, x, 0, 1, 64, 0xFFFFFF);
    RoomShot third{13, rgb_new(80, 64, 0x00FF00)};
    RgbImage im = room_atlas({red, stripes, third}, "TEST", 2, 2);
    // Two to a row, 40 x 32 cells with gaps of 4 below a heading of 24.
    EXPECT_EQ(im.w, 4 + 2 * (40 + 4));
    EXPECT_EQ(im.h, 24 + 4 + 2 * (32 + 4));
    EXPECT_EQ(Pixel(im, 4 + 35, 28 + 28), 0xFF0000u);
    EXPECT_EQ(Pixel(im, 48 + 35, 28 + 28), 0x7F7F7Fu);
    EXPECT_EQ(Pixel(im, 4 + 35, 64 + 28), 0x00FF00u);
    // The label box in each cell's corner, white digits on black.
    EXPECT_EQ(Pixel(im, 4 + 1, 28 + 1), 0x000000u);
    int white = 0;
    for (int y = 28; y < 48; y++)
        for (int x = 48; x < 48 + 30; x++) white += Pixel(im, x, y) == 0xFFFFFF;
    EXPECT_GT(white, 20); // "12" in the second cell
}

TEST(RgbPng, WritesAPngOrNothing) {
    fs::path dir = fs::temp_directory_path() / ("stagestats_png_" + std::to_string(getpid()));
    fs::create_directories(dir);
    RgbImage im = rgb_new(7, 5, 0x123456);
    ASSERT_TRUE(rgb_write_png(im, (dir / "a.png").string()));
    std::ifstream f(dir / "a.png", std::ios::binary);
    std::string head(24, '\0');
    f.read(&head[0], 24);
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ(uint8_t(head[19]), 7); // width
    EXPECT_EQ(uint8_t(head[23]), 5); // height
    EXPECT_FALSE(rgb_write_png(im, (dir / "missing" / "b.png").string()));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_FALSE(fs::exists(dir / "a.png.tmp"));
    fs::remove_all(dir);
}

} // namespace
