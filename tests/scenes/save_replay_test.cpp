// The work save, the item save and the replay words and files, tested on their own.
#include <climits>
#include <cstring>

#include "act/act.h"
#include "fixtures.h"

// Tests the save and replay functions by filling the global arrays they work on, calling them
// directly and comparing the resulting files, arrays or return values. The save tests start from
// zeroed save_data, player, item_wk and stage, so a nonzero word in a written file comes from the
// test itself or fails it. The replay word tests send held buttons through KeyInput, set
// replay_time to pick a slot, and only then record or decode that slot. The file tests choose
// their paths through stage, save_data and the replay kind, and the loader fills the same replay
// buffer that the writers dump.
class SaveTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The sizeof here relies on these globals being real arrays; on a pointer it would clear
        // only the first few bytes.
        memset(save_data, 0, sizeof save_data);
        memset(player, 0, sizeof player);
        memset(item_wk, 0, sizeof item_wk);
        stage = 0;
    }
};

TEST_F(SaveTest, SaveWritesConfigRunRecordAndItemsAsWholeRecords) {
    save_data[SD_STAGE] = 13;
    save_data[6] = 3;
    save_data[SD_EXIT_LOCK] = 1;
    save_data[511] = 77;
    player[P_X] = 320;
    player[P_Y] = 48;
    player[P_DIR] = 1;
    player[P_HP] = -2;
    stage = 2;
    item_wk[0] = 5;
    item_wk[499] = 9;
    gameflag[CFG_STAGE] = 13;
    gameflag2[700] = 1234; // whatever the work record held before does not reach the files

    save_file_w();

    std::vector<int32_t> config = ReadWords("save/config");
    ASSERT_EQ(config.size(), 1024u);
    EXPECT_EQ(0, memcmp(config.data(), gameflag, sizeof gameflag));

    std::vector<int32_t> work = ReadWords("save/work.sav");
    ASSERT_EQ(work.size(), 1024u);
    // Starting from zeros makes the comparison cover every word: a stray value in a word not
    // listed below fails the test just as a wrong listed one does.
    std::vector<int32_t> expect(1024, 0);
    expect[SD_X] = 320;
    expect[SD_Y] = 48;
    // The set comes from the global stage, not from save_data[SD_SET], which is still 0 here.
    // Position, direction and HP likewise come from player.
    expect[SD_SET] = 2;
    expect[SD_STAGE] = 13;
    expect[SD_DIR] = 1;
    expect[SD_HP] = -2;
    expect[6] = 3;
    expect[SD_EXIT_LOCK] = 1;
    expect[511] = 77;
    EXPECT_EQ(work, expect);

    std::vector<int32_t> items = ReadWords("save/item_wk.sav");
    ASSERT_EQ(items.size(), 1024u);
    std::vector<int32_t> expect_items(1024, 0);
    expect_items[0] = 5;
    expect_items[499] = 9;
    EXPECT_EQ(items, expect_items);
}

TEST_F(SaveTest, EmptyTakenItemsListGivesAnAllZeroItemSave) {
    save_file_w();
    EXPECT_EQ(ReadWords("save/item_wk.sav"), std::vector<int32_t>(1024, 0));
}

TEST_F(SaveTest, SaveReplacesTheFilesWithoutLeavingTemporaries) {
    // 9000 bytes is more than the 4096 of a full record (1024 words of 4 bytes), so a write that
    // kept the old tail would show in the size. The 0xff bytes read as -1, so a zero HP word
    // proves new content.
    WriteBytes("save/work.sav", std::vector<uint8_t>(9000, 0xff)); // an oversized old save
    save_file_w();
    EXPECT_EQ(ReadBytes("save/work.sav").size(), 4096u);
    EXPECT_EQ(ReadWords("save/work.sav")[SD_HP], 0);
    std::vector<std::string> left;
    // The journal starts after the first save, so it covers a save over existing files. The
    // comparison below fixes the order of the names too: config, work, items.
    FileJournal j({"save"});
    save_file_w();
    for (const std::string& n : j.Names()) left.push_back(n);
    EXPECT_EQ(left, (std::vector<std::string>{"save/config", "save/work.sav", "save/item_wk.sav"}));
    EXPECT_FALSE(FileExists("save/work.sav.tmp"));
}

