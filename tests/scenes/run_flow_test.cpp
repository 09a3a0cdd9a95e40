// Whole runs through the action scene: recorded attempts and their replay files, playbacks,
// deaths, clears, the pause-menu retry, and the title's starts that lead into them.
#include <cstring>
#include <set>
#include <string>

#include "act/act.h"
#include "fixtures.h"
#include "save_faults.h"
#include "title.h"

class RunFlowTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        gameflag[CFG_PLAYBACK] = 0;
        gameflag[CFG_ALL_STAGES] = 0;
        gameflag[CFG_REPLAY_SCOPE] = 1;
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        g_scene = 2;
    }
    // The standard fixture: the player starts at x = 64 on a floor, one snack at x = 192.
    static StageFixture Stage(int set, int n) {
        StageFixture s;
        s.set = set;
        s.n = n;
        s.snacks = {{6, 14}};
        return s;
    }
    static std::vector<int32_t> Replay(const char* path) { return ReadWords(path); }
    // A stored replay: right held for `frames` played frames, the rest no input.
    static void WriteRightReplay(const char* path, int frames, size_t words = 36000) {
        std::vector<int32_t> w(words, 0);
        for (int i = 1; i <= frames && i < (int)words; i++) w[i] = 10;
        WriteWords(path, w);
    }
};

static std::vector<int> Nothing(int) {
    return {};
}

// ---- Recording ------------------------------------------------------------------------------

TEST_F(RunFlowTest, ARecordedClearWritesLastRunBestTimeAndFewestJumpsInThatOrder) {
    WriteStage(Stage(1, 1));
    WriteWorkSave(1, 1);
    FileJournal journal({"replay/1"});
    ActionRun r = RunAction(StandardAttempt);
    ASSERT_TRUE(r.ended);
    ASSERT_GT(r.clear_frame, 0);
    EXPECT_EQ(r.jumps, 1);
    // 181 frames of the cleared sequence, then the frame that leaves.
    EXPECT_EQ(r.frames, r.clear_frame + 182);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"replay/1/replay_data_w_1.dat",
                                                         "replay/1/replay_data_1.dat",
                                                         "replay/1/replay_data_j1.dat"}));
    std::vector<int32_t> w = Replay("replay/1/replay_data_w_1.dat");
    ASSERT_EQ(w.size(), 36000u);
    EXPECT_EQ(Replay("replay/1/replay_data_1.dat"), w);
    EXPECT_EQ(Replay("replay/1/replay_data_j1.dat"), w);
    // Play starts on frame 17; frame k of play is word k. The jump key went down at the end of
    // frame 20: play frames 5, 6 and 7 hold it, the first of them with its push.
    EXPECT_EQ(std::vector<int32_t>(w.begin(), w.begin() + 9),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 1100000, 100000, 100000, 0}));
    EXPECT_EQ(w[100 - 16 + 1], 10); // right held from the end of frame 100
    int played = r.clear_frame - 16;
    EXPECT_EQ(w[played], 10);
    EXPECT_EQ(w[played + 1], 0); // nothing after the last played frame
    // The records and the run record.
    EXPECT_EQ(gameflag[CFG_BEST_JUMPS + 1], 1);
    EXPECT_LT(gameflag[CFG_BEST_TIME + 1], 1105959);
    EXPECT_EQ(gameflag[CFG_BEST_TIME + 1], 1000000 + played / 60 * 100 + played % 60);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_STAGE], 2);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_SET], 1);
    EXPECT_EQ(g_scene, 2);
}

