// The Windows test host: loading a plug-in, checking its table, calling entries, counting checks.
#pragma once

#include "plugin_entry.h"

#include <cstdint>
#include <windows.h>

// One loaded plug-in and its entry table.
struct LoadedPlugin {
    HMODULE module;
    const PluginEntry* table;
};

// Loads dll and checks its table against the expected names in order: each row's entry point is
// the export of the same function name, and the table ends with a row of two zero words.
// entry_exports[i] is the exported name of the entry the table calls names[i].
bool load_plugin(const char* dll, const char* const* names, const char* const* entry_exports,
                 int32_t count, LoadedPlugin* out);

// The table row called name, or null.
PluginEntryPoint find_entry(const LoadedPlugin& plugin, const char* name);

// Calls an entry as a cdecl caller does and checks that the callee left the stack as it found
// it (a callee that removes its own argument is not cdecl). Counts a failed check.
int32_t call_entry(PluginEntryPoint entry, PluginArgv argv);

// Records one check: prints "ok NAME" or "FAIL NAME: detail" and counts it.
void check(bool ok, const char* name, const char* detail_format = "", ...);

// Prints a line under the output lock (the askline watcher prints from its own thread).
void report(const char* format, ...);

// Prints the closing "N passed, M failed" and returns the process's exit code.
int finish();

int run_wildcmp(const char* dll);
int run_diskops(const char* dll);
int run_askline(const char* dll, int argc, char** prompts);
int run_askline_resource(const char* dll, bool expect_present);
