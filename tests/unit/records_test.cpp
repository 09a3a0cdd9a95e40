// Config and work records: defaults, whole-file loads and saves, atomic replacement.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include <SDL.h>

#include "headless.h"
#include "init.h"
#include "notice.h"
#include "save_faults.h"

// Every fsync of this test program passes here, to see where a save flushes: whether a folder
// or a file was flushed, and what the watched record's file held at that moment.
struct SyncCall {
    bool folder;
    std::vector<uint8_t> watched;
};
static std::vector<SyncCall> sync_calls;
static const char* sync_watch;

extern "C" int fsync(int fd) {
    if (sync_watch) {
        struct stat st;
        bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        sync_calls.push_back({folder, ReadBytes(sync_watch)});
    }
    return (int)syscall(SYS_fsync, fd);
}

namespace {

class RecordsTest : public HeadlessTest {};

TEST_F(RecordsTest, MissingConfigGivesTheDefaultsAndTheForcedSlots) {
    ResetGameFlag();
    gameflag[500] = 1234; // not a default: zeroed with the rest
    main_init_config();
    const struct {
        int slot;
        int32_t value;
    } cases[] = {
        {0, 0},         {1, 4},     {2, 2},         {3, 6},     {4, 12},        {5, 15},
        {6, 14},        {7, 13},    {8, 10},        {9, 11},    {10, 8},        {11, 9},
        {60, 128},      {61, 0},    {70, 1},        {71, 1},    {100, 1},       {107, 0},
        {111, 59},      {112, 59},  {113, 99},      {120, 1},   {121, 50},      {122, 0},
        {123, -1},      {126, 0},   {137, 1595959}, {138, 999}, {201, 1105959}, {250, 1105959},
        {300, 1105959}, {301, 100}, {350, 100},     {400, 100}, {200, 0},       {401, 0},
        {500, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(gameflag[c.slot], c.value) << "slot " << c.slot;
}

// A config cut short keeps the whole slots it holds (here a key map with up and down swapped);
// every slot it does not wholly hold takes its default, not a zero, and the program says once,
// on standard error and on the title, that the settings were repaired.
TEST_F(RecordsTest, AShortConfigKeepsItsWholeSlotsAndTheRestTakesTheDefaults) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t up, down;
    } files[] = {
        {"8 bytes", {4, 0, 0, 0, 0, 0, 0, 0}, 4, 0},
        {"3 bytes", {4, 0, 0}, 0, 4}, // slot 0 is not held whole
        {"empty", {}, 0, 4},
    };
    for (const auto& file : files) {
        for (int i = 0; i < 1024; i++) gameflag[i] = 7777; // what the record held before
        WriteBytes("save/config", file.bytes);
        notice_clear();
        StderrCapture err;
        main_init_config();
        std::vector<std::string> lines = err.Stop();
        EXPECT_EQ(gameflag[CFG_KEY_UP], file.up) << file.name;
        EXPECT_EQ(gameflag[CFG_KEY_DOWN], file.down) << file.name;
        const struct {
            int slot;
            int32_t value;
        } defaults[] = {{2, 2},         {4, 12},    {6, 14},        {11, 9},        {60, 128},
                        {70, 1},        {120, 1},   {121, 50},      {123, -1},      {126, 0},
                        {137, 1595959}, {138, 999}, {201, 1105959}, {300, 1105959}, {301, 100},
                        {400, 100},     {500, 0},   {1023, 0}};
        for (const auto& d : defaults)
            EXPECT_EQ(gameflag[d.slot], d.value) << file.name << ", slot " << d.slot;
        ASSERT_EQ(lines.size(), 1u) << file.name;
        EXPECT_NE(lines[0].find("save/config was damaged"), std::string::npos) << lines[0];
        ASSERT_EQ(notice_count(), 1) << file.name;
        EXPECT_STREQ(notice_text(0), "THE SETTINGS WERE DAMAGED AND HAVE BEEN REPAIRED");
    }
}

// A whole config holding what a game writes is taken as it is (a moved key map, records, any
// slot the game does not know), but for the two slots forced at every start; nothing is said.
TEST_F(RecordsTest, AWholeConfigIsTakenAsItIsButForTheForcedSlots) {
    SetDefaultGameFlag();
    std::vector<int32_t> words(gameflag, gameflag + 1024);
    words[CFG_VOLUME] = 37;
    words[CFG_EXTRAS] = 0;
    words[CFG_STAGE_OPEN] = 3;
    words[CFG_KEY_ROPE] = 15; // rope and jump swapped
    words[CFG_KEY_JUMP] = 12;
    words[8] = 19; // an entry no scene acts on, on a button the desktop has
    words[CFG_RESTORE_STAGE] = 50;
    words[201] = 1012345;  // 1:23:45
    words[250] = 10995959; // 999:59:59, where the stage clock holds
    words[301] = 0;
    words[137] = 1000000;
    words[1023] = -5;
    WriteWords("save/config", words);
    notice_clear();
    StderrCapture err;
    main_init_config();
    EXPECT_TRUE(err.Stop().empty());
    EXPECT_EQ(notice_count(), 0);
    words[CFG_EXTRAS] = 1;
    words[CFG_STAGE_OPEN] = 50;
    for (int i = 0; i < 1024; i++) ASSERT_EQ(gameflag[i], words[i]) << "slot " << i;
}

TEST_F(RecordsTest, ConfigRoundTripIsExactly4096LittleEndianBytes) {
    for (int i = 0; i < 1024; i++) gameflag[i] = i * 65537 - 3000000;
    ASSERT_EQ(SaveGameFlag("save/config"), 0);
    std::vector<uint8_t> bytes = ReadBytes("save/config");
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes[4 * 5 + 0], (uint8_t)((5 * 65537 - 3000000) & 0xFF));
    EXPECT_EQ(bytes[4 * 5 + 3], (uint8_t)(((uint32_t)(5 * 65537 - 3000000)) >> 24));
    int32_t copy[1024];
    memcpy(copy, gameflag, sizeof copy);
    ResetGameFlag();
    ASSERT_EQ(LoadGameFlag("save/config"), 0);
    EXPECT_EQ(memcmp(copy, gameflag, sizeof copy), 0);
}

