// Native unit test of the diskops copy and move routines against real files in a scratch
// directory. Every device node, pipe and small file system the tests use is their own, made
// inside the scratch directory.
#include "diskops_copy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// The test is linked with --wrap=fclose: every fclose of the copy routine comes here. With
// close_hides_errors set it returns 0 whatever happened, as the C runtime the DLL links under
// Wine (msvcrt) does when the last flush of a buffered file fails on a full disk; glibc reports
// that failure from fclose, so without this layer a native test could not show the fault.
extern "C" int __real_fclose(FILE* f);
static bool close_hides_errors = false;
extern "C" int __wrap_fclose(FILE* f) {
    const int r = __real_fclose(f);
    return close_hides_errors ? 0 : r;
}

namespace {

// The nobody user and group, for the checks that must not run with root's rights.
constexpr uid_t kNobody = 65534;

class CopyFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = ::testing::TempDir() + "diskops_copy_XXXXXX";
        ASSERT_NE(mkdtemp(&templ[0]), nullptr);
        dir_ = templ + "/";
    }
    void TearDown() override {
        const std::string cmd = "chmod -R u+rwx '" + dir_ + "' && rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string at(const std::string& name) const { return dir_ + name; }

    // As root, hands the named entries of the scratch folder ("" the folder itself) to nobody,
    // for a child that gives up root's rights.
    void give_to_nobody(std::initializer_list<const char*> names) const {
        if (geteuid() != 0) return;
        for (const char* name : names)
            ASSERT_EQ(chown(at(name).c_str(), kNobody, kNobody), 0) << name;
    }

    static bool write(const std::string& path, const std::string& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.close();
        return f.good();
    }
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        if (!f) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    static bool exists(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    static mode_t type_of(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    }
    // Entries of a directory (the scratch directory by default).
    int entries(const std::string& where = "") const {
        int n = 0;
        for (auto it = std::filesystem::directory_iterator(where.empty() ? dir_ : where);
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
    static int32_t copy(const std::string& from, const std::string& to) {
        return diskops_copy_file(from.c_str(), to.c_str());
    }
    static int32_t move(const std::string& from, const std::string& to) {
        return diskops_move_file(from.c_str(), to.c_str());
    }

    std::string dir_;
};

// Runs body(&why) in a child process and gives what went wrong there ("" when body returned
// true). The child is where the mount namespace, the file-size limit, the close that hides
// errors and the dropped root rights of the tests below live.
template <typename Body> std::string in_child(Body body) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string why;
        const bool ok = body(&why);
        if (!ok && why.empty()) why = "failed";
        if (!ok && ::write(out[1], why.data(), why.size()) < 0) _exit(3);
        _exit(ok ? 0 : 1);
    }
    close(out[1]);
    std::string why;
    char buf[256];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) why.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return "the child did not exit";
    if (WEXITSTATUS(status) != 0 && why.empty()) return "the child failed";
    return why;
}

// Records what went wrong in a child; false.
bool fail(std::string* why, const std::string& what) {
    *why = what;
    return false;
}

// Gives up root's rights for good (in a child): files of nobody, the folders' modes, count.
bool drop_root(std::string* why) {
    if (geteuid() != 0) return true;
    return (setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
            setresuid(kNobody, kNobody, kNobody) == 0) ||
           fail(why, "cannot drop root's rights");
}

// Sizes around the 256-byte block and past the stream buffer.
TEST_F(CopyFile, CopiesEveryByteForEachSize) {
    const size_t sizes[] = {0, 1, 255, 256, 257, 512, 1000, 4096, 70001};
    for (size_t n : sizes) {
        const std::string bytes = pattern_bytes(n);
        ASSERT_TRUE(write(at("src"), bytes));
        EXPECT_EQ(copy(at("src"), at("dst")), 0) << n;
        EXPECT_EQ(read(at("dst")), bytes) << n;
        EXPECT_EQ(read(at("src")), bytes) << n;
    }
    EXPECT_EQ(entries(), 2) << "no temporary file is left";
}

TEST_F(CopyFile, ReplacesAnExistingLongerFile) {
    ASSERT_TRUE(write(at("src"), "new"));
    ASSERT_TRUE(write(at("dst"), pattern_bytes(5000)));
    EXPECT_EQ(copy(at("src"), at("dst")), 0);
    EXPECT_EQ(read(at("dst")), "new");
}

