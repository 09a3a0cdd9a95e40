// The page's SDL 1.2, the rest of the system part: start and end, the error text, the clock,
// the event queue with the keyboard's state, the pad and the reading and writing of files.
//
// As in SDL 1.2, the page's key events reach the keyboard state when the events are pumped
// (once a frame, by SDL_PollEvent), every pending one at once, while the queue hands out one
// event per poll; a key pressed and released between two pumps is never seen as held.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/web/page.h"
#include "platform/web/sdl_page.h"

namespace {

// Holds the last error as text, cut to 511 characters and a closing zero. Both SetError functions
// write here, and SDL_GetError hands out this very buffer.
char error_text[512];
// The subsystem bits started so far. Zero means that SDL_Init has not run or everything was quit,
// and SDL_Init then starts the clock and the queue afresh.
Uint32 inited;
// The page clock's reading, in milliseconds, at the first SDL_Init; SDL_GetTicks counts from it.
double clock_start;

// ---- The event queue, as SDL 1.2 keeps it: 128 places, one of them always free -------------

enum { kQueuePlaces = 128 };
SDL_Event queue[kQueuePlaces];
// `head` is the next event to hand out and `tail` the next place to fill; the queue is empty when
// they are equal. That is why one place stays free: a completely filled ring would look the same
// as an empty one.
int head, tail;
Uint8 process[256]; // SDL_ENABLE or SDL_IGNORE for each event type
bool process_set;

// Gives every event type its starting filter once. It is called wherever the filter may be needed
// first, so an SDL_EventState made before SDL_Init is kept and not overwritten by the later start.
void SetUpProcess() {
    if (process_set) return;
    memset(process, SDL_ENABLE, sizeof process);
    process[SDL_SYSWMEVENT] = SDL_IGNORE;
    process_set = true;
}

// The way into the queue for key, pad and pushed events alike. False means that the type is
// ignored or the queue is full. With tail at 127 the next place is 0, so if head is still 0 the
// event is dropped and the 127 waiting ones stay.
bool Post(const SDL_Event& e) {
    SetUpProcess();
    if (process[e.type] != SDL_ENABLE) return false;
    const int next = (tail + 1) % kQueuePlaces;
    if (next == head) return false; // full: the event is dropped
    queue[tail] = e;
    tail = next;
    return true;
}

// ---- Keyboard ------------------------------------------------------------------------------

Uint8 keystate[SDLK_LAST];
// The modifiers held and the locks switched on, as of the last key event taken. KeyEvent works on
// a copy and stores it only when the key really changed state.
SDLMod modstate = KMOD_NONE;
int unicode_on;

struct Named {
    const char* name;
    SDLKey sym;
};

// Keys named by their place on the keyboard (KeyboardEvent.code).
const Named kByPlace[] = {
    {"ArrowUp", SDLK_UP},
    {"ArrowDown", SDLK_DOWN},
    {"ArrowLeft", SDLK_LEFT},
    {"ArrowRight", SDLK_RIGHT},
    {"Escape", SDLK_ESCAPE},
    {"Enter", SDLK_RETURN},
    {"Tab", SDLK_TAB},
    {"Backspace", SDLK_BACKSPACE},
    {"Space", SDLK_SPACE},
    {"ShiftLeft", SDLK_LSHIFT},
    {"ShiftRight", SDLK_RSHIFT},
    {"ControlLeft", SDLK_LCTRL},
    {"ControlRight", SDLK_RCTRL},
    {"AltLeft", SDLK_LALT},
    {"AltRight", SDLK_RALT},
    {"MetaLeft", SDLK_LSUPER},
    {"MetaRight", SDLK_RSUPER},
    {"OSLeft", SDLK_LSUPER},
    {"OSRight", SDLK_RSUPER},
    {"CapsLock", SDLK_CAPSLOCK},
    {"NumLock", SDLK_NUMLOCK},
    {"ScrollLock", SDLK_SCROLLOCK},
    {"Insert", SDLK_INSERT},
    {"Delete", SDLK_DELETE},
    {"Home", SDLK_HOME},
    {"End", SDLK_END},
    {"PageUp", SDLK_PAGEUP},
    {"PageDown", SDLK_PAGEDOWN},
    {"PrintScreen", SDLK_PRINT},
    {"Pause", SDLK_PAUSE},
    {"ContextMenu", SDLK_MENU},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"F3", SDLK_F3},
    {"F4", SDLK_F4},
    {"F5", SDLK_F5},
    {"F6", SDLK_F6},
    {"F7", SDLK_F7},
    {"F8", SDLK_F8},
    {"F9", SDLK_F9},
    {"F10", SDLK_F10},
    {"F11", SDLK_F11},
    {"F12", SDLK_F12},
    {"F13", SDLK_F13},
    {"F14", SDLK_F14},
    {"F15", SDLK_F15},
    {"Numpad0", SDLK_KP0},
    {"Numpad1", SDLK_KP1},
    {"Numpad2", SDLK_KP2},
    {"Numpad3", SDLK_KP3},
    {"Numpad4", SDLK_KP4},
    {"Numpad5", SDLK_KP5},
    {"Numpad6", SDLK_KP6},
    {"Numpad7", SDLK_KP7},
    {"Numpad8", SDLK_KP8},
    {"Numpad9", SDLK_KP9},
    {"NumpadDecimal", SDLK_KP_PERIOD},
    {"NumpadDivide", SDLK_KP_DIVIDE},
    {"NumpadMultiply", SDLK_KP_MULTIPLY},
    {"NumpadSubtract", SDLK_KP_MINUS},
    {"NumpadAdd", SDLK_KP_PLUS},
    {"NumpadEnter", SDLK_KP_ENTER},
    {"NumpadEqual", SDLK_KP_EQUALS},
    // The unshifted symbol of the printing keys outside the letters, as on a US layout.
    {"Digit0", SDLK_0},
    {"Digit1", SDLK_1},
    {"Digit2", SDLK_2},
    {"Digit3", SDLK_3},
    {"Digit4", SDLK_4},
    {"Digit5", SDLK_5},
    {"Digit6", SDLK_6},
    {"Digit7", SDLK_7},
    {"Digit8", SDLK_8},
    {"Digit9", SDLK_9},
    {"Minus", SDLK_MINUS},
    {"Equal", SDLK_EQUALS},
    {"BracketLeft", SDLK_LEFTBRACKET},
    {"BracketRight", SDLK_RIGHTBRACKET},
    {"Backslash", SDLK_BACKSLASH},
    {"Semicolon", SDLK_SEMICOLON},
    {"Quote", SDLK_QUOTE},
    {"Backquote", SDLK_BACKQUOTE},
    {"Comma", SDLK_COMMA},
    {"Period", SDLK_PERIOD},
    {"Slash", SDLK_SLASH},
    {"IntlBackslash", SDLK_LESS},
};

} // namespace

