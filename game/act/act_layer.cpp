// The player's layer in the action scene: the stage's name (and the chapter's) at its start, the
// strips behind the status bands, the arrow to the nearest snack, the pit splash, the snack pop,
// the pause menu with QUIT, and the run's figures for the results page. It reads the rules'
// records after each frame and draws; the only rule it calls is the pause menu's own choice.
#include "act.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "../function.h"
#include "../layer.h"
#include "../settings_page.h"
#include "../util_snd.h"

namespace {

// The intro: drawn whole up to frame 76, then every other pixel, then every fourth, gone after
// 100 frames (the 16 of the opening and about 1.4 seconds of play).
enum { INTRO_WHOLE = 76, INTRO_HALF = 88, INTRO_END = 100, INTRO_ROOM_START = 16 };
enum { POPS = 8, POP_TICKS = 3, SPLASH_TICKS = 5, ARROW_BOB = 16 };
enum { PIT_HEIGHT = -32 }; // a player this far below the room's floor has fallen into a pit
enum { SE_SELECT = 5 };

// The visible part of the playfield, between the strips of the bands.
enum { VIEW_TOP = 12, VIEW_BOTTOM = 228 };

bool active;       // this scene start runs with the layer on
bool new_run;      // the scene was started from the title
bool starts_stage; // a new stage (not a retry nor a restart after a death)
int32_t last_sn;   // the state at the end of the last frame: the state this frame began in
int32_t last_room; // the stage number at the end of the last frame
uint32_t tick;     // frames of this scene start

struct SnackSeen {
    int32_t active, x, y, code;
};
SnackSeen seen[ENEMY_USED];

struct Intro {
    int32_t frame = -1; // -1: none
    int32_t set = 0, n = 0;
    bool chapter = false;
} intro;

struct Pop {
    bool on;
    int64_t x, y; // the eaten snack's centre in the room: x, height (any position a file holds)
    int t;
} pops[POPS];

struct Splash {
    bool on;
    int x; // screen x of its centre
    int t;
} splash;

struct Menu {
    bool open;
    int row;     // 0 continue, 1 retry, 2 title, 3 settings, 4 quit
    bool asking; // "quit the game?"
    bool yes;
} menu;

struct PendingClear {
    bool time_beaten, jumps_beaten;
} pending;

// ---- Reading the records -----------------------------------------------------------------

int record_offset() {
    return stage == 2 ? 50 : 0;
}

void note_snacks() {
    for (int i = 0; i < ENEMY_USED; i++) {
        const int32_t* e = enemy[i];
        seen[i] = {e[E_ACTIVE], e[E_X], e[E_Y], e[E_CODE]};
    }
}

// A snack that was there at the end of the last frame and is gone, in the same room: eaten.
void find_eaten(bool room_changed) {
    for (int i = 0; i < ENEMY_USED && !room_changed; i++) {
        const int32_t* e = enemy[i];
        const SnackSeen& s = seen[i];
        if (s.active != 1 || e[E_ACTIVE] != 0) continue;
        if (e[E_X] != s.x || e[E_Y] != s.y || e[E_CODE] != s.code) continue;
        const int32_t half = snack_size(e[E_SIZE_CLASS]) / 2;
        for (Pop& p : pops) {
            if (p.on) continue;
            p = {true, (int64_t)s.x + half, (int64_t)s.y + half, 0};
            break;
        }
    }
    note_snacks();
}

void start_intro(bool with_chapter, int32_t first_frame) {
    intro.frame = first_frame;
    intro.set = stage;
    intro.n = save_data[SD_STAGE];
    intro.chapter = with_chapter && layer_chapter_at(intro.set, intro.n, nullptr) != nullptr;
}

// What the run did in the frame that just ended, from the state it began in and the one it
// ends in.
void follow_run(bool room_changed) {
    LayerRun& r = g_layer_run;
    if (last_sn == SN_PLAY) r.frames++;
    if (last_sn != SN_CLEARED && sn == SN_CLEARED) {
        // The clock stands from here; the records are those before this clear.
        const int off = record_offset();
        const int32_t n = save_data[SD_STAGE];
        // A stage number without record slots reads 0 there, which no clear beats.
        pending.time_beaten = play_time_packed() < GetGameFlag(RecordTimeSlot(off, n));
        pending.jumps_beaten = Jump_counts < GetGameFlag(RecordJumpSlot(off, n));
    }
    if (last_sn == SN_CLEARED && sn == SN_LEAVE) {
        r.cleared++;
        r.records += (pending.time_beaten ? 1 : 0) + (pending.jumps_beaten ? 1 : 0);
        if (r.all_stages) r.clock = gameflag[CFG_ALL_CLOCK];
    }
    if (last_sn == SN_DYING && sn == SN_LEAVE) {
        r.misses++;
        if (r.all_stages) r.clock = gameflag[CFG_ALL_CLOCK];
    }
    if (last_sn != SN_DYING && sn == SN_DYING && player[P_Y] <= PIT_HEIGHT) {
        const int64_t x = (int64_t)player[P_X] - d_x + 16;
        splash = {true, (int)(x < 24 ? 24 : (x > 296 ? 296 : x)), 0};
    }
    if (room_changed) start_intro(false, INTRO_ROOM_START);
}

// ---- Drawing -----------------------------------------------------------------------------

void draw_intro() {
    if (intro.frame < 0) return;
    const int f = intro.frame;
    const int fade = f <= INTRO_WHOLE ? 0 : (f <= INTRO_HALF ? 1 : 2);
    const int small_gold[3] = {LT_GOLD, LT_GOLD_HALF, LT_GOLD_QUARTER};
    const int big[3] = {LT_BIG, LT_BIG_HALF, LT_BIG_QUARTER};
    // The big font holds 25 characters a line across the screen.
    char chapter_lines[2][LAYER_NAME_CHARS + 1], name_lines[2][LAYER_NAME_CHARS + 1];
    int chapter_no = 0;
    const char* title = intro.chapter ? layer_chapter_at(intro.set, intro.n, &chapter_no) : nullptr;
    const int kc = title ? layer_wrap(title, 25, chapter_lines, 2) : 0;
    const int kn = layer_wrap(layer_stage_name(intro.set, intro.n), 25, name_lines, 2);
    const int height = (title ? 12 + 18 * kc + 10 : 0) + 12 + 18 * kn;
    int y = 48;
    if (fade < 2) layer_shade(0, y - 8, 320, height + 12, fade == 0);
    char line[32];
    if (title) {
        snprintf(line, sizeof line, "CHAPTER %d", chapter_no);
        layer_text_centred(160, y, line, small_gold[fade]);
        y += 12;
        for (int i = 0; i < kc; i++, y += 18)
            layer_text_centred(160, y, chapter_lines[i], big[fade]);
        y += 10;
    }
    snprintf(line, sizeof line, "STAGE %d", (int)intro.n);
    layer_text_centred(160, y, line, small_gold[fade]);
    y += 12;
    for (int i = 0; i < kn; i++, y += 18) layer_text_centred(160, y, name_lines[i], big[fade]);
}

// The screen point of a room point (x, height).
void to_screen(int64_t x, int64_t h, int64_t* sx, int64_t* sy) {
    *sx = x - d_x;
    *sy = 480 - h - d_y;
}

void draw_pops() {
    for (Pop& p : pops) {
        if (!p.on) continue;
        int64_t sx, sy;
        to_screen(p.x, p.y, &sx, &sy);
        if (sx > -64 && sx < 384 && sy > -64 && sy < 304)
            layer_piece(LR_POP, p.t / POP_TICKS, (int)sx - LR_POP.w / 2, (int)sy - LR_POP.h / 2);
        if (++p.t >= POP_TICKS * LAYER_POP_FRAMES) p.on = false;
    }
}

void draw_splash() {
    if (!splash.on) return;
    // It rises from the top of the bottom band, which hides the screen's lowest rows.
    const int edge = stage == 0 ? 240 : BAND_BOTTOM_Y;
    layer_piece(LR_SPLASH, splash.t / SPLASH_TICKS, splash.x - LR_SPLASH.w / 2, edge - LR_SPLASH.h);
    if (++splash.t >= SPLASH_TICKS * LAYER_SPLASH_FRAMES) splash.on = false;
}

// When no snack shows between the bands, an arrow at the screen's edge points from the player
// toward the nearest one.
void draw_arrow() {
    const int64_t pcx = player[P_X] + 16, pcy = player[P_Y] + 16;
    int64_t best = -1, bx = 0, by = 0;
    for (int i = 0; i < ENEMY_USED; i++) {
        const int32_t* e = enemy[i];
        if (e[E_ACTIVE] != 1) continue;
        const int64_t size = snack_size(e[E_SIZE_CLASS]);
        int64_t sx, sy;
        to_screen(e[E_X], (int64_t)e[E_Y] + size, &sx, &sy);
        if (sx < 320 && sx + size > 0 && sy < VIEW_BOTTOM && sy + size > VIEW_TOP) return;
        const int64_t cx = e[E_X] + size / 2, cy = (int64_t)e[E_Y] + size / 2;
        const int64_t d = (cx - pcx) * (cx - pcx) + (cy - pcy) * (cy - pcy);
        if (best < 0 || d < best) {
            best = d;
            bx = cx;
            by = cy;
        }
    }
    if (best < 0) return;
    int64_t fx, fy, tx, ty;
    to_screen(pcx, pcy, &fx, &fy);
    to_screen(bx, by, &tx, &ty);
    const double dx = double(tx - fx), dy = double(ty - fy);
    if (dx == 0 && dy == 0) return;
    // From the player along the direction to the edge of the box the arrow's centre keeps to.
    const double left = 10, right = 310, top = VIEW_TOP + 10, bottom = VIEW_BOTTOM - 10;
    const double px = fx < left ? left : (fx > right ? right : double(fx));
    const double py = fy < top ? top : (fy > bottom ? bottom : double(fy));
    double t = 1e9;
    if (dx > 0) t = std::fmin(t, (right - px) / dx);
    if (dx < 0) t = std::fmin(t, (left - px) / dx);
    if (dy > 0) t = std::fmin(t, (bottom - py) / dy);
    if (dy < 0) t = std::fmin(t, (top - py) / dy);
    const double len = std::sqrt(dx * dx + dy * dy);
    const double bob = (tick / ARROW_BOB) % 2 ? 2.0 : 0.0;
    const double ax = px + t * dx - bob * dx / len, ay = py + t * dy - bob * dy / len;
    const double angle = std::atan2(dy, dx); // clockwise on the screen, 0 pointing right
    int frame = (int)std::lround(angle / 0.7853981633974483); // eighths of a turn
    frame = ((frame % LAYER_ARROW_FRAMES) + LAYER_ARROW_FRAMES) % LAYER_ARROW_FRAMES;
    layer_piece(LR_ARROW, frame, (int)std::lround(ax) - LR_ARROW.w / 2,
                (int)std::lround(ay) - LR_ARROW.h / 2);
}

// ---- The pause menu ------------------------------------------------------------------------

const char* const kRows[5] = {"CONTINUE", "RETRY", "TITLE", "SETTINGS", "QUIT"};
enum { ROW_CONTINUE = 0, ROW_SETTINGS = 3, ROW_QUIT = 4, ROWS = 5 };
enum { PANEL_X = 84, PANEL_Y = 50, PANEL_W = 152, PANEL_H = 146, ROW_Y = 88, ROW_STEP = 18 };

void quit_program() {
    // What the rules do for a quit request (a closed window, Escape): the scene ends after this
    // frame and its release saves the run record and the config.
    g_scene = 0;
    act::scene_exit = 0;
}

} // namespace

