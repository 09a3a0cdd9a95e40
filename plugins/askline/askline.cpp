// askline.dll: GetEditBox, a modal dialog that asks for one line of text, and its module state.
#include "askline_ids.h"
#include "plugin_entry.h"

#include <cstring>
#include <windows.h>

namespace {

enum { kTextSize = 1024 }; // the answer and its NUL; the host's buffer holds as much

// Module state, one copy per loaded DLL. The entry is not reentrant.
HINSTANCE module_instance;
const char* prompt;   // argv[0] of the running call, shown by the dialog
HWND parent_window;   // the foreground window when the call began
char text[kTextSize]; // the last confirmed answer; zero at load, kept between calls

INT_PTR CALLBACK edit_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dialog, IDC_ANSWER));
        SetDlgItemTextA(dialog, IDC_PROMPT, prompt);
        return FALSE; // the focus stays on the edit field
    case WM_COMMAND:
        // Only OK (the button or Enter through the default button) ends the dialog; the cancel
        // command of Escape and the close box is left unhandled, so they keep it open.
        if (wparam == IDOK) {
            GetWindowTextA(GetDlgItem(dialog, IDC_ANSWER), text, kTextSize);
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module_instance = instance;
    return TRUE;
}

// argv[0] the prompt, argv[1] the host's 1024-byte answer buffer. Always 1. When the dialog
// cannot be shown the previous answer (or an empty string) is handed back.
PLUGIN_ENTRY(GetEditBox) {
    prompt = static_cast<const char*>(argv[0]);
    parent_window = GetForegroundWindow();
    DialogBoxParamA(module_instance, MAKEINTRESOURCEA(IDD_EDITBOX), parent_window, edit_dialog_proc,
                    0);
    std::memcpy(argv[1], text, std::strlen(text) + 1);
    prompt = nullptr; // the host's string is not kept past the call
    return 1;
}

static const PluginEntry entry_table[] = {
    {"GetEditBox", GetEditBox},
    {nullptr, nullptr},
};

PLUGIN_INQUIRE(entry_table)
