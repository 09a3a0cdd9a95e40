// The settings page of the player's layer: its rows, its keys and its drawing.
#include "settings_page.h"

#include <cstdio>
#include <cstring>

#include "function.h"
#include "init.h"
#include "layer.h"
#include "platform/screen.h"
#include "settings.h"
#include "util_snd.h"

namespace {

enum { SE_NO = 4, SE_SELECT = 5 };
enum { MESSAGE_FRAMES = 150 }; // a message stays for two and a half seconds
// Layout: a panel over the whole picture, the rows 12 pixels apart, three columns.
enum { PANEL_X = 8, PANEL_Y = 4, PANEL_W = 304, PANEL_H = 232 };
// With all fifteen rows shown, BACK lands at 41 + 14 * 11 + 4 * 4 = 211, just above the foot line
// at 224. A step of 12 would put it at 225, on top of that line, so a new row or gap needs this
// sum done again.
enum { TITLE_Y = 9, HEAD_Y = 29, FIRST_ROW_Y = 41, ROW_STEP = 11, GAP = 4, FOOT_Y = 224 };
enum { LABEL_X = 24, KEY_X = 128, PAD_X = 224, BAR_X = 16, BAR_W = 288 };

// Indexed by SettingsRow, so the order must follow that enum. A row added there without a label
// here leaves a null pointer at the end of the table.
const char* const kLabels[SP_ROWS] = {
    "UP",           "DOWN",        "LEFT",         "RIGHT",           "ROPE / OK",
    "JUMP / BACK",  "PAUSE",       "DEFAULT KEYS", "MUSIC VOLUME",    "EFFECTS VOLUME",
    "WINDOW SCALE", "FULL SCREEN", "SNACK ARROW",  "MINIMAP IN PLAY", "BACK",
};

// The page's whole state, put back to these defaults at each opening. While waiting is not 0 the
// row cannot move, and it is one of the action rows; wait_keys and the foot line use it as an
// action number on that ground.
struct Page {
    bool open = false;
    bool in_play = false;
    int row = SP_UP;
    int column = 0;
    int waiting = 0; // 1 a key, 2 a pad button
    bool started_music = false;
    // The key map as it was at opening; closing compares it with the live one to decide whether
    // the config needs saving.
    int32_t key_map[KEY_MAP_SLOTS] = {};
    char message[64] = "";
    int message_frames = 0;
    uint32_t tick = 0; // frames drawn, for the blink of the cell being bound
} page;

// The action rows SP_UP to SP_PAUSE have the values 0 to 6, the same as the action numbers. The
// page therefore passes a row straight to settings_bind_key and uses it as an index into the
// bindings and kActions; reordering the enum would bind the wrong action.
bool is_action(int row) {
    return row >= SP_UP && row <= SP_PAUSE;
}

// The rows this build has: the handheld's buttons are its own and its screen is always full.
bool shown(int row) {
    if (row == SP_SCALE && !platform::kWindowSizes) return false; // the page scales the picture
    if (!platform::kHandheld) return true;
    return !(is_action(row) || row == SP_DEFAULTS || row == SP_SCALE || row == SP_FULL);
}

// The text is copied, so a caller may pass a local buffer, as finish_binding does. Anything past
// 63 characters is cut.
void say(const char* text) {
    snprintf(page.message, sizeof page.message, "%s", text);
    page.message_frames = MESSAGE_FRAMES;
}

// The row after (step 1) or before (step -1) the chosen one, round the ends.
int next_row(int row, int step) {
    for (int i = 0; i < SP_ROWS; i++) {
        // SP_ROWS is added before the remainder so that stepping back from row 0 stays positive:
        // (0 - 1 + 15) % 15 = 14.
        row = (row + step + SP_ROWS) % SP_ROWS;
        if (shown(row)) return row;
    }
    return row;
}

void key_text(int32_t key, char* out, size_t size) {
    const char* name = KeyName(key);
    // NO_INPUT is tested before the name, and a key without a name shows as a question mark, so a
    // null pointer never reaches the format.
    snprintf(out, size, "%s", key == NO_INPUT ? "NONE" : name ? name : "?");
}

void pad_text(int action, int32_t pad, char* out, size_t size) {
    if (pad == NO_INPUT)
        snprintf(out, size, "%s", action < 4 ? "STICK" : "NONE");
    else
        snprintf(out, size, "BUTTON %d", (int)pad);
}

// ---- Keys ----------------------------------------------------------------------------------

// The actions as a sentence names them.
const char* const kActions[KEY_MAP_ACTIONS] = {"UP",   "DOWN", "LEFT", "RIGHT",
                                               "ROPE", "JUMP", "PAUSE"};

// Ends the wait whether or not the binding was accepted. `other` is the result of
// settings_bind_key or settings_bind_pad: -2 refused, -1 bound with no exchange, otherwise the
// action that gave up its key. Giving UP the key that JUMP had returns 5 and says "JUMP NOW HAS
// UP'S OLD KEY".
void finish_binding(int action, int other, bool pad) {
    page.waiting = 0;
    if (other == -2) {
        say(pad ? "THAT BUTTON CANNOT BE USED" : "THAT KEY CANNOT BE USED");
        return;
    }
    char line[64];
    if (other >= 0)
        snprintf(line, sizeof line, "%s NOW HAS %s'S OLD %s", kActions[other], kActions[action],
                 pad ? "BUTTON" : "KEY");
    else
        snprintf(line, sizeof line, "%s: DONE", kActions[action]);
    say(line);
}

void wait_keys() {
    const int action = page.row;
    // Tested before anything else, so that Escape ends either kind of wait and is never taken as
    // the key to bind.
    if (IsPushKey(BTN_ESCAPE)) {
        page.waiting = 0;
        say("NOTHING CHANGED");
        return;
    }
    if (page.waiting == 1) {
        const int key = PushedKey();
        if (key == NO_INPUT) return;
        if (KeyReserved(key)) {
            say("ESCAPE, F1, F2 AND F11 ARE THE GAME'S OWN");
            return;
        }
        finish_binding(action, settings_bind_key(action, key), false);
        return;
    }
    // A button wins over a stick push of the same frame. For a direction, only the stick pushed
    // that same way counts; any other push leaves the wait on.
    const int pad = PushedPadButton();
    if (pad != NO_INPUT) {
        finish_binding(action, settings_bind_pad(action, pad), true);
        return;
    }
    // A direction pushed on the stick: that direction moves with the stick alone.
    if (action < 4 && PushedStick() == action)
        finish_binding(action, settings_bind_pad(action, NO_INPUT), true);
}

void change_level(int row, int step) {
    int music = g_settings.music, effects = g_settings.effects;
    // A reference to one of the two local copies: the step changes only that level, while
    // settings_set_levels still receives both.
    int& v = row == SP_MUSIC ? music : effects;
    const int before = v;
    v += step;
    if (v < 0) v = 0;
    if (v > SOUND_LEVEL_STEPS) v = SOUND_LEVEL_STEPS;
    // At either end nothing is applied or saved: level 0 stepped down becomes -1, is clamped to 0
    // and equals `before`.
    if (v == before) return;
    settings_set_levels(music, effects);
    // The music is heard at once: on the option page, which plays none, the title's tune plays
    // while the page is open.
    if (row == SP_MUSIC && !page.in_play && soundPlayingBgm() < 0) {
        soundPlayBgm(0);
        // Asked again because the tune may not have started; closing must then have nothing to
        // stop.
        page.started_music = soundPlayingBgm() >= 0;
    }
}

// Steps from the scale the platform reports, not from the stored one, where 0 means fit the
// desktop. If a fitted window stands at 3, right asks for 4 rather than 1.
void change_scale(int step) {
    const platform::WindowChoice c = platform::WindowChoices();
    int n = c.scale + step;
    if (n < 1) n = 1;
    if (n > c.max_scale) n = c.max_scale;
    if (n == c.scale) return;
    settings_set_window(n, c.full);
}

void toggle(int row) {
    const platform::WindowChoice c = platform::WindowChoices();
    // A stored scale of 0 is passed on as 0, so switching full screen does not turn a window that
    // fits the desktop into one of fixed size.
    if (row == SP_FULL) settings_set_window(g_settings.scale > 0 ? c.scale : 0, !c.full);
    if (row == SP_ARROW) settings_set_comforts(!g_settings.snack_arrow, g_settings.minimap_in_play);
    if (row == SP_MINIMAP)
        settings_set_comforts(g_settings.snack_arrow, !g_settings.minimap_in_play);
}

// With two columns and two-state switches, left and right do the same on those rows; only the
// levels and the scale use the sign of the step. DEFAULT KEYS and BACK ignore both keys.
void sideways(int step) {
    const int row = page.row;
    if (is_action(row)) page.column = 1 - page.column;
    if (row == SP_MUSIC || row == SP_EFFECTS) change_level(row, step);
    if (row == SP_SCALE) change_scale(step);
    if (row == SP_FULL || row == SP_ARROW || row == SP_MINIMAP) toggle(row);
}

void ok() {
    const int row = page.row;
    if (is_action(row)) {
        if (page.column == 1 && !PadPresent()) {
            soundPlaySe(SE_NO);
            say("NO PAD: PLUG ONE IN BEFORE THE GAME STARTS");
            return;
        }
        // Only the wait is set here. wait_keys first runs on the next call of settings_page_keys,
        // so binding starts with a later frame's input.
        page.waiting = page.column == 0 ? 1 : 2;
        page.message_frames = 0;
        return;
    }
    if (row == SP_DEFAULTS) {
        settings_keys_defaults();
        say("EVERY KEY AND BUTTON IS ITS DEFAULT");
    }
    if (row == SP_FULL || row == SP_ARROW || row == SP_MINIMAP) toggle(row);
    if (row == SP_BACK) settings_page_close();
}

} // namespace

