// Round trip from stage source files to the four map files, and the all-or-nothing write.
#include "stagec.h"
#include "test_source.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own tree: sources of set 1 under root/src/1, compiled maps under
// root/out/data/1.
class StageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter separates fixtures within one process and the process id separates
        // processes, as in stagec_test_4321_0 and stagec_test_4321_1.
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("stagec_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root / "src" / "1");
        // Only the path is set; the directory isn't created. GapInTheSetIsRefused relies on that
        // when it checks that data/1 doesn't exist after a refused run.
        out = root / "out";
    }
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // compiler runs. Binary mode keeps line ends and bytes as given.
    void write_source(const std::string& name, const std::string& text) {
        std::ofstream(root / "src" / "1" / name, std::ios::binary) << text;
    }
    // A missing map gives an empty vector, which is why the size is asserted before elements are
    // read.
    std::vector<int32_t> words(const std::string& name) {
        std::ifstream f(out / "data" / "1" / name, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<int32_t> w(b.size() / 4);
        for (size_t i = 0; i < w.size(); i++) {
            uint32_t u = 0;
            for (int k = 0; k < 4; k++) u |= uint32_t(uint8_t(b[i * 4 + k])) << (8 * k);
            w[i] = int32_t(u);
        }
        return w;
    }
    int32_t run(std::vector<StageMessage>* msgs) {
        return stagec_run({(root / "src" / "1").string()}, out.string(), msgs);
    }

    fs::path root, out;
};

// Replaces one cell of a row in which each cell is two characters: cells("......", "H2", 1) gives
// "..H2..". The token must be two characters long, or all later cells shift. In a row of 20 cells
// column 19 is the last; there the tail is an empty string.
std::string cells(const std::string& before, const std::string& token, int col) {
    return before.substr(0, size_t(2 * col)) + token + before.substr(size_t(2 * col + 2));
}

TEST_F(StageFiles, SourceBecomesWordsAtTheirIndices) {
    const std::string empty = repeat("..", 20);
    const std::string wall = "A0" + repeat("..", 18) + "A0";
    // In these tokens the second character counts on past 9 with letters, so j is 19: Bj becomes
    // 219 and zj becomes 719. The ~~ token has a meaning only through the legend line put in front
    // of the source.
    write_source("1.stage", "tile ~~ 705   # a per-file legend entry\n" +
                                source_with({{SRC_EXIT_LINE, "exit left 2"},
                                             {SRC_START_LINE, "start 6 3"},
                                             {back_row_line(4), cells(wall, "~~", 7)},
                                             {back_row_line(15), cells(repeat("A1", 20), "Bj", 19)},
                                             {front_row_line(0), cells(empty, "zj", 3)},
                                             {object_row_line(0), cells(empty, "LV", 0)},
                                             {object_row_line(7), cells(empty, "H2", 5)},
                                             {object_row_line(16), cells(empty, "KH", 19)},
                                             {snack_row_line(16), cells(empty, "X4", 2)}}));
    write_source("2.stage", source_with({{SRC_BACKDROP_LINE, "backdrop 1 2 0 4 5"}}));
    std::vector<StageMessage> msgs;
    ASSERT_EQ(run(&msgs), 0) << (msgs.empty() ? "" : stage_message_format(msgs[0]));

    std::vector<int32_t> back = words("1_1.map");
    ASSERT_EQ(back.size(), 340u);
    // The source above has one extra line at the top, so rows keep their own indices.
    EXPECT_EQ(back[0], 100);
    EXPECT_EQ(back[19], 100);
    EXPECT_EQ(back[1 * 20 + 1], 0);
    // A cell's index is row * 20 + column, so row 4, column 7 is word 87.
    EXPECT_EQ(back[4 * 20 + 7], 705);
    EXPECT_EQ(back[15 * 20 + 0], 101);
    EXPECT_EQ(back[15 * 20 + 19], 219);
    // Header at 320..339: left exit to 2, start column 6 height 3, backdrop 3 in slot 113.
    const int32_t header[20] = {0, 0, 0, 0, 1, 2, 0, 0, 0, 6, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; i++) EXPECT_EQ(back[size_t(320 + i)], header[i]) << "header word " << i;

    std::vector<int32_t> front = words("2_1.map");
    // The front layer has no header, so it holds just the 16 rows of 20 cells. The back layer adds
    // 20 header words, and the object and snack layers a seventeenth row.
    ASSERT_EQ(front.size(), 320u);
    EXPECT_EQ(front[3], 719);
    EXPECT_EQ(front[4], 0);

    std::vector<int32_t> objects = words("i1_1.map");
    ASSERT_EQ(objects.size(), 340u);
    EXPECT_EQ(objects[0], 701);
    EXPECT_EQ(objects[7 * 20 + 5], 502);
    // Row 16, column 19 is word 339, the last of the file, so this also checks that the extra row
    // is written to its end.
    EXPECT_EQ(objects[16 * 20 + 19], 704);
    int nonzero = 0;
    for (int32_t v : objects) nonzero += v != 0;
    // Exactly the three objects placed above; a stray or duplicated one would raise the count.
    EXPECT_EQ(nonzero, 3);

    std::vector<int32_t> snacks = words("e1_1.map");
    ASSERT_EQ(snacks.size(), 340u);
    // This snack comes from the default text of source_with, since the source above changes only
    // snack row 16.
    EXPECT_EQ(snacks[14 * 20 + 10], 101);
    EXPECT_EQ(snacks[16 * 20 + 2], 404);

    std::vector<int32_t> back2 = words("1_2.map");
    ASSERT_EQ(back2.size(), 340u);
    const int32_t backdrops[5] = {1, 2, 0, 4, 5};
    for (int i = 0; i < 5; i++) EXPECT_EQ(back2[size_t(331 + i)], backdrops[i]);
    // No exit line was given for stage 2, so this is the default exit of source_with, which leads
    // to stage 2.
    EXPECT_EQ(back2[326], 1); // right exit on
    EXPECT_EQ(back2[327], 2); // to stage 2

    for (const auto& e : fs::directory_iterator(out / "data" / "1"))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(StageFiles, OneBadStageWritesNothingAndKeepsOldMaps) {
    fs::create_directories(out / "data" / "1");
    std::ofstream(out / "data" / "1" / "1_1.map", std::ios::binary) << "old";
    // This stage is valid, yet its maps must not be written either, because its neighbour fails.
    write_source("1.stage", source_with({}));
    write_source("2.stage", source_with({{SRC_EXIT_LINE, "exit top 9"}}));
    std::vector<StageMessage> msgs;
    EXPECT_EQ(run(&msgs), 1);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "exit top leads to stage 9, which is not in this set");
    EXPECT_EQ(msgs[0].line, 2);
    EXPECT_EQ(fs::path(msgs[0].file).filename(), "2.stage");
    // Three bytes is the length of "old": the earlier map was neither replaced nor cut short.
    EXPECT_EQ(fs::file_size(out / "data" / "1" / "1_1.map"), 3u);
    EXPECT_FALSE(fs::exists(out / "data" / "1" / "2_1.map"));
    EXPECT_FALSE(fs::exists(out / "data" / "1" / "1_2.map"));
}

