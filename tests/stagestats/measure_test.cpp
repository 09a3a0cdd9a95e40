// Figures of fixture stages through the headless runner, room pictures, stage sets read from
// their folders, and the stagestats command with its failures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "search.h"
#include "stagestats.h"
#include "test_source.h"

namespace fs = std::filesystem;

namespace {

// A walled room without exits: the player starts at column 1 on the floor, one snack on the
// floor at column 10.
std::vector<std::string> Room(const std::string& name) {
    std::vector<std::string> l = base_lines();
    l[0] = "# Stage 1: " + name + ". A fixture.";
    l[SRC_EXIT_LINE - 1] = "";
    return l;
}

class MeasureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(fs::temp_directory_path() /
                             ("stagestats_measure_" + std::to_string(getpid())));
        fs::remove_all(*root_);
        fs::create_directories(*root_ / "src/1");
        fs::create_directories(*root_ / "src/2");
        // 1: walk to the snack. 2: a hook tile two rows above the start. 3: spikes on the way.
        std::vector<std::string> hook = Room("hook");
        hook[back_row_line(12) - 1] = "A0A0" + repeat("..", 17) + "A0";
        std::vector<std::string> spikes = Room("spikes");
        spikes[object_row_line(14) - 1] = repeat("..", 5) + "^1" + repeat("..", 14);
        Write("src/1/1.stage", join_lines(Room("walk")));
        Write("src/1/2.stage", join_lines(hook));
        Write("src/1/3.stage", join_lines(spikes));
        Write("src/2/1.stage", join_lines(Room("hidden walk")));
        Write("src/1/1.replay", "# walk\n10\n200 R\n");
        Write("src/1/2.replay", "10\n5 U G\n20 G\n5\n200 R\n");
        Write("src/1/3.replay", "200 R\n");
        std::vector<StageMessage> msgs;
        int32_t errors = stagec_run({(*root_ / "src/1").string(), (*root_ / "src/2").string()},
                                    (*root_ / "tree").string(), &msgs);
        for (const StageMessage& m : msgs) ADD_FAILURE() << stage_message_format(m);
        ASSERT_EQ(errors, 0);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
    }
    static void Write(const std::string& rel, const std::string& text) {
        std::ofstream(*root_ / rel) << text;
    }
    static std::string Path(const std::string& rel) { return (*root_ / rel).string(); }
    static StageFigures Measure(int32_t n, const std::string& text, bool tolerance) {
        StageFigures f;
        std::string err;
        EXPECT_EQ(measure_stage(Path("tree"), 1, n, "s.replay", text, tolerance, &f, &err), 0)
            << err;
        return f;
    }
    // Runs the stagestats command in the fixture folder; returns its exit status.
    static int Command(const std::string& args) {
        std::string cmd = "cd '" + root_->string() + "' && '" + STAGESTATS_PATH + "' " + args +
                          " > command.log 2>&1";
        int rc = system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static fs::path* root_;
};
fs::path* MeasureTest::root_;

TEST_F(MeasureTest, AWalkClearsWithoutRopeAndEverySingleChangeStillClears) {
    StageFigures f = Measure(1, "# walk\n10\n200 R\n", true);
    EXPECT_TRUE(f.cleared);
    EXPECT_EQ(f.set, 1);
    EXPECT_EQ(f.n, 1);
    // From x 32 to the snack's touch box at x 320 - 22, two pixels a frame, after the idle run.
    EXPECT_GT(f.frames, 10 + 130);
    EXPECT_LT(f.frames, 10 + 150);
    EXPECT_EQ(f.jumps, 0);
    EXPECT_EQ(f.rope_shots, 0);
    EXPECT_EQ(f.hooks, 0);
    EXPECT_EQ(f.rooms, 1);
    EXPECT_TRUE(f.clears_without_rope);
    EXPECT_EQ(f.changes, 8);
    EXPECT_EQ(f.changes_cleared, 8);
    // Without the tolerance nothing is tried.
    EXPECT_EQ(Measure(1, "10\n200 R\n", false).changes, 0);
}

TEST_F(MeasureTest, AWalkJustLongEnoughLosesTheChangesThatShortenIt) {
    // The shortest walk that clears: from one that ends on the frame of the clear, down.
    auto walk = [](int32_t k) { return "10\n" + std::to_string(k) + " R\n"; };
    int32_t k = Measure(1, walk(200), false).frames - 10;
    ASSERT_GT(k, 100);
    while (Measure(1, walk(k - 1), false).cleared) k--;
    StageFigures f = Measure(1, walk(k), true);
    EXPECT_TRUE(f.cleared);
    // The idle run's four changes and the walk's two lengthenings clear; its shortenings do not.
    EXPECT_EQ(f.changes, 8);
    EXPECT_EQ(f.changes_cleared, 6);
}

