// Records and whole files: the config and work records, whole-file reads, and saves that
// replace a file atomically.
#include "function.h"
#include "notice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "records are stored as the memory image of little-endian words");

// ---- Records and whole files -------------------------------------------------------------

void ResetGameFlag() {
    memset(gameflag, 0, sizeof gameflag);
}
void ResetGameFlag2() {
    memset(gameflag2, 0, sizeof gameflag2);
}

// Whole files in memory in place of the disk: off in the game; the fast fuzz targets set one so
// that an input costs no system call (see function.h).
static const FileStore* file_store;

void SetFileStore(const FileStore* store) {
    file_store = store;
}

// A path that names something other than a regular file (a directory, a pipe, a device) is
// never read or written: reading a pipe without a writer, or writing one that nobody reads,
// would stop the game, and a device is no record. It is said once for each path, on standard
// error and on the title, and the game plays on.
enum { REPORTED_PATHS = 16, PATH_NAME = 256 };
static char reported_path[REPORTED_PATHS][PATH_NAME];

static const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

static void NoteNotRegular(const char* path, mode_t mode) {
    int free_slot = -1;
    for (int i = 0; i < REPORTED_PATHS; i++) {
        if (reported_path[i][0] == 0) {
            if (free_slot < 0) free_slot = i;
        } else if (strncmp(reported_path[i], path, PATH_NAME - 1) == 0) {
            return;
        }
    }
    if (free_slot >= 0) snprintf(reported_path[free_slot], PATH_NAME, "%s", path);
    fprintf(stderr, "vok: %s is %s, not a regular file: the game neither reads nor writes it\n",
            path, KindOf(mode));
    char line[PATH_NAME + 32]; // the notice keeps what fits on its line
    snprintf(line, sizeof line, "NOT A FILE, NOT USED: %.*s", PATH_NAME, path);
    notice_post(line);
}

// Opens a regular file (a link to one is followed) without waiting; anything else is refused,
// said once, and gives LOAD_NOT_REGULAR without being opened.
static int OpenRegular(const char* path, int flags) {
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    if (S_ISREG(st.st_mode)) {
        int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return -1; // errno says why
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        close(fd); // put in the file's place between the two looks
    }
    NoteNotRegular(path, st.st_mode);
    return LOAD_NOT_REGULAR;
}

bool NotARegularFile(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode)) return false;
    NoteNotRegular(path, st.st_mode);
    return true;
}

int LoadFileRead(const char* path, void* buffer, int length) {
    if (file_store) return file_store->load(path, buffer, length);
    int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) return fd;
    char* p = static_cast<char*>(buffer);
    int got = 0;
    while (got < length) { // a short file fills only the leading bytes
        ssize_t r = read(fd, p + got, (size_t)(length - got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break; // the end, or a read error, which leaves the rest as it was
        got += (int)r;
    }
    close(fd);
    return got;
}

int LoadFile(const char* path, void* buffer, int length) {
    return LoadFileRead(path, buffer, length) < 0 ? -1 : 0;
}

// ---- Saving ------------------------------------------------------------------------------

int g_save_flush = 1;

// A save that fails is said once on standard error, naming the file, for each folder that
// starts failing (read-only, missing, a full disk); the game plays on. The folder is said
// again only after a save into it has worked in between.

enum { REPORTED_FOLDERS = 8, FOLDER_NAME = 256 };
static char failing_folder[REPORTED_FOLDERS][FOLDER_NAME];

static void FolderOf(const char* path, char* out, size_t n) {
    const char* slash = strrchr(path, '/');
    size_t len = slash ? (size_t)(slash - path) : 1;
    if (len >= n) len = n - 1;
    memcpy(out, slash ? path : ".", len);
    out[len] = 0;
}

// Why a save failed, in the player's words.
static const char* Why(int err) {
    switch (err) {
    case EROFS:
    case EACCES:
    case EPERM:
        return "IS READ-ONLY";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file-size limit of the process
        return "IS FULL";
    case ENOENT:
    case ENOTDIR:
        return "IS MISSING";
    default:
        return "CANNOT BE WRITTEN";
    }
}

static void NoteSave(const char* path, bool ok, int err) {
    char folder[FOLDER_NAME];
    FolderOf(path, folder, sizeof folder);
    int free_slot = -1;
    for (int i = 0; i < REPORTED_FOLDERS; i++) {
        if (failing_folder[i][0] == 0) {
            if (free_slot < 0) free_slot = i;
            continue;
        }
        if (strcmp(failing_folder[i], folder) != 0) continue;
        if (ok) failing_folder[i][0] = 0;
        return; // failing and said already, or working again
    }
    if (ok) return;
    fprintf(stderr, "vok: saving failed: cannot write %s (%s)\n", path, strerror(err));
    if (free_slot >= 0) snprintf(failing_folder[free_slot], FOLDER_NAME, "%s", folder);
    char line[FOLDER_NAME + 32]; // the notice keeps what fits on its line
    snprintf(line, sizeof line, "NOT SAVED: %s/ %s", folder, Why(err));
    notice_post(line);
}

void ForgetSaveFailures() {
    memset(failing_folder, 0, sizeof failing_folder);
    memset(reported_path, 0, sizeof reported_path);
}

// The file a path names once its symbolic links are followed (it need not exist yet), so that
// a save replaces the file a link points to and the link stays a link.
static bool ResolveLinks(const char* path, char* out, size_t n) {
    errno = ENAMETOOLONG;
    if (strlen(path) >= n) return false;
    strcpy(out, path);
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[4096];
        ssize_t len = readlink(out, target, sizeof target - 1);
        if (len < 0) return false;
        target[len] = 0;
        const char* slash = strrchr(out, '/');
        size_t keep = (target[0] == '/' || !slash) ? 0 : (size_t)(slash - out + 1);
        if (keep + (size_t)len >= n) {
            errno = ENAMETOOLONG;
            return false;
        }
        memcpy(out + keep, target, (size_t)len + 1);
    }
    errno = ELOOP;
    return false;
}

