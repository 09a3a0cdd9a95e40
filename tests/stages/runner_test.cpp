// The headless runner's verdicts: cleared, died, not cleared, and a missing map.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"
#include "runner_core.h"

namespace {

// A floored room with the start at column 2 standing on the bottom row; one snack at
// column 6 of the bottom row, and, when asked, a hazard at the start.
void WriteRoom(const std::string& tree, bool hazard_at_start) {
    MakeDirs(tree + "/data/1");
    std::vector<int32_t> back(340, 0);
    for (int c = 0; c < 20; c++) back[15 * 20 + c] = 101;
    back[320 + 9] = 2;
    back[320 + 10] = 1; // standing on the bottom row
    WriteWords(tree + "/data/1/1_1.map", back);
    std::vector<int32_t> snacks(340, 0);
    snacks[14 * 20 + 6] = 101;
    WriteWords(tree + "/data/1/e1_1.map", snacks);
    std::vector<int32_t> objects(340, 0);
    if (hazard_at_start) objects[14 * 20 + 2] = 1;
    WriteWords(tree + "/data/1/i1_1.map", objects);
}

class RunnerTest : public HeadlessTest {
  protected:
    RunResult Run(const std::vector<int32_t>& words, int max_frames = 600) {
        RunOptions o;
        o.data_tree = dir_ + "/tree";
        o.set = 1;
        o.stage = 1;
        o.replay = words;
        o.replay.resize(36000, 0);
        o.max_frames = max_frames;
        return RunReplay(o);
    }
};

TEST_F(RunnerTest, WalkingOntoTheSnackClearsTheStage) {
    WriteRoom("tree", false);
    std::vector<int32_t> words(200, 10); // right held from the first frame of play
    words[0] = 0;
    RunResult r = Run(words);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.cleared);
    EXPECT_FALSE(r.died);
    EXPECT_EQ(r.jumps, 0);
    // From x 64 to the snack's touch box at x 192 - 22 at 2 pixels a frame, after the
    // first frame of the walk that does not move.
    EXPECT_GT(r.frames, 50);
    EXPECT_LT(r.frames, 70);
    EXPECT_EQ(r.time, 1000000 + r.frames);
    EXPECT_EQ(r.rooms, std::vector<int32_t>{1});
}

TEST_F(RunnerTest, DrawingOnlyTheLastFrameGivesTheSamePicture) {
    WriteRoom("tree", false);
    MakeDirs("tree/image/map");
    MakeDirs("tree/image/player");
    WriteBmpFilled("tree/image/map/map1_1.bmp", 640, 352, 40);
    WriteBmpFilled("tree/image/player/ri0.bmp", 256, 256, 70);
    std::vector<int32_t> words(200, 10);
    words[0] = 0;
    RunOptions o;
    o.data_tree = dir_ + "/tree";
    o.replay = words;
    o.replay.resize(36000, 0);
    o.png_final = dir_ + "/every.png";
    RunResult every = RunReplay(o);
    o.png_final = dir_ + "/last.png";
    o.draw_last = true;
    RunResult last = RunReplay(o);
    ASSERT_TRUE(every.cleared && last.cleared);
    EXPECT_EQ(last.frames, every.frames);
    const std::vector<uint8_t> a = ReadBytes("every.png"), b = ReadBytes("last.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(RunnerTest, StandingStillIsNotAClear) {
    WriteRoom("tree", false);
    RunResult r = Run({}, 300);
    EXPECT_FALSE(r.cleared);
    EXPECT_FALSE(r.died);
    EXPECT_EQ(r.scene_frames, 300);
}

TEST_F(RunnerTest, AHazardAtTheStartKillsThePlayer) {
    WriteRoom("tree", true);
    RunResult r = Run({});
    EXPECT_TRUE(r.died);
    EXPECT_FALSE(r.cleared);
    EXPECT_EQ(r.frames, 1); // the first frame of play
}

// A hazard at the start over a gap in the floor: the player dies in the first frame of play and
// the body falls through the gap onto the room's only snack, below the room. Eating the last
// snack while dying clears the stage.
TEST_F(RunnerTest, ALastSnackEatenWhileDyingClearsTheStage) {
    WriteRoom("tree", true);
    std::vector<int32_t> back = ReadWords("tree/data/1/1_1.map");
    back[15 * 20 + 2] = 0;
    WriteWords("tree/data/1/1_1.map", back);
    std::vector<int32_t> snacks(340, 0);
    snacks[16 * 20 + 2] = 101;
    WriteWords("tree/data/1/e1_1.map", snacks);
    RunResult r = Run({});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.cleared);
    EXPECT_TRUE(r.cleared_while_dying);
    EXPECT_FALSE(r.died);
    EXPECT_EQ(r.frames, 1) << "the clock stood still while dying";
    EXPECT_GT(r.scene_frames, 16 + 1 + 1) << "the opening, the frame of the death, the fall";
    EXPECT_LT(r.scene_frames, 16 + 181);
    // Stopped at the death, the same attempt reads as one.
    RunOptions o;
    o.data_tree = dir_ + "/tree";
    o.stop_at_death = true;
    RunResult quick = RunReplay(o);
    EXPECT_TRUE(quick.died);
    EXPECT_FALSE(quick.cleared);
    EXPECT_EQ(quick.scene_frames, 16 + 1);
}