TEST_F(RunFlowTest, PlayingTheBestTimeReplayBackRepeatsTheClear) {
    WriteStage(Stage(1, 1));
    WriteWorkSave(1, 1);
    ActionRun rec = RunAction(StandardAttempt);
    ASSERT_GT(rec.clear_frame, 0);
    const int32_t best_time = gameflag[CFG_BEST_TIME + 1];
    const std::vector<int32_t> best = Replay("replay/1/replay_data_1.dat");
    remove("replay/1/replay_data_w_1.dat");

    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = 0;
    gameflag[CFG_REPLAY_SCOPE] = 1;
    gameflag[CFG_BEST_TIME + 1] = 1105959; // a playback never keeps records
    gameflag[CFG_BEST_JUMPS + 1] = 100;
    WriteWorkSave(1, 1);
    FileJournal journal({"replay/1"});
    // The live direction and jump keys are ignored in playback.
    ActionRun play = RunAction([](int f) {
        return f % 7 < 3 ? std::vector<int>{BTN_LEFT, BTN_Y} : std::vector<int>{BTN_DOWN};
    });
    EXPECT_EQ(play.clear_frame, rec.clear_frame);
    EXPECT_EQ(play.jumps, rec.jumps);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"replay/1/replay_data_w_1.dat"}));
    EXPECT_EQ(Replay("replay/1/replay_data_w_1.dat"), best);
    EXPECT_EQ(gameflag[CFG_BEST_TIME + 1], 1105959);
    EXPECT_EQ(gameflag[CFG_BEST_JUMPS + 1], 100);
    EXPECT_NE(best_time, 1105959);
    EXPECT_EQ(g_scene, 1); // scope 1: one stage only
}

TEST_F(RunFlowTest, RecordSlotsChangeOnlyOutsidePlaybackAndTheAllStagesRun) {
    struct {
        int32_t playback, all_stages;
        bool records;
        std::vector<std::string> files;
    } cases[] = {
        {0,
         0,
         true,
         {"replay/1/replay_data_w_1.dat", "replay/1/replay_data_1.dat",
          "replay/1/replay_data_j1.dat"}},
        {1, 0, false, {"replay/1/replay_data_w_1.dat"}},
        {0, 1, false, {}},
    };
    WriteStage(Stage(1, 1));
    for (auto& c : cases) {
        for (const char* f : {"replay/1/replay_data_w_1.dat", "replay/1/replay_data_1.dat",
                              "replay/1/replay_data_j1.dat"})
            remove(f);
        if (c.playback) WriteRightReplay("replay/1/replay_data_1.dat", 400);
        gameflag[CFG_PLAYBACK] = c.playback;
        gameflag[CFG_ALL_STAGES] = c.all_stages;
        gameflag[CFG_ALL_CLOCK] = 1000000;
        gameflag[CFG_BEST_TIME + 1] = 1105959;
        gameflag[CFG_BEST_JUMPS + 1] = 100;
        gameflag[CFG_STAGE_OPEN] = 1;
        WriteWorkSave(1, 1);
        FileJournal journal({"replay/1"});
        ActionRun r = RunAction(c.playback ? Nothing : [](int f) {
            return f > 20 ? std::vector<int>{BTN_RIGHT} : std::vector<int>{};
        });
        ASSERT_GT(r.clear_frame, 0) << c.playback << c.all_stages;
        std::vector<std::string> names = journal.Names();
        EXPECT_EQ(names, c.files) << c.playback << c.all_stages;
        EXPECT_EQ(gameflag[CFG_BEST_TIME + 1] != 1105959, c.records);
        EXPECT_EQ(gameflag[CFG_BEST_JUMPS + 1] != 100, c.records);
        EXPECT_EQ(gameflag[CFG_STAGE_OPEN], c.playback ? 1 : 2);
        if (c.all_stages) { EXPECT_GT(gameflag[CFG_ALL_CLOCK], 1000000); }
    }
}

// ---- Playback -------------------------------------------------------------------------------

