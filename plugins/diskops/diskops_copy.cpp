// The 256-byte block copy with its stream checks and the removal of a partial destination.
#include "diskops_copy.h"

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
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

int32_t fail(FILE* in, FILE* out, const char* destination) {
    std::fclose(in);
    std::fclose(out);
    std::remove(destination);
    return -1;
}

} // namespace

int32_t diskops_copy_file(const char* source, const char* destination) {
    // Opening the destination for writing would truncate a source that is the same file, and
    // the copy would then report success for an emptied file: refuse it instead.
    if (same_file(source, destination)) return -1;

    // 1. and 2. Open both files; a destination that fails to open is left as it was.
    FILE* in = std::fopen(source, "rb");
    if (!in) return -1;
    FILE* out = std::fopen(destination, "wb");
    if (!out) {
        std::fclose(in);
        return -1;
    }

    // 3. and 4. The block loop; the end-of-file test comes before every read.
    unsigned char block[256];
    std::memset(block, 0, sizeof block);
    while (!std::feof(in)) {
        const size_t got = std::fread(block, 1, sizeof block, in);
        if (std::ferror(in)) return fail(in, out, destination);
        const size_t put = std::fwrite(block, 1, got, out);
        // A short write (a full disk) loses data even when the stream's error indicator stays
        // clear, so the count is checked as well as the indicator.
        if (std::ferror(out) || put != got) return fail(in, out, destination);
        std::memset(block, 0, sizeof block);
    }

    // 5. Close both. Buffered bytes reach the disk only when the stream is closed, so a failed
    // close is a lost write too: the partial destination is removed and the copy fails.
    std::fclose(in);
    if (std::fclose(out) != 0) {
        std::remove(destination);
        return -1;
    }
    return 0;
}
