// The matcher's table of cases, shared by the native unit test and the Windows test host.
#pragma once

#include <cstddef>
#include <cstdint>

// What one output slot must hold after the call.
enum WildcmpOutKind : char {
    OUT_NONE = 0,     // no more slots
    OUT_INT = 'i',    // an int32_t holding number
    OUT_TEXT = 's',   // a NUL-terminated text equal to text
    OUT_PREFIX = 'p', // the bytes of text with no terminator after them
    OUT_KEPT = 'k',   // never written
};

struct WildcmpOut {
    WildcmpOutKind kind;
    int32_t number;
    const char* text;
};

enum { WILDCMP_CASE_OUTPUTS = 4 };

struct WildcmpCase {
    const char* name;
    const char* value;
    const char* pattern;
    int32_t result;
    WildcmpOut out[WILDCMP_CASE_OUTPUTS];
};

extern const WildcmpCase wildcmp_cases[];
extern const int32_t wildcmp_case_count;

// Calls the matcher through an entry with the argument vector of the plug-in convention.
typedef int32_t (*WildcmpCall)(void* const* argv);

// Runs one case: builds the argument vector with pre-filled output slots, calls, and compares
// the result and every slot. On a mismatch writes what differed into why and returns false.
bool wildcmp_check_case(const WildcmpCase& c, WildcmpCall call, char* why, size_t why_size);