// A death plays out its whole sequence: the scene ends 181 frames after it.
TEST_F(RunnerTest, ADeathEndsTheSceneAfterItsSequence) {
    WriteRoom("tree", true);
    RunResult r = Run({});
    EXPECT_TRUE(r.died);
    EXPECT_EQ(r.scene_frames, 16 + 1 + 181 + 1) << "opening, play, dying, the leaving frame";
}

// The runner program, run in the test's folder with the given arguments and $TMPDIR set to
// `tmp` there; its standard output and error. *status is its exit status (-1: no exit).
std::string RunProgram(const std::string& args, int* status, const std::string& tmp = "tmp") {
    MakeDirs("tmp");
    std::string cmd = "TMPDIR=\"$PWD/" + tmp + "\" " RUNNER_PATH " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "no popen";
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

int EntriesIn(const std::string& dir) {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        n++;
    return ec ? -1 : n;
}

// The program prints the frames of play and of the whole scene; pictures named relative to
// the caller's folder are written there; the run's temporary folder is gone afterwards.
TEST_F(RunnerTest, TheProgramPrintsBothFrameCountsAndWritesPicturesWhereItWasAsked) {
    WriteRoom("tree", false);
    std::vector<int32_t> words(200, 10);
    words[0] = 0;
    WriteWords("walk.dat", words);
    MakeDirs("pics");
    int status = -1;
    std::string out = RunProgram("--data tree --set 1 --stage 1 --replay walk.dat "
                                 "--png-final pics/final.png --png-room room.png",
                                 &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("result: cleared\n"), std::string::npos) << out;
    size_t f = out.find("\nframes: "), sf = out.find("\nscene_frames: ");
    ASSERT_NE(f, std::string::npos) << out;
    ASSERT_NE(sf, std::string::npos) << out;
    const int frames = atoi(out.c_str() + f + 9), scene = atoi(out.c_str() + sf + 15);
    EXPECT_GT(frames, 50);
    EXPECT_EQ(scene, 16 + frames + 1) << "the opening, play, the first cleared frame";
    EXPECT_GT(ReadBytes("pics/final.png").size(), 100u);
    EXPECT_GT(ReadBytes("room.png").size(), 100u);
    EXPECT_EQ(EntriesIn("tmp"), 0);
}

// The run folder is made under $TMPDIR and removed on every way out, a failed start included.
TEST_F(RunnerTest, AMissingDataFolderLeavesNoTemporaryFolder) {
    WriteWords("none.dat", std::vector<int32_t>(10, 0));
    WriteRoom("tree", false);
    int status = -1;
    std::string out =
        RunProgram("--data tree --set 1 --stage 1 --replay none.dat", &status, "no-such-folder");
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("cannot make a temporary directory"), std::string::npos) << out;
    out = RunProgram("--data nowhere --set 1 --stage 1 --replay none.dat", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("no data/ folder"), std::string::npos) << out;
    EXPECT_EQ(EntriesIn("tmp"), 0);
}

