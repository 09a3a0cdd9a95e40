// The pattern matcher behind IsWildcmp, kept free of Windows so it is tested natively as well.
#pragma once

#include <cstdint>

enum {
    WILDCMP_NO_MATCH = 0,          // no match, or a directive could not convert the value
    WILDCMP_MATCH = 1,             // the whole value matches the pattern
    WILDCMP_UNKNOWN_DIRECTIVE = 2, // matching reached a directive not in the table
};

// Matches value against pattern. outputs holds one pointer per extracting directive, in pattern
// order: int32_t* for %c, %d and %f, a char buffer for %s (large enough for the rest of the value
// and its NUL). Outputs written before a failure stay written. A null value, pattern, outputs
// array or output of a directive reached gives WILDCMP_NO_MATCH.
int32_t wildcmp_match(const char* value, const char* pattern, void* const* outputs);

// The IsWildcmp entry on its argument vector: argv[0] the value, argv[1] the pattern, then the
// outputs. A null vector gives WILDCMP_NO_MATCH. Inline, so that the DLL's entry makes the
// call with three arguments itself and returns as a C function does (a jump to a function of
// one argument would leave it without a return of its own).
inline int32_t wildcmp_entry(void* const* argv) {
    if (!argv) return WILDCMP_NO_MATCH;
    return wildcmp_match(static_cast<const char*>(argv[0]), static_cast<const char*>(argv[1]),
                         argv + 2);
}