TEST_F(RunFlowTest, PlaybackWithScopeZeroContinuesIntoTheNextStoredReplay) {
    WriteStage(Stage(1, 5));
    WriteStage(Stage(1, 6));
    WriteRightReplay("replay/1/replay_data_5.dat", 200);
    WriteRightReplay("replay/1/replay_data_6.dat", 200);
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = 0;
    gameflag[CFG_REPLAY_SCOPE] = 0;
    WriteWorkSave(1, 5);
    ActionRun r5 = RunAction(Nothing);
    ASSERT_GT(r5.clear_frame, 0);
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_STAGE], 6);
    EXPECT_TRUE(FileExists("replay/1/replay_data_w_5.dat"));
    ActionRun r6 = RunAction(Nothing);
    ASSERT_GT(r6.clear_frame, 0);
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(gameflag[CFG_STAGE], 6);
    EXPECT_TRUE(FileExists("replay/1/replay_data_w_6.dat"));
    // Stage 7 has a room but no stored replay: back to the title at once.
    WriteStage(Stage(1, 7));
    ActionRun r7 = RunAction(Nothing);
    EXPECT_TRUE(r7.ended);
    EXPECT_EQ(r7.frames, 1);
    EXPECT_EQ(r7.clear_frame, -1);
    EXPECT_EQ(g_scene, 1);
    EXPECT_FALSE(FileExists("replay/1/replay_data_w_7.dat"));
}

TEST_F(RunFlowTest, PlaybackOfTheFewestJumpsReplayUsesItsOwnFile) {
    WriteStage(Stage(2, 3));
    WriteRightReplay("replay/2/replay_data_j3.dat", 200);
    WriteWords("replay/2/replay_data_3.dat", {0}); // a best-time replay with no input
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = 1;
    WriteWorkSave(2, 3);
    ActionRun r = RunAction(Nothing, 600);
    EXPECT_GT(r.clear_frame, 0);
    EXPECT_EQ(g_scene, 1);
}

TEST_F(RunFlowTest, AShortReplayPlaysItsWordsThenNoInput) {
    WriteStage(Stage(1, 1));
    WriteRightReplay("replay/1/replay_data_1.dat", 30, 31); // 31 words: 30 frames of right
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = 0;
    WriteWorkSave(1, 1);
    int32_t x_at_60 = -1, x_at_300 = -1;
    ActionRun r = RunAction(
        [&](int f) {
            if (f == 60) x_at_60 = player[P_X];
            if (f == 300) x_at_300 = player[P_X];
            return std::vector<int>{BTN_RIGHT}; // live keys play no part
        },
        300);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.clear_frame, -1);
    EXPECT_GT(x_at_60, 64);
    EXPECT_EQ(x_at_300, x_at_60);
}

TEST_F(RunFlowTest, AReplayFullOfAnyValuesPlaysWithoutFault) {
    WriteStage(Stage(1, 1));
    std::vector<int32_t> w(36000);
    uint32_t s = 12345;
    for (int32_t& v : w) {
        s = s * 1103515245u + 12345u;
        v = (int32_t)s;
    }
    WriteWords("replay/1/replay_data_1.dat", w);
    gameflag[CFG_PLAYBACK] = 1;
    WriteWorkSave(1, 1);
    ActionRun r = RunAction(Nothing, 400);
    EXPECT_GT(r.frames, 0);
    EXPECT_GE(replay_time, 1);
    EXPECT_LE(replay_time, 35999);
}

// ---- Deaths, clears, stage sets -------------------------------------------------------------

TEST_F(RunFlowTest, DyingInStageTwelveRestartsStageTwelve) {
    StageFixture s = Stage(1, 12);
    s.floor = false; // a pit under the start position
    s.snacks = {{17, 2}};
    WriteStage(s);
    WriteWorkSave(1, 12);
    ActionRun r = RunAction(Nothing);
    ASSERT_TRUE(r.ended);
    ASSERT_GT(r.death_frame, 0);
    EXPECT_EQ(r.clear_frame, -1);
    EXPECT_EQ(r.frames, r.death_frame + 182);
    EXPECT_EQ(g_scene, 2);
    std::vector<int32_t> work = ReadWords("save/work.sav");
    EXPECT_EQ(work[SD_STAGE], 12);
    EXPECT_EQ(work[SD_X], 0); // the scene ended through its leave state
    EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], 1);
    // The next start plays stage 12 again from the room's start, whatever the save says, and
    // the music that plays goes on.
    soundPlayBgm(4);
    act_init();
    EXPECT_EQ(soundPlayingBgm(), 4);
    EXPECT_EQ(gameflag[CFG_STAGE], 12);
    EXPECT_EQ(save_data[SD_STAGE], 12);
    EXPECT_EQ(player[P_X], 64);
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(sn, SN_OPENING);
    act_relese();
}