namespace sdl_page {

// The SDL key of a page key: the letter keys by what they type on the player's layout (as SDL
// 1.2 reads X11's key symbols), every other key by its place.
SDLKey KeyOf(const char* code, const char* key) {
    // Matches "Key" plus exactly one more character, so longer names go on to the table. With code
    // "KeyZ" and key "y" (a German layout) the result is SDLK_y, and a shifted "Y" is lowered to
    // the same key.
    if (strncmp(code, "Key", 3) == 0 && code[3] && !code[4]) {
        char c = key[0] && !key[1] ? key[0] : code[3];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z') return (SDLKey)c;
        // The key types no single Latin letter here (a named key or a symbol, say), so its place
        // decides: "KeyQ" gives 'Q' - 'A' + 'a' = 'q'.
        c = code[3];
        return (SDLKey)(c - 'A' + 'a');
    }
    for (const Named& n : kByPlace)
        if (strcmp(n.name, code) == 0) return n.sym;
    // KeyEvent still posts an event for such a key, but keeps no state for it.
    return SDLK_UNKNOWN;
}

} // namespace sdl_page

namespace {

// The modifier bit that a held key contributes. Other keys give KMOD_NONE, which changes nothing
// whether KeyEvent sets or clears it. The lock keys are left to KeyEvent, since they toggle
// instead of being held.
SDLMod ModOf(SDLKey sym) {
    switch (sym) {
    case SDLK_LCTRL:
        return KMOD_LCTRL;
    case SDLK_RCTRL:
        return KMOD_RCTRL;
    case SDLK_LSHIFT:
        return KMOD_LSHIFT;
    case SDLK_RSHIFT:
        return KMOD_RSHIFT;
    case SDLK_LALT:
        return KMOD_LALT;
    case SDLK_RALT:
        return KMOD_RALT;
    case SDLK_LMETA:
        return KMOD_LMETA;
    case SDLK_RMETA:
        return KMOD_RMETA;
    case SDLK_MODE:
        return KMOD_MODE;
    default:
        return KMOD_NONE;
    }
}

// One key going down or up, as SDL 1.2 takes it: the lock keys toggle on their press, a key
// that is already in the new state posts nothing, and the state changes even when the queue
// is full.
void KeyEvent(bool down, SDLKey sym, const char* key) {
    SDL_keysym ks = {0, sym, KMOD_NONE, 0};
    Uint8 state = down ? SDL_PRESSED : SDL_RELEASED;
    int mods = modstate;
    if (down) {
        // A lock key reports the state of its lock, not of the key. The first press of Caps Lock
        // sets KMOD_CAPS and posts a key down; the second clears it, turns `state` to released and
        // posts a key up. In between, keystate shows the key as held.
        if (sym == SDLK_NUMLOCK || sym == SDLK_CAPSLOCK) {
            mods ^= sym == SDLK_NUMLOCK ? KMOD_NUM : KMOD_CAPS;
            if (!(mods & (sym == SDLK_NUMLOCK ? KMOD_NUM : KMOD_CAPS))) state = SDL_RELEASED;
        } else {
            mods |= ModOf(sym);
        }
        // The event carries the modifiers after the change: pressing Shift already includes Shift,
        // and releasing it (below) no longer does.
        ks.mod = (SDLMod)mods;
    } else {
        if (sym == SDLK_NUMLOCK || sym == SDLK_CAPSLOCK) return; // only their presses count
        mods &= ~ModOf(sym);
        ks.mod = (SDLMod)mods;
    }
    if (sym != SDLK_UNKNOWN) {
        // Drops the browser's automatic repeats of a held key, and the release of a key that was
        // not down. This comes before modstate is stored, so a dropped event leaves no trace.
        if (keystate[sym] == state) return;
        modstate = (SDLMod)mods;
        keystate[sym] = state;
    }
    // Only a single printable ASCII character becomes text: "z" gives 122, while names such as
    // "ArrowLeft" fail the test of key[1]. Releases carry no character.
    if (unicode_on && down && key[0] > 31 && key[0] < 127 && !key[1]) ks.unicode = (Uint16)key[0];
    SDL_Event e;
    memset(&e, 0, sizeof e);
    // Taken from `state` and not from `down`, because the press that switches a lock off must go
    // out as a key up.
    e.type = state == SDL_PRESSED ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = state;
    e.key.keysym = ks;
    Post(e);
}

// ---- The pad -------------------------------------------------------------------------------

// The page always offers one pad, device 0: the first pad the browser sees, whenever it is
// plugged in (a browser shows a pad only once one of its buttons is pressed, long after the
// game opened its joystick at start); all centred and released while there is none.
enum { kAxes = 8, kButtons = 32 };
// One reading of the pad. UpdatePad compares a fresh one with the last to find what changed, so
// all zeros must mean centred and released.
struct PadState {
    int16_t axes[kAxes];
    uint8_t buttons[kButtons];
    int hat;
};

} // namespace

