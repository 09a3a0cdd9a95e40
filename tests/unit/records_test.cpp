// Config and work records: defaults, whole-file loads and saves, atomic replacement.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "headless.h"
#include "init.h"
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

TEST_F(RecordsTest, ShortConfigReplacesOnlyItsLeadingSlots) {
    ResetGameFlag();
    WriteWords("save/config", {7, 8});
    main_init_config();
    EXPECT_EQ(gameflag[0], 7);
    EXPECT_EQ(gameflag[1], 8);
    EXPECT_EQ(gameflag[2], 0);
    EXPECT_EQ(gameflag[60], 0);
    EXPECT_EQ(gameflag[100], 1);
    EXPECT_EQ(gameflag[121], 50);
}

TEST_F(RecordsTest, StoredConfigIsTakenAsItIsButForTheForcedSlots) {
    std::vector<int32_t> words(1024, 0);
    words[60] = 37;
    words[100] = 0;
    words[121] = 3;
    words[4] = 999; // out-of-range button index: used as it is
    words[1023] = -5;
    WriteWords("save/config", words);
    main_init_config();
    EXPECT_EQ(gameflag[60], 37);
    EXPECT_EQ(gameflag[100], 1);
    EXPECT_EQ(gameflag[121], 50);
    EXPECT_EQ(gameflag[4], 999);
    EXPECT_EQ(gameflag[1023], -5);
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

// An empty, short or garbage "save/config" gives a record whose selected stage and stage-set
// flag may be anything: a selected stage outside 1 to 50 becomes 1 and a stage-set flag
// outside 0 and 1 becomes 0 (as slot 121 is forced), so that a start does not go straight to
// the ending; every other slot stays as read.
TEST_F(RecordsTest, ADamagedConfigGetsAPlayableStageAndSet) {
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = (uint8_t)(i * 151 + 7);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {{"empty", {}}, {"3 bytes", {1, 2, 3}}, {"garbage", garbage}};
    for (const auto& file : files) {
        ResetGameFlag();
        WriteBytes("save/config", file.bytes);
        main_init_config();
        EXPECT_EQ(gameflag[CFG_STAGE], 1) << file.name;
        EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 0) << file.name;
        if (file.bytes.size() == 4096) {
            int32_t w;
            memcpy(&w, &file.bytes[4 * 300], 4);
            EXPECT_EQ(gameflag[300], w) << "the other slots stay as read";
        }
    }
    const struct {
        int32_t stage, set, stage_after, set_after;
    } values[] = {{0, 2, 1, 0},
                  {51, -1, 1, 0},
                  {-1, INT_MIN, 1, 0},
                  {INT_MIN, 1, 1, 1},
                  {INT_MAX, INT_MAX, 1, 0},
                  {1, 0, 1, 0},
                  {50, 1, 50, 1},
                  {37, 0, 37, 0}};
    for (const auto& v : values) {
        std::vector<int32_t> words(1024, 5);
        words[CFG_STAGE] = v.stage;
        words[CFG_HIDDEN_SET] = v.set;
        WriteWords("save/config", words);
        main_init_config();
        EXPECT_EQ(gameflag[CFG_STAGE], v.stage_after) << v.stage;
        EXPECT_EQ(gameflag[CFG_HIDDEN_SET], v.set_after) << v.set;
        EXPECT_EQ(gameflag[CFG_STAGE_OPEN], 50);
        EXPECT_EQ(gameflag[122], 5);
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
        FAULT_CHECK(f, chmod("save/config", 0600) == 0, "readable again");
        FAULT_CHECK(f, ReadBytes("save/config") == before, "the player's records are kept");
        // Readable at the next start: read, and written again as usual.
        main_init_config();
        FAULT_CHECK(f, gameflag[500] == 77, "read at the next start");
        gameflag[500] = 78;
        FAULT_CHECK(f, SaveConfig() == 0 && ReadWords("save/config")[500] == 78, "and saved");
    });
}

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

// A file that is not a regular file is written into as it is and never replaced: a link to a
// null device (a node of the test's own, beside save/) stays a link to it, a pipe without
// reader fails at once and stays.
TEST_F(RecordsTest, ASaveWritesIntoADeviceAndNeverReplacesIt) {
    if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "a device node cannot be made here (root is needed)";
    ASSERT_EQ(symlink("../null", "save/config"), 0);
    EXPECT_EQ(SaveGameFlag("save/config"), 0);
    EXPECT_TRUE(IsLink("save/config"));
    struct stat st;
    ASSERT_EQ(stat("null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(mkfifo("save/work.sav", 0644), 0);
    EXPECT_EQ(SaveGameFlag2("save/work.sav"), -1);
    ASSERT_EQ(lstat("save/work.sav", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(EntriesIn("save"), 2);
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
        memcpy(buffer, bytes.data(), std::min(bytes.size(), (size_t)length));
        return 0;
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