TEST_F(MeasureTest, HooksAndRopeShotsAreCounted) {
    StageFigures f = Measure(2, "10\n5 U G\n20 G\n5\n200 R\n", false);
    EXPECT_TRUE(f.cleared);
    EXPECT_EQ(f.rope_shots, 1);
    EXPECT_EQ(f.hooks, 1);
    // The walk alone clears this room too.
    EXPECT_TRUE(f.clears_without_rope);
    // Two shots, each catching the tile; a third shot after the clear is not counted.
    StageFigures g = Measure(2, "10\n5 U G\n20 G\n5\n5 G\n20 G\n5\n200 R\n20 G\n", false);
    EXPECT_EQ(g.rope_shots, 2);
    EXPECT_EQ(g.hooks, 2);
}

TEST_F(MeasureTest, ADeathIsNoClearAndItsToleranceIsNotMeasured) {
    StageFigures f = Measure(3, "200 R\n", true);
    EXPECT_FALSE(f.cleared);
    EXPECT_FALSE(f.clears_without_rope);
    EXPECT_EQ(f.changes, 0);
    EXPECT_GT(f.frames, 0);
}

TEST_F(MeasureTest, ABadSolutionOrAMissingRoomIsAnError) {
    StageFigures f;
    std::string err;
    EXPECT_EQ(measure_stage(Path("tree"), 1, 1, "bad.replay", "10\n5 L R\n", true, &f, &err), -1);
    EXPECT_EQ(err.rfind("bad.replay:2:", 0), 0u) << err;
    err.clear();
    EXPECT_EQ(measure_stage(Path("tree"), 1, 9, "s.replay", "10\n", true, &f, &err), -1);
    EXPECT_NE(err.find("no map"), std::string::npos) << err;
    err.clear();
    EXPECT_EQ(measure_stage(Path("nowhere"), 1, 1, "s.replay", "10\n", true, &f, &err), -1);
    EXPECT_FALSE(err.empty());
}

TEST_F(MeasureTest, RoomShotsAreWholeRoomsOfEveryStageOfTheSet) {
    std::vector<RoomShot> shots;
    std::string err;
    ASSERT_EQ(room_shots(Path("tree"), 1, &shots, &err), 0) << err;
    ASSERT_EQ(shots.size(), 3u);
    for (size_t i = 0; i < shots.size(); i++) {
        EXPECT_EQ(shots[i].n, int32_t(i + 1));
        EXPECT_EQ(shots[i].picture.w, 640);
        EXPECT_EQ(shots[i].picture.h, 512);
    }
    EXPECT_EQ(room_shots(Path("tree"), 5, &shots, &err), -1);
    EXPECT_NE(err.find("no room"), std::string::npos);
}

TEST_F(MeasureTest, StageSetsAreReadWithNamesAndSolutions) {
    std::vector<StageEntry> set;
    std::vector<StageMessage> msgs;
    ASSERT_EQ(stage_set_load(Path("src/1"), &set, &msgs), 0);
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].name, "walk");
    EXPECT_EQ(set[1].name, "hook");
    EXPECT_EQ(set[2].set, 1);
    EXPECT_EQ(set[2].n, 3);
    EXPECT_EQ(set[0].replay_file, Path("src/1/1.replay"));
    ASSERT_EQ(stage_set_load(Path("src/2") + "/", &set, &msgs), 0);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].set, 2);
    EXPECT_TRUE(set[0].replay_file.empty());

    // A folder not named by a set number, and a source the compiler refuses.
    EXPECT_EQ(stage_set_load(Path("tree"), &set, &msgs), -1);
    fs::create_directories(*root_ / "bad/1");
    Write("bad/1/1.stage", join_lines(Room("x")) + "nonsense here\n");
    msgs.clear();
    EXPECT_EQ(stage_set_load(Path("bad/1"), &set, &msgs), -1);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].file, Path("bad/1/1.stage"));
    EXPECT_GT(msgs[0].line, 70);
}

// The effort: the states the search's beam of 40 expands up to its first clear, the same for
// any number of worker processes; a stage that is not there is an error.
TEST_F(MeasureTest, TheEffortIsTheSameWithAnyNumberOfWorkers) {
    const StageEffort one = StageSearchEffort(Path("tree"), 1, 1, 1);
    const StageEffort three = StageSearchEffort(Path("tree"), 1, 1, 3);
    ASSERT_TRUE(one.found) << one.message;
    EXPECT_GT(one.expanded, 1);
    EXPECT_EQ(three.expanded, one.expanded);
    EXPECT_EQ(three.frames_stepped, one.frames_stepped);
    EXPECT_LE(one.frames_stepped, EFFORT_FRAMES + 100000);
    StageFigures f = Measure(1, "# walk\n10\n200 R\n", false);
    std::string err;
    ASSERT_EQ(measure_effort(Path("tree"), 1, 1, &f, &err), 0) << err;
    EXPECT_TRUE(f.effort_measured);
    EXPECT_TRUE(f.effort_found);
    EXPECT_EQ(f.effort, one.expanded);
    StageFigures none;
    EXPECT_EQ(measure_effort(Path("tree"), 1, 9, &none, &err), -1);
    EXPECT_FALSE(none.effort_measured);
}