struct _SDL_Joystick {
    PadState now;
    bool open;
};

namespace {

// The only joystick object. The SDL_Joystick calls know it by its address and treat another
// pointer as no joystick; nothing is allocated or freed on open and close.
_SDL_Joystick pad;

// Reads the pad and brings pad.now up to date, with one event for each axis, hat or button that
// changed when `post` is set. pad.now changes even if the queue drops the event, so the state
// queries stay right and the change is not posted again.
void UpdatePad(bool post) {
    PadState read;
    // Cleared first because the result of page_read_pad is not looked at: with no pad the reading
    // stays zero. If a pad is pulled out while a button is held, the difference from pad.now then
    // posts its release.
    memset(&read, 0, sizeof read);
    page_read_pad(read.axes, kAxes, read.buttons, kButtons, &read.hat);
    SDL_Event e;
    for (int i = 0; i < kAxes; i++) {
        if (read.axes[i] == pad.now.axes[i]) continue;
        pad.now.axes[i] = read.axes[i];
        if (!post) continue;
        // Clearing the whole event also sets `which` to 0, the number of the one pad.
        memset(&e, 0, sizeof e);
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = (Uint8)i;
        e.jaxis.value = read.axes[i];
        Post(e);
    }
    if (read.hat != pad.now.hat) {
        pad.now.hat = read.hat;
        if (post) {
            memset(&e, 0, sizeof e);
            e.type = SDL_JOYHATMOTION;
            e.jhat.value = (Uint8)read.hat;
            Post(e);
        }
    }
    for (int i = 0; i < kButtons; i++) {
        if (read.buttons[i] == pad.now.buttons[i]) continue;
        pad.now.buttons[i] = read.buttons[i];
        if (!post) continue;
        memset(&e, 0, sizeof e);
        e.type = read.buttons[i] ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = (Uint8)i;
        e.jbutton.state = read.buttons[i] ? SDL_PRESSED : SDL_RELEASED;
        Post(e);
    }
}

// ---- Files ---------------------------------------------------------------------------------

int StdioSeek(SDL_RWops* rw, int offset, int whence) {
    if (fseek(rw->hidden.stdio.fp, offset, whence) != 0) {
        sdl_page::SetError("Error seeking in datastream");
        return -1;
    }
    return (int)ftell(rw->hidden.stdio.fp);
}

// Returns the number of whole items read, not bytes. Zero can mean the end of the file as well as
// a failure; only a failure sets the error text.
int StdioRead(SDL_RWops* rw, void* ptr, int size, int maxnum) {
    if (size <= 0 || maxnum <= 0) return 0;
    size_t n = fread(ptr, (size_t)size, (size_t)maxnum, rw->hidden.stdio.fp);
    if (n == 0 && ferror(rw->hidden.stdio.fp)) sdl_page::SetError("Error reading from datastream");
    return (int)n;
}

int StdioWrite(SDL_RWops* rw, const void* ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    size_t n = fwrite(ptr, (size_t)size, (size_t)num, rw->hidden.stdio.fp);
    if (n == 0 && ferror(rw->hidden.stdio.fp)) sdl_page::SetError("Error writing to datastream");
    return (int)n;
}

// Closes the FILE only if this object owns it (autoclose); otherwise the caller must still close
// it. The object is freed last, since the FILE pointer lives inside it.
int StdioClose(SDL_RWops* rw) {
    if (!rw) return 0;
    if (rw->hidden.stdio.autoclose) fclose(rw->hidden.stdio.fp);
    SDL_FreeRW(rw);
    return 0;
}

// Moves within the block and returns the new offset, held between 0 and the block's size instead
// of failing. In a block of 10 bytes, -4 from the end gives 6, and 50 from the start gives 10. Any
// `whence` other than set or current counts from the end.
int MemSeek(SDL_RWops* rw, int offset, int whence) {
    Uint8* base = rw->hidden.mem.base;
    Uint8* at = whence == RW_SEEK_SET   ? base
                : whence == RW_SEEK_CUR ? rw->hidden.mem.here
                                        : rw->hidden.mem.stop;
    at += offset;
    if (at < base) at = base;
    if (at > rw->hidden.mem.stop) at = rw->hidden.mem.stop;
    rw->hidden.mem.here = at;
    return (int)(at - base);
}

int MemRead(SDL_RWops* rw, void* ptr, int size, int maxnum) {
    if (size <= 0 || maxnum <= 0) return 0;
    size_t total = (size_t)size * (size_t)maxnum;
    size_t left = (size_t)(rw->hidden.mem.stop - rw->hidden.mem.here);
    if (total > left) total = left;
    // Only whole items are copied, and the position moves by just those. With 10 bytes left, a
    // request for 3 items of 4 bytes is cut to 10 bytes, which makes 2 items; 8 bytes are copied
    // and 2 stay unread.
    const size_t whole = total / (size_t)size;
    memcpy(ptr, rw->hidden.mem.here, whole * (size_t)size);
    rw->hidden.mem.here += whole * (size_t)size;
    return (int)whole;
}

// Writes into the caller's block, which never grows: items that do not fit completely are left
// out, and the count returned is then smaller than `num`.
int MemWrite(SDL_RWops* rw, const void* ptr, int size, int num) {
    if (size <= 0 || num <= 0) return 0;
    const size_t left = (size_t)(rw->hidden.mem.stop - rw->hidden.mem.here);
    size_t whole = (size_t)num;
    if (whole * (size_t)size > left) whole = left / (size_t)size;
    memcpy(rw->hidden.mem.here, ptr, whole * (size_t)size);
    rw->hidden.mem.here += whole * (size_t)size;
    return (int)whole;
}

int MemClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

namespace sdl_page {

// For fixed texts: going through "%s" keeps a percent sign in the text from being taken as a
// format, unlike in SDL_SetError.
void SetError(const char* text) {
    snprintf(error_text, sizeof error_text, "%s", text);
}

// Empties the page's key events first, then reads the pad, so key events come before pad events of
// the same pump. The pad is read only while its subsystem is started and it has been opened.
void PumpPage() {
    char code[32], key[32];
    for (;;) {
        const int kind = page_next_key(code, sizeof code, key, sizeof key);
        if (kind == 0) break;
        KeyEvent(kind == 1, KeyOf(code, key), key);
    }
    SetUpProcess();
    if ((inited & SDL_INIT_JOYSTICK) && pad.open) UpdatePad(true);
}

} // namespace sdl_page

extern "C" {

// ---- Start, end, errors --------------------------------------------------------------------

const SDL_version* SDL_Linked_Version(void) {
    // The classic library whose results the page's SDL gives.
    static const SDL_version v = {1, 2, 15};
    return &v;
}

// May be called again to add subsystems. Only the first call sets the clock and empties the queue;
// later ones must not, or SDL_GetTicks would jump back and waiting events would be lost. The timer
// bit is always added, so `inited` is not zero afterwards even with flags 0.
int SDL_Init(Uint32 flags) {
    if (!inited) {
        clock_start = page_clock_ms();
        head = tail = 0;
        SetUpProcess();
    }
    inited |= flags | SDL_INIT_TIMER;
    return 0;
}

int SDL_InitSubSystem(Uint32 flags) {
    return SDL_Init(flags);
}

void SDL_QuitSubSystem(Uint32 flags) {
    if (flags & SDL_INIT_JOYSTICK) pad.open = false;
    if (flags & SDL_INIT_VIDEO) sdl_page::CloseVideo();
    inited &= ~flags;
}

// Flags of 0 ask for everything that is started.
Uint32 SDL_WasInit(Uint32 flags) {
    return inited & (flags ? flags : SDL_INIT_EVERYTHING);
}

// Clears held keys, modifiers and waiting events, so none of them reach a later start. The event
// filters and the unicode switch keep their settings.
void SDL_Quit(void) {
    pad.open = false;
    sdl_page::CloseVideo();
    inited = 0;
    head = tail = 0;
    memset(keystate, 0, sizeof keystate);
    modstate = KMOD_NONE;
}

void SDL_SetError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(error_text, sizeof error_text, fmt, ap);
    va_end(ap);
}

// Never null; the text is empty when there is no error. The next error overwrites it, so a caller
// that needs it longer must copy it.
char* SDL_GetError(void) {
    return error_text;
}

void SDL_ClearError(void) {
    error_text[0] = 0;
}

// ---- The clock -----------------------------------------------------------------------------

Uint32 SDL_GetTicks(void) {
    const double ms = page_clock_ms() - clock_start;
    // The step through a 64-bit integer makes the count wrap round to 0 after 2^32 ms (about 49.7
    // days); converting a double too large for Uint32 directly would be undefined.
    return ms > 0 ? (Uint32)(unsigned long long)ms : 0;
}

void SDL_Delay(Uint32 ms) {
    // page_sleep takes an int, so longer waits are held at its largest value instead of turning
    // negative.
    page_sleep((int)(ms > 0x7fffffff ? 0x7fffffff : ms));
}

// ---- Events and the keyboard ---------------------------------------------------------------

void SDL_PumpEvents(void) {
    sdl_page::PumpPage();
}

int SDL_PollEvent(SDL_Event* event) {
    sdl_page::PumpPage();
    if (head == tail) return 0;
    // With a null `event` this only tells whether something is waiting; the event stays in the
    // queue for the next poll.
    if (event) {
        *event = queue[head];
        head = (head + 1) % kQueuePlaces;
    }
    return 1;
}

// Goes through Post, so -1 stands for a null event, an ignored type or a full queue.
int SDL_PushEvent(SDL_Event* event) {
    return event && Post(*event) ? 0 : -1;
}

// Returns the earlier setting. A `state` other than SDL_ENABLE or SDL_IGNORE, such as SDL_QUERY,
// changes nothing, which makes it a plain read.
Uint8 SDL_EventState(Uint8 type, int state) {
    SetUpProcess();
    const Uint8 was = process[type];
    if (state == SDL_ENABLE || state == SDL_IGNORE) process[type] = (Uint8)state;
    return was;
}

// Hands out the live array, indexed by SDLKey. The caller can keep the pointer: its contents
// change whenever events are pumped.
Uint8* SDL_GetKeyState(int* numkeys) {
    if (numkeys) *numkeys = SDLK_LAST;
    return keystate;
}

SDLMod SDL_GetModState(void) {
    return modstate;
}

// Changes only the modifiers, not keystate; the next key event builds on the value set here.
void SDL_SetModState(SDLMod state) {
    modstate = state;
}

// A negative `enable` only asks for the present setting.
int SDL_EnableUNICODE(int enable) {
    const int was = unicode_on;
    if (enable >= 0) unicode_on = enable ? 1 : 0;
    return was;
}

int SDL_EnableKeyRepeat(int delay, int interval) {
    // The page posts no repeats of its own: a held key is one press, as without key repeat.
    return delay < 0 || interval < 0 ? -1 : 0;
}

// ---- The pad -------------------------------------------------------------------------------

int SDL_NumJoysticks(void) {
    return 1;
}

const char* SDL_JoystickName(int index) {
    return index == 0 ? "the page's first pad" : nullptr;
}

SDL_Joystick* SDL_JoystickOpen(int index) {
    if (index != 0) {
        SDL_SetError("Joystick index %d out of range", index);
        return nullptr;
    }
    if (!pad.open) {
        memset(&pad.now, 0, sizeof pad.now);
        // Takes the pad's present position as the starting point without posting, so a button
        // already held at opening does not arrive as a fresh press. Opening an open pad again
        // skips this and loses no pending change.
        UpdatePad(false);
        pad.open = true;
    }
    return &pad;
}

int SDL_JoystickOpened(int index) {
    return index == 0 && pad.open ? 1 : 0;
}

int SDL_JoystickIndex(SDL_Joystick* j) {
    return j == &pad ? 0 : -1;
}

void SDL_JoystickClose(SDL_Joystick* j) {
    if (j == &pad) pad.open = false;
}

// Switches the joystick event types together, from axis motion to button up. The query looks at
// axis motion alone, which stands for the whole group.
int SDL_JoystickEventState(int state) {
    const int was = SDL_EventState(SDL_JOYAXISMOTION, SDL_QUERY);
    if (state == SDL_QUERY) return was;
    for (Uint8 t = SDL_JOYAXISMOTION; t <= SDL_JOYBUTTONUP; t++) SDL_EventState(t, state);
    return state;
}

// Reads the pad at once, outside the pump; changes still go into the queue as events.
void SDL_JoystickUpdate(void) {
    if (pad.open) UpdatePad(true);
}

int SDL_JoystickNumAxes(SDL_Joystick* j) {
    return j == &pad ? kAxes : -1;
}

int SDL_JoystickNumButtons(SDL_Joystick* j) {
    return j == &pad ? kButtons : -1;
}

int SDL_JoystickNumHats(SDL_Joystick* j) {
    return j == &pad ? 1 : -1;
}

int SDL_JoystickNumBalls(SDL_Joystick* j) {
    return j == &pad ? 0 : -1;
}

Sint16 SDL_JoystickGetAxis(SDL_Joystick* j, int axis) {
    return j == &pad && axis >= 0 && axis < kAxes ? pad.now.axes[axis] : 0;
}

Uint8 SDL_JoystickGetButton(SDL_Joystick* j, int button) {
    return j == &pad && button >= 0 && button < kButtons ? pad.now.buttons[button] : 0;
}

Uint8 SDL_JoystickGetHat(SDL_Joystick* j, int hat) {
    return j == &pad && hat == 0 ? (Uint8)pad.now.hat : 0;
}

// ---- Files ---------------------------------------------------------------------------------

SDL_RWops* SDL_AllocRW(void) {
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (!rw) SDL_SetError("Out of memory");
    return rw;
}

void SDL_FreeRW(SDL_RWops* rw) {
    free(rw);
}

// With `autoclose` not 0 the object takes over `fp` and closes it in its close call. On null the
// caller still owns `fp`.
SDL_RWops* SDL_RWFromFP(FILE* fp, int autoclose) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->seek = StdioSeek;
    rw->read = StdioRead;
    rw->write = StdioWrite;
    rw->close = StdioClose;
    rw->hidden.stdio.fp = fp;
    rw->hidden.stdio.autoclose = autoclose;
    return rw;
}

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
    if (!file || !*file || !mode || !*mode) {
        SDL_SetError("SDL_RWFromFile(): No file or no mode specified");
        return nullptr;
    }
    FILE* fp = fopen(file, mode);
    if (!fp) {
        SDL_SetError("Couldn't open %s", file);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(fp, 1);
    // No object exists to close the file later, so it must be closed here.
    if (!rw) fclose(fp);
    return rw;
}