static bool WriteAll(int fd, const void* buffer, int length) {
    const char* p = static_cast<const char*>(buffer);
    size_t left = length > 0 ? (size_t)length : 0;
    while (left > 0) {
        ssize_t w = write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        left -= (size_t)w;
    }
    return true;
}

// Temporary files of a save are named "<file>.tmp<pid>.<n>". One left by a program that ended
// before its rename (a crash, a power cut) is removed; one of a process still running is not.
static void RemoveLeftoverTemporaries(const char* folder, const char* base) {
    DIR* d = opendir(folder);
    if (!d) return;
    const size_t blen = strlen(base);
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (strncmp(name, base, blen) != 0 || strncmp(name + blen, ".tmp", 4) != 0) continue;
        char* end;
        errno = 0;
        long pid = strtol(name + blen + 4, &end, 10);
        if (errno || end == name + blen + 4 || *end != '.' || pid <= 0) continue;
        const char* n = end + 1;
        if (*n == 0 || strspn(n, "0123456789") != strlen(n)) continue;
        // No process number is above the int range; 0 signals nothing, it only asks.
        bool gone = pid > 0x7fffffffL || (kill((pid_t)pid, 0) != 0 && errno == ESRCH);
        if (pid == (long)getpid() || gone) unlinkat(dirfd(d), name, 0);
    }
    closedir(d);
}

// Saving replaces the file atomically: the bytes go to a temporary file beside it, which is
// flushed to the disk and renamed over the old one only once every byte is written, so a failed
// or interrupted write (a full disk, a crash) never leaves a half-written record behind. The
// file keeps its nature: a symbolic link is followed and stays, the permission bits and owner
// are kept, and a file that may not be written is refused as a plain open for writing would.
// Something that is not a regular file is never written (see OpenRegular): LOAD_NOT_REGULAR.
// With `probe`, everything is done but the rename: the temporary file is written and removed.
static int SaveReplacing(const char* path, const void* buffer, int length, bool probe) {
    char target[4096];
    if (!ResolveLinks(path, target, sizeof target)) return -1;
    struct stat st;
    const bool exists = stat(target, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        NoteNotRegular(path, st.st_mode);
        return LOAD_NOT_REGULAR;
    }
    if (exists && faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) return -1;

    char folder[4096];
    FolderOf(target, folder, sizeof folder);
    const char* slash = strrchr(target, '/');
    RemoveLeftoverTemporaries(folder, slash ? slash + 1 : target);

    char tmp[4096 + 32];
    int fd = -1;
    for (int i = 0; i < 100 && fd < 0; i++) {
        snprintf(tmp, sizeof tmp, "%s.tmp%ld.%d", target, (long)getpid(), i);
        fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    if (exists && !probe) {
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            int r = fchown(fd, st.st_uid, st.st_gid); // kept where the user may
            (void)r;
        }
        fchmod(fd, st.st_mode & 07777);
    }
    bool ok = WriteAll(fd, buffer, length) && (probe || !g_save_flush || fsync(fd) == 0);
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && probe) {
        unlink(tmp);
        return 0;
    }
    if (!ok || rename(tmp, target) != 0) {
        if (ok) err = errno;
        unlink(tmp);
        errno = err;
        return -1;
    }
    // The rename itself reaches the disk with the folder.
    int dfd = g_save_flush ? open(folder, O_RDONLY | O_DIRECTORY) : -1;
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return 0;
}

int SaveFile(const char* path, const void* buffer, int length) {
    if (file_store) return file_store->save(path, buffer, length);
    int r = SaveReplacing(path, buffer, length, false);
    if (r == LOAD_NOT_REGULAR) return -1; // said already; the folder itself is fine
    NoteSave(path, r == 0, errno);
    return r;
}

int ProbeSave(const char* path, int length) {
    if (file_store) return 0;
    static const char zeros[GAMEFLAG_BYTES] = {};
    if (length > (int)sizeof zeros) length = (int)sizeof zeros;
    int r = SaveReplacing(path, zeros, length, true);
    if (r == LOAD_NOT_REGULAR) return -1;
    NoteSave(path, r == 0, errno);
    if (r == 0) platform::FileSaved(); // the browser keeps its saves in the page's storage
    return r;
}

int LoadGameFlag(const char* path) {
    return LoadFile(path, gameflag, sizeof gameflag);
}
int LoadGameFlag2(const char* path) {
    return LoadFile(path, gameflag2, sizeof gameflag2);
}
int SaveGameFlag(const char* path) {
    return SaveFile(path, gameflag, sizeof gameflag);
}
int SaveGameFlag2(const char* path) {
    return SaveFile(path, gameflag2, sizeof gameflag2);
}