TEST_F(CopyFile, DestinationThatCannotBeOpenedIsLeftAsItWas) {
    ASSERT_TRUE(write(at("src"), "data"));
    // A path in a missing directory is not created.
    EXPECT_EQ(copy(at("src"), at("none/dst")), -1);
    EXPECT_FALSE(exists(at("none")));
    // An existing directory cannot be opened for writing; it and its file stay.
    ASSERT_EQ(mkdir(at("dir").c_str(), 0755), 0);
    ASSERT_TRUE(write(at("dir/keep"), "kept"));
    EXPECT_EQ(copy(at("src"), at("dir")), -1);
    EXPECT_EQ(move(at("src"), at("dir")), -1);
    EXPECT_EQ(read(at("dir/keep")), "kept");
    EXPECT_EQ(read(at("src")), "data");
}

TEST_F(CopyFile, MissingSourceLeavesTheDestinationAlone) {
    ASSERT_TRUE(write(at("dst"), "old contents"));
    EXPECT_EQ(copy(at("missing"), at("dst")), -1);
    EXPECT_EQ(move(at("missing"), at("dst")), -1);
    EXPECT_EQ(read(at("dst")), "old contents");
}

// A directory opens for reading on Linux but every read fails: the copy fails part-way and the
// old destination is left whole, with no temporary file beside it.
TEST_F(CopyFile, UnreadableSourceKeepsTheDestination) {
    ASSERT_EQ(mkdir(at("srcdir").c_str(), 0755), 0);
    ASSERT_TRUE(write(at("dst"), "old contents"));
    EXPECT_EQ(copy(at("srcdir"), at("dst")), -1);
    EXPECT_EQ(move(at("srcdir"), at("dst")), -1);
    EXPECT_EQ(read(at("dst")), "old contents");
    EXPECT_TRUE(S_ISDIR(type_of(at("srcdir"))));
    EXPECT_EQ(entries(), 2) << "srcdir and dst only";
}

// A pipe of the scratch folder with a reader of our own that takes every byte written into it.
class PipeReader {
  public:
    explicit PipeReader(const std::string& path) {
        // Opened for reading and writing, so that the copy's open finds a reader and a read
        // never sees the end while the copy has not yet opened it.
        fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd_ >= 0) thread_ = std::thread([this] { drain(); });
    }
    ~PipeReader() { stop(); }
    bool ok() const { return fd_ >= 0; }
    // Stops reading; the bytes read so far.
    size_t stop() {
        if (fd_ >= 0) {
            stop_ = true;
            thread_.join();
            take();
            close(fd_);
            fd_ = -1;
        }
        return got_;
    }

  private:
    void take() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) got_ += static_cast<size_t>(n);
    }
    void drain() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) take();
        }
    }
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    size_t got_ = 0;
};

// A destination that exists and is no regular file is written into as it is and never removed
// or replaced, and a move into it never removes its source: its bytes are not kept anywhere.
// A node of our own for the full device refuses every write with ENOSPC (a small copy only when
// the buffered bytes are flushed), one for the null device takes them all, and so does a pipe
// with a reader. Each copy also runs with a close that hides a failed flush.
TEST_F(CopyFile, ADeviceOrPipeIsNeverRemovedAndAMoveIntoItKeepsTheSource) {
    if (mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here (root is needed): "
                     << std::strerror(errno);
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    struct Case {
        const char* name;
        mode_t type;
        int32_t copy_result;
    };
    const Case cases[] = {
        {"full", S_IFCHR, -1},
        {"null", S_IFCHR, 0},
        {"pipe", S_IFIFO, 0},
    };
    const size_t sizes[] = {10, 256, 4096, 70000};
    for (const Case& c : cases) {
        for (size_t n : sizes) {
            for (bool hide : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n) +
                             (hide ? " (close hides errors)" : ""));
                ASSERT_TRUE(write(at("src"), pattern_bytes(n)));
                PipeReader reader(at("pipe"));
                ASSERT_TRUE(reader.ok());
                close_hides_errors = hide;
                EXPECT_EQ(copy(at("src"), at(c.name)), c.copy_result);
                EXPECT_EQ(move(at("src"), at(c.name)), -1);
                close_hides_errors = false;
                const size_t piped = reader.stop();
                if (c.type == S_IFIFO) { EXPECT_EQ(piped, 2 * n) << "every byte, twice"; }
                EXPECT_EQ(type_of(at(c.name)), c.type);
                EXPECT_EQ(read(at("src")), pattern_bytes(n));
            }
        }
    }
    EXPECT_EQ(entries(), 4) << "src, the nodes and the pipe: no temporary file";
}

