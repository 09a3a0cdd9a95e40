// Bad records and replays run through the real scenes: a damaged config (short, random, a
// directory), volumes and stage numbers out of range, a work save naming a stage set or stage
// that does not exist, and replays far shorter and longer than the file. None may crash, hang
// or write outside the records; each does what its rule says.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "init.h"
#include "notice.h"
#include "save_faults.h"
#include "option.h"
#include "robust_fixture.h"
#include "scene.h"
#include "title.h"

namespace {

// The config record of a first start with some slots replaced, as "save/config".
std::vector<int32_t> Config(std::initializer_list<std::pair<int, int32_t>> slots) {
    SetDefaultGameFlag();
    std::vector<int32_t> g(gameflag, gameflag + GAMEFLAG_SLOTS);
    for (const auto& [slot, value] : slots) g[slot] = value;
    return g;
}

// One frame of a scene of the common loop with `buttons` held at the read ending it.
void SceneFrame(void (*keys)(), void (*drow)(), std::initializer_list<int> buttons) {
    HoldButtons(buttons);
    keys();
    drow();
    scene_frame_end();
}

// ---- Config record: damaged files give a playable game whose records are kept ------------------

struct DamagedConfig {
    const char* name;
    std::vector<uint8_t> bytes;
    bool directory; // a directory stands where the file should be
};

class DamagedConfigRun : public RobustTest, public ::testing::WithParamInterface<DamagedConfig> {
  protected:
    // One push of `button` on the title, then a frame without it.
    void TitlePush(int button) {
        SceneFrame(title_keys, title_drow, {button});
        SceneFrame(title_keys, title_drow, {});
    }
};

// Whatever "save/config" holds, the start is playable: START begins stage 1, every key does
// what it says on the title and in play, a clear is recorded, and (where the config is a file)
// the record survives a restart and nothing is repaired the second time. Where a directory
// stands in its place the clear is kept for the session and the directory is left alone.
TEST_P(DamagedConfigRun, StartBeginsStageOneEveryKeyWorksAndAClearIsKept) {
    const DamagedConfig& c = GetParam();
    if (c.directory)
        InputDir("save/config");
    else
        Input("save/config", c.bytes);
    Room room = FloorRoom(5);
    room.snacks.assign(room.snacks.size(), 0);
    room.Snack(12, 14, 101); // the only snack, on the floor to the right of the start
    InputRoom(1, 1, room);
    for (int i = 0; i < 1024; i++) gameflag[i] = 0; // a fresh program's record
    StderrCapture err;
    main_init();
    std::vector<std::string> lines = err.Stop();
    ASSERT_EQ(lines.size(), 1u) << "the damage is said once";
    EXPECT_NE(lines[0].find("save/config"), std::string::npos) << lines[0];
    ASSERT_EQ(notice_count(), 1);
    EXPECT_STREQ(notice_text(0), c.directory ? "NOT A FILE, NOT USED: save/config"
                                             : "THE SETTINGS WERE DAMAGED AND HAVE BEEN REPAIRED");

    // The title: up and down move the cursor, left and right the stage, the menu key the look.
    title_init();
    ASSERT_EQ(gameflag[CFG_STAGE], 1);
    TitlePush(gameflag[CFG_KEY_UP]);
    EXPECT_EQ(title::mode, -1) << "up";
    TitlePush(gameflag[CFG_KEY_DOWN]);
    EXPECT_EQ(title::mode, 0) << "down";
    TitlePush(gameflag[CFG_KEY_LEFT]);
    EXPECT_EQ(gameflag[CFG_STAGE], 50) << "left";
    TitlePush(gameflag[CFG_KEY_RIGHT]);
    EXPECT_EQ(gameflag[CFG_STAGE], 1) << "right";
    const int32_t look = gameflag[CFG_LOOK];
    TitlePush(gameflag[CFG_KEY_MENU]);
    EXPECT_NE(gameflag[CFG_LOOK], look) << "the menu key";
    // START: stage 1 of the normal set.
    TitlePush(BTN_A);
    ASSERT_EQ(g_scene, 2) << "OK did not start the run";
    title_relese();
    std::vector<int32_t> work = ReadWords("save/work.sav");
    ASSERT_EQ(work.size(), 1024u);
    EXPECT_EQ(work[SD_SET], 1);
    EXPECT_EQ(work[SD_STAGE], 1);

    // Play: down and up aim the rope, the rope key shoots it, the jump key jumps, the menu key
    // pauses, left and right walk; then the snack is eaten.
    StartAct();
    ASSERT_EQ(stage, 1);
    ASSERT_TRUE(PastOpening());
    Frames(10, {gameflag[CFG_KEY_DOWN]});
    EXPECT_EQ(player[P_ROPE_ANGLE], 180) << "down";
    Frames(10, {gameflag[CFG_KEY_UP]});
    EXPECT_EQ(player[P_ROPE_ANGLE], 0) << "up";
    Frames(3, {gameflag[CFG_KEY_ROPE]});
    EXPECT_GT(player[P_ROPE_LEN], 32) << "the rope key";
    Frames(5);
    Frames(1, {gameflag[CFG_KEY_JUMP]});
    Frames(3);
    EXPECT_EQ(Jump_counts, 1) << "the jump key";
    ASSERT_TRUE(FramesUntil(SN_PLAY, 100)) << "landed";
    Frames(1, {gameflag[CFG_KEY_MENU]});
    Frames(1);
    EXPECT_EQ(sn, SN_MENU) << "the menu key";
    Frames(1, {BTN_A});
    Frames(1);
    ASSERT_EQ(sn, SN_PLAY) << "CONTINUE";
    const int32_t x = player[P_X];
    Frames(10, {gameflag[CFG_KEY_LEFT]});
    EXPECT_LT(player[P_X], x) << "left";
    ASSERT_TRUE(FramesUntil(SN_CLEARED, 300, {gameflag[CFG_KEY_RIGHT]})) << "right";
    ASSERT_TRUE(FramesUntil(SN_LEAVE, 300));
    Frames(1);
    act_relese();

    // The clear is recorded: a best time and the fewest jumps of stage 1.
    const int32_t best = gameflag[201];
    EXPECT_LT(best, 1105959);
    EXPECT_GT(best, 1000000);
    EXPECT_EQ(gameflag[301], 1);
    ASSERT_EQ(SaveConfig(), c.directory ? -1 : 0);

    // A restart reads it back, with nothing to repair.
    for (int i = 0; i < 1024; i++) gameflag[i] = 0;
    notice_clear();
    ForgetSaveFailures();
    StderrCapture again;
    main_init_config();
    lines = again.Stop();
    if (c.directory) {
        EXPECT_EQ(gameflag[201], 1105959) << "nothing could be saved";
        EXPECT_TRUE(std::filesystem::is_directory("save/config"));
        EXPECT_EQ(lines.size(), 1u);
    } else {
        EXPECT_EQ(gameflag[201], best);
        EXPECT_EQ(gameflag[301], 1);
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(notice_count(), 0);
    }
}

std::vector<uint8_t> RandomBytes(size_t n) {
    std::vector<uint8_t> b(n);
    uint32_t x = 2024;
    for (uint8_t& v : b) v = (uint8_t)((x = x * 1664525u + 1013904223u) >> 24);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedConfigRun,
    ::testing::Values(DamagedConfig{"Empty", {}, false},
                      DamagedConfig{"ThreeBytes", {1, 2, 3}, false},
                      DamagedConfig{"EightZeroBytes", std::vector<uint8_t>(8, 0), false},
                      DamagedConfig{"EightBytes", {4, 0, 0, 0, 0, 0, 0, 0}, false},
                      DamagedConfig{"Random", RandomBytes(4096), false},
                      DamagedConfig{"Directory", {}, true}),
    [](const ::testing::TestParamInfo<DamagedConfig>& i) { return std::string(i.param.name); });

// ---- Config record: volume -50 and 500 (and the ends of the int range) -----------------------

struct VolumeCase {
    const char* name;
    int32_t stored, at_start, after_up, after_down;
};

class StoredVolume : public RobustTest, public ::testing::WithParamInterface<VolumeCase> {};

// A stored volume outside 0 to 128 is heard at 128 from the start; a volume key steps it by 10
// within 0 to 128.
TEST_P(StoredVolume, IsHeardWithinItsRangeAndStepsByTen) {
    const VolumeCase& c = GetParam();
    Input("save/config", Bytes(Config({{CFG_VOLUME, c.stored}})));
    main_init();
    ASSERT_EQ(gameflag[CFG_VOLUME], c.at_start);
    HoldButtons({});
    KeyInput();
    HoldButtons({BTN_VOLUP});
    KeyInput();
    EXPECT_EQ(system_keys(), 1);
    EXPECT_EQ(gameflag[CFG_VOLUME], c.after_up);

    gameflag[CFG_VOLUME] = c.at_start;
    HoldButtons({});
    KeyInput();
    HoldButtons({BTN_VOLDOWN});
    KeyInput();
    EXPECT_EQ(system_keys(), 1);
    EXPECT_EQ(gameflag[CFG_VOLUME], c.after_down);
    HoldButtons({});
    KeyInput();
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, StoredVolume,
                         ::testing::Values(VolumeCase{"Minus50", -50, 128, 128, 118},
                                           VolumeCase{"Plus500", 500, 128, 128, 118},
                                           VolumeCase{"IntMin", INT_MIN, 128, 128, 118},
                                           VolumeCase{"IntMax", INT_MAX, 128, 128, 118},
                                           VolumeCase{"Zero", 0, 0, 10, 0},
                                           VolumeCase{"Five", 5, 5, 15, 0}),
                         [](const ::testing::TestParamInfo<VolumeCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- Config record: stage 0 and 9999 ---------------------------------------------------------

struct StageCase {
    const char* name;
    int32_t stored;
    int32_t shown;       // the selection once the title has started
    int32_t after_right; // after one push of right on the stage item
};

class StoredStage : public RobustTest, public ::testing::WithParamInterface<StageCase> {};

// The start brings a selected stage outside 1 to 50 back to 1 (a damaged record would send
// every start to the ending); right steps on from the selection; a run started there finds no
// room and ends in the ending scene. The option scene's totals do not mind the value.
TEST_P(StoredStage, IsPutBackToOneAtStartAndARunThereEnds) {
    const StageCase& c = GetParam();
    Input("save/config", Bytes(Config({{CFG_STAGE, c.stored}})));
    main_init();
    title_init();
    EXPECT_EQ(gameflag[CFG_STAGE], c.shown);
    for (int i = 0; i < 5; i++) SceneFrame(title_keys, title_drow, {});
    SceneFrame(title_keys, title_drow, {gameflag[CFG_KEY_RIGHT]});
    SceneFrame(title_keys, title_drow, {});
    EXPECT_EQ(gameflag[CFG_STAGE], c.after_right);
    gameflag[CFG_STAGE] = c.shown;
    SceneFrame(title_keys, title_drow, {BTN_A});
    SceneFrame(title_keys, title_drow, {});
    ASSERT_EQ(g_scene, 2);
    title_relese();
    EXPECT_EQ(ReadWords("save/work.sav")[SD_STAGE], c.shown);

    StartAct();
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(g_scene, 4);
    Frames(2);
    EXPECT_EQ(act::scene_exit, 0);
    act_relese();

    option_init();
    for (int i = 0; i < 10; i++) SceneFrame(option_keys, option_drow, {});
    option_relese();
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, StoredStage,
                         ::testing::Values(StageCase{"Stage0", 0, 1, 2},
                                           StageCase{"Stage9999", 9999, 1, 2}),
                         [](const ::testing::TestParamInfo<StageCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- Work save: stage set 7 and stage -3 -----------------------------------------------------

// A stage set is only the name of a data directory: set 7 plays its room when one is there, and
// a clear there stores no replay (the game makes no "replay/7" directory).
TEST_F(RobustTest, WorkSaveOfStageSet7PlaysItsRoomAndStoresNoReplay) {
    Room room = FloorRoom(5);
    room.snacks.assign(room.snacks.size(), 0); // cleared at once
    InputRoom(7, 1, room);
    InputWorkSave(7, 1);
    StartAct();
    EXPECT_EQ(stage, 7);
    EXPECT_EQ(map1[15 * MAP_COLS], 100);
    ASSERT_TRUE(FramesUntil(SN_CLEARED, 2));
    ASSERT_TRUE(FramesUntil(SN_LEAVE, 200));
    EXPECT_EQ(save_data[SD_STAGE], 2);
    Frames(1);
    act_relese();
    EXPECT_FALSE(FileExists("replay/7"));
    std::vector<int32_t> work = ReadWords("save/work.sav");
    EXPECT_EQ(work[SD_SET], 7);
    EXPECT_EQ(work[SD_STAGE], 2);
    StartAct(); // stage 2 of set 7 has no room: the run is over
    EXPECT_EQ(g_scene, 4);
    Frames(2);
    act_relese();
}

struct WorkCase {
    const char* name;
    int32_t set, n;
    int32_t playback;
    int32_t next_scene; // 4 ending, 1 title
};

class WorkSaveWithoutRoom : public RobustTest, public ::testing::WithParamInterface<WorkCase> {};

// No room of that name: the run is over at the first frame, to the ending (to the title in
// playback), and the work save keeps the names it was given.
TEST_P(WorkSaveWithoutRoom, EndsTheRunAtTheFirstFrame) {
    const WorkCase& c = GetParam();
    InputRoom(1, 1, FloorRoom(5));
    InputWorkSave(c.set, c.n);
    gameflag[CFG_PLAYBACK] = c.playback;
    StartAct();
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(g_scene, c.next_scene);
    Frames(3);
    EXPECT_EQ(act::scene_exit, 0);
    act_relese();
    std::vector<int32_t> work = ReadWords("save/work.sav");
    EXPECT_EQ(work[SD_SET], c.set);
    EXPECT_EQ(work[SD_STAGE], c.n);
}

INSTANTIATE_TEST_SUITE_P(NoSuchRoom, WorkSaveWithoutRoom,
                         ::testing::Values(WorkCase{"Set7", 7, 1, 0, 4},
                                           WorkCase{"Set7Playback", 7, 1, 1, 1},
                                           WorkCase{"StageMinus3", 1, -3, 0, 4},
                                           WorkCase{"StageMinus3Playback", 1, -3, 1, 1}),
                         [](const ::testing::TestParamInfo<WorkCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- Replays of 3 and 200000 bytes -----------------------------------------------------------

class BadReplay : public RobustTest {
  protected:
    void StartPlayback(const std::vector<uint8_t>& file) {
        Room room = FloorRoom(5);
        room.snacks.assign(room.snacks.size(), 0);
        room.Snack(12, 14, 101); // the only snack, on the floor to the right of the player
        InputRoom(1, 1, room);
        InputWorkSave(1, 1);
        Input("replay/1/replay_data_1.dat", file);
        gameflag[CFG_PLAYBACK] = 1;
        gameflag[CFG_REPLAY_KIND] = 0;
        StartAct();
    }
};

// Three bytes do not even fill word 0, which is never played: the player gets no input at all.
TEST_F(BadReplay, OfThreeBytesPlaysNoInput) {
    StartPlayback({0xff, 0xff, 0xff});
    ASSERT_EQ(g_scene, 2);
    for (int k = 1; k < REPLAY_WORDS; k++) ASSERT_EQ(replay[k], 0) << k;
    ASSERT_TRUE(PastOpening());
    const int32_t x = player[P_X];
    Frames(150, {BTN_RIGHT, BTN_A, BTN_Y}); // live buttons do not count in playback
    EXPECT_EQ(sn, SN_PLAY);
    EXPECT_EQ(player[P_X], x);
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(Jump_counts, 0);
    act_relese();
}

// Of 200000 bytes only the 144000 of the buffer are read: the player walks right on the words
// of the file's start (the words past the buffer say "left"), eats the snack, and the cleared
// stage stores exactly those 144000 bytes as its last-run replay.
TEST_F(BadReplay, OfTwoHundredThousandBytesPlaysTheFirst144000) {
    std::vector<int32_t> words(50000, 1);                 // left
    for (int k = 0; k < REPLAY_WORDS; k++) words[k] = 10; // right
    words[0] = 1111111;
    std::vector<uint8_t> file = Bytes(words);
    ASSERT_EQ(file.size(), 200000u);
    StartPlayback(file);
    ASSERT_EQ(g_scene, 2);
    for (int k = 0; k < REPLAY_WORDS; k++) ASSERT_EQ(replay[k], words[k]) << k;
    ASSERT_TRUE(PastOpening());
    ASSERT_TRUE(FramesUntil(SN_CLEARED, 200));
    ASSERT_TRUE(FramesUntil(SN_LEAVE, 200));
    Frames(1);
    act_relese();
    std::vector<uint8_t> last = ReadBytes("replay/1/replay_data_w_1.dat");
    ASSERT_EQ(last.size(), 144000u);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), file.begin()));
}

} // namespace
