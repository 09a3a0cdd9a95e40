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
int LoadFile(const char* path, void* buffer, int length);
int SaveFile(const char* path, const void* buffer, int length);
// Tests: every folder counts as working again, so its next failed save is said again.
void ForgetSaveFailures();
// While 0, saves are not flushed to the disk (fsync): for the headless runner, whose run
// folders are thrown away. 1 by default.
extern int g_save_flush;
// Whole files kept in memory in place of the disk: with a store set, LoadFile and SaveFile (and
// the record loads and saves built on them) call its functions, which must behave as they do
// (0 or -1; a load fills at most `length` leading bytes). Null, the default, restores the disk.
// The fuzz targets that read a file many thousands of times a second set one; the game never.
struct FileStore {
    int (*load)(const char* path, void* buffer, int length);
    int (*save)(const char* path, const void* buffer, int length);
};
void SetFileStore(const FileStore* store);
