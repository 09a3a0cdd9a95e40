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
    // Nulls where the host should have passed something: the no-match result, no crash.
    check(call_dll(nullptr) == 0, "IsWildcmp with a null vector gives 0");
    void* no_value[] = {nullptr, const_cast<char*>("a")};
    void* no_pattern[] = {const_cast<char*>("a"), nullptr};
    void* no_output[] = {const_cast<char*>("12"), const_cast<char*>("%d"), nullptr};
    check(call_dll(no_value) == 0 && call_dll(no_pattern) == 0,
          "IsWildcmp with a null value or pattern gives 0");
    check(call_dll(no_output) == 0, "IsWildcmp with a null output gives 0");
    return finish();
}
