// The player's settings that the config record does not hold, in "save/settings.txt": the
// music and effect levels, the window, the comforts of the player's layer, and each action's
// keyboard key and pad button. One "name = value" a line; lines of names the game does not know
// are kept as they are, in their order; a damaged line is ignored with one line on standard
// error. The key map itself stays in the config record's key-map slots (0 to 11), which the
// rules read: a pad button bound to the rope, the jump or the pause key is stored there too as
// the button index the fixed table gives that pad button, where it can name one.
#pragma once

#include <cstdint>

#include "function.h"

enum {
    SETTINGS_FILE_BYTES = 16384, // a longer file is read this far and never written over
    SETTINGS_LINE_CHARS = 200,   // a longer line is damaged
    SETTINGS_MESSAGES = 8,       // damaged lines said one by one; then one line for the rest
};
inline constexpr const char* kSettingsPath = "save/settings.txt";

struct PlayerSettings {
    int music = 10;   // music level, 0 to 10 (soundSetLevels)
    int effects = 10; // effect level, 0 to 10
    int scale = 0;    // the window's scale, 1 to 16; 0 fits the desktop
    int fullscreen = 0;
    int snack_arrow = 1;     // the player's layer: the arrow to the nearest snack
    int minimap_in_play = 0; // the player's layer: the minimap in play
    InputBindings bindings;  // each action's key and pad button in use (settings_apply)
};
extern PlayerSettings g_settings;

// Reads the file (at start, before the window opens, so that it opens at its size): every
// value it holds well, the lines it keeps, and whether it may be written over (not when it
// could not be read, is not a regular file, or is longer than SETTINGS_FILE_BYTES). Missing:
// the defaults. Then hands the window's scale and full screen to the platform (PreferWindow).
void settings_read(const char* path = kSettingsPath);
// After the config record is loaded: the sound levels; with the player's layer on, its comforts
// and the bindings (each action's key and pad button from the file, else what the key map's
// button index has in the fixed table, else the action's default key), which KeyInput then
// uses. Without the layer the fixed table holds and the file's keys are not used.
void settings_apply();
// Writes the file when a setting differs from what the file holds, replacing it atomically;
// 0 when written or nothing to write, -1 when it failed or may not be written.
int settings_save();
// Forgets everything read: the defaults, no kept lines, no file (tests).
void settings_reset();

// Changes, each applied at once and saved.
void settings_set_levels(int music, int effects);
void settings_set_window(int scale, bool full);
void settings_set_comforts(int snack_arrow, int minimap_in_play);

// Binds a keyboard key to an action (0 to 6: up, down, left, right, rope, jump, pause). An
// action that had the key gets the action's old key in exchange. Returns that action, -1 when
// none had it, or -2 when the key cannot be bound (the game's own keys, a key without a name).
int settings_bind_key(int action, int key);
// Binds a pad button (0 to PAD_BUTTONS - 1; NO_INPUT: a direction moves with the stick only),
// swapping as keys do; the key map follows (settings_key_map). Returns as settings_bind_key.
int settings_bind_pad(int action, int pad);
// Every action's default key map entry, key and pad button.
void settings_keys_defaults();
// The key map for the bindings: each of the rope, jump and pause actions whose pad button the
// fixed table gives a button index (pad buttons 0 to 5, 8 and 9) reads that index, exchanged
// with the slot (0 to 11) that held it; other slots keep theirs.
void settings_key_map(const InputBindings& b, int32_t slots[KEY_MAP_SLOTS]);
// The bindings the key map gives on its own (no file): each action's key and pad button in the
// fixed table, a missing key the action's default one where no other action has it.
InputBindings settings_bindings_of(const int32_t slots[KEY_MAP_SLOTS]);

// The file as it would be written now (tests): its text and length; null when it would not fit
// in SETTINGS_FILE_BYTES (the file is then not written over).
const char* settings_text(int* length);
