// The entry-table convention every plug-in DLL follows: table rows, argument vector, export macros.
#pragma once

#include <cstdint>

// Entries and InquireFunction use the C calling convention of 32-bit Windows (the caller removes
// the argument) and are exported under their plain names.
#if defined(_WIN32)
#define PLUGIN_CALL __cdecl
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_CALL
#define PLUGIN_EXPORT extern "C"
#endif

// The argument vector: one pointer per argument of the call, in order. What each points to is
// fixed by the entry; the host owns every pointed-to object and the entry keeps none of them.
typedef void* const* PluginArgv;

// Every entry takes the argument vector and returns a small int code.
typedef int32_t(PLUGIN_CALL* PluginEntryPoint)(PluginArgv argv);

// One row of the table InquireFunction hands out: the name the host knows and the entry point.
// The table ends with a row whose two words are both zero; it and its strings are static data.
struct PluginEntry {
    const char* name;
    PluginEntryPoint entry;
};
static_assert(sizeof(PluginEntry) == 2 * sizeof(void*), "a row is two pointer-sized words");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PluginEntry) == 8, "a row is two 32-bit words");
#endif

typedef const PluginEntry*(PLUGIN_CALL* PluginInquire)();

// Defines an exported entry: PLUGIN_ENTRY(IsWildcmp) { ... argv ... }
#define PLUGIN_ENTRY(name) PLUGIN_EXPORT int32_t PLUGIN_CALL name(PluginArgv argv)

// Defines the exported InquireFunction that returns the DLL's static table.
#define PLUGIN_INQUIRE(table)                                                                      \
    PLUGIN_EXPORT const PluginEntry* PLUGIN_CALL InquireFunction() {                               \
        return table;                                                                              \
    }
