// The action scene's state as one copyable block, and headless play of one stage frame by frame.
#include "world.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "act/act.h"
#include "function.h"
#include "init.h"
#include "moves.h"
#include "runner_core.h"

namespace fs = std::filesystem;

namespace {

// The pseudo-random generator (spark bursts) runs on a state buffer of ours, so that a capture
// can hold it: glibc's rand() is random(), whose state setstate() switches.
char g_rand_state[128];
char g_rand_spare[128];

void rand_save(void* out) {
    setstate(g_rand_spare); // writes the read position of ours into its first word
    memcpy(out, g_rand_state, sizeof g_rand_state);
    setstate(g_rand_state);
}

void rand_load(const void* in) {
    setstate(g_rand_spare);
    memcpy(g_rand_state, in, sizeof g_rand_state);
    setstate(g_rand_state);
}

void rand_reset() {
    initstate(1, g_rand_spare, sizeof g_rand_spare);
    initstate(1, g_rand_state, sizeof g_rand_state);
}

struct Field {
    const char* name;
    void* addr;
    size_t bytes;
};

// The action scene's table of play state, and the random generator's state of ours.
std::vector<Field> make_fields() {
    std::vector<Field> f;
    for (size_t i = 0; i < act_play_state_count; i++)
        f.push_back({act_play_state[i].name, act_play_state[i].addr, act_play_state[i].bytes});
    f.push_back({"rand state", g_rand_state, sizeof g_rand_state});
    return f;
}
const std::vector<Field> kFields = make_fields();
const size_t kFieldCount = kFields.size();

size_t total_bytes() {
    size_t n = 0;
    for (const Field& f : kFields) n += f.bytes;
    return n;
}

std::string g_dir;     // the private working directory
std::string g_old_cwd; // where the process was before
bool g_open = false;

bool prepare_dir(const std::string& data_tree, int32_t set, int32_t stage_no, std::string* err) {
    char tmpl[] = "/tmp/stagesearch-XXXXXX";
    if (!mkdtemp(tmpl)) {
        *err = "cannot make a temporary directory";
        return false;
    }
    g_dir = tmpl;
    std::error_code ec;
    fs::path tree = fs::absolute(data_tree, ec);
    if (!fs::is_directory(tree / "data", ec)) {
        *err = "no data/ folder in " + tree.string();
        return false;
    }
    // Only the rooms: pictures and sounds are never needed with drawing off, and leaving them
    // out saves loading backdrops at every room change.
    fs::create_directory_symlink(tree / "data", fs::path(g_dir) / "data", ec);
    for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2"})
        fs::create_directories(fs::path(g_dir) / sub, ec);
    char path[256];
    snprintf(path, sizeof path, "%s/data/%d/1_%d.map", g_dir.c_str(), (int)set, (int)stage_no);
    if (!fs::exists(path, ec)) {
        *err = "no room file data/" + std::to_string(set) + "/1_" + std::to_string(stage_no) +
               ".map in " + tree.string();
        return false;
    }
    return true;
}

} // namespace

size_t WorldBytes() {
    static const size_t n = total_bytes();
    return n;
}

bool WorldOpen(const std::string& data_tree, int32_t set, int32_t stage_no, std::string* err) {
    WorldClose();
    if (!RunnerInit()) {
        *err = "SDL could not start";
        return false;
    }
    if (!prepare_dir(data_tree, set, stage_no, err)) {
        WorldClose();
        return false;
    }
    char cwd[4096];
    g_old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "";
    if (chdir(g_dir.c_str()) != 0) {
        *err = "cannot enter " + g_dir;
        WorldClose();
        return false;
    }
    g_open = true;
    rand_reset();

    // A playback of an empty best-time replay (the search writes each frame's word before the
    // frame), in the config record of a fresh start of the program.
    SetDefaultGameFlag();
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_EXTRAS] = 1;
    static const int32_t zero[REPLAY_WORDS] = {};
    g_draw_enabled = 0;
    static const RawInput kNoInput = {};
    SetInputSource(&kNoInput);
    if (act_start_playback(set, stage_no, zero) != 0) {
        *err = "the stage did not start";
        WorldClose();
        return false;
    }
    // The opening reads no input.
    while (sn == SN_OPENING && act::scene_exit) act_step_frame();
    if (sn != SN_PLAY) {
        *err = "the stage did not reach play";
        WorldClose();
        return false;
    }
    return true;
}