TEST_F(RecordsTest, LongFileFillsTheRecordAndIgnoresTheRest) {
    std::vector<int32_t> words(2000, 9);
    words[1024] = 1;
    WriteWords("save/work.sav", words);
    ResetGameFlag2();
    ASSERT_EQ(LoadGameFlag2("save/work.sav"), 0);
    EXPECT_EQ(gameflag2[1023], 9);
    int32_t buf[4] = {0, 0, 0, 0};
    ASSERT_EQ(LoadFile("save/work.sav", buf, 8), 0);
    EXPECT_EQ(buf[1], 9);
    EXPECT_EQ(buf[2], 0); // only the requested length is read
}

TEST_F(RecordsTest, MissingFilesLeaveTheRecordUnchanged) {
    gameflag2[3] = 42;
    EXPECT_EQ(LoadGameFlag2("save/none.sav"), -1);
    EXPECT_EQ(gameflag2[3], 42);
    gameflag[3] = 43;
    EXPECT_EQ(LoadGameFlag("nowhere/config"), -1);
    EXPECT_EQ(gameflag[3], 43);
}

int EntriesIn(const char* dir) {
    DIR* d = opendir(dir);
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') n++;
    closedir(d);
    return n;
}

TEST_F(RecordsTest, SaveIntoAMissingDirectoryFailsAndCreatesNothing) {
    EXPECT_EQ(SaveGameFlag("nosuchdir/config"), -1);
    EXPECT_EQ(SaveGameFlag2("nosuchdir/work.sav"), -1);
    EXPECT_FALSE(FileExists("nosuchdir"));
    EXPECT_EQ(EntriesIn("."), 6); // the fixture's six folders only
}

TEST_F(RecordsTest, AFailedSaveKeepsThePreviousFile) {
    for (int i = 0; i < 1024; i++) gameflag[i] = 1;
    ASSERT_EQ(SaveGameFlag("save/config"), 0);
    for (int i = 0; i < 1024; i++) gameflag[i] = 2;
    // Files may grow to 1000 bytes only: the write of the new record fails half-way, as on a
    // full disk.
    struct rlimit old, small = {1000, 1000};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    sighandler_t prev = signal(SIGXFSZ, SIG_IGN);
    small.rlim_max = old.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = SaveGameFlag("save/config");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, prev);
    EXPECT_EQ(result, -1);
    std::vector<int32_t> words = ReadWords("save/config");
    ASSERT_EQ(words.size(), 1024u);
    for (int i = 0; i < 1024; i++) ASSERT_EQ(words[i], 1) << i;
    EXPECT_EQ(EntriesIn("save"), 1) << "no temporary file is left behind";
}