// The full disk: a 64 KB file system of our own mounted on the scratch folder's "small" in a
// private mount namespace and filled (where mounting is not allowed, as for a user without
// root's rights, files limited to 0 bytes instead). Copies of 10, 4096 and 70,000 bytes onto an
// existing file there fail, with the close as glibc's and as the Windows runtime's, and the old
// file stays whole; a move keeps its source. Then, with the folder closed to new files and
// root's rights given up, no temporary file can be made and the copy would be written in place:
// one larger than the old file is refused for want of room before the old bytes are touched,
// and one that fits in the old file's own space is written.
TEST_F(CopyFile, AFullDiskKeepsTheOldDestinationAndTheSource) {
    ASSERT_EQ(mkdir(at("small").c_str(), 0755), 0);
    const std::string dst = at("small/dst");
    const size_t sizes[] = {10, 4096, 70000};
    for (size_t n : sizes) ASSERT_TRUE(write(at("src" + std::to_string(n)), pattern_bytes(n)));
    const std::string why = in_child([&](std::string* why) {
        const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                             mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             mount("tmpfs", at("small").c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!write(dst, "old contents")) return fail(why, "cannot write " + dst);
        if (mounted) {
            std::ofstream fill(at("small/filler"), std::ios::binary);
            const std::string block(4096, 'f');
            while (fill.write(block.data(), static_cast<std::streamsize>(block.size())))
                fill.flush();
        } else {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit r = {0, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) return fail(why, "setrlimit failed");
        }
        const int expected_entries = entries(at("small"));
        // Every copy and move of the given size fails and changes nothing.
        auto refused = [&](const std::string& how, size_t n) {
            for (bool hide : {false, true}) {
                const std::string what = how + ", " + std::to_string(n) + " bytes" +
                                         (hide ? ", close hides errors" : "");
                const std::string src = at("src" + std::to_string(n));
                close_hides_errors = hide;
                const int32_t c = copy(src, dst);
                const int32_t m = move(src, dst);
                close_hides_errors = false;
                if (c != -1) return fail(why, what + ": copy gave " + std::to_string(c));
                if (m != -1) return fail(why, what + ": move gave " + std::to_string(m));
                if (read(dst) != "old contents")
                    return fail(why, what + ": the old file now holds " +
                                         std::to_string(read(dst).size()) + " bytes");
                if (read(src) != pattern_bytes(n)) return fail(why, what + ": the source changed");
                if (entries(at("small")) != expected_entries)
                    return fail(why, what + ": a temporary file is left");
            }
            return true;
        };
        for (size_t n : sizes)
            if (!refused(mounted ? "full disk" : "file-size limit", n)) return false;
        if (!mounted) return true;
        if (chown(dir_.c_str(), kNobody, kNobody) != 0 ||
            chown(dst.c_str(), kNobody, kNobody) != 0 || chmod(at("small").c_str(), 0555) != 0)
            return fail(why, "cannot close the folder");
        if (!drop_root(why) || !refused("full disk, folder closed to new files", 70000))
            return false;
        if (copy(at("src10"), dst) != 0 || read(dst) != pattern_bytes(10))
            return fail(why, "10 bytes in the old file's space were not written in place");
        return true;
    });
    EXPECT_EQ(why, "");
    // Outside the child's namespace the folder was never touched (when it mounted).
    EXPECT_TRUE(!exists(dst) || read(dst) == "old contents");
}

