// Stage sources through the compiler and back through the game's own room loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "act/act.h"
#include "headless.h"
#include "init.h"
#include "test_source.h"

namespace {

class StageRoundTrip : public HeadlessTest {
  protected:
    // Compiles the lines as stage 1 of set 1 with the real compiler (stage 2 exists for the
    // exit) and starts the action scene on it.
    void CompileAndLoad(const std::vector<std::string>& lines) {
        MakeDirs("src/1");
        std::ofstream("src/1/1.stage") << join_lines(lines);
        std::vector<std::string> two = base_lines();
        two[SRC_EXIT_LINE - 1] = "exit left 1";
        std::ofstream("src/1/2.stage") << join_lines(two);
        std::string cmd = std::string(STAGEC_PATH) + " -o . src/1 > stagec.log 2>&1";
        ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
        back_ = ReadWords("data/1/1_1.map");
        front_ = ReadWords("data/1/2_1.map");
        ASSERT_EQ(back_.size(), 340u);
        ASSERT_EQ(front_.size(), 320u);
        SetDefaultGameFlag();
        ResetGameFlag2();
        gameflag2[SD_SET] = 1;
        gameflag2[SD_STAGE] = 1;
        SaveGameFlag2("save/work.sav");
        g_scene = 2;
        act_init();
    }
    std::vector<int32_t> back_, front_;
};

TEST_F(StageRoundTrip, TilesHeaderObjectsAndSnacksArriveWhereTheGameLooks) {
    std::vector<std::string> l = base_lines();
    // Start column 3 at height 2 on a ledge, a hazard and a lift, two snacks in one column.
    l[SRC_START_LINE - 1] = "start 3 2";
    l[back_row_line(14) - 1] = "A0" + repeat("..", 2) + "A1" + repeat("..", 15) + "A0";
    l[object_row_line(13) - 1] = repeat("..", 7) + "^1" + repeat("..", 4) + "LV" + repeat("..", 7);
    l[object_row_line(16) - 1] = repeat("..", 19) + "[]";
    l[snack_row_line(2) - 1] = repeat("..", 10) + "b1" + repeat("..", 9);
    CompileAndLoad(l);

    for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map1[i], back_[i]) << i;
    EXPECT_EQ(map1[0], 100);           // ceiling A0
    EXPECT_EQ(map1[15 * 20 + 5], 101); // floor A1
    EXPECT_EQ(map1[14 * 20 + 3], 101); // the ledge
    EXPECT_EQ(map_data[HD_RIGHT], 1);
    EXPECT_EQ(map_data[HD_RIGHT_TO], 2);
    EXPECT_EQ(map_data[HD_START_COL], 3);
    EXPECT_EQ(map_data[HD_START_ROW], 2);
    EXPECT_EQ(map_data[HD_BACK0 + 3], 3); // the drawn backdrop
    EXPECT_EQ(player[P_X], 96);
    EXPECT_EQ(player[P_Y], 48);

    // Objects column by column, top row first: the hazard (col 7), the lift (col 12), then
    // the block below the room (col 19, row 16).
    EXPECT_EQ(item[0][I_KIND], 1);
    EXPECT_EQ(item[0][I_X], 7 * 32);
    EXPECT_EQ(item[0][I_Y], 464 - 32 * 13);
    EXPECT_EQ(item[1][I_KIND], 701);
    EXPECT_EQ(item[1][I_X], 12 * 32);
    EXPECT_EQ(item[2][I_KIND], 7);
    EXPECT_EQ(item[2][I_Y], -48);
    EXPECT_EQ(item[3][I_ACTIVE], 0);

    // Snacks: both in column 10, the upper one (row 2) first.
    EXPECT_EQ(enemy[0][E_CODE], 201);
    EXPECT_EQ(enemy[0][E_Y], 464 - 64);
    EXPECT_EQ(enemy[0][E_SIZE_CLASS], 2);
    EXPECT_EQ(enemy[1][E_CODE], 101);
    EXPECT_EQ(enemy[1][E_X], 320);
    EXPECT_EQ(enemy[1][E_Y], 464 - 32 * 14);
    EXPECT_EQ(enemy[2][E_ACTIVE], 0);
}

TEST_F(StageRoundTrip, FrontLayerMatchesItsSource) {
    std::vector<std::string> l = base_lines();
    l[front_row_line(5) - 1] = repeat("..", 4) + "A0" + repeat("..", 15);
    CompileAndLoad(l);
    for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map2[i], front_[i]) << i;
    EXPECT_EQ(map2[5 * 20 + 4], 100);
}

} // namespace
