// Headless play of one stage from a replay, through the action scene's frame-stepping seam.
#include "runner_core.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "act/act.h"
#include "function.h"
#include "init.h"
#include "layer.h"
#include "png_out.h"
#include "util_snd.h"

namespace fs = std::filesystem;

// The sound device and SDL closed before the process ends, as the game's ExitProgram closes
// them. Left open, sdl12-compat's audio thread can still be mixing while the compat unloads
// SDL 2 at exit, and the tool then dies of a segmentation fault after its work is done.
static void RunnerClose() {
    soundRelease();
    SDL_Quit();
}

bool RunnerInit() {
    static int state = 0; // 0 not tried, 1 ready, -1 failed
    if (state) return state > 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    state = -1;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
    atexit(RunnerClose);
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    if (!g_screen) return false;
    FunctionInit();
    g_frame_wait_enabled = 0;
    g_save_flush = 0; // every run folder is thrown away

    state = 1;
    return true;
}

bool ReadReplayFile(const std::string& path, std::vector<int32_t>* words) {
    words->assign(REPLAY_WORDS, 0);
    return LoadFile(path.c_str(), words->data(), REPLAY_BYTES) == 0;
}

static void BlitCell(SDL_Surface* dst, int slot, int x, int y, int sx, int sy, int w, int h) {
    SDL_Surface* src = BitmapSurface(slot);
    if (!src) return;
    SDL_Rect s = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
    SDL_Rect d = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_BlitSurface(src, &s, dst, &d);
}

static int TileRow(int32_t v) {
    return is_animated_tile(v) ? 7 : v / 100;
}

// The whole room as the game would show it at rest: backdrop tiled, back layer, objects,
// snacks, the player, solid tiles and the front layer.
SDL_Surface* RoomPicture() {
    if (!g_screen) return nullptr;
    SDL_Surface* room = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 512, 8, 0, 0, 0, 0);
    if (!room) return nullptr;
    SDL_SetColors(room, g_screen->format->palette->colors, 0, 256);
    for (int y = 0; y < 512; y += 240)
        for (int x = 0; x < 640; x += 320) {
            SDL_Surface* b = BitmapSurface(113);
            SDL_Rect d = {(Sint16)x, (Sint16)y, 0, 0};
            if (b) SDL_BlitSurface(b, nullptr, room, &d);
        }
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            int32_t v = map1[r * MAP_COLS + c];
            if (is_solid_tile(v)) v = 0;
            if (v >= 0) BlitCell(room, 10, 32 * c, 32 * r, 32 * (v % 100), 32 * TileRow(v), 32, 32);
        }
    for (auto& it : item) {
        if (it[I_ACTIVE] != 1) continue;
        int k = it[I_KIND];
        if (k >= 0)
            BlitCell(room, 12, it[I_X], 464 - it[I_Y], 32 * (k % 100), 32 * (k / 100), 32, 32);
    }
    for (int i = 0; i < ENEMY_USED; i++) {
        const int32_t* e = enemy[i];
        if (e[E_ACTIVE] != 1) continue;
        // As the game draws them: classes above 3 are bosses from slot 43, classes below 1
        // 32-pixel snacks from slot 40.
        int cls = e[E_SIZE_CLASS], kind = e[E_KIND];
        int size = snack_size(cls);
        int slot = is_boss_class(cls) ? 43 : cls >= 1 ? 39 + cls : 40;
        int sy = is_boss_class(cls) ? 128 : size * (kind >= 0 && kind <= 99 ? kind : 0);
        BlitCell(room, slot, e[E_X], 496 - e[E_Y] - size, 0, sy, size, size);
    }
    BlitCell(room, 1, player[P_X], 464 - player[P_Y], 0, 32 * player[P_DIR], 32, 32);
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            int32_t e = map1[r * MAP_COLS + c], g = map2[r * MAP_COLS + c];
            bool solid = is_solid_tile(e);
            if (solid) BlitCell(room, 10, 32 * c, 32 * r, 32 * (e % 100), 32 * (e / 100), 32, 32);
            if ((solid && g >= 0) || is_animated_tile(g))
                BlitCell(room, 11, 32 * c, 32 * r, 32 * (g % 100), 32 * TileRow(g), 32, 32);
        }
    return room;
}

static bool WriteRoomPng(const std::string& path) {
    SDL_Surface* room = RoomPicture();
    if (!room) return false;
    bool ok = WriteSurfacePng(room, path);
    SDL_FreeSurface(room);
    return ok;
}

