// Native unit test of the diskops copy routine against real files in a scratch directory.
#include "diskops_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CopyFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = ::testing::TempDir() + "diskops_copy_XXXXXX";
        ASSERT_NE(mkdtemp(&templ[0]), nullptr);
        dir_ = templ + "/";
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string at(const char* name) const { return dir_ + name; }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(f.good()) << path;
    }
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    static bool exists(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    // Bytes that differ from block to block, so a repeated or dropped block shows.
    static std::string pattern_bytes(size_t n) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
        return s;
    }

    std::string dir_;
};

// Sizes around the 256-byte block and past the stream buffer.
TEST_F(CopyFile, CopiesEveryByteForEachSize) {
    const size_t sizes[] = {0, 1, 255, 256, 257, 512, 1000, 70001};
    for (size_t n : sizes) {
        const std::string bytes = pattern_bytes(n);
        write(at("src"), bytes);
        EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("dst").c_str()), 0) << n;
        EXPECT_TRUE(exists(at("dst"))) << n;
        EXPECT_EQ(read(at("dst")), bytes) << n;
        EXPECT_EQ(read(at("src")), bytes) << n;
    }
}

TEST_F(CopyFile, ReplacesAnExistingLongerFile) {
    write(at("src"), "new");
    write(at("dst"), pattern_bytes(5000));
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("dst").c_str()), 0);
    EXPECT_EQ(read(at("dst")), "new");
}

TEST_F(CopyFile, DestinationThatCannotBeOpenedIsLeftAsItWas) {
    write(at("src"), "data");
    // A path in a missing directory is not created.
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("none/dst").c_str()), -1);
    EXPECT_FALSE(exists(at("none")));
    // An existing directory cannot be opened for writing; it and its file stay.
    ASSERT_EQ(mkdir(at("dir").c_str(), 0755), 0);
    write(at("dir/keep"), "kept");
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("dir").c_str()), -1);
    EXPECT_EQ(read(at("dir/keep")), "kept");
}

TEST_F(CopyFile, MissingSourceLeavesTheDestinationAlone) {
    write(at("dst"), "old contents");
    EXPECT_EQ(diskops_copy_file(at("missing").c_str(), at("dst").c_str()), -1);
    EXPECT_EQ(read(at("dst")), "old contents");
}

// A directory opens for reading on Linux but every read fails: the error indicator is set, and
// the destination the routine had created is removed again.
TEST_F(CopyFile, UnreadableSourceRemovesTheDestination) {
    ASSERT_EQ(mkdir(at("srcdir").c_str(), 0755), 0);
    write(at("dst"), "old contents");
    EXPECT_EQ(diskops_copy_file(at("srcdir").c_str(), at("dst").c_str()), -1);
    EXPECT_FALSE(exists(at("dst")));
}

// Writing to a full disk: through a link to /dev/full every write fails with ENOSPC. A small copy
// fails only when the buffered bytes are flushed at close; a large one fails in the loop. Both
// must give -1 and remove the destination (the link, never the device).
TEST_F(CopyFile, FullDiskRemovesTheDestination) {
    ASSERT_TRUE(exists("/dev/full"));
    const size_t sizes[] = {10, 256, 10000, 70001};
    for (size_t n : sizes) {
        write(at("src"), pattern_bytes(n));
        ASSERT_EQ(symlink("/dev/full", at("full").c_str()), 0);
        EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("full").c_str()), -1) << n;
        EXPECT_FALSE(exists(at("full"))) << n;
        EXPECT_TRUE(exists("/dev/full"));
        unlink(at("full").c_str());
    }
}

// Copying a file onto itself would truncate it before the first read.
TEST_F(CopyFile, OntoItselfFailsAndKeepsTheData) {
    write(at("src"), "precious");
    ASSERT_EQ(link(at("src").c_str(), at("hard").c_str()), 0);
    ASSERT_EQ(symlink(at("src").c_str(), at("soft").c_str()), 0);
    const char* same[] = {"src", "hard", "soft"};
    for (const char* name : same) {
        EXPECT_EQ(diskops_copy_file(at("src").c_str(), at(name).c_str()), -1) << name;
        EXPECT_EQ(read(at("src")), "precious") << name;
    }
}

} // namespace
