// The fuzz targets' end-of-input check must catch what it is there for: a file outside the
// records, a record of the wrong size, a new directory, a changed bundled file, on disk (the
// play targets) and in memory (the parse targets). Each case runs in a child process of its own
// (a death test), which starts the harness itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "function.h"

namespace {

std::vector<uint8_t> g_bytes(200000, 7);

void Save(const char* path, int length) {
    SaveFile(path, g_bytes.data(), length);
}

void Start(bool in_memory) {
    FuzzInit(true, in_memory);
    FuzzBeginInput();
}

TEST(FuzzHarness, RecordsAtTheirSizesPass) {
    for (bool in_memory : {false, true}) {
        EXPECT_EXIT(
            {
                Start(in_memory);
                FuzzWriteInput("save/work.sav", {g_bytes.data(), 10});
                Save("save/config", 4096);
                Save("save/item_wk.sav", 4096);
                Save("replay/1/replay_data_j12.dat", 144000);
                Save("replay/2/replay_data_w_-3.dat", 144000);
                FuzzEndInput();
                // The next input starts without them.
                FuzzBeginInput();
                if (LoadFile("save/config", g_bytes.data(), 1) == 0) abort();
                FuzzEndInput();
                exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << (in_memory ? "in memory" : "on disk");
    }
}

TEST(FuzzHarness, EveryOtherFileIsAFinding) {
    struct Case {
        const char* path;
        int length;
        const char* message;
    } cases[] = {
        {"save/stray", 4096, "a file outside the records was written: save/stray"},
        {"save/config", 100, "record save/config has 100 bytes, not 4096"},
        {"replay/1/replay_data_x1.dat", 144000, "outside the records"},
        {"replay/1/replay_data_1.dat", 4096, "has 4096 bytes, not 144000"},
        {"data/1/1_1.map", 4096, "a bundled file changed: data/1/1_1.map"},
    };
    for (bool in_memory : {false, true})
        for (const Case& c : cases)
            EXPECT_DEATH(
                {
                    Start(in_memory);
                    Save(c.path, c.length);
                    FuzzEndInput();
                },
                c.message)
                << c.path << (in_memory ? " in memory" : " on disk");
}

TEST(FuzzHarness, ANewDirectoryOnDiskIsAFinding) {
    EXPECT_DEATH(
        {
            Start(false);
            mkdir("save/more", 0755);
            FuzzEndInput();
        },
        "a directory appeared: save/more");
}

TEST(FuzzHarness, ASaveIntoAMissingFolderFailsInMemoryAsOnDisk) {
    for (bool in_memory : {false, true}) {
        EXPECT_EXIT(
            {
                Start(in_memory);
                if (SaveFile("replay/7/replay_data_1.dat", g_bytes.data(), 144000) != -1) abort();
                FuzzEndInput();
                exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A start removes the working folder that an aborted run left behind (its process is gone),
// and its own folder goes at its exit.
TEST(FuzzHarness, AStartRemovesTheFolderOfAnAbortedRun) {
    const std::string note = "/tmp/fuzz-harness-" + std::to_string(getpid()) + ".pid";
    EXPECT_DEATH(
        {
            Start(false);
            FILE* f = fopen(note.c_str(), "w");
            fprintf(f, "%ld\n", (long)getpid());
            fclose(f);
            Save("save/stray", 10);
            FuzzEndInput();
        },
        "outside the records");
    long pid = 0;
    FILE* f = fopen(note.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fscanf(f, "%ld", &pid), 1);
    fclose(f);
    remove(note.c_str());
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string left = std::string(base) + "/actgame-fuzz-" + std::to_string(pid);
    struct stat st;
    ASSERT_EQ(stat(left.c_str(), &st), 0) << "the aborted run left its folder";
    EXPECT_EXIT(
        {
            Start(false);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(stat(left.c_str(), &st), 0) << left;
}

} // namespace