// ---- A damaged or unreadable config -------------------------------------------------------

std::vector<uint8_t> RecordBytes() {
    std::vector<uint8_t> b(4096);
    memcpy(b.data(), gameflag, b.size());
    return b;
}

// Each slot of a whole config that holds what no game writes takes its default (or the value
// named), and the rest of the record stays as read: one case per rule, with the values at the
// edges of each range kept.
TEST_F(RecordsTest, EverySlotOutOfItsRangeIsRepairedAndTheRestStaysAsRead) {
    const struct {
        int slot;
        int32_t stored, after;
    } cases[] = {
        // the selected stage (1 to 50) and the stage set (0 or 1)
        {CFG_STAGE, 0, 1},
        {CFG_STAGE, 51, 1},
        {CFG_STAGE, -1, 1},
        {CFG_STAGE, INT_MIN, 1},
        {CFG_STAGE, INT_MAX, 1},
        {CFG_STAGE, 50, 50},
        {CFG_STAGE, 37, 37},
        {CFG_HIDDEN_SET, 2, 0},
        {CFG_HIDDEN_SET, -1, 0},
        {CFG_HIDDEN_SET, 1, 1},
        // the stage restored after a playback: -1 or 1 to 50
        {CFG_RESTORE_STAGE, 0, -1},
        {CFG_RESTORE_STAGE, 51, -1},
        {CFG_RESTORE_STAGE, -2, -1},
        {CFG_RESTORE_STAGE, INT_MIN, -1},
        {CFG_RESTORE_STAGE, 1, 1},
        {CFG_RESTORE_STAGE, 50, 50},
        // key map entries: only buttons the desktop's input can press
        {CFG_KEY_UP, 20, 0},
        {CFG_KEY_UP, -1, 0},
        {CFG_KEY_ROPE, 1000, 12},
        {CFG_KEY_JUMP, 1, 15}, // a diagonal: no key or pad button sets it alone
        {CFG_KEY_MENU, 18, 14},
        {CFG_KEY_MENU, 19, 19}, // Escape can be pressed
        {7, 3, 13},
        {11, INT_MAX, 9},
        // the volume, 0 to 128
        {CFG_VOLUME, -1, 128},
        {CFG_VOLUME, 129, 128},
        {CFG_VOLUME, INT_MIN, 128},
        {CFG_VOLUME, 0, 0},
        {CFG_VOLUME, 128, 128},
        // best times: packed clocks of 0 to 999 minutes, 0 to 59 seconds and frames
        {201, 0, 1105959},
        {201, 999999, 1105959},
        {201, 1000060, 1105959},  // frame 60
        {225, 1006000, 1105959},  // second 60
        {300, 11000000, 1105959}, // minute 1000
        {300, -1105959, 1105959},
        {201, 1000000, 1000000},
        {250, 10995959, 10995959},
        {CFG_ALL_BEST_TIME, 0, 1595959},
        {CFG_ALL_BEST_TIME, 1234559, 1234559},
        // fewest jumps 0 to 100, misses of the all-stages run 0 to 999
        {301, -1, 100},
        {400, 101, 100},
        {350, 0, 0},
        {301, 100, 100},
        {CFG_ALL_BEST_DEATHS, 1000, 999},
        {CFG_ALL_BEST_DEATHS, -1, 999},
        {CFG_ALL_BEST_DEATHS, 0, 0},
    };
    SetDefaultGameFlag();
    std::vector<int32_t> record(gameflag, gameflag + 1024);
    record[CFG_STAGE] = 7;
    record[500] = -9; // no rule: any value stays
    for (const auto& c : cases) {
        std::vector<int32_t> words = record;
        words[c.slot] = c.stored;
        WriteWords("save/config", words);
        notice_clear();
        StderrCapture err;
        main_init_config();
        const size_t lines = err.Stop().size();
        std::vector<int32_t> want = record;
        want[c.slot] = c.after;
        want[CFG_STAGE_OPEN] = 50;
        want[CFG_EXTRAS] = 1;
        for (int i = 0; i < 1024; i++)
            ASSERT_EQ(gameflag[i], want[i])
                << "slot " << i << " with " << c.stored << " in slot " << c.slot;
        // Said once when something was repaired; a stage of 51 is what a run that cleared
        // stage 50 leaves when the program is quit in the ending, and is no damage.
        const bool damage = c.stored != c.after && !(c.slot == CFG_STAGE && c.stored == 51);
        EXPECT_EQ(lines, damage ? 1u : 0u) << c.slot << " " << c.stored;
        EXPECT_EQ(notice_count(), damage ? 1 : 0) << c.slot << " " << c.stored;
    }
}