TEST_F(StageFiles, GapInTheSetIsRefused) {
    // Both exits lead to stage 3, which exists. The default exit to stage 2 would point at the
    // missing stage and could add a second message, while the test expects just one.
    write_source("1.stage", source_with({{SRC_EXIT_LINE, "exit right 3"}}));
    write_source("3.stage", source_with({{SRC_EXIT_LINE, "exit right 3"}}));
    std::vector<StageMessage> msgs;
    EXPECT_EQ(run(&msgs), 1);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(fs::path(msgs[0].file).filename(), "2.stage");
    EXPECT_EQ(msgs[0].text,
              "missing: stage numbers run from 1 without gaps (the set ends at the first gap)");
    EXPECT_FALSE(fs::exists(out / "data" / "1"));
}

// Stage 3 has maps but no source, so a run over the whole directory deletes them. A file that
// isn't a stage map, such as notes.txt, has to survive.
TEST_F(StageFiles, WholeSetRemovesMapsOfStagesNoLongerInIt) {
    fs::create_directories(out / "data" / "1");
    for (const char* name : {"1_3.map", "2_3.map", "i1_3.map", "e1_3.map"})
        std::ofstream(out / "data" / "1" / name) << "stale";
    std::ofstream(out / "data" / "1" / "notes.txt") << "keep";
    write_source("1.stage", source_with({{SRC_EXIT_LINE, "exit right 2"}}));
    write_source("2.stage", source_with({}));
    std::vector<StageMessage> msgs;
    ASSERT_EQ(run(&msgs), 0);
    EXPECT_TRUE(fs::exists(out / "data" / "1" / "1_2.map"));
    EXPECT_FALSE(fs::exists(out / "data" / "1" / "1_3.map"));
    EXPECT_FALSE(fs::exists(out / "data" / "1" / "e1_3.map"));
    EXPECT_TRUE(fs::exists(out / "data" / "1" / "notes.txt"));
}

TEST_F(StageFiles, SingleFileIsCheckedAgainstItsWholeSet) {
    write_source("1.stage", source_with({}));
    // Stage 2 must exist because the default exit of stage 1 leads there. It is used for checking
    // only, and no map is written for it.
    write_source("2.stage", source_with({}));
    std::vector<StageMessage> msgs;
    ASSERT_EQ(stagec_run({(root / "src" / "1" / "1.stage").string()}, out.string(), &msgs), 0);
    EXPECT_EQ(words("1_1.map").size(), 340u);
    EXPECT_FALSE(fs::exists(out / "data" / "1" / "1_2.map"));
}

