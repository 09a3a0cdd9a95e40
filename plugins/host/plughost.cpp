// The Windows test host's entry: dispatches to one plug-in's checks and keeps the check count.
#include "host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Loads one plug-in DLL, verifies its entry table, and runs the checks chosen by the first
// command-line word. main sets up the output lock and dispatches; a run function then calls
// load_plugin, find_entry and call_entry and passes each outcome to check. check counts it here
// and prints a line through report and vreport, and finish turns the two counts into the exit
// code.
int32_t passed, failed;
// Keeps the prefix, text and newline of one line together when threads report at once. It must be
// initialised before the first report, which is why main does that first.
CRITICAL_SECTION output_lock;

void vreport(const char* prefix, const char* format, va_list args) {
    EnterCriticalSection(&output_lock);
    std::fputs(prefix, stdout);
    std::vprintf(format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout); // the driving script reads the output while the host runs
    LeaveCriticalSection(&output_lock);
}

} // namespace

// Calls fn(argv) with a cdecl call and stores how far the callee moved the stack pointer: 0 for
// cdecl, 4 for a callee that removed its own argument. ebx and esi are preserved as cdecl needs.
extern "C" int32_t __cdecl call_counting_pops(PluginEntryPoint fn, PluginArgv argv,
                                              int32_t* popped);
// After the two pushes the arguments start at 12(%esp): 8 bytes of saved registers and 4 of return
// address. esi keeps the stack pointer from before argv is pushed. A cdecl callee returns with esp
// at esi - 4, and adding 4 gives a difference of 0; one that removed its argument returns at esi,
// giving 4. Restoring esp from esi makes the pops correct in both cases, and eax is left alone
// after the call, so fn's result is returned.
__asm__(".text\n"
        ".globl _call_counting_pops\n"
        "_call_counting_pops:\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    movl 12(%esp), %eax\n" // fn
        "    movl 16(%esp), %ecx\n" // argv
        "    movl 20(%esp), %ebx\n" // popped
        "    movl %esp, %esi\n"
        "    pushl %ecx\n"
        "    call *%eax\n"
        "    addl $4, %esp\n"
        "    movl %esp, %ecx\n"
        "    subl %esi, %ecx\n"
        "    movl %ecx, (%ebx)\n"
        "    movl %esi, %esp\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    ret\n");

int32_t call_entry(PluginEntryPoint entry, PluginArgv argv) {
    int32_t popped = 0;
    const int32_t result = call_counting_pops(entry, argv, &popped);
    // Only a mismatch is recorded, so ordinary calls do not raise the passed count. The result is
    // still valid then, because the stack has been restored.
    if (popped != 0) check(false, "entry is cdecl", "the callee moved the stack by %d", popped);
    return result;
}

void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vreport("", format, args);
    va_end(args);
}

// The detail arguments are formatted only on failure, though callers evaluate them every time.
// Long text is cut to fit the buffers.
void check(bool ok, const char* name, const char* detail_format, ...) {
    char line[512];
    if (ok) {
        ++passed;
        std::snprintf(line, sizeof line, "ok %s", name);
    } else {
        ++failed;
        char detail[400];
        va_list args;
        va_start(args, detail_format);
        std::vsnprintf(detail, sizeof detail, detail_format, args);
        va_end(args);
        std::snprintf(line, sizeof line, "FAIL %s: %s", name, detail);
    }
    // The finished line goes through "%s" so that a percent sign in a name or detail is not taken
    // as a format.
    report("%s", line);
}

// A run without a single passed check counts as failed, so 0 passed and 0 failed gives 1.
int finish() {
    report("%d passed, %d failed", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

// Each false return follows a failed check, so callers can go straight to finish. The module stays
// loaded, as the table and entries point into it.
bool load_plugin(const char* dll, const char* const* names, const char* const* entry_exports,
                 int32_t count, LoadedPlugin* out) {
    out->module = LoadLibraryA(dll);
    check(out->module != nullptr, "LoadLibraryA", "%s: error %lu", dll, GetLastError());
    if (!out->module) return false;
    // Through a function type without parameters, which GCC accepts as a generic one.
    PluginInquire inquire = reinterpret_cast<PluginInquire>(
        reinterpret_cast<void (*)()>(GetProcAddress(out->module, "InquireFunction")));
    check(inquire != nullptr, "InquireFunction exported");
    if (!inquire) return false;
    out->table = inquire();
    check(out->table != nullptr && inquire() == out->table, "InquireFunction gives one table");
    if (!out->table) return false;

    bool rows_ok = true;
    // Stops at the first bad row, so a table that ends early is not read past its closing null
    // row.
    for (int32_t i = 0; i < count && rows_ok; ++i) {
        const PluginEntry& row = out->table[i];
        const FARPROC exported = GetProcAddress(out->module, entry_exports[i]);
        rows_ok = row.name != nullptr && std::strcmp(row.name, names[i]) == 0 &&
                  row.entry != nullptr &&
                  reinterpret_cast<uintptr_t>(row.entry) == reinterpret_cast<uintptr_t>(exported);
        char name[80];
        std::snprintf(name, sizeof name, "table row %d \"%s\" -> %s", i, names[i],
                      entry_exports[i]);
        check(rows_ok, name, "found \"%s\"", row.name ? row.name : "(null)");
    }
    if (!rows_ok) return false;
    // Reached only when all count rows matched, so this index is the terminator; find_entry relies
    // on its null name to stop.
    const PluginEntry& end = out->table[count];
    check(end.name == nullptr && end.entry == nullptr, "table ends with two zero words");
    return end.name == nullptr && end.entry == nullptr;
}

PluginEntryPoint find_entry(const LoadedPlugin& plugin, const char* name) {
    for (const PluginEntry* row = plugin.table; row->name; ++row)
        if (std::strcmp(row->name, name) == 0) return row->entry;
    return nullptr;
}

int main(int argc, char** argv) {
    InitializeCriticalSection(&output_lock);
    if (argc >= 3 && std::strcmp(argv[1], "wildcmp") == 0) return run_wildcmp(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "diskops") == 0) return run_diskops(argv[2]);
    // The prompts start at argv[3] and their number may be zero.
    if (argc >= 3 && std::strcmp(argv[1], "askline") == 0)
        return run_askline(argv[2], argc - 3, argv + 3);
    // Any word other than "present" is taken as absent.
    if (argc >= 4 && std::strcmp(argv[1], "askline-resource") == 0)
        return run_askline_resource(argv[2], std::strcmp(argv[3], "present") == 0);
    std::fprintf(stderr, "usage: plughost wildcmp DLL | diskops DLL | askline DLL PROMPT... |\n"
                         "       askline-resource DLL present|absent\n");
    return 2;
}