// The run's temporary folder: made under $TMPDIR (else /tmp), entered, and on every way out
// left for the caller's folder and removed.
struct RunFolder {
    std::string dir;
    std::string cwd;
    ~RunFolder() {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) perror("chdir");
        if (dir.empty()) return;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

static bool PrepareWorkDir(const RunOptions& o, RunFolder* run, std::string* err) {
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/actgame-run-XXXXXX";
    if (!mkdtemp(&tmpl[0])) {
        *err = "cannot make a temporary directory";
        return false;
    }
    run->dir = tmpl;
    fs::path tree = fs::absolute(o.data_tree);
    std::error_code ec;
    for (const char* sub : {"data", "image", "sound"}) {
        if (!o.pictures && strcmp(sub, "data") != 0) continue;
        if (fs::exists(tree / sub))
            fs::create_directory_symlink(tree / sub, fs::path(run->dir) / sub, ec);
    }
    for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2"})
        fs::create_directories(fs::path(run->dir) / sub, ec);
    if (!fs::exists(tree / "data")) {
        *err = "no data/ folder in " + tree.string();
        return false;
    }
    return true;
}

// A path given by the caller, made absolute against the caller's folder before the run
// enters its own.
static std::string CallerPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.string();
}

RunResult RunReplay(const RunOptions& o) {
    RunResult res;
    if (!RunnerInit()) {
        res.error = "SDL could not start";
        return res;
    }
    const std::string png_final = CallerPath(o.png_final), png_room = CallerPath(o.png_room);
    RunFolder run;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    if (!PrepareWorkDir(o, &run, &res.error)) return res;
    if (chdir(run.dir.c_str()) != 0) {
        res.error = "cannot enter " + run.dir;
        return res;
    }
    run.cwd = cwd;
    ApplyPaletteFile("image/color.bmp");

    // A playback of one stage's best-time replay, in the config record of a fresh start of the
    // program, started as the title starts one.
    SetDefaultGameFlag();
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_EXTRAS] = 1;
    std::vector<int32_t> words(o.replay);
    words.resize(REPLAY_WORDS, 0);
    const bool picture_only = !png_final.empty() && o.draw_last && !o.draw;
    g_draw_enabled = (o.draw || !png_final.empty()) && !picture_only ? 1 : 0;
    SetInputSource(nullptr);
    static const RawInput kNoInput = {};
    SetInputSource(&kNoInput);
    g_comfort = o.layer ? 1 : 0;
    act_start_playback(o.set, o.stage, words.data());
    if (!png_room.empty() && !WriteRoomPng(png_room)) res.unwritten_pictures.push_back(png_room);
    if (o.on_start) o.on_start();
    res.rooms.push_back(save_data[SD_STAGE]);
    // The scene runs until the stage is cleared or the scene ends. A death ends it only after
    // the dying sequence: a player who eats the last snack while dying clears the stage.
    bool dying = false;
    while (act::scene_exit && res.scene_frames < o.max_frames) {
        const int32_t was_hanging = player[P_HANGING];
        if (picture_only && res.scene_frames + 1 == o.max_frames) g_draw_enabled = 1;
        act_step_frame();
        res.scene_frames++;
        if (!was_hanging && player[P_HANGING]) res.hooks++;
        if (save_data[SD_STAGE] != res.rooms.back()) res.rooms.push_back(save_data[SD_STAGE]);
        if (sn == SN_CLEARED) {
            res.cleared = true;
            res.cleared_while_dying = dying;
            // One more frame runs the first step of the cleared sequence (the clear time).
            if (picture_only) g_draw_enabled = 1;
            act_step_frame();
            res.scene_frames++;
            break;
        }
        if (sn == SN_DYING && !dying) {
            dying = true;
            if (o.stop_at_death) break;
        }
    }
    res.died = dying && !res.cleared;
    res.missing_map = !res.cleared && !dying && g_scene != 2 && res.scene_frames <= 1;
    res.frames = replay_time - 1; // the clock and the replay stand still outside play
    res.jumps = Jump_counts;
    res.time = res.cleared ? play_time[4] : play_time_packed();
    if (!png_final.empty() && g_draw_enabled && !WriteSurfacePng(g_screen, png_final))
        res.unwritten_pictures.push_back(png_final);
    layer_act_end();
    g_comfort = 0;
    ReleaseAllBitmaps();
    SetInputSource(nullptr);
    g_draw_enabled = 1;
    return res;
}