TEST_F(RunFlowTest, ClearingStageTwelveSavesThirteenAndTheMissingStageEndsTheRun) {
    StageFixture s = Stage(1, 12);
    s.snacks = {}; // cleared in its first frame
    WriteStage(s);
    WriteWorkSave(1, 12);
    ActionRun r = RunAction(Nothing);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.clear_frame, 1);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_STAGE], 13);
    EXPECT_EQ(g_scene, 2);
    // Stage 13 does not exist: in recording mode the ending follows.
    ActionRun r13 = RunAction(Nothing);
    EXPECT_EQ(r13.frames, 1);
    EXPECT_EQ(g_scene, 4);
}

TEST_F(RunFlowTest, AWorkSaveOfSetTwoLoadsSetTwoWhateverSlot126Says) {
    WriteStage(Stage(2, 1)); // only the hidden set has stage 1
    WriteWorkSave(2, 1);
    gameflag[CFG_HIDDEN_SET] = 0;
    ActionRun r = RunAction(Nothing, 40);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_SET], 2);
    // The same save with slot 126 set the other way gives the same.
    gameflag[CFG_HIDDEN_SET] = 1;
    WriteWorkSave(2, 1);
    RunAction(Nothing, 40);
    EXPECT_EQ(stage, 2);
}

TEST_F(RunFlowTest, AWorkSaveOfAnyValuesNeverFaults) {
    const std::vector<std::vector<int32_t>> saves = {
        {},
        {1, 2},
        {0, 0, INT32_MIN, INT32_MIN},
        {0, 0, INT32_MAX, INT32_MAX},
        {0, 0, 1, -1},
        {0, 0, 1, 51},
        std::vector<int32_t>(5000, -1),
    };
    for (const auto& w : saves) {
        WriteWords("save/work.sav", w);
        g_scene = 2;
        ActionRun r = RunAction(Nothing, 5);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(g_scene, 4) << w.size(); // no such room: the run is over
        EXPECT_EQ(ReadBytes("save/work.sav").size(), 4096u);
    }
}

TEST_F(RunFlowTest, PauseMenuRetryKeepsTheMusicAndRestartsTheRecording) {
    WriteStage(Stage(1, 1));
    WriteWorkSave(1, 1);
    const int menu = gameflag[CFG_KEY_MENU], down = gameflag[CFG_KEY_DOWN];
    // Right held through the first attempt, then the menu, down to "retry", OK.
    ActionRun first = RunAction([&](int f) -> std::vector<int> {
        if (f >= 18 && f < 40) return {BTN_RIGHT};
        if (f == 41) return {menu};
        if (f == 44) return {down};
        if (f == 47) return {BTN_A};
        return {};
    });
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(first.clear_frame, -1);
    EXPECT_EQ(first.death_frame, -1);
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], 1);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_STAGE], 1);
    // Whatever plays when the scene starts again goes on: stage 1 would otherwise start music 1.
    soundPlayBgm(4);
    FileJournal journal({"replay/1"});
    ActionRun second = RunAction(StandardAttempt);
    EXPECT_EQ(soundPlayingBgm(), 4);
    ASSERT_GT(second.clear_frame, 0);
    std::vector<int32_t> w = Replay("replay/1/replay_data_w_1.dat");
    ASSERT_EQ(w.size(), 36000u);
    // The replay holds the second attempt from its first frame: no word of the first one.
    EXPECT_EQ(std::vector<int32_t>(w.begin(), w.begin() + 9),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 1100000, 100000, 100000, 0}));
}

