// Native unit test of the diskops copy routine against real files in a scratch directory.
#include "diskops_copy.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    // Entries of the scratch directory.
    int entries() const {
        int n = 0;
        for (auto it = std::filesystem::directory_iterator(dir_);
             it != std::filesystem::directory_iterator(); ++it)
            n++;
        return n;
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

// A directory opens for reading on Linux but every read fails: the copy fails part-way and the
// old destination is left whole, with no temporary file beside it.
TEST_F(CopyFile, UnreadableSourceKeepsTheDestination) {
    ASSERT_EQ(mkdir(at("srcdir").c_str(), 0755), 0);
    write(at("dst"), "old contents");
    EXPECT_EQ(diskops_copy_file(at("srcdir").c_str(), at("dst").c_str()), -1);
    EXPECT_EQ(read(at("dst")), "old contents");
    EXPECT_EQ(entries(), 2) << "srcdir and dst only";
}

// A destination that exists and is no regular file is written into as it is and is never
// removed or replaced: through a link to /dev/full every write fails with ENOSPC (a small copy
// only when the buffered bytes are flushed at close, a large one in the loop), and the link
// and the device stay. As root a device node of our own shows that the node itself stays.
TEST_F(CopyFile, AFullDeviceIsNeverRemoved) {
    ASSERT_TRUE(exists("/dev/full"));
    ASSERT_EQ(symlink("/dev/full", at("full").c_str()), 0);
    const bool own_node = mknod(at("node").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    const size_t sizes[] = {10, 256, 10000, 70001};
    for (size_t n : sizes) {
        write(at("src"), pattern_bytes(n));
        EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("full").c_str()), -1) << n;
        struct stat st;
        EXPECT_EQ(lstat(at("full").c_str(), &st), 0) << n;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << n;
        ASSERT_EQ(stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        if (!own_node) continue;
        EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("node").c_str()), -1) << n;
        ASSERT_EQ(lstat(at("node").c_str(), &st), 0) << n;
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << n;
    }
    // Into the null device a copy works and gives 0, as it always did.
    ASSERT_EQ(symlink("/dev/null", at("null").c_str()), 0);
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("null").c_str()), 0);
    EXPECT_EQ(entries(), own_node ? 4 : 3) << "src, the links and the node: no temporary file";
}

// Runs body in a child process and gives its exit code (-1 when it did not exit). The child is
// where the mount namespace, the file-size limit and the dropped root rights of the tests below
// live.
template <typename Body> int in_child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The exit code of the full-disk child when it had to fall back on the file-size limit.
constexpr int kLimitedNotMounted = 10;

// A copy onto an existing file that fails part-way on a full file system (a 64 KB tmpfs in a
// private mount namespace, filled; where mounting is not allowed, as for a user without root
// rights or inside a chroot, files limited to 1000 bytes) leaves the old file whole.
TEST_F(CopyFile, AFullDiskKeepsTheOldDestination) {
    write(at("src"), pattern_bytes(70001));
    ASSERT_EQ(mkdir(at("small").c_str(), 0755), 0);
    const std::string dst = at("small/dst");
    const std::string src = at("src");
    const int code = in_child([&]() {
        bool mounted = unshare(CLONE_NEWNS) == 0 &&
                       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       mount("tmpfs", at("small").c_str(), "tmpfs", 0, "size=64k") == 0;
        write(dst, "old contents");
        if (mounted) {
            std::ofstream fill(at("small/filler"), std::ios::binary);
            const std::string block(4096, 'f');
            while (fill.write(block.data(), static_cast<std::streamsize>(block.size())))
                fill.flush();
        } else {
            struct rlimit r;
            if (getrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
            r.rlim_cur = 1000;
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
        }
        if (diskops_copy_file(src.c_str(), dst.c_str()) != -1) return 3;
        if (read(dst) != "old contents") return 4;
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(at("small")))
            n += e.path().filename() == "dst" || e.path().filename() == "filler" ? 0 : 1;
        if (n != 0) return 5;
        return mounted ? 0 : kLimitedNotMounted;
    });
    if (code == 0) {
        // Outside the child's namespace the folder was never touched.
        EXPECT_FALSE(exists(dst));
    } else {
        EXPECT_EQ(code, kLimitedNotMounted);
        EXPECT_EQ(read(dst), "old contents");
    }
}

// A destination the user may not write is refused, as opening it for writing would be, although
// its folder would allow a rename over it. As root the child gives up its root rights.
TEST_F(CopyFile, AReadOnlyDestinationIsRefused) {
    write(at("src"), "new");
    write(at("dst"), "kept");
    ASSERT_EQ(chmod(at("dst").c_str(), 0444), 0);
    const int code = in_child([&]() {
        if (geteuid() == 0) {
            for (const char* name : {"", "src", "dst"})
                if (chown((dir_ + name).c_str(), 65534, 65534) != 0) return 2;
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                setresuid(65534, 65534, 65534) != 0)
                return 2;
        }
        if (diskops_copy_file(at("src").c_str(), at("dst").c_str()) != -1) return 3;
        if (read(at("dst")) != "kept") return 4;
        return entries() == 2 ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
}

// A replaced file keeps its permission bits; a copy onto a link replaces the file the link
// names and the link stays a link.
TEST_F(CopyFile, TheReplacedFileKeepsItsModeAndItsLink) {
    write(at("src"), "fresh");
    write(at("dst"), "old");
    ASSERT_EQ(chmod(at("dst").c_str(), 0640), 0);
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("dst").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(at("dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(symlink("dst", at("link").c_str()), 0);
    write(at("src"), "through");
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), at("link").c_str()), 0);
    ASSERT_EQ(lstat(at("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read(at("dst")), "through");
    EXPECT_EQ(entries(), 3);
}

TEST_F(CopyFile, NullPathsFail) {
    write(at("src"), "x");
    EXPECT_EQ(diskops_copy_file(nullptr, at("dst").c_str()), -1);
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), nullptr), -1);
    EXPECT_EQ(diskops_copy_file(nullptr, nullptr), -1);
    EXPECT_EQ(entries(), 1);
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