TEST_F(MeasureTest, TheCommandRefusesWhatItDoesNotKnow) {
    EXPECT_EQ(Command(""), 2);
    EXPECT_EQ(Command("bogus"), 2);
    EXPECT_EQ(Command("measure --data tree --set 1 --stage 1 --replay src/1/1.replay -o f.txt "
                      "--colour red"),
              2);
    EXPECT_EQ(Command("measure --data tree --set 1 --stage 51 --replay src/1/1.replay -o f.txt"),
              2);
    EXPECT_EQ(Command("measure --data tree --set 1 --stage 1 -o f.txt"), 2);
    EXPECT_EQ(Command("atlas --data tree --set x -o a.png"), 2);
    EXPECT_EQ(Command("docs --stages src --figures figs --md out.md"), 2);
    EXPECT_FALSE(fs::exists(*root_ / "f.txt"));
    // A missing solution or an unwritable output: status 1 and nothing written.
    EXPECT_EQ(Command("measure --data tree --set 1 --stage 1 --replay src/1/9.replay -o f.txt"), 1);
    EXPECT_EQ(Command("measure --data tree --set 1 --stage 1 --replay src/1/1.replay "
                      "-o nodir/f.txt"),
              1);
    EXPECT_FALSE(fs::exists(*root_ / "f.txt"));
    EXPECT_EQ(Command("atlas --data tree --set 7 -o a.png"), 1);
    EXPECT_FALSE(fs::exists(*root_ / "a.png"));
}

TEST_F(MeasureTest, TheCommandWritesFiguresTableAndAtlas) {
    fs::create_directories(*root_ / "figs");
    for (int n : {1, 2, 3})
        ASSERT_EQ(Command("measure --data tree --set 1 --stage " + std::to_string(n) +
                          " --replay src/1/" + std::to_string(n) +
                          ".replay --no-tolerance -o "
                          "figs/1-" +
                          std::to_string(n) + ".txt"),
                  0);
    std::string text, err;
    ASSERT_EQ(read_text_file(Path("figs/1-1.txt"), &text), 0);
    StageFigures f;
    ASSERT_EQ(figures_parse(text, &f, &err), 0) << err;
    StageFigures expect = Measure(1, "# walk\n10\n200 R\n", false);
    ASSERT_EQ(measure_effort(Path("tree"), 1, 1, &expect, &err), 0) << err;
    EXPECT_EQ(figures_format(f), figures_format(expect));
    EXPECT_TRUE(f.effort_measured);
    // Without the effort: the figures say it was not measured, and the table shows a dash.
    ASSERT_EQ(Command("measure --data tree --set 1 --stage 1 --replay src/1/1.replay "
                      "--no-tolerance --no-effort -o figs/1-1.txt"),
              0);
    ASSERT_EQ(read_text_file(Path("figs/1-1.txt"), &text), 0);
    ASSERT_EQ(figures_parse(text, &f, &err), 0) << err;
    EXPECT_FALSE(f.effort_measured);

    // The table needs the figures of every solution: one missing keeps the old table.
    Write("out.md", "old table\n");
    fs::rename(*root_ / "figs/1-2.txt", *root_ / "figs/1-2.keep");
    EXPECT_EQ(Command("docs --stages src --figures figs --md out.md --png out.png"), 1);
    ASSERT_EQ(read_text_file(Path("out.md"), &text), 0);
    EXPECT_EQ(text, "old table\n");
    EXPECT_FALSE(fs::exists(*root_ / "out.png"));
    // Figures of another stage in its place are refused too.
    fs::copy_file(*root_ / "figs/1-1.txt", *root_ / "figs/1-2.txt");
    EXPECT_EQ(Command("docs --stages src --figures figs --md out.md --png out.png"), 1);
    fs::remove(*root_ / "figs/1-2.txt");
    fs::rename(*root_ / "figs/1-2.keep", *root_ / "figs/1-2.txt");

    ASSERT_EQ(Command("docs --stages src --figures figs --md out.md --png out.png"), 0);
    ASSERT_EQ(read_text_file(Path("out.md"), &text), 0);
    EXPECT_NE(text.find("| 1 | walk | 1: walking, jumping and the rope |  | "), std::string::npos)
        << text;
    EXPECT_NE(text.find("| 1 | walk | 1: walking, jumping and the rope |  | " +
                        std::to_string(expect.frames) + " | — |"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("| 2 | hook | 1: walking, jumping and the rope | rope | " +
                        std::to_string(Measure(2, "10\n5 U G\n20 G\n5\n200 R\n", false).frames) +
                        " | "),
              std::string::npos);
    EXPECT_NE(text.find("| 2 | hook | 1: walking, jumping and the rope | rope | "),
              std::string::npos);
    EXPECT_NE(text.find("| 1 | hidden walk | 1: long swings |  | no solution |"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(*root_ / "out.png"));

    ASSERT_EQ(Command("atlas --data tree --set 1 -o atlas.png"), 0);
    std::ifstream png(*root_ / "atlas.png", std::ios::binary);
    std::string head(24, '\0');
    png.read(&head[0], 24);
    // Three rooms a quarter of their size in a row: 4 + 3 * (160 + 4) pixels wide.
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ((uint8_t(head[18]) << 8) | uint8_t(head[19]), 4 + 3 * 164);
}

} // namespace