// Word 2 of the file is the set and word 3 the stage number: {256, 48, 2, 7} must load as set 2,
// stage 7.
struct LoadCase {
    const char* name;
    std::vector<int32_t> words; // the file; empty with missing = true: no file
    bool missing;
    int32_t want_set, want_stage;
};

// GoogleTest finds this overload through the namespace of LoadCase, so it must stay beside the
// type; otherwise a failing case prints as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one SaveTest already has.
class SaveLoadTest : public SaveTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SaveLoadTest, LoadTakesStageSetAndNumberFromTheFileWithoutBounds) {
    const LoadCase& c = GetParam();
    if (!c.missing) WriteWords("save/work.sav", c.words);
    memset(save_data, 0x55, sizeof save_data); // stale words from an earlier start
    gameflag[CFG_HIDDEN_SET] = 0;
    // No case expects 99, so the check below passes only if the load replaces the selected stage.
    gameflag[CFG_STAGE] = 99;
    save_file_load();
    EXPECT_EQ(stage, c.want_set);
    EXPECT_EQ(save_data[SD_SET], c.want_set);
    EXPECT_EQ(save_data[SD_STAGE], c.want_stage);
    EXPECT_EQ(gameflag[CFG_STAGE], c.want_stage);
    // Words the file does not hold are 0, never stale.
    EXPECT_EQ(save_data[SAVE_DATA_WORDS - 1], 0);
}

// Sets the exact file length: missing words are padded with 0, and a size below the list's length
// would cut it. Words({256, 48, 1}, 3) stays at three words, so that file has no stage word and
// must load as stage 0.
static std::vector<int32_t> Words(std::initializer_list<int32_t> w, size_t size) {
    std::vector<int32_t> v(w);
    v.resize(size, 0);
    return v;
}

// The generator's names become part of the test names, so each must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveLoadTest,
    ::testing::Values(LoadCase{"set2_whatever_slot126", Words({256, 48, 2, 7}, 1024), false, 2, 7},
                      LoadCase{"missing", {}, true, 0, 0},
                      LoadCase{"short_three_words", Words({256, 48, 1}, 3), false, 1, 0},
                      LoadCase{"long_file", Words({0, 0, 1, 12}, 3000), false, 1, 12},
                      LoadCase{"extreme_values", Words({-1, -1, INT_MIN, INT_MAX}, 1024), false,
                               INT_MIN, INT_MAX},
                      LoadCase{"negative_stage", Words({0, 0, -7, -3}, 1024), false, -7, -3}),
    [](const ::testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.name); });

// ---- Frame words ----------------------------------------------------------------------------

struct WordCase {
    const char* name;
    std::vector<int> held;
    // One decimal digit per input: left 1, right 10, up 100, down 1000, rope 10000, jump held
    // 100000, jump pushed 1000000. A fresh jump is therefore 1100000. Of two opposite directions
    // only one is recorded: left beats right and up beats down.
    int32_t word;
};

void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayWordTest : public SceneTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ReplayWordTest, HeldButtonsMakeTheFrameWord) {
    const WordCase& c = GetParam();
    HoldButtons({}); // nothing held before: a held jump key is pushed in this read
    KeyInput();
    HoldButtonList(c.held);
    KeyInput();
    replay_time = 5;
    // The recorder's words are sums of positive digits, so -1 cannot pass for a recorded one if
    // the save writes nothing.
    replay[5] = -1;
    replay_input_save();
    EXPECT_EQ(replay[5], c.word);
    replay_input_load(); // and the word decodes back into the same seven inputs
    // The place values stand in the order of replay_load_key. For 1111001, entry 3 is 1111001 /
    // 1000 = 1111, and 1111 % 10 = 1; entry 1 is 111100 % 10 for a zero right flag.
    const int32_t flag_words[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(replay_load_key[k], (c.word / flag_words[k]) % 10) << "entry " << k;
}

// Desktop key map: up 0, down 4, left 2, right 6, rope 12 (Z), jump 15 (X), menu 14.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReplayWordTest,
    ::testing::Values(WordCase{"none", {}, 0}, WordCase{"left_and_right", {BTN_LEFT, BTN_RIGHT}, 1},
                      WordCase{"right", {BTN_RIGHT}, 10},
                      WordCase{"up_and_down", {BTN_UP, BTN_DOWN}, 100},
                      WordCase{"down", {BTN_DOWN}, 1000}, WordCase{"rope", {BTN_A}, 10000},
                      WordCase{"jump_pushed", {BTN_Y}, 1100000},
                      WordCase{"everything", {BTN_LEFT, BTN_DOWN, BTN_A, BTN_Y}, 1111001},
                      WordCase{"menu_and_start_are_not_recorded", {BTN_X, BTN_START}, 0}),
    [](const ::testing::TestParamInfo<WordCase>& i) { return std::string(i.param.name); });

