// Config and work records: defaults, whole-file loads and saves, atomic replacement.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "headless.h"
#include "init.h"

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