// ---- Interface -------------------------------------------------------------------------------

void settings_page_open(bool in_play) {
    page = Page{};
    page.open = true;
    page.in_play = in_play;
    // Stepping forward from the last row wraps to the first one shown: UP normally, MUSIC VOLUME
    // on the handheld, where the rows before it are hidden.
    page.row = next_row(SP_ROWS - 1, 1);
    memcpy(page.key_map, gameflag, sizeof page.key_map);
    if (!BitmapSurface(LAYER_FONT_SLOT) || !BitmapSurface(LAYER_UI_SLOT)) layer_load_sheets();
}

void settings_page_close() {
    if (!page.open) return;
    page.open = false;
    // Stops only a tune that change_level started; music that was already playing when the page
    // opened goes on.
    if (page.started_music) soundStopBgm(0);
    page.started_music = false;
    // The key map lives in the config record: saved now as well as at the end.
    if (memcmp(page.key_map, gameflag, sizeof page.key_map) != 0) SaveConfig();
    // The setters save as they go, so this writes only if a setting still differs from the file.
    settings_save();
}

bool settings_page_is_open() {
    return page.open;
}

void settings_page_keys() {
    if (!page.open) return;
    if (page.message_frames > 0) page.message_frames--;
    // While a binding is awaited the menu keys are not looked at, so the pressed key does not also
    // move the cursor or close the page in that frame.
    if (page.waiting) {
        wait_keys();
        return;
    }
    // Up wins over down, and a cancel (or Escape) over an OK of the same frame.
    if (IsPushKey(gameflag[CFG_KEY_UP])) {
        soundPlaySe(SE_SELECT);
        page.row = next_row(page.row, -1);
    } else if (IsPushKey(gameflag[CFG_KEY_DOWN])) {
        soundPlaySe(SE_SELECT);
        page.row = next_row(page.row, 1);
    }
    if (IsPushKey(gameflag[CFG_KEY_LEFT])) {
        soundPlaySe(SE_SELECT);
        sideways(-1);
    } else if (IsPushKey(gameflag[CFG_KEY_RIGHT])) {
        soundPlaySe(SE_SELECT);
        sideways(1);
    }
    // Read before ok() runs, because DEFAULT KEYS changes the bindings in the middle of the frame.
    // The fixed Escape leaves the page whatever key the cancel action has.
    const bool back = IsPushCancelKey() || IsPushKey(BTN_ESCAPE);
    if (IsPushOKKey() && !back) ok();
    if (back) settings_page_close();
}

