// The page around the browser build: the few calls that the page's SDL 1.2 makes into the web
// page (page.js), for the canvas, the clock, the keys, the pad, the sound and the storage.
// Native test programs link a stand-in of their own.
#pragma once

#include <cstdint>

extern "C" {

// ---- Canvas
// Sizes the page's canvas to the picture (w x h pixels); the page scales it to its own size.
void page_canvas_size(int w, int h);
// A picture of w x h pixels (4 bytes each: red, green, blue, alpha) is shown: rows `top` to
// `bottom` - 1 changed since the last one (none when top == bottom). Called once a frame.
void page_canvas_show(const uint8_t* rgba, int w, int h, int top, int bottom);
// Asks the page to leave or enter its full screen; 1 when the page could ask.
int page_toggle_full_screen(void);
void page_show_cursor(int on);

// ---- Clock
// Milliseconds since the page opened, with a fraction (a monotonic clock).
double page_clock_ms(void);
// Gives the browser the thread for at least ms milliseconds (0: just once round its event
// loop), then comes back: the game's blocking loop goes on where it stopped.
void page_sleep(int ms);

// ---- Keys and pad
// The next key event of the page since the last call: 1 down, 2 up, 0 when there is none.
// `code` receives the key's place on the keyboard ("ArrowLeft", "KeyZ", "Numpad8"), `key`
// what it types on the player's layout ("z", "ArrowLeft"); both as NUL-ended ASCII.
int page_next_key(char* code, int code_size, char* key, int key_size);
// The first pad the page sees: fills up to max_axes axes (-32768 to 32767) and max_buttons
// buttons (0 or 1), and its cross as SDL hat bits; 1 when a pad is connected, else 0.
int page_read_pad(int16_t* axes, int max_axes, uint8_t* buttons, int max_buttons, int* hat);

// ---- Sound
// 1 when the page can play sound (its audio context exists; it may wait for a first key).
int page_sound_open(void);
void page_sound_close(void);
// Hands a whole sound file (WAV or Ogg Vorbis) to the page: an effect it decodes at once,
// music (music = 1) it decodes while it plays. Returns the sound's number (from 1), or 0 when
// the page cannot take it.
int page_sound_load(const uint8_t* data, int size, int music);
void page_sound_free(int sound);
// Plays a sound on an effect channel (0 and up), or as the music (channel -1), repeated
// `loops` more times (-1: for ever).
void page_sound_play(int channel, int sound, int loops);
// Stops an effect channel, the music (-1), or every effect channel (-2).
void page_sound_stop(int channel);
// 1 while an effect channel is playing (channel -1: the music).
int page_sound_playing(int channel);
// The volume (0 to 128) of one sound wherever it plays, of one effect channel, and of the
// music; an effect is heard at the product of its sound's and its channel's.
void page_sound_volume(int sound, int volume);
void page_channel_volume(int channel, int volume);
void page_music_volume(int volume);
// The step every mixed sample goes through before it is heard: `n` points of a curve over
// the mix's range -1 to 1 (the page's mix is in floats and never clamps on the way); null
// hears the mix as it is.
void page_sound_curve(const float* curve, int n);

// ---- Storage
// A file was saved: the page copies the save folders to the browser's storage soon.
void page_files_saved(void);

} // extern "C"
