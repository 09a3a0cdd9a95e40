// Program entry, start-up and shutdown.
#include "init.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "function.h"
#include "platform/screen.h"
#include "scene.h"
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
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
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

void SetDefaultGameFlag() {
    ResetGameFlag();
    const int32_t* keymap = platform::DefaultKeyMap(platform::kTarget);
    for (int i = 0; i < 12; i++) gameflag[i] = keymap[i];
    gameflag[CFG_VOLUME] = 128;
    gameflag[CFG_NEW_RUN_MUSIC] = 1;
    gameflag[CFG_KEEP_MUSIC] = 1;
    gameflag[111] = 59;
    gameflag[112] = 59;
    gameflag[113] = 99;
    gameflag[CFG_STAGE] = 1;
    gameflag[CFG_STAGE_OPEN] = 1;
    gameflag[CFG_RESTORE_STAGE] = -1;
    gameflag[CFG_ALL_BEST_TIME] = 1595959;
    gameflag[CFG_ALL_BEST_DEATHS] = 999;
    for (int i = 201; i <= 300; i++) gameflag[i] = 1105959;
    for (int i = 301; i <= 400; i++) gameflag[i] = 100;
}

// A "save/config" that exists but cannot be read (its permissions, say) holds the player's
// records: it is never written over. The game then starts from the defaults and says so.
static bool config_kept;

void main_init_config() {
    config_kept = false;
    if (LoadGameFlag("save/config") != 0) {
        const int err = errno;
        SetDefaultGameFlag();
        if (err != ENOENT) {
            config_kept = true;
            fprintf(stderr,
                    "vok: save/config cannot be read (%s): it is kept as it is, and this "
                    "session's settings and records are not saved\n",
                    strerror(err));
        }
    }
    // Every start opens all 50 stages and the extras.
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_EXTRAS] = 1;
    // A damaged record (empty, short, garbage) must not send every start to the ending: a
    // selected stage outside 1 to 50 becomes 1 and a stage-set flag outside 0 and 1 becomes 0.
    if (gameflag[CFG_STAGE] < 1 || gameflag[CFG_STAGE] > 50) gameflag[CFG_STAGE] = 1;
    if (gameflag[CFG_HIDDEN_SET] != 0 && gameflag[CFG_HIDDEN_SET] != 1)
        gameflag[CFG_HIDDEN_SET] = 0;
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
}

void ExitProgram() {
    soundStopBgm(0);
    soundStopSeAll();
    soundRelease();
    SaveConfig();
    closePAD();
    platform::CloseScreen();
    SDL_Quit();
    platform::EndProgram();
}