// ---- Hooks -----------------------------------------------------------------------------------

void layer_act_begin() {
    active = comfort_on();
    layer_escape_action(active);
    if (!active) return;
    // act_init clears these two as it chooses the music: a new run starts with slot 70 set, a
    // retry or a restart after a death with slot 71 set.
    new_run = gameflag[CFG_NEW_RUN_MUSIC] == 1;
    starts_stage = new_run || gameflag[CFG_KEEP_MUSIC] == 0;
}

void layer_act_ready() {
    if (!active) return;
    layer_load_sheets();
    tick = 0;
    last_sn = sn;
    last_room = save_data[SD_STAGE];
    note_snacks();
    for (Pop& p : pops) p.on = false;
    splash.on = false;
    menu = Menu{};
    intro.frame = -1;
    LayerRun& r = g_layer_run;
    if (new_run) {
        r = LayerRun{};
        r.active = 1;
        r.playback = gameflag[CFG_PLAYBACK] == 1;
        r.all_stages = gameflag[CFG_ALL_STAGES] == 1;
        r.set = stage;
        r.first_stage = save_data[SD_STAGE];
        r.clock = gameflag[CFG_ALL_CLOCK];
    }
    if (sn == SN_LEAVE) {
        // No room: the run is over. Cleared on to the ending, it shows its results first.
        if (g_scene == 4 && r.active && !r.playback && r.cleared > 0) r.results_due = 1;
        r.active = 0;
        return;
    }
    if (starts_stage) start_intro(true, 0);
}

