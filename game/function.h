// Platform helpers: bitmap slots and drawing, input and frame pacing, records and whole files.
#pragma once

#include <cstdint>

#include "platform/input.h"
#include "platform/platform.h"
#include "ram.h"

struct SDL_Surface;

// ---- Bitmap slots and drawing ------------------------------------------------------------
enum { BITMAP_SLOTS = 128 };

int LoadBitmap(const char* path, int slot, int colorkey);
void ReleaseBitmap(int slot);
void ReleaseAllBitmaps();
// 1 keeps every picture LoadBitmap converted, so that later loads of the same file share it
// without reading it again (the screen palette must not change meanwhile); 0, the default,
// frees the kept ones. The fuzz targets turn it on; the game never does.
void SetBitmapCache(int on);
void Blt(int slot, int x, int y);
void BltRect(int slot, int x, int y, int srcX, int srcY, int w, int h);
void BltNumericImage(int value, int digits, int x, int y, int slot, int srcX, int srcY, int w,
                     int h);
void BltNumericImage2(int value, int digits, int x, int y, int slot, int srcX, int srcY, int w,
                      int h);
int get2keta(int value, int divisor);
void ClearSecondary();
void SetGscreenPalette(SDL_Surface* surface);
// Applies the palette of a palettised BMP file to the screen; a missing file changes nothing.
void ApplyPaletteFile(const char* path);
void FlipScreen();
SDL_Surface* BitmapSurface(int slot); // the slot's surface, or null (empty or out of range)
// The copies of Blt and BltRect (function_blit): onto g_screen from a slot's surface, the
// keyed or opaque copy of indices where SDL's own result is that, else SDL's blit.
struct SDL_Rect;
void BlitSlotToScreen(int slot, SDL_Surface* src, SDL_Rect* srcrect, SDL_Rect* dstrect);
// The slot's surface was loaded or released: its copy plan (which chunks of each row hold the
// key) is made again, unless it is the surface the plan was made for (a cached picture). Sheets
// are never drawn into after they are loaded.
void PlanSlotCopy(int slot, SDL_Surface* s);
// The screen's palette changed: the copies compare the palettes again.
void ScreenPaletteGeneration();
// ClearSecondary's fill waits for the next copy onto the screen (which may cover it whole);
// whatever reads or writes g_screen's pixels without Blt or BltRect calls FlushScreenClear
// first. FlipScreen does.
void ClearScreenLater(uint32_t colour);
void FlushScreenClear();
// For the tests that compare the copies with SDL_BlitSurface: 1 when the copy applies and was
// done, 0 when it does not apply and the surfaces are untouched. `how`: 0 the keyed copy row
// by row, 1 the keyed copy by a chunk plan of the source, 2 the opaque copy.
int BlitCopyForTest(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect,
                    int how);

// While 0, Blt and BltRect draw nothing: the frame's rules run without the pixel work
// (benchmarks and the headless runner use it). 1 by default.
extern int g_draw_enabled;

// ---- Input -------------------------------------------------------------------------------
// Maps a raw sample to the twenty press entries of the given build.
void MapInput(const RawInput& in, Target target, int32_t press[BTN_COUNT]);

// Replaces the device read of KeyInput with a caller's sample (tests, tools); null restores
// the devices. The sample is copied at every KeyInput call.
void SetInputSource(const RawInput* sample);

void KeyInit();
int initPAD();
void closePAD();
void KeyInput();
int IsPressKey(int index);
int IsPushKey(int index);
int IsPushOKKey();
int IsPushCancelKey();
int system_keys();
int Set_Volume(int volume);

// ---- The player's keys and pad buttons (a comfort of the player's layer) -------------------
// Key codes are indices of the keyboard state (SDL's key symbols); pad buttons are numbered
// from 0 as SDL numbers them, of which the desktop's fixed table reads 0 to 9.
enum { KEY_CODES = 323, PAD_BUTTONS = 19, NO_INPUT = -1 };
struct InputBindings {
    int32_t key[KEY_MAP_ACTIONS]; // each action's keyboard key, or NO_INPUT
    int32_t pad[KEY_MAP_ACTIONS]; // its pad button, or NO_INPUT (a direction: the stick only)
};
// Maps a desktop sample with the player's bindings in place of the fixed table: each action's
// key and pad button (a direction's also the stick, the hat and its keypad key unless that key
// is an action's) hold the button index the key map (config slots 0 to 6) gives the action; a
// pad button that is no action's keeps its fixed meaning where that is no action's index (the
// volume buttons 6 and 7); F1, F2 and Escape are the game's own.
void MapInputBound(const RawInput& in, const InputBindings& b, const int32_t* key_map,
                   int32_t press[BTN_COUNT]);
