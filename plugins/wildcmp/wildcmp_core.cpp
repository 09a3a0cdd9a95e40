// The pattern matcher: blank skipping, literal and two-byte comparison, the % directives.
#include "wildcmp_core.h"

#include <cstring>

namespace {

bool is_blank(uint8_t c) {
    return c == ' ' || c == '\t';
}
bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// Lead bytes of a two-byte character in the host's code page.
bool is_lead_byte(uint8_t c) {
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

uint8_t fold(uint8_t c, bool fold_case) {
    return (fold_case && c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

void store_int(void* out, int32_t n) {
    std::memcpy(out, &n, sizeof n);
}

// %d: optional "-", then digits accumulated in 32 bits. Overflow wraps, so the sum is kept
// unsigned and only the final bit pattern is stored. Returns false when nothing could start.
bool read_decimal(const uint8_t*& v, void* out) {
    if (!is_digit(*v) && *v != '-') return false;
    bool negative = *v == '-';
    if (negative) ++v;
    uint32_t n = 0;
    while (is_digit(*v)) n = n * 10u + static_cast<uint32_t>(*v++ - '0');
    if (negative) n = 0u - n;
    store_int(out, static_cast<int32_t>(n));
    return true;
}

// The conversion the x86 instruction performs: out-of-range values and NaN give the "integer
// indefinite" 0x8000000000000000. The plain C++ cast is undefined there, so the range is tested
// first; the stored low 32 bits of the indefinite value are 0.
int64_t truncate_to_int64(double x) {
    const double limit = 9223372036854775808.0; // 2^63
    if (!(x > -limit && x < limit)) return INT64_MIN;
    return static_cast<int64_t>(x);
}

// %f: optional "-", digits with at most one ".", stored times 100000 (five decimal places).
// The first fraction weight is 0.1 rounded to single precision, later weights are multiplied by
// the double 0.1, exactly as the numbers have always been read.
bool read_fixed(const uint8_t*& v, void* out) {
    if (!is_digit(*v) && *v != '-' && *v != '.') return false;
    bool negative = *v == '-';
    if (negative) ++v;
    double acc = 0.0;
    double weight = 0.0;
    for (; is_digit(*v) || *v == '.'; ++v) {
        if (*v == '.') {
            if (weight != 0.0) return false;
            weight = static_cast<double>(0.1f);
        } else if (weight == 0.0) {
            acc = acc * 10.0 + (*v - '0');
        } else {
            acc = acc + (*v - '0') * weight;
            weight = weight * 0.1;
        }
    }
    if (negative) acc = -acc;
    int64_t scaled = truncate_to_int64(acc * 100000.0);
    store_int(out, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(scaled))));
    return true;
}

} // namespace

// Every path below stops at the NUL of the value and of the pattern: a "%" at the very end, a
// "%*" or "%s" at the end, and a two-byte character cut by the end of either string are read no
// further than their terminator.
// A null value, pattern or output pointer (the host's error) gives the no-match result instead
// of a read or write through it.
int32_t wildcmp_match(const char* value, const char* pattern, void* const* outputs) {
    if (!value || !pattern) return WILDCMP_NO_MATCH;
    const uint8_t* v = reinterpret_cast<const uint8_t*>(value);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern);
    bool fold_case = true;
    int32_t next_output = 0;
    // The next output of an extracting directive, or null when the host gave none.
    auto next = [&]() -> void* { return outputs ? outputs[next_output++] : nullptr; };
    for (;;) {
        // 1. Blanks are skipped in the value only.
        while (is_blank(*v)) ++v;
        // 2. The end of the pattern: a match only if the value has ended as well.
        if (*p == 0) return *v == 0 ? WILDCMP_MATCH : WILDCMP_NO_MATCH;
        // 3. A directive. p[1] may be the pattern's NUL, which falls to the unknown case.
        if (*p == '%') {
            const uint8_t directive = p[1];
            switch (directive) {
            case '%':
                if (*v != '%') return WILDCMP_NO_MATCH;
                ++v;
                break;
            case 'A':
                fold_case = false;
                break;
            case 'a':
                fold_case = true;
                break;
            case '*': {
                // Skip to the stop character (the pattern byte after "%*"), which the next
                // step then matches as an ordinary pattern character.
                const uint8_t stop = p[2];
                while (*v != 0 && *v != stop) ++v;
                if (stop != 0 && *v == 0) return WILDCMP_NO_MATCH;
                break;
            }
            case 'c': {
                void* out = next();
                if (*v == 0 || !out) return WILDCMP_NO_MATCH;
                store_int(out, static_cast<int8_t>(*v));
                ++v;
                break;
            }
            case 'd': {
                void* out = next();
                if (!out || !read_decimal(v, out)) return WILDCMP_NO_MATCH;
                break;
            }
            case 'f': {
                void* out = next();
                if (!out || !read_fixed(v, out)) return WILDCMP_NO_MATCH;
                break;
            }
            case 's': {
                const uint8_t stop = p[2];
                char* buffer = static_cast<char*>(next());
                if (!buffer) return WILDCMP_NO_MATCH;
                while (*v != 0 && *v != stop) *buffer++ = static_cast<char>(*v++);
                // A value that ends before the stop character leaves the buffer unterminated.
                if (stop != 0 && *v == 0) return WILDCMP_NO_MATCH;
                *buffer = 0;
                break;
            }
            default:
                return WILDCMP_UNKNOWN_DIRECTIVE;
            }
            p += 2;
            continue;
        }
        // 4. A literal byte; after a lead byte in the value the next byte is compared exactly
        // too, unless the value ends there.
        if (fold(*v, fold_case) != fold(*p, fold_case)) return WILDCMP_NO_MATCH;
        if (is_lead_byte(*v) && v[1] != 0) {
            if (v[1] != p[1]) return WILDCMP_NO_MATCH;
            ++v;
            ++p;
        }
        ++v;
        ++p;
    }
}