TEST_F(RunFlowTest, ANewRunChoosesTheMusicOfItsStage) {
    WriteStage(Stage(1, 1));
    WriteWorkSave(1, 1);
    gameflag[CFG_NEW_RUN_MUSIC] = 1;
    soundPlayBgm(4);
    RunAction(Nothing, 20);
    EXPECT_EQ(soundPlayingBgm(), 1);
}

// ---- From the title -------------------------------------------------------------------------

static void TitlePush(std::initializer_list<int> buttons) {
    HoldButtons({});
    KeyInput();
    HoldButtons(buttons);
    KeyInput();
    title_keys();
}

TEST_F(RunFlowTest, APlaybackStartedFromStageSevenReturnsWithStageSevenSelected) {
    for (int n : {7, 8}) WriteStage(Stage(1, n));
    WriteRightReplay("replay/1/replay_data_7.dat", 200);
    WriteRightReplay("replay/1/replay_data_8.dat", 200);
    gameflag[CFG_STAGE] = 7;
    gameflag[CFG_REPLAY_SCOPE] = 0;
    g_scene = 1;
    title_init();
    title::mode = 1;
    TitlePush({BTN_A});
    ASSERT_EQ(g_scene, 2);
    title_relese();
    int starts = 0;
    while (g_scene == 2 && starts < 5) {
        RunAction(Nothing);
        starts++;
    }
    EXPECT_EQ(starts, 3); // stages 7 and 8, then 9 without a replay
    EXPECT_EQ(g_scene, 1);
    EXPECT_EQ(gameflag[CFG_STAGE], 9);
    title_init();
    EXPECT_EQ(gameflag[CFG_STAGE], 7);
    title_relese();
}

TEST_F(RunFlowTest, TheDemonstrationPlaysStageOneOfSetZeroThenReturns) {
    WriteStage(Stage(0, 1));
    WriteStage(Stage(1, 9));
    WriteRightReplay("replay/0/replay_data_1.dat", 200);
    gameflag[CFG_STAGE] = 9;
    gameflag[CFG_REPLAY_SCOPE] = 0; // the demonstration set always stops after one stage
    g_scene = 1;
    title_init();
    title::mode = 2;
    TitlePush({BTN_A});
    ASSERT_EQ(g_scene, 2);
    title_relese();
    ActionRun r = RunAction(Nothing);
    EXPECT_GT(r.clear_frame, 0);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(g_scene, 1);
    EXPECT_TRUE(FileExists("replay/0/replay_data_w_1.dat"));
    title_init();
    EXPECT_EQ(gameflag[CFG_STAGE], 9);
    title_relese();
}

TEST_F(RunFlowTest, ANewRunFromTheTitleSavesItsRunRecordWhenTheSceneIsLeft) {
    WriteStage(Stage(1, 3));
    gameflag[CFG_STAGE] = 3;
    g_scene = 1;
    title_init();
    TitlePush({BTN_A});
    ASSERT_EQ(g_scene, 2);
    title_relese();
    RunAction(Nothing, 30);
    EXPECT_EQ(ReadBytes("save/config").size(), 4096u);
    EXPECT_EQ(ReadBytes("save/item_wk.sav").size(), 4096u);
    std::vector<int32_t> work = ReadWords("save/work.sav");
    ASSERT_EQ(work.size(), 1024u);
    EXPECT_EQ(work[SD_STAGE], 3);
    EXPECT_EQ(work[SD_SET], 1);
    EXPECT_EQ(work[SD_HP], 1);
    EXPECT_EQ(work[6], 3); // carried from the title's new-game record
    EXPECT_EQ(work[SD_X], player[P_X]);
}

// ---- A save folder that cannot be written ---------------------------------------------------