// A folder where new files cannot be made: the copy onto a writable file there is written in
// place and gives 0, as a copy always did; a new file there still cannot be made; a move into it
// removes its source. As root the child gives up its root rights.
TEST_F(CopyFile, AFolderClosedToNewFilesIsWrittenInPlace) {
    ASSERT_EQ(mkdir(at("locked").c_str(), 0755), 0);
    ASSERT_TRUE(write(at("locked/dst"), pattern_bytes(9000)));
    ASSERT_EQ(chmod(at("locked/dst").c_str(), 0640), 0);
    ASSERT_TRUE(write(at("src"), "fresh bytes"));
    ASSERT_TRUE(write(at("moved"), pattern_bytes(70000)));
    give_to_nobody({"", "locked", "locked/dst", "src", "moved"});
    ASSERT_EQ(chmod(at("locked").c_str(), 0555), 0);
    const std::string why = in_child([&](std::string* why) {
        if (!drop_root(why)) return false;
        if (copy(at("src"), at("locked/dst")) != 0) return fail(why, "the copy failed");
        if (read(at("locked/dst")) != "fresh bytes")
            return fail(why, "the copy holds '" + read(at("locked/dst")) + "'");
        struct stat st;
        if (stat(at("locked/dst").c_str(), &st) != 0 || (st.st_mode & 07777) != 0640)
            return fail(why, "the mode changed");
        if (copy(at("src"), at("locked/new")) != -1 || exists(at("locked/new")))
            return fail(why, "a new file was made in the closed folder");
        if (move(at("moved"), at("locked/dst")) != 0) return fail(why, "the move failed");
        if (exists(at("moved")) || read(at("locked/dst")) != pattern_bytes(70000))
            return fail(why, "the move did not move");
        if (entries(at("locked")) != 1) return fail(why, "something was left beside it");
        return true;
    });
    EXPECT_EQ(why, "");
}

// Names at the length limits. A name of 255 bytes leaves no room for a suffix: the temporary
// file takes a short name in the same folder, and the copy is still made whole before it
// replaces the old file (a new file takes the old one's place). A path of PATH_MAX - 1 bytes
// leaves no room for any other name in its folder: the copy is written in place (the old file
// stays). Every copy gives 0, onto an existing file or a new one.
TEST_F(CopyFile, NamesAtTheLengthLimitAreCopied) {
    const std::string long_name = at(std::string(NAME_MAX, 'n'));
    std::string deep = dir_.substr(0, dir_.size() - 1);
    while (PATH_MAX - 1 - deep.size() > 250) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep.size();
    }
    // 50 to 250 bytes are left: a last folder, and "/f" ends the path at PATH_MAX - 1.
    deep += "/" + std::string(PATH_MAX - 1 - deep.size() - 3, 'e');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    const std::string deep_name = deep + "/f";
    ASSERT_EQ(deep_name.size(), static_cast<size_t>(PATH_MAX - 1));

    ASSERT_TRUE(write(at("src"), pattern_bytes(70001)));
    for (const std::string& name : {long_name, deep_name}) {
        SCOPED_TRACE(name.size());
        const std::string folder = name.substr(0, name.rfind('/'));
        const int before = entries(folder);
        EXPECT_EQ(copy(at("src"), name), 0) << "onto a new file";
        EXPECT_EQ(read(name), pattern_bytes(70001));
        struct stat old_file, new_file;
        ASSERT_EQ(stat(name.c_str(), &old_file), 0);
        ASSERT_TRUE(write(at("src"), "short"));
        EXPECT_EQ(copy(at("src"), name), 0) << "onto an existing file";
        EXPECT_EQ(read(name), "short");
        ASSERT_EQ(stat(name.c_str(), &new_file), 0);
        EXPECT_EQ(new_file.st_ino == old_file.st_ino, name == deep_name) << "written in place";
        EXPECT_EQ(entries(folder), before + 1) << "no temporary file is left";
        ASSERT_TRUE(write(at("src"), pattern_bytes(70001)));
    }
}