int settings_page_row() {
    return page.row;
}
int settings_page_column() {
    return page.column;
}
int settings_page_waiting() {
    return page.waiting;
}

int settings_page_row_y(int row) {
    if (row < 0 || row >= SP_ROWS || !shown(row)) return -1;
    // A gap after the keys, the sound, the window and the comforts.
    int y = FIRST_ROW_Y;
    // Sums the shown rows above this one; a hidden row adds neither its step nor its gap. MUSIC
    // VOLUME is at 41 + 8 * 11 + 4 = 133 with every row shown, and at 41 on the handheld.
    for (int r = 0; r < row; r++) {
        if (!shown(r)) continue;
        y += ROW_STEP;
        if (r == SP_DEFAULTS || r == SP_EFFECTS || r == SP_FULL || r == SP_MINIMAP) y += GAP;
    }
    return y;
}

// The text is in a static buffer that the next call overwrites. A prompt for a binding comes
// before a timed message, and the key help shows when there is neither.
const char* settings_page_message() {
    static char line[80];
    const int action = page.row;
    if (page.waiting == 1) {
        snprintf(line, sizeof line, "PRESS A KEY FOR %s   ESCAPE: KEEP IT", kActions[action]);
    } else if (page.waiting == 2) {
        snprintf(line, sizeof line, "%s FOR %s   ESCAPE: KEEP IT",
                 action < 4 ? "A PAD BUTTON OR THE STICK" : "PRESS A PAD BUTTON", kActions[action]);
    } else if (page.message_frames > 0) {
        snprintf(line, sizeof line, "%s", page.message);
    } else {
        char ok_key[24] = "OK", back_key[24] = "BACK";
        // Without active bindings the plain words OK and BACK stay, since the names in the
        // bindings would not be the keys in use.
        if (InputBindingsActive()) {
            key_text(g_settings.bindings.key[CFG_KEY_ROPE], ok_key, sizeof ok_key);
            key_text(g_settings.bindings.key[CFG_KEY_JUMP], back_key, sizeof back_key);
        }
        const char* what = is_action(page.row) ? "CHANGE" : "CHOOSE";
        snprintf(line, sizeof line, "%s: %s   %s: BACK", ok_key, what, back_key);
    }
    return line;
}

