// Writes compiled rooms as the game's four raw little-endian map files, each replaced atomically.
#include "stagec.h"

#include <cstdio>

// Binary mode keeps line ends as they are, which stage_restyle needs to put a text back byte for
// byte. fread returns 0 at the end and on an error alike, so ferror decides.
int32_t read_text_file(const std::string& path, std::string* out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    out->clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    bool bad = ferror(f) != 0;
    fclose(f);
    return bad ? -1 : 0;
}

int32_t write_file_atomic(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return -1;
    bool ok = fwrite(data, 1, size, f) == size;
    // The call stands before "&& ok", so that flushing and closing happen even after a failed
    // write and the file handle is released.
    ok = fflush(f) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) == 0) return 0;
    remove(tmp.c_str());
    return -1;
}

namespace {

// Words to little-endian bytes, whatever the host's order.
std::string to_bytes(const int32_t* words, int32_t count) {
    std::string b(size_t(count) * 4, '\0');
    for (int32_t i = 0; i < count; i++) {
        // Unsigned, so that the shifts work on the plain bits of a negative word: -2 becomes
        // 0xfffffffe and is stored as fe ff ff ff.
        uint32_t u = uint32_t(words[i]);
        for (int32_t k = 0; k < 4; k++) b[size_t(i) * 4 + k] = char((u >> (8 * k)) & 0xff);
    }
    return b;
}

} // namespace

// Stops at the first file that fails; those before it are already replaced. The back layer takes
// its header along, as its count is BACK_FILE_WORDS.
int32_t stage_write(const std::string& dir, int32_t n, const StageRoom& room, StageMessage* err) {
    struct {
        const char* prefix;
        const int32_t* words;
        int32_t count;
    } files[4] = {
        {"1_", room.back, BACK_FILE_WORDS},
        {"2_", room.front, MAP_CELLS},
        {"i1_", room.objects, GRID_CELLS},
        {"e1_", room.snacks, GRID_CELLS},
    };
    for (const auto& f : files) {
        std::string path = dir + "/" + f.prefix + std::to_string(n) + ".map";
        std::string bytes = to_bytes(f.words, f.count);
        if (write_file_atomic(path, bytes.data(), bytes.size()) != 0) {
            err->file = path;
            err->line = 0;
            err->column = 0;
            err->text = "cannot write the map file";
            return -1;
        }
    }
    return 0;
}