void layer_bands() {
    if (!active || !g_draw_enabled) return;
    layer_piece(LR_BAND_TOP, 0, 0, BAND_TOP_Y);
    // The demonstration shows only its jump count, at the top.
    if (stage == 0) return;
    layer_piece(LR_BAND_BOTTOM, 0, 0, BAND_BOTTOM_Y);
    layer_piece(LR_BAND_TAB, 0, 0, BAND_TAB_Y);
}

bool layer_owns_menu() {
    return comfort_on() && active && BitmapSurface(LAYER_FONT_SLOT) && BitmapSurface(LAYER_UI_SLOT);
}

bool layer_minimap_in_play() {
    return comfort_on() && g_layer_minimap_in_play != 0;
}

void layer_act_frame() {
    if (!active) return;
    const bool drawn = last_sn <= SN_MENU; // the rules drew a frame of a state, not the leave
    const bool room_changed = last_sn == SN_PLAY && save_data[SD_STAGE] != last_room;
    find_eaten(room_changed);
    follow_run(room_changed);
    if (drawn && g_draw_enabled) {
        if (last_sn != SN_MENU) {
            draw_pops();
            draw_splash();
            if (last_sn == SN_PLAY && sn == SN_PLAY && g_layer_snack_arrow) draw_arrow();
            draw_intro();
        }
    }
    if (intro.frame >= 0 && last_sn != SN_MENU && ++intro.frame > INTRO_END) intro.frame = -1;
    if (sn != SN_MENU) {
        if (menu.open) settings_page_close();
        menu.open = false;
    }
    last_sn = sn;
    last_room = save_data[SD_STAGE];
    tick++;
}

