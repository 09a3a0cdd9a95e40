// Save folders that cannot be written: read-only (as a user without root rights), missing, full.
#include "save_faults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "headless.h"

namespace fs = std::filesystem;

namespace {

const uid_t kNobody = 65534;
// Set when the Full fault falls back on a file size limit, which binds the whole process and not
// just the chosen folder.
bool g_every_folder_full = false;

// A 64 KB tmpfs over the folder in a mount namespace of this thread's own, holding the
// folder's files, then filled until no byte fits. False where mounting is not allowed.
bool MountFullTmpfs(const std::string& folder, std::string* why) {
    // Read before the mount, which hides the folder's real contents. Subfolders are not carried
    // over.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back({e.path().filename(), ReadBytes(e.path())});
    if (unshare(CLONE_NEWNS) != 0) {
        *why = std::string("unshare: ") + strerror(errno);
        return false;
    }
    // A new namespace can still share mount events with the old one. Making the whole tree private
    // first keeps the tmpfs from showing up outside.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        *why = std::string("mount: ") + strerror(errno);
        return false;
    }
    // The saved files go back before the filler takes the remaining space.
    for (const auto& [name, bytes] : files) WriteBytes(folder + "/" + name, bytes);
    int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    char block[4096] = {};
    // Whole blocks first for speed, then single bytes to use up what a block no longer fits in.
    // The filler file stays in the folder while the body runs.
    while (write(fd, block, sizeof block) > 0) {}
    while (write(fd, block, 1) > 0) {}
    close(fd);
    return true;
}

// Files may grow to 1000 bytes only; a write past that fails (SIGXFSZ ignored).
bool LimitFileSize(std::string* why) {
    struct rlimit r;
    if (getrlimit(RLIMIT_FSIZE, &r) != 0) return false;
    // Just the soft limit is lowered. A write of 1500 bytes to a new file stores 1000, and the
    // next one fails with EFBIG.
    r.rlim_cur = 1000;
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) {
        *why += std::string("; setrlimit: ") + strerror(errno);
        return false;
    }
    return true;
}

// Hands the tree to uid and gid 65534 and drops root rights for good (no groups either), as
// setpriv --reuid=65534 --regid=65534 --clear-groups does.
bool DropRoot(const std::string& dir, std::string* why) {
    if (geteuid() != 0) return true;
    std::error_code ec;
    // Ownership is handed over while the process is still root, so the body can write in the tree
    // afterwards. lchown changes a link itself, not its target.
    if (lchown(dir.c_str(), kNobody, kNobody) != 0) return false;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return false;
    // The user id goes last, since without root the groups could no longer be changed. Setting the
    // real, effective and saved ids together leaves no way back.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
        *why = std::string("dropping root: ") + strerror(errno);
        return false;
    }
    return geteuid() == kNobody;
}

// The body of the death test: fault, body, clean-up; exits 0 when every check held.
[[noreturn]] void RunFaulted(SaveFault fault, const std::string& folder,
                             const std::function<void(Failures*)>& body) {
    Failures failures;
    char buf[4096];
    const std::string dir = getcwd(buf, sizeof buf) ? buf : "";
    std::string why;
    bool ok = !dir.empty();
    bool mounted = false;
    switch (fault) {
    case SaveFault::None:
        ok = ok && DropRoot(dir, &why);
        break;
    case SaveFault::ReadOnly:
        // Root ignores permission bits, so the mode alone would not stop a write; the rights must
        // go too.
        ok = ok && chmod(folder.c_str(), 0555) == 0 && DropRoot(dir, &why);
        if (ok && access(folder.c_str(), W_OK) == 0) {
            why = "the folder is still writable";
            ok = false;
        }
        break;
    case SaveFault::Missing: {
        std::error_code ec;
        fs::remove_all(folder, ec);
        ok = ok && !fs::exists(folder);
        break;
    }
    case SaveFault::Full:
        mounted = MountFullTmpfs(folder, &why);
        if (!mounted) ok = ok && (g_every_folder_full = LimitFileSize(&why));
        break;
    }
    if (!ok) {
        fprintf(stderr, "the fault could not be made: %s\n", why.c_str());
        fflush(stderr);
        // 3 tells a fault that could not be set up from 1, a failed check. _exit flushes no stdio
        // buffers, hence the fflush before it.
        _exit(3);
    }
    body(&failures);
    // Clean-up: the copy's own working directory, which no TearDown removes.
    if (fault == SaveFault::ReadOnly) chmod(folder.c_str(), 0755);
    // A mount point cannot be deleted, so this comes before remove_all. It also precedes chdir,
    // because folder may be a relative path.
    if (mounted) umount2(folder.c_str(), MNT_DETACH);
    if (chdir("/") == 0) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    for (const std::string& f : failures) fprintf(stderr, "FAILED: %s\n", f.c_str());
    fflush(stderr);
    _exit(failures.empty() ? 0 : 1);
}

} // namespace

const char* SaveFaultName(SaveFault fault) {
    switch (fault) {
    case SaveFault::None:
        return "None";
    case SaveFault::ReadOnly:
        return "ReadOnly";
    case SaveFault::Missing:
        return "Missing";
    case SaveFault::Full:
        return "Full";
    }
    return "?";
}

// Meaningful inside the body, which runs in the child process that sets the flag; the parent's
// copy stays false.
bool SaveFaultFillsEveryFolder() {
    return g_every_folder_full;
}

void ExpectUnderSaveFault(SaveFault fault, const std::string& folder,
                          const std::function<void(Failures*)>& body) {
    // The threadsafe style starts the test program again and reruns this test up to here. SetUp
    // therefore gives the child a directory of its own, and RunFaulted can delete it without
    // touching the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFaulted(fault, folder, body), ::testing::ExitedWithCode(0), "")
        << SaveFaultName(fault) << " " << folder;
}

void ExpectWithoutRoot(const std::function<void(Failures*)>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFaulted(SaveFault::None, ".", body), ::testing::ExitedWithCode(0), "");
}

StderrCapture::StderrCapture() {
    // Text already buffered belongs to the real stderr, so it is pushed out before descriptor 2 is
    // switched.
    fflush(stderr);
    int fd = memfd_create("stderr", 0);
    if (fd < 0) return;
    saved_ = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture() {
    Stop();
}

std::vector<std::string> StderrCapture::Stop() {
    std::vector<std::string> lines;
    if (saved_ < 0) return lines;
    fflush(stderr);
    // This duplicate keeps the memory file open once descriptor 2 points back to the real stderr.
    int fd = dup(2);
    dup2(saved_, 2);
    close(saved_);
    // Marks the capture as ended, so a second Stop, such as the destructor's, returns no lines and
    // closes nothing twice.
    saved_ = -1;
    std::string text;
    char buf[1024];
    ssize_t n;
    // The writes left the shared file offset at the end, so reading needs a rewind.
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
    close(fd);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}