// A push is the change between two KeyInput reads, so the empty read comes first. Frame 1 gives
// held plus pushed, 1100000; frames 2 and 3 give 100000; the release gives 0.
TEST_F(SceneTest, JumpPushedThenHeldRecordsThePushOnlyOnce) {
    HoldButtons({});
    KeyInput();
    const int32_t want[4] = {1100000, 100000, 100000, 0};
    for (int f = 0; f < 4; f++) {
        if (f < 3)
            HoldButtons({BTN_Y});
        else
            HoldButtons({});
        KeyInput();
        replay_time = 1 + f;
        replay_input_save();
    }
    // The end pointer is exclusive: replay + 1 to replay + 5 covers slots 1 to 4, the four frames
    // recorded above.
    EXPECT_EQ(std::vector<int32_t>(replay + 1, replay + 5), std::vector<int32_t>(want, want + 4));
}

// The word stores actions, not buttons: BTN_A gives 10000 as rope under the default map, but
// 1100000 once it is the jump key.
TEST_F(SceneTest, AMovedKeyMapIsRecordedByItsSlots) {
    gameflag[CFG_KEY_JUMP] = BTN_A; // jump on Z, rope on X
    gameflag[CFG_KEY_ROPE] = BTN_Y;
    HoldButtons({});
    KeyInput();
    HoldButtons({BTN_A});
    KeyInput();
    replay_time = 1;
    replay_input_save();
    EXPECT_EQ(replay[1], 1100000);
}

struct DecodeCase {
    int32_t word;
    int32_t flags[7];
};

TEST_F(SceneTest, DecodingAnyWordGivesFlagsOnly) {
    const DecodeCase cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0}},
        {1111111, {1, 1, 1, 1, 1, 1, 1}},
        {1000000, {0, 0, 0, 0, 0, 0, 1}},
        {999999, {1, 1, 1, 1, 1, 1, 0}}, // digits above 1 spill into the lower flags
        {100010, {0, 1, 0, 0, 0, 1, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0}},
        {INT_MIN, {0, 0, 0, 0, 0, 0, 0}},
        {INT_MAX, {1, 1, 1, 1, 1, 1, 1}},
        {9, {1, 0, 0, 0, 0, 0, 0}},
    };
    // The expected flags match taking each place value at most once, from the highest down. 999999
    // is below 1000000, so the last flag is 0; taking 100000 leaves 899999, then 10000 leaves
    // 889999, and so on until every lower flag is set. Negative words never reach a place value
    // and give no flags.
    for (const DecodeCase& c : cases) {
        replay_time = 35999;
        replay[35999] = c.word;
        for (int32_t& k : replay_load_key) k = 7; // stale flags are cleared
        replay_input_load();
        for (int k = 0; k < 7; k++) EXPECT_EQ(replay_load_key[k], c.flags[k]) << c.word << " " << k;
        // Entries 7 to 9 have no digit in the word, but the decode must still clear the stale 7
        // from them.
        for (int k = 7; k < 10; k++) EXPECT_EQ(replay_load_key[k], 0) << c.word;
    }
}

TEST_F(SceneTest, ACounterOutsideTheBufferStaysInside) {
    // The driver keeps the counter in 1..35999; a stray one must not write past the buffer.
    replay_time = 36000;
    HoldButtons({BTN_RIGHT});
    KeyInput();
    replay_input_save();
    EXPECT_EQ(replay[35999], 10);
    replay_time = -5;
    replay_input_save();
    // Counter 36000 landed in the last slot, 35999, and -5 lands in slot 0. The load below runs
    // with the same -5 and must pick the same slot.
    EXPECT_EQ(replay[0], 10);
    replay_input_load();
    EXPECT_EQ(replay_load_key[RK_RIGHT], 1);
    replay[0] = 0;
}

// ---- Replay files ---------------------------------------------------------------------------