// Numbers are whole numbers in their ranges: anything else is a usage error (status 2) that
// names the option, and nothing is played.
TEST_F(RunnerTest, ABadNumberIsAUsageError) {
    WriteRoom("tree", false);
    WriteWords("walk.dat", std::vector<int32_t>(200, 10));
    const char* bad[] = {
        "--set x",        "--set -1",        "--set 1000",          "--set ''",
        "--stage 0",      "--stage 1x",      "--stage 99999999999", "--stage 1.5",
        "--max-frames 0", "--max-frames -5", "--max-frames abc",    "--max-frames 20000000",
    };
    for (const char* args : bad) {
        int status = -1;
        std::string out = RunProgram(
            std::string("--data tree --replay walk.dat --set 1 --stage 1 ") + args, &status);
        EXPECT_EQ(status, 2) << args << ": " << out;
        const std::string option(args, strchr(args, ' '));
        EXPECT_NE(out.find("runner: " + option + " takes a whole number"), std::string::npos)
            << args << ": " << out;
        EXPECT_EQ(out.find("result:"), std::string::npos) << args << ": played";
    }
    int status = -1;
    std::string out =
        RunProgram("--data tree --replay walk.dat --set 1 --stage 1 --max-frames 600", &status);
    EXPECT_EQ(status, 0) << out;
}

// A picture that cannot be written (its folder is missing) makes the run fail with status 2
// after its outcome is printed, naming the picture; in a batch too.
TEST_F(RunnerTest, APictureThatCannotBeWrittenFailsTheRun) {
    WriteRoom("tree", false);
    std::vector<int32_t> words(200, 10);
    words[0] = 0;
    WriteWords("walk.dat", words);
    for (const char* option : {"--png-final", "--png-room"}) {
        int status = -1;
        std::string out =
            RunProgram(std::string("--data tree --set 1 --stage 1 --replay walk.dat ") + option +
                           " nowhere/pic.png",
                       &status);
        EXPECT_EQ(status, 2) << option << ": " << out;
        EXPECT_NE(out.find("result: cleared\n"), std::string::npos) << option << ": " << out;
        EXPECT_NE(out.find("runner: cannot write the picture "), std::string::npos) << out;
        EXPECT_NE(out.find("nowhere/pic.png"), std::string::npos) << out;
    }
    WriteBytes("list", {});
    FILE* f = fopen("list", "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "1 1 walk.dat nowhere/a.png\n");
    fclose(f);
    int status = -1;
    std::string out = RunProgram("--data tree --batch list", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("1 1 result: cleared"), std::string::npos) << out;
    EXPECT_NE(out.find("runner: cannot write the picture "), std::string::npos) << out;
}

// A batch list line that is not "S N FILE [OUT.png]" stops the batch with status 2 and names
// the list and the line; blank lines are skipped.
TEST_F(RunnerTest, ABatchLineThatIsNotValidIsNamed) {
    WriteRoom("tree", false);
    std::vector<int32_t> words(200, 10);
    words[0] = 0;
    WriteWords("walk.dat", words);
    const char* bad[] = {
        "bogus",
        "1 1",
        "1 x walk.dat",
        "x 1 walk.dat",
        "1 0 walk.dat",
        "1 1 walk.dat a.png extra",
        "1 99999999999 walk.dat",
        "-1 1 walk.dat",
    };
    for (const char* line : bad) {
        FILE* f = fopen("list", "w");
        ASSERT_NE(f, nullptr);
        fprintf(f, "1 1 walk.dat\n\n   \n%s\n1 1 walk.dat\n", line);
        fclose(f);
        int status = -1;
        std::string out = RunProgram("--data tree --batch list", &status);
        EXPECT_EQ(status, 2) << line << ": " << out;
        EXPECT_NE(out.find(std::string("runner: list:4: not a valid line")), std::string::npos)
            << line << ": " << out;
        EXPECT_NE(out.find(line), std::string::npos) << "the line is shown: " << out;
        size_t played = 0;
        for (size_t at = out.find("result:"); at != std::string::npos;
             at = out.find("result:", at + 1))
            played++;
        EXPECT_EQ(played, 1u) << line << ": only the line before it was played: " << out;
    }
    FILE* f = fopen("list", "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "\n1 1 walk.dat\n\t\n1 1 walk.dat pic.png\n");
    fclose(f);
    int status = -1;
    std::string out = RunProgram("--data tree --batch list", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_GT(ReadBytes("pic.png").size(), 100u);
}

TEST_F(RunnerTest, AMissingMapIsReported) {
    MakeDirs("tree/data/1");
    RunResult r = Run({});
    EXPECT_TRUE(r.missing_map);
    EXPECT_FALSE(r.cleared);
}

} // namespace