class SaveFolderFault : public RunFlowTest, public ::testing::WithParamInterface<SaveFault> {};

static bool SavingFailedLine(const std::string& line) {
    return line.find("saving failed") != std::string::npos;
}

// With "save/" read-only, missing or full, no work save can be written: the run goes on from
// the run record the title made. A new run plays its stage, clears it and plays the next one;
// the demonstration plays its stage. The program says once on standard error that saving
// failed and where (once for each folder that cannot be written), and the records of the
// earlier session stay as they were.
TEST_P(SaveFolderFault, TheRunGoesOnAndTheProgramSaysSoOnce) {
    for (int n : {3, 4}) WriteStage(Stage(1, n));
    WriteStage(Stage(0, 1));
    WriteRightReplay("replay/0/replay_data_1.dat", 200);
    // An earlier session: its records, and its work save of a stage that has no room here.
    gameflag[203] = 1012345;
    std::vector<int32_t> old_config(gameflag, gameflag + 1024);
    WriteWords("save/config", old_config);
    WriteWorkSave(1, 7);
    gameflag[CFG_STAGE] = 3;
    g_scene = 1;
    const SaveFault fault = GetParam();
    ExpectUnderSaveFault(fault, "save", [&](Failures* f) {
        StderrCapture err;
        const int right = gameflag[CFG_KEY_RIGHT];
        // A new run of stage 3: cleared, then stage 4 starts.
        title_init();
        TitlePush({BTN_A});
        title_relese();
        FAULT_CHECK(f, g_scene == 2, "the new run starts");
        ActionRun r = RunAction([&](int) { return std::vector<int>{right}; }, 400);
        FAULT_CHECK(f, stage == 1, "stage set 1 is played");
        FAULT_CHECK(f, r.clear_frame > 0, "stage 3 is played and cleared");
        FAULT_CHECK(f, save_data[SD_STAGE] == 4 && g_scene == 2, "the run goes on to stage 4");
        r = RunAction(Nothing, 30);
        FAULT_CHECK(f, !r.ended && save_data[SD_STAGE] == 4, "stage 4 is played");
        // The demonstration.
        g_scene = 1;
        title_init();
        title::mode = 2;
        TitlePush({BTN_A});
        title_relese();
        r = RunAction(Nothing, 400);
        FAULT_CHECK(f, r.clear_frame > 0 && stage == 0, "the demonstration plays");
        FAULT_CHECK(f, g_scene == 1, "and returns to the title");
        std::vector<std::string> lines = err.Stop();
        // One line for each folder that cannot be written: only save/, unless the fault had to
        // make every folder full (then the replay folders are said once each as well).
        std::set<std::string> folders;
        int said = 0;
        for (const std::string& l : lines) {
            if (!SavingFailedLine(l)) continue;
            said++;
            const size_t at = l.find("cannot write ");
            if (at == std::string::npos) continue;
            const std::string path = l.substr(at + 13, l.find(" (", at) - (at + 13));
            folders.insert(path.substr(0, path.rfind('/')));
        }
        FAULT_CHECK(f, folders.count("save") == 1, "a line says that saving into save/ failed");
        FAULT_CHECK(f, said == (int)folders.size(), "each folder is said once");
        if (fault != SaveFault::Full || !SaveFaultFillsEveryFolder())
            FAULT_CHECK(f, said == 1, "only save/ is said");
        if (fault == SaveFault::Missing) {
            FAULT_CHECK(f, !FileExists("save"), "no folder is made");
        } else {
            FAULT_CHECK(f, ReadWords("save/config") == old_config, "the old records stay");
            FAULT_CHECK(f, ReadWords("save/work.sav")[SD_STAGE] == 7, "the old work save stays");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFolderFault,
                         ::testing::Values(SaveFault::ReadOnly, SaveFault::Missing,
                                           SaveFault::Full),
                         [](const ::testing::TestParamInfo<SaveFault>& i) {
                             return std::string(SaveFaultName(i.param));
                         });