// Two of the seven actions on one button leave one of them unusable: the whole key map takes
// its defaults (a file of zeros, say, puts every action on up). The entries no scene acts on
// (7 to 11) may share buttons.
TEST_F(RecordsTest, AKeyMapWithTwoActionsOnOneButtonTakesItsDefaults) {
    const int32_t defaults[12] = {0, 4, 2, 6, 12, 15, 14, 13, 10, 11, 8, 9};
    const struct {
        std::vector<std::pair<int, int32_t>> set;
        bool repaired;
    } cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, true},
        {{{CFG_KEY_ROPE, 15}}, true}, // rope and jump on X
        {{{CFG_KEY_MENU, 0}}, true},  // the menu on up
        {{{CFG_KEY_UP, 4}, {CFG_KEY_DOWN, 0}}, false},
        {{{7, 10}, {9, 10}, {10, 10}}, false},
    };
    for (const auto& c : cases) {
        SetDefaultGameFlag();
        std::vector<int32_t> words(gameflag, gameflag + 1024);
        for (const auto& [slot, v] : c.set) words[slot] = v;
        WriteWords("save/config", words);
        main_init_config();
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(gameflag[i], c.repaired ? defaults[i] : words[i]) << "slot " << i;
    }
}

// A config of random bytes, of zeros, or of a garbage pattern gives the defaults wherever it
// holds what no game writes: the title's stage is 1, no playback is restored, every action
// key is its own, the volume is heard and every record can be beaten.
TEST_F(RecordsTest, AGarbageConfigGivesAPlayableRecord) {
    std::vector<uint8_t> garbage(4096), zeros(4096, 0), random(4096);
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = (uint8_t)(i * 151 + 7);
    uint32_t x = 12345;
    for (uint8_t& b : random) b = (uint8_t)((x = x * 1103515245u + 12345u) >> 16);
    for (const auto* bytes : {&garbage, &zeros, &random}) {
        WriteBytes("save/config", *bytes);
        main_init_config();
        EXPECT_EQ(gameflag[CFG_STAGE], 1);
        EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 0);
        EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], -1);
        EXPECT_GE(gameflag[CFG_VOLUME], 0);
        EXPECT_LE(gameflag[CFG_VOLUME], 128);
        for (int i = 0; i < 7; i++) {
            EXPECT_TRUE(platform::ProducesButton(Target::Desktop, gameflag[i])) << i;
            for (int j = 0; j < i; j++) EXPECT_NE(gameflag[i], gameflag[j]) << i << " " << j;
        }
        for (int i = 201; i <= 300; i++) ASSERT_GE(gameflag[i], 1000000) << i;
        for (int i = 301; i <= 400; i++) ASSERT_TRUE(gameflag[i] >= 0 && gameflag[i] <= 100) << i;
        int32_t w;
        memcpy(&w, &(*bytes)[4 * 500], 4);
        EXPECT_EQ(gameflag[500], w) << "a slot without a rule stays as read";
    }
}

// A "save/config" that exists but cannot be read (its mode, for a user without root rights)
// is never written over: the game starts from the defaults, says so once on standard error
// naming the file, and saving the config leaves the file as it was.
TEST_F(RecordsTest, AnUnreadableConfigIsKeptAndTheProgramSaysSo) {
    std::vector<int32_t> records(1024, 77);
    WriteWords("save/config", records);
    const std::vector<uint8_t> before = ReadBytes("save/config");
    ExpectWithoutRoot([&](Failures* f) {
        FAULT_CHECK(f, chmod("save/config", 0) == 0, "the config is made unreadable");
        StderrCapture err;
        main_init_config();
        FAULT_CHECK(f, gameflag[CFG_VOLUME] == 128 && gameflag[201] == 1105959,
                    "the game starts from the defaults");
        FAULT_CHECK(f, SaveConfig() == -1, "saving the config refuses");
        std::vector<std::string> lines = err.Stop();
        FAULT_CHECK(f, lines.size() == 1, "one line on standard error");
        if (!lines.empty())
            FAULT_CHECK(f, lines[0].find("save/config") != std::string::npos, "naming the file");
        FAULT_CHECK(f,
                    notice_count() == 1 && std::string(notice_text(0)) ==
                                               "SETTINGS CANNOT BE READ: THEY ARE NOT SAVED",
                    "and on the title");
        FAULT_CHECK(f, chmod("save/config", 0600) == 0, "readable again");
        FAULT_CHECK(f, ReadBytes("save/config") == before, "the player's records are kept");
        // Readable at the next start: read, and written again as usual.
        main_init_config();
        FAULT_CHECK(f, gameflag[500] == 77, "read at the next start");
        gameflag[500] = 78;
        FAULT_CHECK(f, SaveConfig() == 0 && ReadWords("save/config")[500] == 78, "and saved");
    });
}

