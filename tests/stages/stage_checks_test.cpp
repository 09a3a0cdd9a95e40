// The bundled stages as a whole: each is named and no two rooms of a set are near-copies; the
// camera range that the status-band check assumes is the game's.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_probe.h"
#include "headless.h"
#include "runner_core.h"
#include "stagestats.h"

namespace {

std::vector<StageEntry> LoadSet(int set) {
    std::vector<StageEntry> stages;
    std::vector<StageMessage> msgs;
    stage_set_load(std::string(ACTGAME_STAGES_DIR) + "/" + std::to_string(set), &stages, &msgs);
    for (const StageMessage& m : msgs) ADD_FAILURE() << stage_message_format(m);
    return stages;
}

TEST(BundledStages, EveryStageIsNamedByItsFirstLine) {
    for (int set : {0, 1, 2}) {
        std::vector<StageEntry> stages = LoadSet(set);
        EXPECT_FALSE(stages.empty()) << "set " << set;
        for (const StageEntry& s : stages)
            EXPECT_FALSE(s.name.empty())
                << s.source_file << ": the first line is a comment that names the stage, "
                << "e.g. '# Stage 7: the lift hall. ...'";
    }
}

// Near-copies known and waiting for their stage's redesign (none now). A listed pair that
// stops being a near-copy fails too, so that the list only ever shrinks.
const std::vector<std::pair<int, int>> kKnownNearCopies[3] = {{}, {}, {}};

TEST(BundledStages, NoTwoStagesOfASetAreNearCopies) {
    for (int set : {1, 2}) {
        std::vector<StageEntry> stages = LoadSet(set);
        for (size_t i = 0; i < stages.size(); i++)
            for (size_t j = i + 1; j < stages.size(); j++) {
                CellDifference d = back_difference(stages[i].room, stages[j].room);
                const auto& known = kKnownNearCopies[set];
                bool listed = std::find(known.begin(), known.end(),
                                        std::make_pair(stages[i].n, stages[j].n)) != known.end();
                EXPECT_EQ(is_near_copy(d), listed)
                    << "stages " << set << "-" << stages[i].n << " and " << set << "-"
                    << stages[j].n << ": " << d.differ << " of the " << d.held
                    << " back-layer cells that hold a tile differ (a fifth must)"
                    << (listed ? "; no longer a near-copy: take the pair off the list" : "");
            }
    }
}

// The figures play the solutions without loading pictures; the outcome must not change.
TEST(BundledSolutions, PlayTheSameWithoutPictures) {
    int played = 0;
    for (int set : {0, 1, 2})
        for (const StageEntry& s : LoadSet(set)) {
            std::string text;
            if (s.replay_file.empty() || read_text_file(s.replay_file, &text) != 0) continue;
            RunOptions o;
            o.data_tree = ACTGAME_GAME_DIR;
            o.set = set;
            o.stage = s.n;
            o.replay.assign(REPLAY_WORDS, 0);
            int32_t frames = 0;
            StageMessage err;
            ASSERT_EQ(replay_expand(s.replay_file, text, o.replay.data(), &frames, &err), 0);
            RunResult with = RunReplay(o);
            o.pictures = false;
            RunResult without = RunReplay(o);
            ASSERT_TRUE(with.error.empty()) << with.error;
            EXPECT_TRUE(with.cleared) << s.replay_file;
            EXPECT_EQ(without.cleared, with.cleared) << s.replay_file;
            EXPECT_EQ(without.frames, with.frames) << s.replay_file;
            EXPECT_EQ(without.jumps, with.jumps) << s.replay_file;
            EXPECT_EQ(without.hooks, with.hooks) << s.replay_file;
            EXPECT_EQ(without.rooms, with.rooms) << s.replay_file;
            played++;
        }
    EXPECT_GT(played, 20);
}

class StatusBandTest : public HeadlessTest {};

TEST_F(StatusBandTest, TheCameraRangeOfTheCheckIsTheGames) {
    int32_t lo = 0, hi = 0;
    CameraRange(&lo, &hi);
    EXPECT_EQ(lo, CAMERA_DY_MIN);
    EXPECT_EQ(hi, CAMERA_DY_MAX);
}

TEST_F(StatusBandTest, TheBandIsWhereTheBottomLabelsAreDrawn) {
    for (int set : {1, 2}) {
        ScreenBand band;
        DrawnStatusBand(set, 7, &band.top, &band.bottom);
        EXPECT_GE(band.top, 120) << "set " << set;
        EXPECT_GT(band.bottom, band.top) << "set " << set;
        EXPECT_LE(band.bottom, 240) << "set " << set;
    }
    // The demonstration's status bar is the jump count at the top, nothing at the bottom.
    ScreenBand demo;
    DrawnStatusBand(0, 1, &demo.top, &demo.bottom);
    EXPECT_EQ(demo.top, demo.bottom);
}

} // namespace
