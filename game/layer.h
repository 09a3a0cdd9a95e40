// The player's layer: where am I, how am I doing, what is left, over rules that stay exact.
// Every comfort reads the records and draws after the rules' drawing; none writes a rule's
// state, adds a frame to a scene or changes a file format. VOK_CLASSIC=1 turns all of it off.
#pragma once

#include <cstdint>

#include "layer_sheet.h"

// ---- The switch ----------------------------------------------------------------------------
// 1 while the layer is on. The program reads its environment once at start; the library's
// default is 0, so that the tools, the runner and the tests see the rules alone unless they
// turn the layer on themselves.
extern int g_comfort;
inline bool comfort_on() {
    return g_comfort != 0;
}
// g_comfort = 0 when the environment holds VOK_CLASSIC=1, else 1.
void layer_read_switch();

// ---- Settings ------------------------------------------------------------------------------
// The comforts a player may turn off or on; plain words with their defaults, for a settings page
// to load and save.
extern int g_layer_snack_arrow;     // 1: an arrow to the nearest snack when none is on screen
extern int g_layer_minimap_in_play; // 1: the minimap in play too, not only in playback

// ---- Pictures and text ---------------------------------------------------------------------
enum { LAYER_NAME_CHARS = 40 }; // the longest name or title shown
// Bitmap slots that no scene of the rules uses.
enum { LAYER_FONT_SLOT = 90, LAYER_UI_SLOT = 91 };
// Loads the layer's two pictures into their slots (only while the layer is on); every scene's
// release empties them again.
void layer_load_sheets();

// Text in one of the font's styles with its first glyph's top-left corner at (x, y); returns
// the advance. Lower case is drawn as capitals, characters the font lacks as blanks.
int layer_text(int x, int y, const char* text, int style);
int layer_text_width(const char* text, int style);
void layer_text_centred(int cx, int y, const char* text, int style);
void layer_text_right(int right, int y, const char* text, int style);
// Text broken at blanks into at most `max` lines of at most `width` characters (a longer word
// is cut); returns the number of lines.
int layer_wrap(const char* text, int width, char lines[][LAYER_NAME_CHARS + 1], int max);
// Frame `frame` of a piece of the interface picture, its top-left corner at (x, y).
void layer_piece(const LayerRect& r, int frame, int x, int y);
void layer_panel(int x, int y, int w, int h);
void layer_bar(int x, int y, int w);
void layer_shade(int x, int y, int w, int h, bool half); // darkens what is drawn there

// ---- Names ---------------------------------------------------------------------------------
// From "data/<set>/names.txt" (sets 0 to 2), read once and kept; "" for a stage without one.
const char* layer_stage_name(int32_t set, int32_t n);
// The title of the chapter that starts at stage n, with its number in the set; null when no
// chapter starts there.
const char* layer_chapter_at(int32_t set, int32_t n, int* number);
void layer_names_forget(); // the next look-up reads the files again

// ---- Records that tell the truth -----------------------------------------------------------
// A stored record is a clear's only when it is below the value a stage starts with (10:59:59,
// 100 jumps); the records themselves are never changed.
bool layer_time_cleared(int32_t packed);
bool layer_jumps_cleared(int32_t jumps);
bool layer_stage_cleared(int set_offset, int32_t n); // set_offset 0 normal, 50 hidden
struct LayerSums {
    int32_t cleared = 0;                          // stages with a time or a jump record
    int32_t timed = 0;                            // stages whose time is summed
    int32_t minutes = 0, seconds = 0, frames = 0; // the sum, held at 999:59:59
    int32_t jumped = 0;                           // stages whose jumps are summed
    int32_t jumps = 0;
};
LayerSums layer_record_sums(int set_offset);
// "mm:ss:ff" (minutes 0 to 999) of a packed time 1000000 + m * 10000 + s * 100 + f, or of frames.
void layer_format_packed(int32_t packed, char* out, int size);
void layer_format_frames(int64_t frames, char* out, int size);

// ---- Keys ------------------------------------------------------------------------------------
// Escape pushed in play: the control step opens the pause menu with it as with the menu key.
int layer_escape_pauses();
// Whether an Escape held now quits the program (system_keys asks). With the layer off it always
// does; on, never in the action scene, nor later while the Escape pressed there is still held.
bool layer_escape_quits(bool held);
void layer_escape_action(bool in_action); // the action scene starts (true) and ends (false)

// ---- The run, for the results page -----------------------------------------------------------
struct LayerRun {
    int active = 0;   // a run started from the title is being followed
    int playback = 0; // it plays replays (never leads to the results page)
    int all_stages = 0;
    int32_t set = 0, first_stage = 0;
    int32_t cleared = 0; // clears completed in the run
    int32_t misses = 0;  // deaths played out in the run
    int32_t records = 0; // stage records the clears beat (time and jumps count apart)
    int64_t frames = 0;  // frames of play (the stage clock's ticks) over every attempt
    int32_t clock = 0;   // an all-stages run: its clock as the status band shows it, packed
    int results_due = 0; // the run reached the ending: the results page comes first
};
extern LayerRun g_layer_run;

// ---- Hooks of the action scene (act/act_layer.cpp) ---------------------------------------------
void layer_act_begin(); // first step of act_init: reads how the scene was started
void layer_act_ready(); // last step of act_init
void layer_bands();     // just before the rules draw the status bands
void layer_act_frame(); // after the rules' drawing of each frame, before the frame overlay
void layer_act_end();   // act_relese
bool layer_minimap_in_play();
// The layer's pause menu takes the place of the rules' while the layer is on and its pictures
// are loaded (without them it could not be seen, and the rules' menu stays).
bool layer_owns_menu();
void layer_window_keys(); // the pause menu with QUIT, in place of the rules' three rows
void layer_window_disp();

// ---- Hooks of the front-end scenes (layer.cpp) -------------------------------------------------
void layer_title_init();
void layer_title_draw(); // after the rules' title drawing, before the frame overlay
void layer_option_init();
void layer_option_draw(); // after the rules' page and totals
// The option page's SETTINGS row, after SAVE AND EXIT (the cursor's row 16, above the foot
// line, which moves down to make room). layer_option_rows: after the rules' row step from
// `before`, the row order goes through it; layer_option_ok: OK on it opens the settings page.
enum { LAYER_SETTINGS_ROW = 16 };
void layer_option_rows(int32_t before);
void layer_option_ok();

// ---- Every scene ---------------------------------------------------------------------------
// F1 or F2 pushed (system_keys): the volume bar shows for about a second.
enum { LAYER_VOLUME_FRAMES = 60 };
void layer_volume_shown();
// Last drawing of every frame, before the picture is shown (FlipScreen): the volume bar.
void layer_frame_end();
void layer_ending_init();
int layer_results_keys(); // 1 while the results page takes the keys
void layer_results_draw();