// While set (copied) and the layer is on, KeyInput maps the devices with these bindings, and OK
// and cancel are the push of the key map entries of the rope and the jump (the actions that
// hold the OK and cancel buttons by default). Null: the fixed table. Never on the handheld.
void SetInputBindings(const InputBindings* b);
bool InputBindingsActive();
// The desktop's fixed table read backwards: the keyboard key that holds a button index (the
// cursor key of a direction), the pad button that holds it, and the index a pad button holds;
// NO_INPUT for none.
int FixedKeyOf(int index);
int FixedPadOf(int index);
int FixedIndexOfPad(int pad);
// The keys an action can have, by name: letters, digits, the cursor keys and the others of a
// fixed list ("space", "left shift", "keypad 8", "f3"...), in lower case; null or NO_INPUT for
// a key that has none. Escape, F1, F2 and F11 are the game's own and cannot be an action's.
const char* KeyName(int key);
int KeyNamed(const char* name);
bool KeyReserved(int key);
// What went down in the devices at the last KeyInput (kept while the layer is on): the lowest
// key code pushed, the lowest pad button pushed and held, the stick's or hat's direction pushed
// (0 up, 1 down, 2 left, 3 right); NO_INPUT for none. PadPresent: a pad is open.
int PushedKey();
int PushedPadButton();
int HeldPadButton();
int PushedStick();
bool PadPresent();

// ---- Frame pacing ------------------------------------------------------------------------
extern uint32_t prvTickCount;
extern uint32_t nowTick;

// The frame wait keeps polling the clock while this holds.
bool FrameWaitContinues(uint32_t prv, uint32_t now);
// One frame of the play-time clock in config slots 107 to 110.
void AdvancePlayClock();
void FPSWait();

// While 0, FPSWait does not wait for the 16 ms mark (tests and the headless runner step
// frames at full speed); the event poll and the play-time clock still run. 1 by default.
extern int g_frame_wait_enabled;
// The SDL_QUIT test of system_keys reads the event of the last poll.
int LastEventWasQuit();
void InjectQuitEvent(); // tests: the next system_keys sees a window close

// ---- Records and whole files -------------------------------------------------------------
void ResetGameFlag();
void ResetGameFlag2();
int LoadGameFlag(const char* path);
int LoadGameFlag2(const char* path);
int SaveGameFlag(const char* path);
int SaveGameFlag2(const char* path);
// Whole files. Only regular files are read or written (a link to one is followed); a path that
// names anything else (a directory, a pipe, a device) is never opened, is said once on standard
// error and on the title, and reads or saves as a failure. Loads: 0, or -1 when the file cannot
// be read; a short file fills only the leading bytes. Saves: 0, or -1 (said once per failing
// folder, see ForgetSaveFailures); the previous file stays whole.
int LoadFile(const char* path, void* buffer, int length);
int SaveFile(const char* path, const void* buffer, int length);
// LoadFile that tells how much was read: the number of bytes (0 to length), -1 when the file
// cannot be opened (errno says why; ENOENT when there is none), or LOAD_NOT_REGULAR.
enum { LOAD_NOT_REGULAR = -2 };
int LoadFileRead(const char* path, void* buffer, int length);
// True when the path names something that exists and is not a regular file (said once, as
// above): the loads of pictures and sounds, which SDL opens itself, ask it first.
bool NotARegularFile(const char* path);
// Everything a save of `length` bytes to `path` does but the rename (a temporary file beside it
// is written and removed again): 0 when a save would succeed now, else -1, said as a failed save
// is. The start-up asks it so that a folder that cannot be saved into is said at once.
int ProbeSave(const char* path, int length);
// Tests: every folder counts as working again, so its next failed save is said again, and so is
// every path found not to be a regular file.
void ForgetSaveFailures();
// While 0, saves are not flushed to the disk (fsync): for the headless runner, whose run
// folders are thrown away. 1 by default.
extern int g_save_flush;
// Whole files kept in memory in place of the disk: with a store set, LoadFileRead and SaveFile
// (and the loads and saves built on them) call its functions, which must behave as they do (a
// load gives the bytes it filled, at most `length` leading bytes, or -1; a save 0 or -1), and
// ProbeSave succeeds. Null, the default, restores the disk.
// The fuzz targets that read a file many thousands of times a second set one; the game never.
struct FileStore {
    int (*load)(const char* path, void* buffer, int length);
    int (*save)(const char* path, const void* buffer, int length);
};
void SetFileStore(const FileStore* store);
