// Shared set-up of the fuzz targets: headless SDL in a private working directory, input chunks,
// and the check that an input wrote nothing but the game's records.
#include "fuzz_common.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "act/act.h"
#include "function.h"
#include "init.h"
#include "settings.h"
#include "util_snd.h"

namespace fs = std::filesystem;

#ifndef ACTGAME_FUZZ_GAME_DIR
#define ACTGAME_FUZZ_GAME_DIR ""
#endif

namespace {

const char kWorkPrefix[] = "actgame-fuzz-";

struct Stamp {
    off_t size;
    struct timespec time;
};

std::string g_game_dir;
std::string g_work_dir;
bool g_in_memory;
const bool g_verbose = getenv("ACTGAME_FUZZ_VERBOSE") != nullptr;
std::map<std::string, Stamp> g_bundled;    // data files copied in at start
std::set<std::string> g_dirs;              // every directory at start ("" the top)
std::map<std::string, uintmax_t> g_inputs; // files the current input wrote, with their sizes

// The paths touched since the last look, from inotify: one watch per directory of the tree.
int g_notify = -1;
std::map<int, std::string> g_watched; // watch descriptor -> directory
std::set<std::string> g_touched;
bool g_watch_failed; // no inotify, or a directory without its watch
bool g_lost_events;  // that, or the queue overflowed: the whole tree is walked

[[noreturn]] void Fail(const std::string& what) {
    fprintf(stderr, "fuzz: %s\n", what.c_str());
    abort();
}

std::string Join(const std::string& dir, const char* name) {
    return dir.empty() ? std::string(name) : dir + "/" + name;
}

bool AllDigits(const char* s, size_t n) {
    if (n == 0) return false;
    for (size_t i = 0; i < n; i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "replay/0".."replay/2", then "replay_data_" [ "j" | "w_" ] [ "-" ] digits ".dat".
bool IsReplayName(const std::string& rel) {
    const char* s = rel.c_str();
    if (rel.size() < 9 || strncmp(s, "replay/", 7) != 0 || s[7] < '0' || s[7] > '2' || s[8] != '/')
        return false;
    s += 9;
    if (strncmp(s, "replay_data_", 12) != 0) return false;
    s += 12;
    if (*s == 'j')
        s++;
    else if (s[0] == 'w' && s[1] == '_')
        s += 2;
    if (*s == '-') s++;
    size_t n = strlen(s);
    return n > 4 && strcmp(s + n - 4, ".dat") == 0 && AllDigits(s, n - 4);
}

// The record files the game writes, with their exact sizes; 0 when the path names none.
uintmax_t RecordSize(const std::string& rel) {
    if (rel == "save/config" || rel == "save/work.sav" || rel == "save/item_wk.sav" ||
        rel == "config/config.fig")
        return 4096;
    return IsReplayName(rel) ? 144000 : 0;
}

// save/settings.txt, the player's settings, is text of any length within its bound.
bool SettingsFileFits(const std::string& rel, uintmax_t size) {
    return rel == "save/settings.txt" && size <= SETTINGS_FILE_BYTES;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Work folders of runs that ended without their exit handler (a crash, a kill) are removed.
void RemoveLeftovers(const std::string& base) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.compare(0, sizeof kWorkPrefix - 1, kWorkPrefix) != 0) continue;
        const std::string pid = name.substr(sizeof kWorkPrefix - 1);
        if (!AllDigits(pid.c_str(), pid.size())) continue;
        const long n = strtol(pid.c_str(), nullptr, 10);
        if (n == getpid() || kill((pid_t)n, 0) == 0 || errno != ESRCH) continue;
        fs::remove_all(e.path(), ec);
    }
}

void Watch(const std::string& rel) {
    const std::string path = rel.empty() ? g_work_dir : g_work_dir + "/" + rel;
    const uint32_t mask = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_DELETE | IN_DONT_FOLLOW | IN_ONLYDIR;
    const int wd = inotify_add_watch(g_notify, path.c_str(), mask);
    if (wd < 0)
        g_watch_failed = g_lost_events = true;
    else
        g_watched[wd] = rel;
}

// Moves the queued events into g_touched.
void DrainEvents() {
    if (g_notify < 0) return;
    alignas(struct inotify_event) char buf[1 << 16];
    for (;;) {
        const ssize_t n = read(g_notify, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + at);
            at += (ssize_t)(sizeof(struct inotify_event) + ev->len);
            if (ev->mask & IN_Q_OVERFLOW) {
                g_lost_events = true;
                continue;
            }
            auto dir = g_watched.find(ev->wd);
            if (dir == g_watched.end() || ev->len == 0 || ev->name[0] == 0) continue;
            g_touched.insert(Join(dir->second, ev->name));
        }
    }
}

