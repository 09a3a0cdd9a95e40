// The settings page of the player's layer: each action's key and pad button, the music and
// effect levels, the window, the comforts. Reached from the option page and from the pause
// menu, in whose frames it runs (in play, inside the pause state: play gains no frame). Driven
// by the keys of every menu: up and down choose a row, left and right a column or a value, OK
// changes, cancel or Escape goes back.
#pragma once

// Opens the page on its first row; `in_play`: from the pause menu (the stage's music plays on).
void settings_page_open(bool in_play);
// Closes it: the music it started stops, and a key map it changed is saved with the config.
void settings_page_close();
bool settings_page_is_open();
// The page's keys, in place of the scene's while it is open.
void settings_page_keys();
// The page over the scene's picture.
void settings_page_draw();

// What the page shows, for the tests: the chosen row (SP_* below), the chosen column of an
// action's row (0 the key, 1 the pad button), and whether it waits for a key (1) or a pad
// button (2) to bind.
enum SettingsRow {
    SP_UP,
    SP_DOWN,
    SP_LEFT,
    SP_RIGHT,
    SP_ROPE,
    SP_JUMP,
    SP_PAUSE,
    SP_DEFAULTS,
    SP_MUSIC,
    SP_EFFECTS,
    SP_SCALE,
    SP_FULL,
    SP_ARROW,
    SP_MINIMAP,
    SP_BACK,
    SP_ROWS
};
int settings_page_row();
int settings_page_column();
int settings_page_waiting();
// The row's place on the page (the top of its text), or -1 for a row the build does not show.
int settings_page_row_y(int row);
const char* settings_page_message(); // the line the page says at its foot now
