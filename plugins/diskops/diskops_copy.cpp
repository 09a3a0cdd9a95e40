// The 256-byte block copy with its stream checks, into a temporary file renamed over the
// destination once the copy is whole, and the move built on it.
#include "diskops_copy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

// True when both paths name one existing file (the same path, a link, another spelling).
bool same_file(const char* a, const char* b) {
#if defined(_WIN32)
    BY_HANDLE_FILE_INFORMATION info[2];
    const char* paths[2] = {a, b};
    for (int32_t i = 0; i < 2; ++i) {
        HANDLE h = CreateFileA(paths[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        const BOOL ok = GetFileInformationByHandle(h, &info[i]);
        CloseHandle(h);
        if (!ok) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
#else
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

// What the destination is: nothing yet, a regular file (replaced whole by a rename), or
// something else that exists (a device, a pipe, a directory), written into as it is.
enum class Kind { Missing, Regular, Other, Unusable };

struct Destination {
    Kind kind;
    std::string path; // the file to replace: symbolic links followed
    uint64_t size;    // bytes of an existing regular file
    uint64_t used;    // bytes of the disk it takes, given back when it is written over
#if !defined(_WIN32)
    struct stat st; // of an existing regular file
#endif
};

// The path's folder, with its closing separator ("" for a bare name).
std::string folder_of(const std::string& path) {
#if defined(_WIN32)
    const size_t end = path.find_last_of("\\/:");
#else
    const size_t end = path.rfind('/');
#endif
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Bytes a copy of the open source will write, or -1 when the source is no regular file and its
// length is not known in advance.
int64_t source_size(FILE* in);

#if defined(_WIN32)

Destination look_at(const char* path) {
    Destination d{Kind::Unusable, path, 0, 0};
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) d.kind = Kind::Missing;
        return d;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const DWORD type = GetFileType(h);
    const bool disk = type == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    d.kind =
        disk && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Regular : Kind::Other;
    if (d.kind == Kind::Regular)
        d.size = d.used = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return d;
}

int64_t source_size(FILE* in) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in)));
    LARGE_INTEGER size;
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size))
        return -1;
    return size.QuadPart;
}

// A file that may not be written is refused, as opening it for writing would be.
bool writable(const Destination& d) {
    HANDLE h = CreateFileA(d.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Bytes free to this user on the disk that holds the destination; false when not known.
bool free_bytes(const Destination& d, uint64_t* out) {
    const std::string folder = folder_of(d.path);
    ULARGE_INTEGER avail;
    if (!GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &avail, nullptr, nullptr))
        return false;
    *out = avail.QuadPart;
    return true;
}

// A new file of the given name, opened for binary writing; null, with *taken set when the name
// is already taken, when it cannot be made.
FILE* create_new(const std::string& name, bool* taken) {
    *taken = false;
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        *taken = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileA(name.c_str());
        return nullptr;
    }
    FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        DeleteFileA(name.c_str());
    }
    return f;
}

unsigned long process_id() {
    return GetCurrentProcessId();
}

// Writes the file's bytes through to the disk; false when the disk refused them.
bool sync_file(FILE* f) {
    return _commit(_fileno(f)) == 0;
}

bool remove_file(const char* path) {
    return DeleteFileA(path) != 0;
}

bool copy_blocks(FILE* in, FILE* out, uint64_t* copied);
bool close_written(FILE* out, bool sync);