// The check of one path of the tree as it is now.
void CheckPath(const std::string& rel, std::string* written) {
    struct stat st;
    if (lstat(rel.c_str(), &st) != 0) {
        if (g_bundled.count(rel)) Fail("a bundled file went: " + rel);
        if (g_dirs.count(rel)) Fail("a directory went: " + rel);
        return; // a temporary file renamed over its record, or an input removed
    }
    if (S_ISLNK(st.st_mode)) {
        if (rel != "image" && rel != "sound") Fail("a link appeared: " + rel);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        if (g_dirs.count(rel) == 0) Fail("a directory appeared: " + rel);
        return;
    }
    const uintmax_t size = (uintmax_t)st.st_size;
    auto input = g_inputs.find(rel);
    if (input != g_inputs.end() && input->second == size) return; // as the input left it
    auto bundled = g_bundled.find(rel);
    if (bundled != g_bundled.end() && input == g_inputs.end()) {
        if (bundled->second.size != st.st_size || !SameTime(bundled->second.time, st.st_mtim))
            Fail("a bundled file changed: " + rel);
        return;
    }
    if (SettingsFileFits(rel, size)) {
        *written += " " + rel;
        return;
    }
    const uintmax_t want = RecordSize(rel);
    if (want == 0) Fail("a file outside the records was written: " + rel);
    if (size != want)
        Fail("record " + rel + " has " + std::to_string(size) + " bytes, not " +
             std::to_string(want));
    *written += " " + rel;
}

// Every path of the tree, for when the events cannot be trusted.
std::set<std::string> WholeTree() {
    std::set<std::string> all;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(g_work_dir, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        all.insert(it->path().lexically_relative(g_work_dir).generic_string());
        if (it->is_symlink()) it.disable_recursion_pending();
    }
    for (const auto& rel : g_bundled) all.insert(rel.first);
    return all;
}

// ---- The files in memory --------------------------------------------------------------------

enum FileKind { BUNDLED, INPUT, RECORD };

struct MemFile {
    std::vector<uint8_t> bytes; // kept between inputs, so that its storage is reused
    FileKind kind = BUNDLED;
    bool present = false;
};

std::unordered_map<std::string, MemFile> g_files;

// The entry of a path, or null; the key buffer is reused, so that a look-up allocates nothing.
MemFile* FindFile(const char* path) {
    static std::string key;
    key.assign(path);
    auto f = g_files.find(key);
    return f == g_files.end() ? nullptr : &f->second;
}

std::vector<std::string> g_mem_added; // the paths of the current input's files and records

MemFile* AddFile(const char* path) {
    MemFile* f = FindFile(path);
    if (f) return f;
    g_mem_added.push_back(path);
    return &g_files[path];
}
// The folders of the tree: a save into any other fails, as open() would.
const std::set<std::string, std::less<>> kMemDirs = {"save",     "config", "replay/0", "replay/1",
                                                     "replay/2", "data/0", "data/1",   "data/2"};
std::string g_mem_written; // the records saved by the current input, for the verbose line

int MemLoad(const char* path, void* buffer, int length) {
    const MemFile* f = FindFile(path);
    if (!f || !f->present) return -1;
    if (length <= 0) return 0;
    const size_t n = f->bytes.size() < (size_t)length ? f->bytes.size() : (size_t)length;
    if (n) memcpy(buffer, f->bytes.data(), n);
    return (int)n; // the bytes filled, as a load from the disk tells them
}

int MemSave(const char* path, const void* buffer, int length) {
    const char* slash = strrchr(path, '/');
    if (!slash || kMemDirs.count(std::string_view(path, (size_t)(slash - path))) == 0) return -1;
    const size_t n = length > 0 ? (size_t)length : 0;
    MemFile* f = FindFile(path);
    if (f && f->present && f->kind == BUNDLED) Fail(std::string("a bundled file changed: ") + path);
    const uintmax_t want = SettingsFileFits(path, n) ? n : RecordSize(path);
    if (want == 0) Fail(std::string("a file outside the records was written: ") + path);
    if (n != want)
        Fail(std::string("record ") + path + " has " + std::to_string(n) + " bytes, not " +
             std::to_string(want));
    if (!f) f = AddFile(path);
    const auto* b = static_cast<const uint8_t*>(buffer);
    f->bytes.assign(b, b + n);
    f->kind = RECORD;
    f->present = true;
    if (g_verbose) g_mem_written += std::string(" ") + path;
    return 0;
}

const FileStore kMemStore = {MemLoad, MemSave};