// A directory or a named pipe where "save/config" should be is no config: it is never opened
// (a pipe without a writer would stop the start), the game starts from the defaults, says so
// once on standard error and on the title, and leaves it as it is.
TEST_F(RecordsTest, AConfigThatIsNotAFileIsNeitherReadNorWritten) {
    for (const char* kind : {"directory", "pipe"}) {
        ASSERT_EQ(kind[0] == 'd' ? mkdir("save/config", 0755) : mkfifo("save/config", 0644), 0);
        for (int i = 0; i < 1024; i++) gameflag[i] = 3;
        notice_clear();
        StderrCapture err;
        alarm(10); // a start that waits on the pipe ends the test program here
        main_init_config();
        alarm(0);
        EXPECT_EQ(gameflag[CFG_VOLUME], 128) << kind;
        EXPECT_EQ(gameflag[201], 1105959) << kind;
        EXPECT_EQ(SaveConfig(), -1) << kind;
        std::vector<std::string> lines = err.Stop();
        ASSERT_EQ(lines.size(), 1u) << kind;
        EXPECT_EQ(lines[0], std::string("vok: save/config is a ") +
                                (kind[0] == 'd' ? "directory" : "named pipe") +
                                ", not a regular file: the game neither reads nor writes it");
        ASSERT_GE(notice_count(), 1);
        EXPECT_STREQ(notice_text(0), "NOT A FILE, NOT USED: save/config");
        struct stat st;
        ASSERT_EQ(lstat("save/config", &st), 0);
        EXPECT_TRUE(kind[0] == 'd' ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
        EXPECT_EQ(EntriesIn("save"), 1) << "nothing was written beside it";
        ASSERT_EQ(kind[0] == 'd' ? rmdir("save/config") : unlink("save/config"), 0);
        ForgetSaveFailures();
    }
}

// At start the program finds out whether its save folder takes a save (read-only, full): it
// says so at once, once, on standard error and on the title, before any play is lost, and
// leaves nothing behind.
class FaultedStart : public RecordsTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FaultedStart, SaysAtOnceThatNothingWillBeSaved) {
    WriteWords("save/config", std::vector<int32_t>(1024, 0));
    SetDefaultGameFlag();
    ASSERT_EQ(SaveGameFlag("save/config"), 0);
    ExpectUnderSaveFault(GetParam(), "save", [&](Failures* f) {
        const int entries = EntriesIn("save");
        notice_clear();
        StderrCapture err;
        main_init_config();
        std::vector<std::string> lines = err.Stop();
        FAULT_CHECK(f, lines.size() == 1, "one line on standard error");
        if (!lines.empty())
            FAULT_CHECK(f, lines[0].rfind("vok: saving failed: cannot write save/config", 0) == 0,
                        "saying that saving fails");
        const std::string want = GetParam() == SaveFault::Full ? "NOT SAVED: save/ IS FULL"
                                                               : "NOT SAVED: save/ IS READ-ONLY";
        FAULT_CHECK(f, notice_count() == 1 && want == notice_text(0), "the title's line");
        FAULT_CHECK(f, gameflag[201] == 1105959, "the config was read");
        FAULT_CHECK(f, EntriesIn("save") == entries, "no temporary file is left");
        StderrCapture again;
        FAULT_CHECK(f, SaveConfig() == -1, "the save at the end fails");
        FAULT_CHECK(f, again.Stop().empty(), "and is not said twice");
    });
    // Where the folder takes saves, nothing is said and nothing is left.
    notice_clear();
    StderrCapture err;
    main_init_config();
    EXPECT_TRUE(err.Stop().empty());
    EXPECT_EQ(notice_count(), 0);
    EXPECT_EQ(EntriesIn("save"), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultedStart,
                         ::testing::Values(SaveFault::ReadOnly, SaveFault::Full),
                         [](const ::testing::TestParamInfo<SaveFault>& i) {
                             return std::string(SaveFaultName(i.param));
                         });

TEST_F(RecordsTest, AMissingConfigIsWrittenAtTheEnd) {
    main_init_config();
    EXPECT_EQ(SaveConfig(), 0);
    EXPECT_EQ(ReadBytes("save/config"), RecordBytes());
}

// ---- The atomic save keeps the file's nature --------------------------------------------------

bool IsLink(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t ModeOf(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A save through a symbolic link replaces the file the link names; the link stays a link.
// A link whose file does not exist yet makes that file.
TEST_F(RecordsTest, ASaveThroughALinkReplacesItsTarget) {
    MakeDirs("elsewhere");
    WriteWords("elsewhere/config", {1, 2, 3});
    ASSERT_EQ(symlink("../elsewhere/config", "save/config"), 0);
    ASSERT_EQ(symlink("config", "save/alias"), 0); // a chain: alias -> config -> elsewhere
    gameflag[0] = 42;
    ASSERT_EQ(SaveGameFlag("save/alias"), 0);
    EXPECT_TRUE(IsLink("save/alias"));
    EXPECT_TRUE(IsLink("save/config"));
    EXPECT_EQ(ReadBytes("elsewhere/config"), RecordBytes());
    EXPECT_EQ(EntriesIn("elsewhere"), 1) << "no temporary file is left";
    // Dangling: the named file is made beside its folder's other files.
    ASSERT_EQ(symlink("../elsewhere/new.sav", "save/work.sav"), 0);
    ASSERT_EQ(SaveGameFlag2("save/work.sav"), 0);
    EXPECT_TRUE(IsLink("save/work.sav"));
    EXPECT_EQ(ReadBytes("elsewhere/new.sav").size(), 4096u);
}

// The permission bits and the owner of the file being replaced are kept.
TEST_F(RecordsTest, ASaveKeepsTheFilesModeAndOwner) {
    const mode_t old_mask = umask(022);
    for (mode_t mode : {0600, 0640, 0664, 0604}) {
        WriteWords("save/config", {1});
        ASSERT_EQ(chmod("save/config", mode), 0);
        ASSERT_EQ(SaveGameFlag("save/config"), 0);
        EXPECT_EQ(ModeOf("save/config"), mode) << std::oct << mode;
    }
    remove("save/config");
    ASSERT_EQ(SaveGameFlag("save/config"), 0);
    EXPECT_EQ(ModeOf("save/config"), 0644u) << "a new file: as a plain open makes it";
    umask(old_mask);
    if (geteuid() == 0) {
        ASSERT_EQ(chown("save/config", 65534, 65534), 0);
        ASSERT_EQ(SaveGameFlag("save/config"), 0);
        struct stat st;
        ASSERT_EQ(stat("save/config", &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

// A file the user may not write is refused, as opening it for writing would be, although the
// folder would allow a rename over it.
TEST_F(RecordsTest, ASaveRefusesAFileThatMayNotBeWritten) {
    WriteWords("save/config", {9, 9});
    ExpectWithoutRoot([](Failures* f) {
        FAULT_CHECK(f, chmod("save/config", 0444) == 0, "the file is made read-only");
        gameflag[0] = 1;
        FAULT_CHECK(f, SaveGameFlag("save/config") == -1, "the save fails");
        FAULT_CHECK(f, ReadWords("save/config") == std::vector<int32_t>({9, 9}), "the file stays");
        FAULT_CHECK(f, EntriesIn("save") == 1, "no temporary file is left");
    });
}

// Temporary files left by a program that died before its rename are removed; one of a process
// that still runs is not; a name that is taken gets a fresh one.
TEST_F(RecordsTest, ASaveClearsItsLeftoversAndFindsAFreeName) {
    const std::string own = "save/config.tmp" + std::to_string(getpid());
    WriteWords("save/config.tmp999999999.0", {1}); // no such process
    WriteWords("save/config.tmp1.3", {1});         // process 1 runs
    WriteWords(own + ".7", {1});                   // this very process: an earlier failure
    WriteWords("save/config.tmp999999999.x", {1}); // not a name of ours
    MakeDirs(own + ".0");                          // taken and not removable
    MakeDirs(own + ".1");
    ASSERT_EQ(SaveGameFlag("save/config"), 0);
    EXPECT_EQ(ReadBytes("save/config"), RecordBytes());
    EXPECT_FALSE(FileExists("save/config.tmp999999999.0"));
    EXPECT_FALSE(FileExists(own + ".7"));
    EXPECT_TRUE(FileExists("save/config.tmp1.3"));
    EXPECT_TRUE(FileExists("save/config.tmp999999999.x"));
    EXPECT_TRUE(FileExists(own + ".0"));
    EXPECT_EQ(EntriesIn("save"), 5) << "config, the two folders and the two files not ours";
}

// The bytes are flushed to the disk before the rename, and the folder after it, so that a
// power cut leaves either the old record or the new one.
TEST_F(RecordsTest, ASaveFlushesTheFileThenTheFolder) {
    WriteWords("save/config", {5});
    const std::vector<uint8_t> before = ReadBytes("save/config");
    gameflag[0] = 6;
    sync_calls.clear();
    sync_watch = "save/config";
    int r = SaveGameFlag("save/config");
    sync_watch = nullptr;
    ASSERT_EQ(r, 0);
    ASSERT_EQ(sync_calls.size(), 2u);
    EXPECT_FALSE(sync_calls[0].folder);
    EXPECT_EQ(sync_calls[0].watched, before) << "the file is flushed before the rename";
    EXPECT_TRUE(sync_calls[1].folder);
    EXPECT_EQ(sync_calls[1].watched, RecordBytes()) << "the folder after it";
}

// Nothing but a regular file (a link to one is followed) is read or written, and nothing waits:
// a named pipe with a reader that never reads (a save would fill it and stop), a pipe without
// any reader or writer, a directory, and a device node of the test's own (as root). Each save
// and load fails at once, the node stays as it was, and each path is said once on standard
// error and on the title.
TEST_F(RecordsTest, FilesThatAreNotRegularAreNeitherReadNorWritten) {
    ASSERT_EQ(mkfifo("save/read.fifo", 0644), 0);
    const int reader = open("save/read.fifo", O_RDONLY | O_NONBLOCK); // holds it, never reads
    ASSERT_GE(reader, 0);
    ASSERT_EQ(mkfifo("save/none.fifo", 0644), 0);
    MakeDirs("save/folder");
    std::vector<std::string> paths = {"save/read.fifo", "save/none.fifo", "save/folder"};
    if (geteuid() == 0) { // a private null device: writes into it would succeed
        ASSERT_EQ(mknod("save/null.dev", S_IFCHR | 0666, makedev(1, 3)), 0);
        paths.push_back("save/null.dev");
    }
    ASSERT_EQ(symlink("read.fifo", "save/link"), 0); // a link to a pipe is a pipe
    paths.push_back("save/link");
    std::vector<uint8_t> replay(144000, 7);
    StderrCapture err;
    notice_clear();
    alarm(10); // a load or save that waits ends the test program here
    for (const std::string& p : paths) {
        EXPECT_EQ(SaveFile(p.c_str(), replay.data(), (int)replay.size()), -1) << p;
        EXPECT_EQ(SaveGameFlag(p.c_str()), -1) << p;
        EXPECT_EQ(LoadGameFlag(p.c_str()), -1) << p;
        EXPECT_EQ(LoadFileRead(p.c_str(), gameflag, 4096), LOAD_NOT_REGULAR) << p;
    }
    alarm(0);
    std::vector<std::string> lines = err.Stop();
    ASSERT_EQ(lines.size(), paths.size()) << "one line for each path";
    for (size_t i = 0; i < paths.size(); i++) {
        EXPECT_EQ(lines[i].rfind("vok: " + paths[i] + " is a", 0), 0u) << lines[i];
        EXPECT_EQ(notice_text((int)i), "NOT A FILE, NOT USED: " + paths[i]);
    }
    EXPECT_EQ(lines[2], "vok: save/folder is a directory, not a regular file: the game neither "
                        "reads nor writes it");
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0) << "nothing was written into the pipe";
    close(reader);
    struct stat st;
    ASSERT_EQ(lstat("save/read.fifo", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(IsLink("save/link"));
    if (geteuid() == 0) {
        ASSERT_EQ(lstat("save/null.dev", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(EntriesIn("save"), (int)paths.size()) << "no temporary file is left";
    // Pictures, which SDL opens itself, are asked about first: a pipe is no picture and no
    // palette, and the screen's palette stays.
    ASSERT_EQ(mkfifo("image/pipe.bmp", 0644), 0);
    SDL_Color before = g_screen->format->palette->colors[7];
    StderrCapture picture_err;
    alarm(10);
    EXPECT_EQ(LoadBitmap("image/pipe.bmp", 3, 1), -1);
    ApplyPaletteFile("image/pipe.bmp");
    alarm(0);
    EXPECT_EQ(BitmapSurface(3), nullptr);
    EXPECT_EQ(g_screen->format->palette->colors[7].g, before.g);
    EXPECT_EQ(picture_err.Stop().size(), 1u) << "said once";
    // A link to a regular file is read and written through.
    WriteWords("save/real", {1, 2, 3});
    ASSERT_EQ(symlink("real", "save/to-real"), 0);
    int32_t words[3] = {};
    EXPECT_EQ(LoadFileRead("save/to-real", words, 12), 12);
    EXPECT_EQ(words[2], 3);
}

// Into a read-only folder or a full file system a save fails and reports it; the previous file
// stays whole and no temporary file is left.
class FaultedSave : public RecordsTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FaultedSave, FailsAndKeepsThePreviousFile) {
    std::vector<int32_t> old(1024, 3);
    WriteWords("save/config", old);
    ExpectUnderSaveFault(GetParam(), "save", [&](Failures* f) {
        const int entries = EntriesIn("save");
        for (int i = 0; i < 1024; i++) gameflag[i] = 4;
        StderrCapture err;
        FAULT_CHECK(f, SaveGameFlag("save/config") == -1, "the save fails");
        FAULT_CHECK(f, SaveGameFlag2("save/work.sav") == -1, "and the next one");
        std::vector<std::string> lines = err.Stop();
        FAULT_CHECK(f, lines.size() == 1, "said once for the folder");
        FAULT_CHECK(f, ReadWords("save/config") == old, "the previous file stays whole");
        FAULT_CHECK(f, EntriesIn("save") == entries, "no temporary file is left");
    });
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultedSave,
                         ::testing::Values(SaveFault::ReadOnly, SaveFault::Full),
                         [](const ::testing::TestParamInfo<SaveFault>& i) {
                             return std::string(SaveFaultName(i.param));
                         });

// A file store that keeps one file in memory.
struct OneFile {
    static std::string path;
    static std::vector<uint8_t> bytes;
    static int Load(const char* p, void* buffer, int length) {
        if (path != p) return -1;
        const size_t n = std::min(bytes.size(), (size_t)length);
        memcpy(buffer, bytes.data(), n);
        return (int)n;
    }
    static int Save(const char* p, const void* buffer, int length) {
        path = p;
        bytes.assign((const uint8_t*)buffer, (const uint8_t*)buffer + length);
        return 0;
    }
};
std::string OneFile::path;
std::vector<uint8_t> OneFile::bytes;

TEST_F(RecordsTest, AFileStoreTakesTheRecordLoadsAndSavesOffTheDisk) {
    static const FileStore kStore = {OneFile::Load, OneFile::Save};
    SetFileStore(&kStore);
    for (int i = 0; i < 1024; i++) gameflag[i] = i;
    EXPECT_EQ(SaveGameFlag("save/config"), 0);
    ResetGameFlag();
    EXPECT_EQ(LoadGameFlag("save/config"), 0);
    EXPECT_EQ(LoadGameFlag2("save/work.sav"), -1);
    SetFileStore(nullptr);
    EXPECT_FALSE(FileExists("save/config"));
    EXPECT_EQ(OneFile::bytes.size(), 4096u);
    for (int i = 0; i < 1024; i++) ASSERT_EQ(gameflag[i], i) << i;
    // Without the store the disk is used again.
    EXPECT_EQ(SaveGameFlag("save/config"), 0);
    EXPECT_TRUE(FileExists("save/config"));
}

TEST(RecordSlots, ExistOnlyForStagesOneToFifty) {
    EXPECT_EQ(RecordTimeSlot(0, 1), 201);
    EXPECT_EQ(RecordTimeSlot(50, 50), 300);
    EXPECT_EQ(RecordJumpSlot(50, 50), 400);
    for (int n : {0, -3, 51, 100000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(RecordTimeSlot(0, n), -1) << n;
        EXPECT_EQ(RecordJumpSlot(50, n), -1) << n;
    }
    EXPECT_EQ(GetGameFlag(-1), 0);
    EXPECT_EQ(GetGameFlag(1024), 0);
    SetGameFlag(5000, 7); // ignored, and nothing around the record is touched
    SetGameFlag(-1, 7);
    gameflag[1023] = 11;
    SetGameFlag(1023, 12);
    EXPECT_EQ(gameflag[1023], 12);
}

} // namespace