// The set number is taken from the directory name, so a valid stage inside a directory called
// "normal" is still refused.
TEST_F(StageFiles, SetDirectoryMustBeNamedByNumber) {
    fs::create_directories(root / "src" / "normal");
    std::ofstream(root / "src" / "normal" / "1.stage") << source_with({});
    std::vector<StageMessage> msgs;
    EXPECT_EQ(stagec_run({(root / "src" / "normal").string()}, out.string(), &msgs), 1);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "a stage set directory is named by its set number (0, 1, 2, ...)");
}

// ---- The names file ------------------------------------------------------------------------

std::string read_names(const fs::path& out) {
    std::ifstream f(out / "data" / "1" / "names.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST_F(StageFiles, NamesFileNamesEveryStageOfTheSetWithItsChapterStarts) {
    // The name is what remains of the first comment line without the "Stage 1:" prefix and the
    // description. It ends at a full stop here and at a colon in the next source.
    write_source("1.stage", source_with({{1, "# Stage 1: Alpha Room. Walk."}}));
    write_source("2.stage", source_with({{1, "# Beta: jump"}}));
    write_source("3.stage", source_with({{1, "start 1 1"}, {SRC_START_LINE, ""}})); // no name
    const std::string expected = "# Stage names of set 1, written by stagec from the first lines "
                                 "of the stage sources.\n"
                                 "chapter 1 walking, jumping and the rope\n"
                                 "stage 1 Alpha Room\n"
                                 "stage 2 Beta\n";
    std::vector<StageMessage> msgs;
    ASSERT_EQ(run(&msgs), 0) << (msgs.empty() ? "" : stage_message_format(msgs[0]));
    EXPECT_EQ(read_names(out), expected);
    // Compiling one stage of the set writes the names of the whole set.
    fs::remove(out / "data" / "1" / "names.txt");
    // The file was just removed, so a match can only come from this run.
    ASSERT_EQ(stagec_run({(root / "src" / "1" / "2.stage").string()}, out.string(), &msgs), 0);
    EXPECT_EQ(read_names(out), expected);
}

TEST_F(StageFiles, NameTheGameCannotShowIsRefusedAndNothingIsWritten) {
    struct {
        std::string first_line;
        const char* why;
    } cases[] = {
        {"# " + std::string(41, 'n') + ": too long", "41 characters, at most 40"},
        {"# Caf\xc3\xa9 Tower: not ASCII", "printable ASCII"},
    };
    // Each pass overwrites both sources. A refused run leaves no output, so the second case starts
    // from the same state as the first.
    for (auto& c : cases) {
        write_source("1.stage", source_with({}));
        write_source("2.stage", source_with({{1, c.first_line}}));
        std::vector<StageMessage> msgs;
        EXPECT_EQ(run(&msgs), 1) << c.first_line;
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].line, 1);
        EXPECT_NE(msgs[0].file.find("2.stage"), std::string::npos);
        EXPECT_NE(msgs[0].text.find(c.why), std::string::npos) << msgs[0].text;
        EXPECT_FALSE(fs::exists(out / "data" / "1" / "names.txt"));
        EXPECT_FALSE(fs::exists(out / "data" / "1" / "1_1.map"));
    }
    std::string why;
    // Forty characters is the longest accepted name; with the refused 41 above, this pins both
    // sides of the limit.
    EXPECT_TRUE(stage_name_check(std::string(40, 'n'), &why));
}

TEST(NamesFile, ChapterLinesOnlyWhereASetHasSeveralChapters) {
    // Entry n is the name of stage n, so 13 entries hold stages 1 to 12 and entry 0 stays empty.
    std::vector<std::string> names(13);
    for (int n = 1; n <= 12; n++) names[size_t(n)] = "S" + std::to_string(n);
    std::string normal = names_file_text(1, names);
    EXPECT_NE(normal.find("\nchapter 1 walking, jumping and the rope\nstage 1 S1\n"),
              std::string::npos);
    EXPECT_NE(
        normal.find("\nstage 10 S10\nchapter 11 swinging, jumping off and aiming\nstage 11 S11\n"),
        std::string::npos);
    // A chapter line is written only when the set reaches the chapter's first stage, and these
    // names end at 12.
    EXPECT_EQ(normal.find("chapter 21"), std::string::npos); // no stage 21 in this set
    EXPECT_NE(names_file_text(2, names).find("\nstage 10 S10\nchapter 11 hooks on the move\n"),
              std::string::npos);
    // The demonstration is one chapter: its file names no chapter.
    std::string text = names_file_text(0, names);
    // The search covers the whole text, so the heading line of the file mustn't contain the word
    // either.
    EXPECT_EQ(text.find("chapter"), std::string::npos);
    EXPECT_NE(text.find("\nstage 12 S12\n"), std::string::npos);
}

} // namespace