void MemWriteInput(const char* path, FuzzBytes bytes) {
    MemFile* f = AddFile(path);
    if (f->present && f->kind == BUNDLED)
        Fail(std::string("an input would replace the bundled ") + path);
    f->bytes.assign(bytes.data, bytes.data + bytes.size);
    f->kind = INPUT;
    f->present = true;
}

// The bundled data/ tree, read once.
void MemLoadBundled(const fs::path& data) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string rel = "data/" + it->path().lexically_relative(data).generic_string();
        FILE* in = fopen(it->path().c_str(), "rb");
        if (!in) continue;
        MemFile& f = g_files[rel];
        uint8_t buf[4096];
        size_t got;
        while ((got = fread(buf, 1, sizeof buf, in)) > 0)
            f.bytes.insert(f.bytes.end(), buf, buf + got);
        fclose(in);
        f.kind = BUNDLED;
        f.present = true;
    }
}

} // namespace

const std::string& FuzzGameDir() {
    return g_game_dir;
}

bool FuzzDrawFrame(bool drawing, int frame) {
    return drawing && (frame < 2 || frame % 32 == 0);
}

int FuzzActFrames(int n, bool drawing, FuzzReader* r) {
    int frame = 0;
    for (; frame < n && act::scene_exit; frame++) {
        HoldFromByte(r->Byte());
        g_draw_enabled = FuzzDrawFrame(drawing, frame);
        act_step_frame();
    }
    g_draw_enabled = 1;
    return frame;
}

