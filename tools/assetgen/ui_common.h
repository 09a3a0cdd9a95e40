// Shared pieces of the interface pictures: text styles, panels, banners and sparkles.
#pragma once
#include "canvas.h"
#include "font.h"

TextStyle style_label();  // small yellow-white label with a drop shadow
TextStyle style_menu();   // menu item text, outlined
TextStyle style_digits(); // bold digits of the digit strips
// A panel with a light top-left rim and a dark bottom-right rim over a dithered dark interior
// (every other pixel left transparent so that the room shows through dimmed).
void draw_panel(Canvas& c, int x, int y, int w, int h, bool solid);
void draw_banner(Canvas& c, int cx, int y, const char* text, int ramp);
void draw_sparkle(Canvas& c, int x, int y, int size, uint8_t v);
// A keyboard key cap seen from the front, w x h with its ink outline: a light face over a darker
// front edge, gold when lit. The legend is an arrow or a letter of the 5 x 7 font (letters need
// h >= 12); the corners stay whatever was below.
enum KeyLegend { KEY_BLANK, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_LETTER };
void draw_key_cap(Canvas& c, int x, int y, int w, int h, KeyLegend legend, char letter, bool lit);
// Player art shared with the title and gallery pictures.
void draw_look_icon(Canvas& c, int x, int y, int look);
void draw_player_pose(Canvas& c, int x, int y, int look, int pose, int frame, bool left);
// The game's logo "VOK" (192 x 96), the hidden-set variant in night colours.
void draw_game_logo(Canvas& c, int x, int y, bool hidden);
// Sheets shared with the gallery pictures (see sheets_map.cpp, sheets_snack.cpp, backdrops.cpp).
Canvas build_back_sheet(int set);
Canvas build_object_sheet(int set);
void draw_snack(Canvas& c, int x, int y, int size_class, int kind);
void draw_backdrop(Canvas& c, int n);
// The chapters' places, backdrops 9..38: ten places at three times of day (places.cpp).
void draw_place(Canvas& c, int n);
