// The headless runner's verdicts: cleared, died, not cleared, and a missing map.
#include <gtest/gtest.h>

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

TEST_F(RunnerTest, AMissingMapIsReported) {
    MakeDirs("tree/data/1");
    RunResult r = Run({});
    EXPECT_TRUE(r.missing_map);
    EXPECT_FALSE(r.cleared);
}

} // namespace
