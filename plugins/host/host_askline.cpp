// Test host side of askline.dll: GetEditBox calls driven from outside, and the dialog resource.
#include "askline_ids.h"
#include "host.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Drives GetEditBox from a test process and compares the DLL's dialog template with the expected
// layout. In run_askline the main thread blocks inside each modal call, while one thread polls for
// the dialog and reports what it shows, and another ends the process if the run takes too long;
// current_call tells the polling thread which call it is watching. run_askline_resource shows no
// dialog: it loads the DLL as data and moves a cursor through the template, where each read starts
// at the point the previous one returned.
enum { kAnswerSize = 1024 };     // the buffer the host must give GetEditBox
const DWORD kWatchdogMs = 90000; // the whole run; the driving script bounds each step
// Counts from 1; written by the main thread and read by the dialog watcher.
volatile LONG current_call;

std::string utf8(const wchar_t* w) {
    char out[4096];
    // The length -1 converts the NUL too, so out is terminated on success. The longest label, 1099
    // UTF-16 units, needs at most 3297 bytes and the NUL, which fits; a failed conversion gives an
    // empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, out, sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out) : std::string();
}

BOOL CALLBACK find_own_dialog(HWND w, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    // The process id leaves out dialogs of other programs, and #32770 is the window class of
    // standard dialogs. Waiting for visibility matters: the plug-in sets the prompt and the focus
    // in WM_INITDIALOG, before the dialog is shown.
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::strcmp(cls, "#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = w;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// Prints what the user sees of a dialog once it is on screen: its caption, the prompt label,
// where the keyboard focus is, the edit field's scrolling, and the OK button's centre on screen.
void describe(HWND dialog, LONG call) {
    wchar_t caption[256] = L"", label[1100] = L"";
    GetWindowTextW(dialog, caption, 256);
    GetDlgItemTextW(dialog, IDC_PROMPT, label, 1100);
    HWND edit = GetDlgItem(dialog, IDC_ANSWER);
    GUITHREADINFO gui;
    std::memset(&gui, 0, sizeof gui);
    gui.cbSize = sizeof gui;
    // Focus belongs to the thread that owns the dialog, so it is asked for by that thread's id;
    // GetFocus would answer for the watcher thread.
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
    RECT ok = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    const LONG edit_style = GetWindowLongA(edit, GWL_STYLE);
    report("dialog %ld: caption=%s|label=%s|focus=%s|autohscroll=%d|ok=%ld,%ld", call,
           utf8(caption).c_str(), utf8(label).c_str(), gui.hwndFocus == edit ? "edit" : "other",
           (edit_style & ES_AUTOHSCROLL) ? 1 : 0, (ok.left + ok.right) / 2,
           (ok.top + ok.bottom) / 2);
}

DWORD WINAPI watch_dialogs(LPVOID) {
    HWND last = nullptr;
    for (;;) {
        HWND found = nullptr;
        EnumWindows(find_own_dialog, reinterpret_cast<LPARAM>(&found));
        // Each dialog is described once, not at every 20 ms poll. When a poll finds none, last
        // returns to null, so a later dialog is reported even if it gets the same handle.
        if (found && found != last) describe(found, current_call);
        last = found;
        Sleep(20);
    }
}

// Needs its own thread because the main one cannot check the time while a dialog is open. It
// records a failed check, then ends the process with code 3 whatever the other threads are doing.
DWORD WINAPI watchdog(LPVOID) {
    Sleep(kWatchdogMs);
    check(false, "askline watchdog", "no end after %lu ms", kWatchdogMs);
    ExitProcess(3);
}

} // namespace

// Calls GetEditBox once per prompt. The answer buffer starts full of 'Q' without a NUL, so the
// printed length shows that the answer came back with its terminator.
int run_askline(const char* dll, int count, char** prompts) {
    const char* const names[] = {"GetEditBox"};
    LoadedPlugin plugin;
    if (!load_plugin(dll, names, names, 1, &plugin)) return finish();
    CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr);
    CreateThread(nullptr, 0, watch_dialogs, nullptr, 0, nullptr);
    PluginEntryPoint get_edit_box = find_entry(plugin, "GetEditBox");
    static char answer[kAnswerSize];
    for (int i = 0; i < count; ++i) {
        // Set before the call, since call_entry returns only after the dialog has closed and the
        // watcher prints this number in the meantime.
        InterlockedExchange(&current_call, i + 1);
        std::memset(answer, 'Q', sizeof answer);
        report("call %d", i + 1);
        void* argv[] = {prompts[i], answer};
        const int32_t r = call_entry(get_edit_box, argv);
        // For the answer "abc" the NUL is at index 3, so len is 3. Without a NUL, len is -1 and no
        // text is printed, as %s would run past the buffer.
        const void* nul = std::memchr(answer, 0, sizeof answer);
        const int32_t len = nul ? static_cast<int32_t>(static_cast<const char*>(nul) - answer) : -1;
        report("answer %d: rc=%d len=%d text=%s", i + 1, r, len, nul ? answer : "");
    }
    return finish();
}

