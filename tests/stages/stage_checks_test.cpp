// The bundled stages as a whole: each is named and no two rooms of a set are near-copies; the
// camera range that the status-band check assumes is the game's.
#include <gtest/gtest.h>

#include "game_probe.h"
#include "headless.h"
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

TEST(BundledStages, NoTwoStagesOfASetAreNearCopies) {
    for (int set : {1, 2}) {
        std::vector<StageEntry> stages = LoadSet(set);
        for (size_t i = 0; i < stages.size(); i++)
            for (size_t j = i + 1; j < stages.size(); j++) {
                CellDifference d = back_difference(stages[i].room, stages[j].room);
                EXPECT_FALSE(is_near_copy(d))
                    << "stages " << set << "-" << stages[i].n << " and " << set << "-"
                    << stages[j].n << ": only " << d.differ << " of the " << d.held
                    << " back-layer cells that hold a tile differ (a fifth must)";
            }
    }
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