void WorldClose() {
    if (!g_old_cwd.empty() && chdir(g_old_cwd.c_str()) != 0) perror("chdir");
    g_old_cwd.clear();
    if (!g_dir.empty()) {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
        g_dir.clear();
    }
    g_open = false;
}

WorldOutcome WorldStep(int32_t word) {
    if (replay_time >= 0 && replay_time < REPLAY_WORDS) replay[replay_time] = word;
    act_step_frame();
    if (sn == SN_CLEARED) return WO_CLEARED;
    if (sn == SN_DYING) return WO_DIED;
    if (sn != SN_PLAY || !act::scene_exit || replay_time >= REPLAY_WORDS - 1) return WO_OVER;
    return WO_PLAY;
}

int32_t WorldFrames() {
    return replay_time - 1;
}

TraceLine WorldTrace() {
    TraceLine t;
    t.x = player[P_X];
    t.y = player[P_Y];
    t.vspeed = player[P_VSPEED];
    t.state = player[P_STATE];
    t.hanging = player[P_HANGING];
    t.angle = player[P_ROPE_ANGLE];
    t.len = player[P_ROPE_LEN];
    t.anchor_x = player[P_ANCHOR_X];
    t.anchor_y = player[P_ANCHOR_Y];
    t.snacks = 0;
    for (int i = 0; i < ENEMY_USED; i++) t.snacks += enemy[i][E_ACTIVE] == 1;
    t.room = save_data[SD_STAGE];
    return t;
}

namespace {

// The back-layer cell at a point of height h: row 15 - (h + 16) / 32, the tile probe's row.
int32_t cell_at(int32_t x, int32_t h) {
    return map1_cell(FloorDiv(x, 32), 15 - FloorDiv(h + 16, 32));
}

// The player stands on the object's top, as the floor query tests it.
bool stands_on(const int32_t* o) {
    const int32_t px = player[P_X], py = player[P_Y];
    return o[I_X] < px + 22 && px + 10 < o[I_X] + 32 && o[I_Y] + 27 < py + 10 &&
           py - 1 < o[I_Y] + 32;
}

} // namespace

void WorldNoteUse(WorldUse* u) {
    const int32_t px = player[P_X], py = player[P_Y];
    const bool hanging = player[P_HANGING] != 0;
    const bool standing = !hanging && player[P_VSPEED] == 10;
    if (u->rooms.empty() || u->rooms.back() != save_data[SD_STAGE])
        u->rooms.push_back(save_data[SD_STAGE]);
    if (hanging) {
        u->rope = true;
        // A tile holds the rope at its cell's bottom-left corner; anything else is an object.
        const int32_t ax = player[P_ANCHOR_X], ay = player[P_ANCHOR_Y];
        if (player[P_ANCHOR_ITEM] >= 0 || !is_hook_tile(cell_at(ax + 16, ay + 16)))
            u->hook_block = true;
    }
    // The feet probes, 20 pixels below the feet, as the player's movement reads them.
    const int32_t left = cell_at(px + 10, py - 20), right = cell_at(px + 21, py - 20);
    if (!hanging && !standing && (is_updraft_left_tile(left) || is_updraft_right_tile(right)))
        u->updraft = true;
    // Glass met: under the feet, at the head or beside the body (the box x + 10 .. x + 22,
    // y .. y + 32, 4 pixels out).
    for (int32_t gx : {px + 6, px + 16, px + 26})
        for (int32_t gy : {py - 4, py + 16, py + 36})
            if (is_glass_tile(cell_at(gx, gy))) u->glass = true;
    // The rope out past glass: a point of it every 8 pixels from the hand to the tip.
    if (player[P_ROPE_LEN] > 32 || player[P_ROPE_GROWING]) {
        const int32_t dx = player[P_ROPE_DX], dy = player[P_ROPE_DY];
        const int32_t steps = std::max(1, player[P_ROPE_LEN] / 8);
        for (int32_t k = 1; k <= steps && !u->glass; k++)
            if (is_glass_tile(cell_at(px + 16 + dx * k / steps, py + 16 + dy * k / steps)))
                u->glass = true;
    }
    if (standing)
        for (int i = 0; i < ITEM_RECORDS; i++) {
            const int32_t* o = item[i];
            if (o[I_ACTIVE] != 1 || !stands_on(o)) continue;
            if (is_lift_object(o[I_KIND])) u->lift = true;
            if (is_platform_object(o[I_KIND])) u->platform = true;
        }
}