void layer_act_end() {
    if (menu.open) settings_page_close();
    menu.open = false;
    if (active && g_layer_run.active && g_scene != 2 && g_scene != 4) g_layer_run.active = 0;
    active = false;
    layer_escape_action(false);
}

void layer_window_keys() {
    if (!menu.open) menu = Menu{true, ROW_CONTINUE, false, false};
    // The settings page runs in the menu's frames: play stands still meanwhile.
    if (settings_page_is_open()) {
        settings_page_keys();
        return;
    }
    const bool up = IsPushKey(gameflag[CFG_KEY_UP]), down = IsPushKey(gameflag[CFG_KEY_DOWN]);
    const bool back = IsPushCancelKey() || IsPushKey(BTN_ESCAPE);
    if (menu.asking) {
        if (up || down || IsPushKey(gameflag[CFG_KEY_LEFT]) || IsPushKey(gameflag[CFG_KEY_RIGHT])) {
            soundPlaySe(SE_SELECT);
            menu.yes = !menu.yes;
        }
        if (IsPushOKKey() && !back) {
            if (menu.yes) quit_program();
            menu.asking = false;
        }
        if (back) menu.asking = false;
        return;
    }
    // Up wins over down, and a cancel over an OK of the same frame, as in the rules' menu.
    if (up) {
        soundPlaySe(SE_SELECT);
        menu.row = menu.row <= 0 ? ROWS - 1 : menu.row - 1;
    } else if (down) {
        soundPlaySe(SE_SELECT);
        menu.row = menu.row >= ROWS - 1 ? 0 : menu.row + 1;
    }
    if (IsPushOKKey()) {
        if (menu.row == ROW_QUIT) {
            menu.asking = true;
            menu.yes = false;
        } else if (menu.row == ROW_SETTINGS) {
            if (!back) settings_page_open(true);
        } else {
            window_choose(menu.row);
        }
    }
    if (back) {
        menu.asking = false;
        window_choose(ROW_CONTINUE); // the rules' cancel: play goes on
    }
}

void layer_window_disp() {
    if (sn != SN_MENU) return; // closed in this frame
    if (settings_page_is_open()) {
        settings_page_draw();
        return;
    }
    layer_shade(0, 0, 320, 240, true);
    layer_panel(PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
    layer_text_centred(160, PANEL_Y + 12, "PAUSE", LT_BIG_GOLD);
    for (int i = 0; i < ROWS; i++) {
        const int y = ROW_Y + ROW_STEP * i;
        const bool chosen = i == menu.row;
        if (chosen) layer_bar(PANEL_X + 24, y - 3, PANEL_W - 48);
        layer_text_centred(160, y, kRows[i], chosen ? LT_GOLD : LT_WHITE);
    }
    // The cursor of the rules' menu, one row per player look, beside the chosen row.
    const int64_t row_y = 32 * (int64_t)gameflag[CFG_LOOK];
    if (row_y >= -32768 && row_y <= 32767)
        BltRect(61, PANEL_X, ROW_Y + ROW_STEP * menu.row - 13, 0, (int)row_y, 32, 32);
    if (!menu.asking) return;
    layer_shade(PANEL_X, PANEL_Y, PANEL_W, PANEL_H, true);
    layer_panel(92, 98, 136, 56);
    layer_text_centred(160, 110, "QUIT THE GAME?", LT_WHITE);
    const char* const answers[2] = {"YES", "NO"};
    for (int i = 0; i < 2; i++) {
        const bool chosen = (i == 0) == menu.yes;
        const int cx = i == 0 ? 128 : 192;
        if (chosen) layer_bar(cx - 22, 128, 44);
        layer_text_centred(cx, 131, answers[i], chosen ? LT_GOLD : LT_WHITE);
    }
}
