// Checks of the whole game of 50 normal and 50 hidden stages: every stage number starts a
// stage from the title, from stage 3 on every normal stage needs the rope, and no snack or
// hazard sits where only the status band would show it.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_probe.h"
#include "headless.h"
#include "runner_core.h"
#include "stagestats.h"

namespace fs = std::filesystem;

namespace {

std::vector<StageEntry> LoadSet(int set) {
    std::vector<StageEntry> stages;
    std::vector<StageMessage> msgs;
    stage_set_load(std::string(ACTGAME_STAGES_DIR) + "/" + std::to_string(set), &stages, &msgs);
    for (const StageMessage& m : msgs) ADD_FAILURE() << stage_message_format(m);
    return stages;
}

class TitleSelectionTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The compiled stage sets of the build, in place of the empty data folders.
        for (const char* set : {"1", "2"}) {
            fs::remove(fs::path("data") / set);
            fs::create_directory_symlink(fs::path(ACTGAME_GAME_DIR) / "data" / set,
                                         fs::path("data") / set);
        }
    }
};

TEST_F(TitleSelectionTest, EveryStageNumberOfBothSetsStartsARealStage) {
    for (int32_t set : {1, 2})
        for (int32_t n = 1; n <= MAX_STAGE; n++) {
            std::string what = StartFromTitle(set, n);
            EXPECT_TRUE(what.empty())
                << "selecting stage " << n << " of set " << set << ": " << what;
        }
}

TEST(NormalSet, FromStageThreeOnEverySolutionNeedsTheRope) {
    for (int32_t n = 3; n <= MAX_STAGE; n++) {
        const std::string file =
            std::string(ACTGAME_STAGES_DIR) + "/1/" + std::to_string(n) + ".replay";
        std::string text;
        if (read_text_file(file, &text) != 0) {
            ADD_FAILURE() << "stage 1-" << n << " has no solution (" << file << ")";
            continue;
        }
        StageFigures f;
        std::string err;
        if (measure_stage(ACTGAME_GAME_DIR, 1, n, file, text, false, &f, &err) != 0) {
            ADD_FAILURE() << file << ": " << err;
            continue;
        }
        EXPECT_TRUE(f.cleared) << file << ": the solution does not clear stage 1-" << n;
        EXPECT_GT(f.hooks, 0) << file << ": the solution never hooks the rope (" << f.rope_shots
                              << " rope shots)";
        EXPECT_FALSE(f.clears_without_rope)
            << file << ": the solution clears stage 1-" << n << " with the rope key never pressed";
    }
}

class StatusBandTest : public HeadlessTest {};

TEST_F(StatusBandTest, NoSnackOrHazardOfAnyStageSitsUnderTheBand) {
    for (int set : {0, 1, 2}) {
        for (const StageEntry& s : LoadSet(set)) {
            ScreenBand band;
            DrawnStatusBand(set, s.n, &band.top, &band.bottom);
            // The bottom labels and the clock: a band in the lower half of the screen (the
            // demonstration shows none).
            ASSERT_GE(band.top, 120);
            ASSERT_LE(band.bottom, 240);
            if (set != 0) { ASSERT_GT(band.bottom, band.top) << "set " << set; }
            const std::string where = band.bottom > band.top
                                          ? "above the status band (screen rows " +
                                                std::to_string(band.top) + " to " +
                                                std::to_string(band.bottom - 1) + ")"
                                          : "on screen";
            for (const HiddenThing& t : things_under_band(s.room, band))
                ADD_FAILURE() << s.source_file << ": " << (t.snack ? "snack " : "hazard ") << t.code
                              << " at column " << t.col << ", row " << t.row << ": at most "
                              << t.best_visible << " of its " << t.size << " rows ever show "
                              << where;
        }
    }
}

} // namespace