void WorldCapture(void* out) {
    char* p = static_cast<char*>(out);
    for (const Field& f : kFields) {
        if (f.addr == g_rand_state)
            rand_save(p);
        else
            memcpy(p, f.addr, f.bytes);
        p += f.bytes;
    }
}

namespace {
const char* g_leave_out = nullptr; // a global the restore skips, for the check's own test
}

void WorldRestore(const void* in) {
    const char* p = static_cast<const char*>(in);
    for (const Field& f : kFields) {
        if (g_leave_out && !strcmp(f.name, g_leave_out)) {
        } else if (f.addr == g_rand_state)
            rand_load(p);
        else
            memcpy(f.addr, p, f.bytes);
        p += f.bytes;
    }
}

std::string WorldDiff(const void* a, const void* b) {
    const char* pa = static_cast<const char*>(a);
    const char* pb = static_cast<const char*>(b);
    size_t off = 0;
    for (size_t i = 0; i < kFieldCount; i++) {
        const Field& f = kFields[i];
        if (memcmp(pa + off, pb + off, f.bytes) != 0) {
            if (f.bytes % 4 == 0 && f.addr != g_rand_state) {
                for (size_t w = 0; w < f.bytes / 4; w++) {
                    int32_t va, vb;
                    memcpy(&va, pa + off + 4 * w, 4);
                    memcpy(&vb, pb + off + 4 * w, 4);
                    if (va != vb)
                        return std::string(f.name) + "[" + std::to_string(w) +
                               "]: " + std::to_string(va) + " / " + std::to_string(vb);
                }
            }
            return f.name;
        }
        off += f.bytes;
    }
    return "";
}

int32_t WorldCheckRestore(const std::string& data_tree, int32_t set, int32_t stage_no,
                          const std::vector<int32_t>& words,
                          const std::vector<int32_t>& checkpoints,
                          const std::vector<int32_t>& detour, std::string* what, std::string* err,
                          const std::string& leave_out) {
    const size_t n = WorldBytes();
    int32_t last = 0;
    for (size_t i = 1; i < words.size(); i++)
        if (words[i]) last = (int32_t)i;

    // 1. The straight run: a capture after every frame until the outcome.
    if (!WorldOpen(data_tree, set, stage_no, err)) return -1;
    std::vector<char> straight;
    int32_t frames = 0;
    for (int32_t f = 1; f <= last && f < REPLAY_WORDS - 1; f++) {
        WorldOutcome o = WorldStep(words[f]);
        straight.resize((size_t)f * n);
        WorldCapture(straight.data() + (size_t)(f - 1) * n);
        frames = f;
        if (o != WO_PLAY) break;
    }

    // 2. The same run from a fresh start, leaving at every checkpoint on a detour of other
    // input and coming back through a capture.
    if (!WorldOpen(data_tree, set, stage_no, err)) return -1;
    std::vector<char> saved(n), now(n);
    size_t next_check = 0;
    for (int32_t f = 1; f <= frames; f++) {
        while (next_check < checkpoints.size() && checkpoints[next_check] < f) next_check++;
        if (next_check < checkpoints.size() && checkpoints[next_check] == f) {
            WorldCapture(saved.data());
            for (int32_t w : detour)
                if (WorldStep(w) != WO_PLAY) break;
            g_leave_out = leave_out.empty() ? nullptr : leave_out.c_str();
            WorldRestore(saved.data());
            g_leave_out = nullptr;
        }
        WorldStep(words[f]);
        WorldCapture(now.data());
        std::string d = WorldDiff(straight.data() + (size_t)(f - 1) * n, now.data());
        if (!d.empty()) {
            *what = d;
            WorldClose();
            return f;
        }
    }
    WorldClose();
    return 0;
}