void FuzzInit(bool with_data, bool in_memory) {
    static bool done = false;
    if (done) return;
    done = true;
    g_in_memory = in_memory;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* env = getenv("ACTGAME_FUZZ_GAME_DIR");
    g_game_dir = env && *env ? env : ACTGAME_FUZZ_GAME_DIR;
    std::error_code ec;
    if (!g_game_dir.empty() && !fs::is_directory(g_game_dir, ec)) g_game_dir.clear();
    if (!g_game_dir.empty()) {
        g_game_dir = fs::absolute(g_game_dir).string();
        if (!fs::is_directory(fs::path(g_game_dir) / "image", ec)) {
            fprintf(stderr,
                    "fuzz: the game directory %s has no image/ folder: build the game first "
                    "(cmake --build build) or set ACTGAME_FUZZ_GAME_DIR\n",
                    g_game_dir.c_str());
            exit(1);
        }
    }

    if (SDL_Init(SDL_INIT_VIDEO) < 0) Fail("SDL_Init failed");
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    if (!g_screen) Fail("no video mode");

    const std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    RemoveLeftovers(base);
    g_work_dir = base + "/" + kWorkPrefix + std::to_string(getpid());
    fs::remove_all(g_work_dir, ec);
    fs::create_directories(g_work_dir, ec);
    if (chdir(g_work_dir.c_str()) != 0) Fail("cannot enter " + g_work_dir);
    // The working directory goes when the fuzzer ends; the sound device and SDL are closed
    // first, as the game closes them (on sdl12-compat the audio thread would otherwise mix on
    // while the compat unloads SDL 2 at exit, a crash after the run).
    atexit([] {
        soundRelease();
        SDL_Quit();
        std::error_code e;
        if (!g_work_dir.empty()) fs::remove_all(g_work_dir, e);
    });
    if (!in_memory)
        for (const char* sub :
             {"save", "config", "replay/0", "replay/1", "replay/2", "data/0", "data/1", "data/2"})
            fs::create_directories(sub, ec);
    if (!g_game_dir.empty()) {
        const fs::path game(g_game_dir);
        fs::create_directory_symlink(game / "image", "image", ec);
        if (fs::is_directory(game / "sound", ec))
            fs::create_directory_symlink(game / "sound", "sound", ec);
        if (with_data && fs::is_directory(game / "data", ec)) {
            if (in_memory)
                MemLoadBundled(game / "data");
            else
                fs::copy(game / "data", "data",
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        }
    }
    if (!fs::exists("image", ec)) fs::create_directory("image", ec);
    if (!fs::exists("sound", ec)) fs::create_directory("sound", ec);

    // The platform layer as the program starts it, then the sound slots, once.
    ApplyPaletteFile("image/color.bmp");
    FunctionInit();
    g_frame_wait_enabled = 0;
    SetBitmapCache(1);
    if (in_memory) SetFileStore(&kMemStore);
    main_init();
    if (in_memory) return;

    // What exists now is the fixed part of the tree.
    g_dirs.insert("");
    for (const std::string& rel : WholeTree()) {
        struct stat st;
        if (lstat(rel.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode))
            g_dirs.insert(rel);
        else if (S_ISREG(st.st_mode))
            g_bundled[rel] = {st.st_size, st.st_mtim};
    }
    g_notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (g_notify < 0) g_watch_failed = g_lost_events = true;
    for (const std::string& rel : g_dirs)
        if (g_notify >= 0) Watch(rel);
    DrainEvents();
    g_touched.clear();
}

// The previous input's files: those it wrote and those the game made.
static void RemoveInputFiles() {
    if (g_in_memory) {
        // The entries stay with their storage for the next input, unless there are many
        // (inputs name files by any number).
        for (const std::string& path : g_mem_added) {
            if (g_mem_added.size() > 64)
                g_files.erase(path);
            else
                g_files[path].present = false;
        }
        if (g_mem_added.size() > 64) g_mem_added.clear();
        g_mem_written.clear();
        return;
    }
    for (const auto& [rel, size] : g_inputs) {
        (void)size;
        g_touched.insert(rel);
    }
    for (const std::string& rel : g_touched)
        if (g_bundled.count(rel) == 0 && g_dirs.count(rel) == 0) unlink(rel.c_str());
    if (g_lost_events) {
        std::error_code ec;
        for (const char* dir : {"save", "config", "replay/0", "replay/1", "replay/2"})
            for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
        g_lost_events = g_watch_failed;
    }
    g_inputs.clear();
    DrainEvents(); // the removals just made
    g_touched.clear();
}

void FuzzBeginInput() {
    RemoveInputFiles();
    ReleaseAllBitmaps();
    soundStopBgm(0);
    soundStopSeAll();
    SetDefaultGameFlag();
    Set_Volume(gameflag[CFG_VOLUME]);
    ResetGameFlag2();
    memset(key_eventPress, 0, sizeof key_eventPress);
    memset(key_eventPress_old, 0, sizeof key_eventPress_old);
    memset(key_eventPush, 0, sizeof key_eventPush);
    HoldFromByte(0);
    g_draw_enabled = 1;
    g_scene = 2;
    srand(1);
}

void FuzzEndInput() {
    std::string written;
    if (g_in_memory) {
        written = g_mem_written;
    } else {
        DrainEvents();
        if (g_lost_events) {
            for (const std::string& rel : WholeTree()) CheckPath(rel, &written);
        } else {
            for (const auto& [rel, size] : g_inputs) {
                (void)size;
                g_touched.insert(rel);
            }
            for (const std::string& rel : g_touched) CheckPath(rel, &written);
        }
    }
    // ACTGAME_FUZZ_VERBOSE: what an input led to (to check that seeds reach deep play).
    if (g_verbose)
        fprintf(stderr, "fuzz: scene %d, stage set %d, stage %d, state %d, records:%s\n",
                (int)g_scene, (int)save_data[SD_SET], (int)save_data[SD_STAGE], (int)sn,
                written.c_str());
}

FuzzBytes FuzzReader::Take(size_t max) {
    uint32_t n = 0;
    for (int i = 0; i < 4 && size > 0; i++, data++, size--) n |= (uint32_t)*data << (8 * i);
    size_t len = n % (max + 1);
    if (len > size) len = size;
    const FuzzBytes out = {data, len};
    data += len;
    size -= len;
    return out;
}

uint8_t FuzzReader::Byte() {
    if (size == 0) return 0;
    size--;
    return *data++;
}

int32_t FuzzReader::Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; i++) w |= (uint32_t)Byte() << (8 * i);
    return (int32_t)w;
}

void FuzzWriteInput(const char* path, FuzzBytes bytes) {
    if (g_in_memory) {
        MemWriteInput(path, bytes);
        return;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(std::string("cannot write the input file ") + path);
    size_t done = 0;
    while (done < bytes.size) {
        const ssize_t w = write(fd, bytes.data + done, bytes.size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) Fail(std::string("short write of ") + path);
        done += (size_t)w;
    }
    close(fd);
    g_inputs[path] = bytes.size;
}

void HoldFromByte(uint8_t bits) {
    // Only these eight keys are ever held, so only they are rewritten.
    static uint8_t keys[SDLK_LAST];
    static const RawInput in = {keys, 0, {0, 0}, 0, {}};
    keys[SDLK_UP] = bits & 1;
    keys[SDLK_DOWN] = (bits >> 1) & 1;
    keys[SDLK_LEFT] = (bits >> 2) & 1;
    keys[SDLK_RIGHT] = (bits >> 3) & 1;
    keys[SDLK_z] = (bits >> 4) & 1;
    keys[SDLK_x] = (bits >> 5) & 1;
    keys[SDLK_c] = (bits >> 6) & 1;
    keys[SDLK_F1] = (bits >> 7) & 1;
    SetInputSource(&in);
}
