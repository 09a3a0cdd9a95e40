// Program entry, start-up and shutdown.
#include "init.h"

#include <SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "function.h"
#include "layer.h"
#include "notice.h"
#include "platform/screen.h"
#include "scene.h"
#include "settings.h"
#include "util_snd.h"

static const char* const kMusicFiles[7] = {
    "sound/bgm/01.ogg", "sound/bgm/02.ogg", "sound/bgm/03.ogg", "sound/bgm/04.ogg",
    "sound/bgm/05.ogg", "sound/bgm/06.ogg", "sound/bgm/07.ogg",
};
static const char* const kEffectFiles[9] = {
    "sound/se/atk1.wav",    "sound/se/damage.wav", "sound/se/l1.wav",
    "sound/se/landing.wav", "sound/se/msg.wav",    "sound/se/select.wav",
    "sound/se/sw.wav",      "sound/se/jump.wav",   "sound/se/puwa.wav",
};

// The first thing a start needs that the working folder lacks ("image/color.bmp", the palette,
// or "data/", the rooms), or null when both are there.
static const char* MissingContent() {
    struct stat st;
    if (stat("image/color.bmp", &st) != 0 || !S_ISREG(st.st_mode) ||
        access("image/color.bmp", R_OK) != 0)
        return "image/color.bmp";
    if (stat("data", &st) != 0 || !S_ISDIR(st.st_mode)) return "data/";
    return nullptr;
}