TEST_F(SceneTest, ReplayPathsNameTheSetAndStageOfAnyValue) {
    // The longest path here, with INT_MIN as both set and stage, takes 48 characters and the
    // terminator, so it fits in 64.
    char p[64];
    replay_path(p, sizeof p, 0, 1, 5);
    EXPECT_STREQ(p, "replay/1/replay_data_5.dat");
    replay_path(p, sizeof p, 1, 2, 50);
    EXPECT_STREQ(p, "replay/2/replay_data_j50.dat");
    replay_path(p, sizeof p, 2, 0, 1);
    EXPECT_STREQ(p, "replay/0/replay_data_w_1.dat");
    replay_path(p, sizeof p, 2, INT_MIN, INT_MIN);
    EXPECT_STREQ(p, "replay/-2147483648/replay_data_w_-2147483648.dat");
    char tiny[8];
    // Eight bytes leave room for seven characters and the terminator, so the path is cut to
    // "replay/" and not written past the end.
    replay_path(tiny, sizeof tiny, 0, 1, 5);
    EXPECT_STREQ(tiny, "replay/");
    // An unknown kind must give an empty string; p still holds the long path from above, so
    // leaving it untouched would fail.
    replay_path(p, sizeof p, 3, 1, 5);
    EXPECT_STREQ(p, "");
}

TEST_F(SceneTest, ReplayFileLoadPicksTheKindAndToleratesShortAndLongFiles) {
    memset(save_data, 0, sizeof save_data);
    save_data[SD_SET] = 2;
    save_data[SD_STAGE] = 4;
    std::vector<int32_t> best(36500, 0), jumps(3, 0);
    best[1] = 10;
    best[35999] = 1;
    best[36400] = 5; // past the buffer: never read
    jumps[1] = 100000;
    jumps[2] = 1;
    WriteWords("replay/2/replay_data_4.dat", best);
    WriteWords("replay/2/replay_data_j4.dat", jumps);

    gameflag[CFG_REPLAY_KIND] = 0;
    EXPECT_EQ(replay_file_load(), 1);
    EXPECT_EQ(replay[1], 10);
    EXPECT_EQ(replay[35999], 1);

    gameflag[CFG_REPLAY_KIND] = 7; // any value but 0 means the fewest-jumps replay
    // The buffer is deliberately not cleared between the loads: slot 35999 still holds 1 from the
    // long file, which the three-word file does not reach.
    EXPECT_EQ(replay_file_load(), 1);
    EXPECT_EQ(replay[1], 100000);
    EXPECT_EQ(replay[2], 1);
    // The short file played its words; the rest is no input, not the best-time replay's words.
    EXPECT_EQ(replay[35999], 0);

    // Stage 5 has no file of either kind, so the load must report 0.
    save_data[SD_STAGE] = 5;
    replay[1] = 42;
    EXPECT_EQ(replay_file_load(), 0);
}

TEST_F(SceneTest, ReplayFilesAreTheWholeBufferUnderTheSceneSetAndRunStage) {
    // A repeating pattern of 0 to 6 makes a shifted or shortened write visible, which a buffer of
    // equal words would hide.
    for (int i = 0; i < REPLAY_WORDS; i++) replay[i] = i % 7;
    stage = 1;
    save_data[SD_SET] = 2; // the set of the action scene names the files it writes
    save_data[SD_STAGE] = 9;
    FileJournal j({"replay/1"});
    replay_file_save_w();
    replay_file_save(0);
    // 0 writes the plain file and 3 the j file, the same two names the loader chooses between by
    // the replay kind.
    replay_file_save(3);
    EXPECT_EQ(j.Names(), (std::vector<std::string>{"replay/1/replay_data_w_9.dat",
                                                   "replay/1/replay_data_9.dat",
                                                   "replay/1/replay_data_j9.dat"}));
    for (const char* f : {"replay/1/replay_data_w_9.dat", "replay/1/replay_data_9.dat",
                          "replay/1/replay_data_j9.dat"}) {
        std::vector<int32_t> w = ReadWords(f);
        ASSERT_EQ(w.size(), 36000u) << f;
        EXPECT_EQ(0, memcmp(w.data(), replay, sizeof replay)) << f;
    }
}

TEST_F(SceneTest, ReplayWriteIntoAMissingDirectoryIsIgnored) {
    stage = 7;
    save_data[SD_STAGE] = 1;
    // Both writers must simply return when the file cannot be opened, and must not create the
    // directory themselves.
    replay_file_save_w();
    replay_file_save(0);
    EXPECT_FALSE(FileExists("replay/7"));
}