namespace {

// A name or ordinal field of a dialog template.
struct Field {
    bool ordinal;
    WORD number;
    std::u16string text;
};

// Reads one variable-length field and returns the position after it. The words FFFF 0080 give
// ordinal 0x80 and take 4 bytes; "OK" with its zero word takes 6; a single zero word is an empty
// string and takes 2. The string loop stops only at a zero word, so p must point into a
// well-formed template.
const BYTE* read_field(const BYTE* p, Field* f) {
    WORD first;
    std::memcpy(&first, p, 2);
    f->ordinal = first == 0xFFFF;
    f->number = 0;
    f->text.clear();
    if (f->ordinal) {
        std::memcpy(&f->number, p + 2, 2);
        return p + 4;
    }
    for (;;) {
        char16_t c;
        std::memcpy(&c, p, 2);
        p += 2;
        if (c == 0) return p;
        f->text += c;
    }
}

// The type of v decides how many bytes are read and how far the cursor moves, so each variable
// must have the exact width of its template field.
template <typename T> const BYTE* take(const BYTE* p, T* v) {
    std::memcpy(v, p, sizeof *v);
    return p + sizeof *v;
}

// Used for both the expected and the read control. For the read one, class_atom and text stay
// unset, and the two Field values are compared instead.
struct Item {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD class_atom;
    const char16_t* text;
};

// seen points to two words: the number of languages so far and the last one. TRUE continues the
// enumeration, so every language is counted.
BOOL CALLBACK count_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR seen) {
    reinterpret_cast<WORD*>(seen)[0]++;
    reinterpret_cast<WORD*>(seen)[1] = language;
    return TRUE;
}

} // namespace

// Reads dialog 101 from the DLL's resources and compares it field by field with the layout the
// user must see. With expect_present false, checks that the DLL has no such dialog.
int run_askline_resource(const char* dll, bool expect_present) {
    // Loaded as data, the DLL does not run DllMain; only its resources are read.
    HMODULE module = LoadLibraryExA(dll, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    check(module != nullptr, "resource DLL loaded", "error %lu", GetLastError());
    if (!module) return finish();
    WORD seen[2] = {0, 0};
    EnumResourceLanguagesA(module, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_EDITBOX),
                           count_language, reinterpret_cast<LONG_PTR>(seen));
    if (!expect_present) {
        check(seen[0] == 0, "no dialog 101 in this DLL");
        return finish();
    }
    check(seen[0] == 1 && seen[1] == 0x0411, "dialog 101 in Japanese only",
          "%u languages, last 0x%04x", seen[0], seen[1]);
    // MAKELANGID gives 0x0411 here, the same language the check above expects.
    HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_EDITBOX),
                                  MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
    check(found != nullptr, "dialog 101 found");
    if (!found) return finish();
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const BYTE* p = base;

    DWORD style, ex_style;
    WORD items;
    short x, y, cx, cy;
    // Nested calls run from the inside out, so style is read first and cy last: 4 + 4 + 2 + 4 * 2
    // = 18 bytes.
    p = take(take(take(take(take(take(take(p, &style), &ex_style), &items), &x), &y), &cx), &cy);
    const DWORD want_style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    check(style == want_style, "dialog style", "0x%08lx", style);
    check(x == 0 && y == 0 && cx == 187 && cy == 89, "dialog box", "%d,%d %dx%d", x, y, cx, cy);
    check(items == 3, "dialog has three controls", "%u", items);
    Field menu, cls, caption, face;
    p = read_field(read_field(read_field(p, &menu), &cls), &caption);
    check(!menu.ordinal && menu.text.empty() && !cls.ordinal && cls.text.empty(),
          "dialog has no menu and the standard class");
    check(caption.text == u"エディット☆ボックス", "dialog caption");
    WORD points = 0;
    // The point size and face name follow the caption only because the style has DS_SETFONT.
    p = read_field(take(p, &points), &face);
    check(points == 9 && face.text == u"ＭＳ Ｐゴシック", "dialog font", "%u points", points);

    // Compared by position, so the order of the rows must be that of the template.
    const Item want[3] = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 66, 61, 50, 14, IDOK, 0x80, u"OK"},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 17, 37, 154, 15,
         IDC_ANSWER, 0x81, u""},
        {WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 14, 157, 15, IDC_PROMPT, 0x82, u"Static"},
    };
    // The bound on items keeps the walk inside a template with fewer controls; the count check
    // above has already recorded that failure.
    for (int i = 0; i < 3 && i < items; ++i) {
        // Rounds the offset from the template's start up to a multiple of 4: 90 becomes 92, and 92
        // stays.
        p = base + ((p - base + 3) & ~3); // every item starts on a 32-bit boundary
        Item got;
        DWORD got_ex;
        // The extended style is read only to move the cursor past it and is not compared.
        p = take(take(take(take(take(take(take(p, &got.style), &got_ex), &got.x), &got.y), &got.cx),
                      &got.cy),
                 &got.id);
        Field item_class, text;
        WORD extra = 0;
        p = take(read_field(read_field(p, &item_class), &text), &extra);
        // Skips the control's creation data, whose byte count was just read, so that the next item
        // is found.
        p += extra;
        const Item& w = want[i];
        char name[64];
        std::snprintf(name, sizeof name, "control %u", w.id);
        // A class given by name instead of by ordinal fails the check, as does a caption given as
        // an ordinal.
        check(got.id == w.id && got.style == w.style && got.x == w.x && got.y == w.y &&
                  got.cx == w.cx && got.cy == w.cy && item_class.ordinal &&
                  item_class.number == w.class_atom && !text.ordinal && text.text == w.text,
              name, "id %u style 0x%08lx at %d,%d %dx%d class 0x%x", got.id, got.style, got.x,
              got.y, got.cx, got.cy, item_class.number);
    }
    return finish();
}
