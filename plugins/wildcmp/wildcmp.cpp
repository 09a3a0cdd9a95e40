// wildcmp.dll: the entry table and the IsWildcmp entry around the portable matcher.
#include "plugin_entry.h"
#include "wildcmp_core.h"

// argv[0] the value, argv[1] the pattern, then one output per extracting directive.
PLUGIN_ENTRY(IsWildcmp) {
    return wildcmp_entry(argv);
}

static const PluginEntry entry_table[] = {
    {"IsWildcmp", IsWildcmp},
    {nullptr, nullptr},
};

PLUGIN_INQUIRE(entry_table)