// The whole copy replaces the destination. A destination that another program holds open
// without letting it be deleted cannot be renamed over, though it can be written: the finished
// copy is then written into it, as a copy has always done, so that the result stays 0.
bool replace(const std::string& tmp, const Destination& d) {
    if (MoveFileExA(tmp.c_str(), d.path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD e = GetLastError();
    if (e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED && e != ERROR_LOCK_VIOLATION)
        return false;
    FILE* in = std::fopen(tmp.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(d.path.c_str(), "wb");
    uint64_t copied = 0;
    bool ok = out && copy_blocks(in, out, &copied);
    std::fclose(in);
    if (out && !close_written(out, true)) ok = false;
    DeleteFileA(tmp.c_str());
    return ok;
}

#else

// The file a path names once its symbolic links are followed (it need not exist yet), so that
// a copy onto a link replaces the file the link names and the link stays.
bool follow_links(std::string* path) {
    for (int32_t hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[4096];
        const ssize_t n = readlink(path->c_str(), target, sizeof target - 1);
        if (n < 0) return false;
        target[n] = 0;
        const size_t slash = path->rfind('/');
        if (target[0] == '/' || slash == std::string::npos)
            *path = target;
        else
            *path = path->substr(0, slash + 1) + target;
    }
    return false;
}

Destination look_at(const char* path) {
    Destination d{Kind::Unusable, path, 0, 0, {}};
    if (!follow_links(&d.path)) return d;
    if (stat(d.path.c_str(), &d.st) != 0) {
        if (errno == ENOENT) d.kind = Kind::Missing;
        return d;
    }
    d.kind = S_ISREG(d.st.st_mode) ? Kind::Regular : Kind::Other;
    if (d.kind == Kind::Regular) {
        d.size = static_cast<uint64_t>(d.st.st_size);
        d.used = static_cast<uint64_t>(d.st.st_blocks) * 512;
    }
    return d;
}

int64_t source_size(FILE* in) {
    struct stat st;
    if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

bool writable(const Destination& d) {
    const int fd = open(d.path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool free_bytes(const Destination& d, uint64_t* out) {
    const std::string folder = folder_of(d.path);
    struct statvfs vfs;
    if (statvfs(folder.empty() ? "." : folder.c_str(), &vfs) != 0) return false;
    *out = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return true;
}

// The copy keeps the permission bits of the file it replaces.
FILE* create_new(const std::string& name, const Destination& d, bool* taken) {
    *taken = false;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        *taken = errno == EEXIST;
        return nullptr;
    }
    if (d.kind == Kind::Regular) fchmod(fd, d.st.st_mode & 07777);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(name.c_str());
    }
    return f;
}

unsigned long process_id() {
    return static_cast<unsigned long>(getpid());
}

bool sync_file(FILE* f) {
    return fsync(fileno(f)) == 0;
}

bool remove_file(const char* path) {
    return unlink(path) == 0;
}

bool replace(const std::string& tmp, const Destination& d) {
    return std::rename(tmp.c_str(), d.path.c_str()) == 0;
}

#endif

// A new file beside the destination, opened for binary writing; its name in *tmp. The name is
// the destination's with a suffix, or, where that would pass the length limit of a name or a
// path, a short one in the same folder.
FILE* open_temporary(const Destination& d, std::string* tmp) {
    const std::string stems[2] = {d.path, folder_of(d.path)};
    for (const std::string& stem : stems) {
        for (int32_t i = 0; i < 100; ++i) {
            char suffix[48];
            std::snprintf(suffix, sizeof suffix, ".tmp%lu.%d", process_id(), i);
            *tmp = stem + suffix;
            bool taken = false;
#if defined(_WIN32)
            FILE* f = create_new(*tmp, &taken);
#else
            FILE* f = create_new(*tmp, d, &taken);
#endif
            if (f) return f;
            if (!taken) break;
        }
    }
    return nullptr;
}

// Steps 3 and 4: the block loop; the end-of-file test comes before every read. False when a
// read or a write failed. A short write (a full disk) loses data even when the stream's error
// indicator stays clear, so the count is checked as well as the indicator. *copied counts the
// bytes written.
bool copy_blocks(FILE* in, FILE* out, uint64_t* copied) {
    unsigned char block[256];
    std::memset(block, 0, sizeof block);
    while (!std::feof(in)) {
        const size_t got = std::fread(block, 1, sizeof block, in);
        if (std::ferror(in)) return false;
        const size_t put = std::fwrite(block, 1, got, out);
        if (std::ferror(out) || put != got) return false;
        *copied += put;
        std::memset(block, 0, sizeof block);
    }
    return true;
}

// Step 5 for the written file: its buffered bytes are flushed and the stream's error indicator
// read before it is closed, and a regular file is then written through to the disk. Up to 4 KB
// of a copy wait in the stream's buffer until the close, and the C runtime of Windows returns 0
// from fclose even when that last flush failed on a full disk: only the flush and the indicator
// tell. Closes the stream in every case; false when any byte did not reach the file.
bool close_written(FILE* out, bool sync) {
    bool ok = std::fflush(out) == 0 && !std::ferror(out);
    if (ok && sync) ok = sync_file(out);
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

// Where a copy written in place cannot fail for room: the disk's free bytes and those of the
// file it writes over hold the whole source (a source of unknown length is let through).
bool room_for(const Destination& d, int64_t need) {
    uint64_t avail = 0;
    if (need <= 0 || !free_bytes(d, &avail)) return true;
    return static_cast<uint64_t>(need) <= avail + d.used;
}

// The copy of diskops_copy_file; *copied counts the bytes written to the destination.
int32_t copy_file(const char* source, const char* destination, uint64_t* copied) {
    if (!source || !destination) return -1;
    // Opening the destination for writing would truncate a source that is the same file, and
    // the copy would then report success for an emptied file: refuse it instead.
    if (same_file(source, destination)) return -1;

    // 1. The source.
    FILE* in = std::fopen(source, "rb");
    if (!in) return -1;

    // 2. The destination. A device or a pipe is written into as it is: it is never removed,
    // nor replaced by a rename, whatever happens.
    const Destination d = look_at(destination);
    if (d.kind == Kind::Unusable) {
        std::fclose(in);
        return -1;
    }
    if (d.kind == Kind::Other) {
        FILE* out = std::fopen(destination, "wb");
        bool ok = out && copy_blocks(in, out, copied);
        std::fclose(in);
        if (out && !close_written(out, false)) ok = false;
        return ok ? 0 : -1;
    }

    // A regular file, or none yet: the bytes go to a temporary file beside it, which replaces it
    // only once every byte is written and on the disk. A copy that fails part-way (a full disk,
    // a read error) leaves the old destination as it was.
    if (d.kind == Kind::Regular && !writable(d)) {
        std::fclose(in);
        return -1;
    }
    std::string tmp;
    FILE* out = open_temporary(d, &tmp);
    if (out) {
        bool ok = copy_blocks(in, out, copied);
        std::fclose(in);
        if (!close_written(out, true)) ok = false;
        if (!ok || !replace(tmp, d)) {
            std::remove(tmp.c_str());
            return -1;
        }
        return 0;
    }

    // No temporary file can be made beside it (a folder that takes no new file, a name at the
    // length limit): the copy is written in place, as a copy always was, so that such a copy
    // still gives 0. A copy that would run out of room there is refused before the old bytes
    // are touched; one that fails anyway removes what it wrote.
    if (!room_for(d, source_size(in))) {
        std::fclose(in);
        return -1;
    }
    out = std::fopen(destination, "wb");
    if (!out) {
        std::fclose(in);
        return -1;
    }
    bool ok = copy_blocks(in, out, copied);
    std::fclose(in);
    if (!close_written(out, true)) ok = false;
    if (!ok) {
        std::remove(d.path.c_str());
        return -1;
    }
    return 0;
}

} // namespace

int32_t diskops_copy_file(const char* source, const char* destination) {
    uint64_t copied = 0;
    return copy_file(source, destination, &copied);
}

int32_t diskops_move_file(const char* source, const char* destination) {
    uint64_t copied = 0;
    if (copy_file(source, destination, &copied) != 0) return -1;
    // The source goes only when its bytes are safe in a regular file: a copy into a device or
    // a pipe gives 0 but keeps nothing, and a destination of another length is no copy of it.
    const Destination d = look_at(destination);
    if (d.kind != Kind::Regular || d.size != copied) return -1;
    return remove_file(source) ? 0 : -1;
}