int actgame_main(int argc, char** argv) {
    (void)argv; // only the presence of an argument matters
    // A single missing picture only leaves its slot empty, but started in a folder without the
    // game's content at all the program would open a black, silent window that saves nothing.
    // So the start ends here instead, with one line naming the folder and what it lacks.
    if (const char* missing = MissingContent()) {
        char cwd[4096];
        fprintf(stderr, "vok: game content not found in %s: %s is missing\n",
                getcwd(cwd, sizeof cwd) ? cwd : ".", missing);
        return 1;
    }
    // The window's class (WM_CLASS on X11) is "vok", the name the desktop entry gives, so that a
    // task bar files the window under the menu entry; one the user set is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", "vok", 0);
    // Over ssh or on a text console there is no window to open: that is said in one line, and
    // the program ends instead of drawing itself as text art in the terminal.
    char why[512];
    if (!platform::StartVideo(why, sizeof why)) {
        fprintf(stderr,
                "vok: cannot open the game's window (%s): it needs a desktop, or DISPLAY "
                "set to a running X server\n",
                why);
        return 1;
    }
    // A file-size limit (ulimit -f) must not end the program at its first save: past the
    // limit a write fails (EFBIG) and the save is a failed one, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // The player's settings file first, so that the window opens at its size.
    settings_read();
    platform::OpenScreen(argc); // sets g_screen
    ApplyPaletteFile("image/color.bmp");
    if (!g_screen) {
        fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("vok", "");
    SDL_ShowCursor(0);
    FunctionInit();
    layer_read_switch(); // VOK_CLASSIC=1: the written rules' picture and keys, nothing more
    main_init();
    scenemanager();
    ExitProgram();
    return 0;
}

void FunctionInit() {
    prvTickCount = 0;
    for (int i = 0; i < BITMAP_SLOTS; i++) ReleaseBitmap(i);
    KeyInit();
    soundInitBuffer();
}

// The defaults of this build, every slot not named 0.
static void WriteDefaults(int32_t* g) {
    memset(g, 0, GAMEFLAG_BYTES);
    const int32_t* keymap = platform::DefaultKeyMap(platform::kTarget);
    for (int i = 0; i < KEY_MAP_SLOTS; i++) g[i] = keymap[i];
    g[CFG_VOLUME] = 128;
    g[CFG_NEW_RUN_MUSIC] = 1;
    g[CFG_KEEP_MUSIC] = 1;
    g[111] = 59;
    g[112] = 59;
    g[113] = 99;
    g[CFG_STAGE] = 1;
    g[CFG_STAGE_OPEN] = 1;
    g[CFG_RESTORE_STAGE] = -1;
    g[CFG_ALL_BEST_TIME] = 1595959;
    g[CFG_ALL_BEST_DEATHS] = 999;
    for (int i = 201; i <= 300; i++) g[i] = NEVER_CLEARED_TIME;
    for (int i = 301; i <= 400; i++) g[i] = NEVER_CLEARED_JUMPS;
}

void SetDefaultGameFlag() {
    WriteDefaults(gameflag);
}

// A packed clock: 1000000 + minutes x 10000 + seconds x 100 + frames, with minutes 0 to 999
// (the stage clock holds there), seconds and frames 0 to 59.
static bool IsPackedClock(int32_t v) {
    if (v < 1000000) return false;
    const int32_t t = v - 1000000;
    return t / 10000 <= 999 && t / 100 % 100 <= 59 && t % 100 <= 59;
}

// A damaged "save/config" (cut short by a crash or a full disk, overwritten with garbage) must
// still give a playable game whose records can be kept: the record read from it is checked here,
// once, and what no game could have written takes its default. The game used to take a config
// as it was read; each repair below is a deliberate change of that.
int RepairGameFlag(int bytes_read) {
    static int32_t def[GAMEFLAG_SLOTS];
    WriteDefaults(def);
    int repaired = 0;
    auto repair = [&](int slot, int32_t value) {
        if (gameflag[slot] == value) return;
        gameflag[slot] = value;
        repaired++;
    };
    // 1. A short file: the slots it does not wholly hold take their defaults, not zeros.
    const int held = bytes_read < 0 ? 0 : bytes_read / 4;
    for (int i = held; i < GAMEFLAG_SLOTS; i++) repair(i, def[i]);
    // 2. The selected stage (1 to 50) and the stage set (0 normal, 1 hidden): anything else would
    // send every start to the ending. 51 is what a run that cleared stage 50 leaves when the
    // program is quit in the ending; it is put back without counting as damage.
    if (gameflag[CFG_STAGE] == 51) gameflag[CFG_STAGE] = 1;
    if (gameflag[CFG_STAGE] < 1 || gameflag[CFG_STAGE] > 50) repair(CFG_STAGE, 1);
    if (gameflag[CFG_HIDDEN_SET] != 0 && gameflag[CFG_HIDDEN_SET] != 1) repair(CFG_HIDDEN_SET, 0);
    // 3. The stage to restore after a playback: -1 (none) or a stage, else the title would copy
    // it into the selected stage.
    const int32_t restore = gameflag[CFG_RESTORE_STAGE];
    if (restore != -1 && (restore < 1 || restore > 50)) repair(CFG_RESTORE_STAGE, -1);
    // 4. The key map: an entry that names no button this build's input can press takes its
    // default; when two of the seven actions (directions, rope, jump, menu) then share a
    // button, one of them could never be used, and the whole key map takes its defaults.
    for (int i = 0; i < KEY_MAP_SLOTS; i++)
        if (!platform::ProducesButton(platform::kTarget, gameflag[i])) repair(i, def[i]);
    bool shared = false;
    for (int i = 0; i < KEY_MAP_ACTIONS; i++)
        for (int j = i + 1; j < KEY_MAP_ACTIONS; j++) shared |= gameflag[i] == gameflag[j];
    if (shared)
        for (int i = 0; i < KEY_MAP_SLOTS; i++) repair(i, def[i]);
    // 5. The volume, 0 to 128.
    if (gameflag[CFG_VOLUME] < 0 || gameflag[CFG_VOLUME] > 128) repair(CFG_VOLUME, 128);
    // 6. Records: a best time that is no clock, or a jump or miss count out of its range, would
    // never be beaten (a zero) or would read as nonsense; it becomes the never-cleared value.
    for (int i = 201; i <= 300; i++)
        if (!IsPackedClock(gameflag[i])) repair(i, def[i]);
    for (int i = 301; i <= 400; i++)
        if (gameflag[i] < 0 || gameflag[i] > NEVER_CLEARED_JUMPS) repair(i, def[i]);
    if (!IsPackedClock(gameflag[CFG_ALL_BEST_TIME]))
        repair(CFG_ALL_BEST_TIME, def[CFG_ALL_BEST_TIME]);
    if (gameflag[CFG_ALL_BEST_DEATHS] < 0 || gameflag[CFG_ALL_BEST_DEATHS] > 999)
        repair(CFG_ALL_BEST_DEATHS, def[CFG_ALL_BEST_DEATHS]);
    return repaired;
}

// A "save/config" that exists but cannot be read (its permissions, say, or a directory in its
// place) holds the player's records: it is never written over. The game then starts from the
// defaults and says so.
static bool config_kept;

void main_init_config() {
    config_kept = false;
    const int got = LoadFileRead("save/config", gameflag, GAMEFLAG_BYTES);
    const int err = errno;
    if (got < 0) {
        SetDefaultGameFlag();
        if (got == LOAD_NOT_REGULAR || err != ENOENT) {
            config_kept = true;
            if (got != LOAD_NOT_REGULAR) { // that one is said where it was found
                fprintf(stderr,
                        "vok: save/config cannot be read (%s): it is kept as it is, and this "
                        "session's settings and records are not saved\n",
                        strerror(err));
                notice_post("SETTINGS CANNOT BE READ: THEY ARE NOT SAVED");
            }
        }
    } else if (int n = RepairGameFlag(got)) {
        fprintf(stderr,
                "vok: save/config was damaged (cut short, or holding values no game writes): "
                "%d of its settings and records were set back to their defaults\n",
                n);
        notice_post("THE SETTINGS WERE DAMAGED AND HAVE BEEN REPAIRED");
    }
    // Every start opens all 50 stages and the extras.
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_EXTRAS] = 1;
    // A folder that cannot be saved into is said now, before any play is lost.
    if (!config_kept) ProbeSave("save/config", GAMEFLAG_BYTES);
}

int SaveConfig() {
    if (config_kept) return -1;
    return SaveGameFlag("save/config");
}

void main_init() {
    g_scene = 5;
    main_init_config();
    for (int i = 0; i < 7; i++) soundLoadBuffer(i, kMusicFiles[i], -1);
    for (int i = 0; i < 9; i++) soundLoadBufferSE(i, kEffectFiles[i]);
    Set_Volume(gameflag[CFG_VOLUME]);
    // The player's settings over the config: sound levels, and with the layer its comforts and
    // the keys.
    settings_apply();
}

void ExitProgram() {
    soundStopBgm(0);
    soundStopSeAll();
    soundRelease();
    SaveConfig();
    settings_save();
    closePAD();
    platform::CloseScreen();
    SDL_Quit();
    platform::EndProgram();
}