void settings_page_draw() {
    if (!page.open) return;
    page.tick++;
    layer_shade(0, 0, 320, 240, true);
    layer_panel(PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
    layer_text_centred(160, TITLE_Y, "SETTINGS", LT_BIG_GOLD);
    if (shown(SP_UP)) {
        layer_text(KEY_X, HEAD_Y, "KEY", LT_GREY);
        layer_text(PAD_X, HEAD_Y, "PAD", LT_GREY);
    }
    const platform::WindowChoice window = platform::WindowChoices();
    const InputBindings& b = g_settings.bindings;
    for (int row = 0; row < SP_ROWS; row++) {
        const int y = settings_page_row_y(row);
        if (y < 0) continue;
        const bool chosen = row == page.row;
        if (chosen) layer_bar(BAR_X, y - 3, BAR_W);
        layer_text(LABEL_X, y, kLabels[row], chosen ? LT_GOLD : LT_WHITE);
        // Stays empty for DEFAULT KEYS and BACK, which show only their label.
        char value[40] = "";
        if (is_action(row)) {
            char key[24], pad[24];
            key_text(b.key[row], key, sizeof key);
            pad_text(row, b.pad[row], pad, sizeof pad);
            // The cell being bound blinks its question mark.
            const bool blink = chosen && page.waiting && (page.tick / 15) % 2 == 0;
            // The mark is on for 15 drawn frames and off for 15: ticks 30 to 44 show it, 45 to 59
            // leave the cell empty. The text from the bindings is replaced only in the cell being
            // bound.
            if (chosen && page.waiting == 1) snprintf(key, sizeof key, "%s", blink ? "?" : "");
            if (chosen && page.waiting == 2) snprintf(pad, sizeof pad, "%s", blink ? "?" : "");
            layer_text(KEY_X, y, key, chosen && page.column == 0 ? LT_GOLD : LT_WHITE);
            layer_text(PAD_X, y, pad, chosen && page.column == 1 ? LT_GOLD : LT_WHITE);
            continue;
        }
        if (row == SP_MUSIC) snprintf(value, sizeof value, "< %d >", g_settings.music);
        if (row == SP_EFFECTS) snprintf(value, sizeof value, "< %d >", g_settings.effects);
        if (row == SP_SCALE)
            snprintf(value, sizeof value, "< %d >  %d X %d", window.scale,
                     platform::kPictureW * window.scale, platform::kPictureH * window.scale);
        if (row == SP_FULL) snprintf(value, sizeof value, "%s", window.full ? "ON" : "OFF");
        if (row == SP_ARROW)
            snprintf(value, sizeof value, "%s", g_settings.snack_arrow ? "ON" : "OFF");
        if (row == SP_MINIMAP)
            snprintf(value, sizeof value, "%s", g_settings.minimap_in_play ? "ON" : "OFF");
        layer_text(KEY_X, y, value, chosen ? LT_GOLD : LT_WHITE);
    }
    layer_text(LABEL_X, FOOT_Y, settings_page_message(), LT_GREY);
    // The number of a pad button held, to know what to bind, beside the title.
    const int held = HeldPadButton();
    if (held != NO_INPUT) {
        char line[24];
        snprintf(line, sizeof line, "PAD BUTTON %d", held);
        layer_text_right(PANEL_X + PANEL_W - 12, TITLE_Y + 4, line, LT_GOLD);
    }
}