// A move into a regular file removes the source once the copy is whole; a move that cannot
// copy, or whose source cannot be removed, keeps the source (and in the second case the copy).
TEST_F(CopyFile, AMoveRemovesItsSourceOnlyAfterAWholeCopy) {
    ASSERT_TRUE(write(at("src"), pattern_bytes(5000)));
    EXPECT_EQ(move(at("src"), at("dst")), 0);
    EXPECT_FALSE(exists(at("src")));
    EXPECT_EQ(read(at("dst")), pattern_bytes(5000));
    EXPECT_EQ(move(at("dst"), at("dst")), -1) << "onto itself";
    EXPECT_EQ(read(at("dst")), pattern_bytes(5000));
    EXPECT_EQ(move(at("dst"), at("none/dst")), -1);
    EXPECT_EQ(read(at("dst")), pattern_bytes(5000));
    // A source in a folder closed to changes cannot be removed: the copy stays.
    ASSERT_EQ(mkdir(at("keep").c_str(), 0755), 0);
    ASSERT_TRUE(write(at("keep/src"), "kept"));
    give_to_nobody({"", "keep", "keep/src"});
    ASSERT_EQ(chmod(at("keep").c_str(), 0555), 0);
    const std::string why = in_child([&](std::string* why) {
        if (!drop_root(why)) return false;
        if (move(at("keep/src"), at("copy")) != -1) return fail(why, "the move gave 0");
        if (read(at("keep/src")) != "kept" || read(at("copy")) != "kept")
            return fail(why, "the source or the copy is gone");
        return true;
    });
    EXPECT_EQ(why, "");
}

// A destination the user may not write is refused, as opening it for writing would be, although
// its folder would allow a rename over it. As root the child gives up its root rights.
TEST_F(CopyFile, AReadOnlyDestinationIsRefused) {
    ASSERT_TRUE(write(at("src"), "new"));
    ASSERT_TRUE(write(at("dst"), "kept"));
    ASSERT_EQ(chmod(at("dst").c_str(), 0444), 0);
    give_to_nobody({"", "src", "dst"});
    const std::string why = in_child([&](std::string* why) {
        if (!drop_root(why)) return false;
        if (copy(at("src"), at("dst")) != -1) return fail(why, "the copy gave 0");
        if (move(at("src"), at("dst")) != -1) return fail(why, "the move gave 0");
        if (read(at("dst")) != "kept" || read(at("src")) != "new")
            return fail(why, "a file changed");
        return entries() == 2 || fail(why, "a temporary file is left");
    });
    EXPECT_EQ(why, "");
}

// A replaced file keeps its permission bits; a copy onto a link replaces the file the link
// names and the link stays a link.
TEST_F(CopyFile, TheReplacedFileKeepsItsModeAndItsLink) {
    ASSERT_TRUE(write(at("src"), "fresh"));
    ASSERT_TRUE(write(at("dst"), "old"));
    ASSERT_EQ(chmod(at("dst").c_str(), 0640), 0);
    EXPECT_EQ(copy(at("src"), at("dst")), 0);
    struct stat st;
    ASSERT_EQ(stat(at("dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(symlink("dst", at("link").c_str()), 0);
    ASSERT_TRUE(write(at("src"), "through"));
    EXPECT_EQ(copy(at("src"), at("link")), 0);
    EXPECT_TRUE(S_ISLNK(type_of(at("link"))));
    EXPECT_EQ(read(at("dst")), "through");
    EXPECT_EQ(entries(), 3);
}

TEST_F(CopyFile, NullPathsFail) {
    ASSERT_TRUE(write(at("src"), "x"));
    EXPECT_EQ(diskops_copy_file(nullptr, at("dst").c_str()), -1);
    EXPECT_EQ(diskops_copy_file(at("src").c_str(), nullptr), -1);
    EXPECT_EQ(diskops_copy_file(nullptr, nullptr), -1);
    EXPECT_EQ(diskops_move_file(at("src").c_str(), nullptr), -1);
    EXPECT_EQ(diskops_move_file(nullptr, at("dst").c_str()), -1);
    EXPECT_EQ(read(at("src")), "x");
    EXPECT_EQ(entries(), 1);
}

// Copying a file onto itself would truncate it before the first read.
TEST_F(CopyFile, OntoItselfFailsAndKeepsTheData) {
    ASSERT_TRUE(write(at("src"), "precious"));
    ASSERT_EQ(link(at("src").c_str(), at("hard").c_str()), 0);
    ASSERT_EQ(symlink(at("src").c_str(), at("soft").c_str()), 0);
    const char* same[] = {"src", "hard", "soft"};
    for (const char* name : same) {
        EXPECT_EQ(copy(at("src"), at(name)), -1) << name;
        EXPECT_EQ(move(at("src"), at(name)), -1) << name;
        EXPECT_EQ(read(at("src")), "precious") << name;
    }
}

} // namespace
