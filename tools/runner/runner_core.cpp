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
#include "png_out.h"

namespace fs = std::filesystem;

bool RunnerInit() {
    static int state = 0; // 0 not tried, 1 ready, -1 failed
    if (state) return state > 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    state = -1;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
    g_screen = SDL_SetVideoMode(320, 240, 8, 0);
    if (!g_screen) return false;
    FunctionInit();
    g_frame_wait_enabled = 0;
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
    return (v >= 700 && v <= 799) ? 7 : v / 100;
}

// The whole room as the game would show it at rest: backdrop tiled, back layer, objects,
// snacks, the player, solid tiles and the front layer.
static bool WriteRoomPng(const std::string& path) {
    SDL_Surface* room = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 512, 8, 0, 0, 0, 0);
    if (!room) return false;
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
            if (v >= 100 && v <= 219) v = 0;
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
        int cls = e[E_SIZE_CLASS];
        int size = cls == 1 ? 32 : cls == 2 ? 48 : cls == 3 ? 64 : 128;
        int slot = (cls >= 1 && cls <= 4) ? 39 + cls : 40;
        int sy = cls >= 4 ? 128 : size * e[E_KIND];
        BlitCell(room, slot, e[E_X], 496 - e[E_Y] - size, 0, sy, size, size);
    }
    BlitCell(room, 1, player[P_X], 464 - player[P_Y], 0, 32 * player[P_DIR], 32, 32);
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            int32_t e = map1[r * MAP_COLS + c], g = map2[r * MAP_COLS + c];
            bool solid = e >= 100 && e <= 219;
            if (solid) BlitCell(room, 10, 32 * c, 32 * r, 32 * (e % 100), 32 * (e / 100), 32, 32);
            if ((solid && g >= 0) || (g >= 700 && g <= 799))
                BlitCell(room, 11, 32 * c, 32 * r, 32 * (g % 100), 32 * TileRow(g), 32, 32);
        }
    bool ok = WriteSurfacePng(room, path);
    SDL_FreeSurface(room);
    return ok;
}

static bool PrepareWorkDir(const RunOptions& o, std::string* dir, std::string* err) {
    char tmpl[] = "/tmp/actgame-run-XXXXXX";
    if (!mkdtemp(tmpl)) {
        *err = "cannot make a temporary directory";
        return false;
    }
    *dir = tmpl;
    fs::path tree = fs::absolute(o.data_tree);
    std::error_code ec;
    for (const char* sub : {"data", "image", "sound"}) {
        if (fs::exists(tree / sub))
            fs::create_directory_symlink(tree / sub, fs::path(*dir) / sub, ec);
    }
    for (const char* sub : {"save", "config", "replay/0", "replay/1", "replay/2"})
        fs::create_directories(fs::path(*dir) / sub, ec);
    if (!fs::exists(tree / "data")) {
        *err = "no data/ folder in " + tree.string();
        return false;
    }
    return true;
}

RunResult RunReplay(const RunOptions& o) {
    RunResult res;
    if (!RunnerInit()) {
        res.error = "SDL could not start";
        return res;
    }
    std::string dir;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    if (!PrepareWorkDir(o, &dir, &res.error)) return res;
    if (chdir(dir.c_str()) != 0) {
        res.error = "cannot enter " + dir;
        return res;
    }
    ApplyPaletteFile("image/color.bmp");

    // A playback of one stage's best-time replay, started as the title starts one.
    SetDefaultGameFlag();
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_EXTRAS] = 1;
    gameflag[CFG_PLAYBACK] = 1;
    gameflag[CFG_REPLAY_KIND] = 0;
    gameflag[CFG_REPLAY_SCOPE] = 1;
    gameflag[CFG_ALL_STAGES] = 0;
    std::vector<int32_t> words(o.replay);
    words.resize(REPLAY_WORDS, 0);
    char path[256];
    snprintf(path, sizeof path, "replay/%d/replay_data_%d.dat", (int)o.set, (int)o.stage);
    SaveFile(path, words.data(), REPLAY_BYTES);
    ResetGameFlag2();
    gameflag2[0] = 256;
    gameflag2[1] = 48;
    gameflag2[SD_SET] = o.set;
    gameflag2[SD_STAGE] = o.stage;
    gameflag2[5] = 3;
    gameflag2[6] = 3;
    SaveGameFlag2("save/work.sav");

    const bool picture_only = !o.png_final.empty() && o.draw_last && !o.draw;
    g_draw_enabled = (o.draw || !o.png_final.empty()) && !picture_only ? 1 : 0;
    g_scene = 2;
    SetInputSource(nullptr);
    static const RawInput kNoInput = {};
    SetInputSource(&kNoInput);
    act_init();
    if (!o.png_room.empty()) WriteRoomPng(o.png_room);
    res.rooms.push_back(save_data[SD_STAGE]);
    bool outcome = false;
    while (act::scene_exit && res.scene_frames < o.max_frames) {
        if (picture_only && res.scene_frames + 1 == o.max_frames) g_draw_enabled = 1;
        act_step_frame();
        res.scene_frames++;
        if (save_data[SD_STAGE] != res.rooms.back() && !outcome)
            res.rooms.push_back(save_data[SD_STAGE]);
        if (!outcome && sn == SN_CLEARED) {
            outcome = true;
            res.cleared = true;
        } else if (!outcome && sn == SN_DYING) {
            outcome = true;
            res.died = true;
        }
        if (outcome) {
            // One more frame runs the first step of the cleared sequence (the clear time).
            if (picture_only) g_draw_enabled = 1;
            act_step_frame();
            res.scene_frames++;
            break;
        }
    }
    res.missing_map = !outcome && g_scene != 2 && res.scene_frames <= 1;
    res.frames = replay_time - 1;
    res.jumps = Jump_counts;
    res.time = res.cleared ? play_time[4] : play_time_packed();
    if (!o.png_final.empty() && g_draw_enabled) WriteSurfacePng(g_screen, o.png_final);
    ReleaseAllBitmaps();
    SetInputSource(nullptr);
    g_draw_enabled = 1;
    if (cwd[0] && chdir(cwd) != 0) perror("chdir");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return res;
}