// Works directly on the caller's memory without copying it, so the block must outlive the object.
// Closing frees only the object. A negative size counts as an empty block.
SDL_RWops* SDL_RWFromMem(void* mem, int size) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->seek = MemSeek;
    rw->read = MemRead;
    rw->write = MemWrite;
    rw->close = MemClose;
    rw->hidden.mem.base = (Uint8*)mem;
    rw->hidden.mem.here = rw->hidden.mem.base;
    rw->hidden.mem.stop = rw->hidden.mem.base + (size > 0 ? size : 0);
    return rw;
}

SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) {
    SDL_RWops* rw = SDL_RWFromMem(const_cast<void*>(mem), size);
    // Replacing the write call is what makes the const_cast above acceptable: with MemWrite left
    // in place, a write would change the caller's constant data.
    if (rw) rw->write = [](SDL_RWops*, const void*, int, int) { return -1; };
    return rw;
}

// Puts the value together byte by byte, so the machine's own byte order does not matter: 0x34,
// 0x12 gives 0x1234. Bytes missing at the end of the data count as 0, and the caller is not told.
Uint16 SDL_ReadLE16(SDL_RWops* src) {
    Uint8 b[2] = {0, 0};
    SDL_RWread(src, b, 1, 2);
    return (Uint16)(b[0] | b[1] << 8);
}

Uint32 SDL_ReadLE32(SDL_RWops* src) {
    Uint8 b[4] = {0, 0, 0, 0};
    SDL_RWread(src, b, 1, 4);
    // Each byte is widened to Uint32 before its shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return (Uint32)b[0] | (Uint32)b[1] << 8 | (Uint32)b[2] << 16 | (Uint32)b[3] << 24;
}

} // extern "C"
