// Test host checks of wildcmp.dll: its table, then the matcher's whole table of cases.
#include "host.h"
#include "wildcmp_cases.h"

#include <cstdio>

namespace {

PluginEntryPoint is_wildcmp;

int32_t call_dll(void* const* argv) {
    return call_entry(is_wildcmp, argv);
}

} // namespace

int run_wildcmp(const char* dll) {
    const char* const names[] = {"IsWildcmp"};
    LoadedPlugin plugin;
    if (!load_plugin(dll, names, names, 1, &plugin)) return finish();
    is_wildcmp = find_entry(plugin, "IsWildcmp");
    for (int32_t i = 0; i < wildcmp_case_count; ++i) {
        const WildcmpCase& c = wildcmp_cases[i];
        char why[200] = "";
        const bool ok = wildcmp_check_case(c, call_dll, why, sizeof why);
        char name[120];
        std::snprintf(name, sizeof name, "IsWildcmp %d %s", i, c.name);
        check(ok, name, "%s", why);
    }
    return finish();
}
