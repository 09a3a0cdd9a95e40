// The 256-byte block copy with its stream checks, into a temporary file renamed over the
// destination once the copy is whole.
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
#if !defined(_WIN32)
    struct stat st; // of an existing regular file
#endif
};

#if defined(_WIN32)

Destination look_at(const char* path) {
    Destination d{Kind::Unusable, path};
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
    return d;
}

// A file that may not be written is refused, as opening it for writing would be.
bool writable(const Destination& d) {
    HANDLE h = CreateFileA(d.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// A new file beside the destination, opened for binary writing; its name in *tmp.
FILE* open_temporary(const Destination& d, std::string* tmp) {
    for (int32_t i = 0; i < 100; ++i) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".tmp%lu.%d", GetCurrentProcessId(), i);
        *tmp = d.path + suffix;
        HANDLE h = CreateFileA(tmp->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            DeleteFileA(tmp->c_str());
            return nullptr;
        }
        FILE* f = _fdopen(fd, "wb");
        if (!f) {
            _close(fd);
            DeleteFileA(tmp->c_str());
        }
        return f;
    }
    return nullptr;
}

bool copy_blocks(FILE* in, FILE* out);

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
    bool ok = out && copy_blocks(in, out);
    std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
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
    Destination d{Kind::Unusable, path, {}};
    if (!follow_links(&d.path)) return d;
    if (stat(d.path.c_str(), &d.st) != 0) {
        if (errno == ENOENT) d.kind = Kind::Missing;
        return d;
    }
    d.kind = S_ISREG(d.st.st_mode) ? Kind::Regular : Kind::Other;
    return d;
}

bool writable(const Destination& d) {
    const int fd = open(d.path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

FILE* open_temporary(const Destination& d, std::string* tmp) {
    for (int32_t i = 0; i < 100; ++i) {
        *tmp =
            d.path + ".tmp" + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(i);
        const int fd = open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // The copy keeps the permission bits of the file it replaces.
        if (d.kind == Kind::Regular) fchmod(fd, d.st.st_mode & 07777);
        FILE* f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            unlink(tmp->c_str());
        }
        return f;
    }
    return nullptr;
}

bool replace(const std::string& tmp, const Destination& d) {
    return std::rename(tmp.c_str(), d.path.c_str()) == 0;
}

#endif

// Steps 3 and 4: the block loop; the end-of-file test comes before every read. False when a
// read or a write failed. A short write (a full disk) loses data even when the stream's error
// indicator stays clear, so the count is checked as well as the indicator.
bool copy_blocks(FILE* in, FILE* out) {
    unsigned char block[256];
    std::memset(block, 0, sizeof block);
    while (!std::feof(in)) {
        const size_t got = std::fread(block, 1, sizeof block, in);
        if (std::ferror(in)) return false;
        const size_t put = std::fwrite(block, 1, got, out);
        if (std::ferror(out) || put != got) return false;
        std::memset(block, 0, sizeof block);
    }
    return true;
}

} // namespace

int32_t diskops_copy_file(const char* source, const char* destination) {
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
        bool ok = out && copy_blocks(in, out);
        std::fclose(in);
        if (out && std::fclose(out) != 0) ok = false;
        return ok ? 0 : -1;
    }

    // A regular file, or none yet: the bytes go to a temporary file beside it, which replaces it
    // only once every byte is written and closed. A copy that fails part-way (a full disk, a
    // read error) leaves the old destination as it was.
    if (d.kind == Kind::Regular && !writable(d)) {
        std::fclose(in);
        return -1;
    }
    std::string tmp;
    FILE* out = open_temporary(d, &tmp);
    if (!out) {
        std::fclose(in);
        return -1;
    }
    bool ok = copy_blocks(in, out);
    std::fclose(in);
    // Buffered bytes reach the disk only when the stream is closed: a failed close is a lost
    // write too.
    if (std::fclose(out) != 0) ok = false;
    if (!ok || !replace(tmp, d)) {
        std::remove(tmp.c_str());
        return -1;
    }
    return 0;
}
