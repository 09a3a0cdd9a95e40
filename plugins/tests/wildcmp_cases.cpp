// The matcher's cases: the documented edge cases and number rules, and the paths near the NULs.
#include "wildcmp_cases.h"

#include <cstdio>
#include <cstring>

namespace {

// Expectation for a %c, %d or %f output; text stays null because the check for this kind compares
// only the number.
WildcmpOut I(int32_t n) {
    return {OUT_INT, n, nullptr};
}
WildcmpOut S(const char* t) {
    return {OUT_TEXT, 0, t};
}
// For a %s whose stop character never came: with "%s," on "abc" the matcher copies the three bytes
// and returns before writing the NUL, so the fill must follow them.
WildcmpOut P(const char* t) {
    return {OUT_PREFIX, 0, t};
}
// Stands for a number directive that was reached but failed. An output left out of a case is a
// different expectation, OUT_NONE, whose slot is filled and tested as text.
const WildcmpOut K = {OUT_KEPT, 0, nullptr};

// Output slots start as these, so that a slot the matcher never wrote is recognised.
const int32_t kIntFill = 0x5A5A5A5A;
// Must differ from NUL, so that a terminator written for an empty text shows up as a write.
const char kTextFill = '#';
enum { kTextSize = 64 };

} // namespace

// Outputs stand in pattern order, and those left out are zero-initialised to OUT_NONE, so the
// slots a case does not list are checked as well. A result of 0 can come with a written output:
// "--5" against "%d" takes the first minus as 0 and stores it, then the pattern ends with "-5"
// left over. Numbers keep their low 32 bits: 50000 with %f is 5000000000, and less 4294967296 that
// gives 705032704.
const WildcmpCase wildcmp_cases[] = {
    // Blanks and the end of the pattern.
    {"blanks around tokens", "12 , -34", "%d,%d", 1, {I(12), I(-34)}},
    {"blank in pattern never matches", "a b", "a b", 0, {}},
    {"empty matches empty", "", "", 1, {}},
    {"empty matches blanks only", " \t  ", "", 1, {}},
    {"empty pattern, value left", "a", "", 0, {}},
    {"trailing blanks ignored", "abc \t", "abc", 1, {}},
    {"value shorter than pattern", "ab", "abc", 0, {}},
    // Case folding: a to z only.
    {"folded by default", "ABC", "abc", 1, {}},
    {"case-sensitive", "ABC", "%Aabc", 0, {}},
    {"sensitive then folded again", "ABC", "%A%aabc", 1, {}},
    {"switch mid-pattern matches", "abCD", "%Aab%acd", 1, {}},
    {"switch mid-pattern fails", "ABcd", "%Aab%acd", 0, {}},
    {"no folding outside a to z", "[", "{", 0, {}},
    {"no folding of @ and backquote", "`", "@", 0, {}},
    // %% and unknown directives.
    {"percent literal", "100%", "100%%", 1, {}},
    {"percent literal mismatch", "x", "%%", 0, {}},
    {"percent at value end", "", "%%", 0, {}},
    {"unknown directive", "ab", "%x", 2, {}},
    {"mismatch before unknown directive", "ab", "zz%x", 0, {}},
    {"percent at pattern end", "ab", "ab%", 2, {}},
    {"percent at pattern end, value left", "abc", "a%", 2, {}},
    {"unknown directive after output", "5x", "%d%q", 2, {I(5)}},
    // %* with and without a stop character.
    {"skip to stop", "name = 5", "%*=%d", 1, {I(5)}},
    {"skip rest at pattern end", "abxyz", "ab%*", 1, {}},
    {"skip on empty value", "", "%*", 1, {}},
    {"stop never found", "abc", "%*=", 0, {}},
    {"stop is an exact byte", "xAa", "%*a", 1, {}},
    {"skip then literal mismatch", "ab=c", "%*=d", 0, {}},
    // %s.
    {"text then number", "width=320", "%s=%d", 1, {S("width"), I(320)}},
    {"text at end keeps trailing blanks", "k= v w  ", "k=%s", 1, {S("v w  ")}},
    {"two texts", "ab,cd", "%s,%s", 1, {S("ab"), S("cd")}},
    {"text on empty value", "", "%s", 1, {S("")}},
    {"text without its stop", "abc", "%s,", 0, {P("abc")}},
    {"text before failing number", "k=x", "%s=%d", 0, {S("k"), K}},
    // %c.
    {"byte above 127 is negative", "\xB1", "%c", 1, {I(-79)}},
    {"byte 0xFF is -1", "\xFF", "%c", 1, {I(-1)}},
    {"blanks skipped before bytes", "a b", "%c%c", 1, {I('a'), I('b')}},
    {"byte at value end", "", "%c", 0, {K}},
    // %d.
    {"number wraps past 32 bits", "4294967297", "%d", 1, {I(1)}},
    {"number wraps to negative", "2147483648", "%d", 1, {I(INT32_MIN)}},
    {"lowest number", "-2147483648", "%d", 1, {I(INT32_MIN)}},
    {"number stops at non-digit", "42abc", "%d%s", 1, {I(42), S("abc")}},
    {"number on a letter", "x", "%d", 0, {K}},
    {"lone minus is zero", "-", "%d", 1, {I(0)}},
    {"minus then minus", "--5", "%d", 0, {I(0)}},
    {"later number fails, first stays", "1;2", "%d,%d", 0, {I(1), K}},
    // %f.
    {"fixed 1.5", "1.5", "%f", 1, {I(150000)}},
    {"fixed -3.2", "-3.2", "%f", 1, {I(-320000)}},
    {"fixed .5", ".5", "%f", 1, {I(50000)}},
    {"fixed 0.00001", "0.00001", "%f", 1, {I(1)}},
    {"fixed 0.000009", "0.000009", "%f", 1, {I(0)}},
    {"fixed 12", "12", "%f", 1, {I(1200000)}},
    {"fixed -.25", "-.25", "%f", 1, {I(-25000)}},
    {"fixed lone minus", "-", "%f", 1, {I(0)}},
    {"fixed second point", "1.2.3", "%f", 0, {K}},
    {"fixed on a letter", "x", "%f", 0, {K}},
    {"fixed low 32 bits", "50000", "%f", 1, {I(705032704)}},
    // Beyond 64 bits the conversion gives the x86 indefinite value, whose low word is 0.
    {"fixed beyond 64 bits", "99999999999999999999", "%f", 1, {I(0)}},
    {"fixed then text", "2.5kg", "%f%s", 1, {I(250000), S("kg")}},
    // Outputs are used strictly in pattern order.
    {"every kind in order", "x12 3.5 rest", "%c%d%f%s", 1, {I('x'), I(12), I(350000), S("rest")}},
    // Two-byte characters.
    {"two-byte match", "\x82\xA0", "\x82\xA0", 1, {}},
    {"two-byte second byte differs", "\x82\xA0", "\x82\xA1", 0, {}},
    {"second byte never folded", "\x81\x61", "\x81\x41", 0, {}},
    {"second byte may be a blank", "\x81 x", "\x81 x", 1, {}},
    {"second byte may be a percent", "\x81%", "\x81%", 1, {}},
    {"lead byte as last value byte", "\x82", "\x82", 1, {}},
    {"lead byte last, pattern goes on", "ab\x82", "ab\x82x", 0, {}},
    {"pattern ends inside a character", "\x82\xA0", "\x82", 0, {}},
    {"lead byte against an ASCII byte", "a", "\x82\xA0", 0, {}},
    {"lead byte 0x80", "\x80z", "\x80z", 1, {}},
    {"lead byte 0xE0 with folded tail",
     "\xE0\x61"
     "b",
     "\xE0\x61"
     "B",
     1,
     {}},
    {"0xA1 is a single byte",
     "\xA1"
     "a",
     "\xA1"
     "A",
     1,
     {}},
    {"two-byte text field", "\x82\xA0=1", "%s=%d", 1, {S("\x82\xA0"), I(1)}},
};

// Counted here because the header declares the array without a size, so sizeof works only where
// the initialiser is seen.
const int32_t wildcmp_case_count =
    static_cast<int32_t>(sizeof wildcmp_cases / sizeof wildcmp_cases[0]);

// Fills the slots by expected kind, makes one call and stops at the first difference. On success
// why is left untouched, so a caller that prints it regardless must initialise it.
bool wildcmp_check_case(const WildcmpCase& c, WildcmpCall call, char* why, size_t why_size) {
    // Every slot is a buffer big enough for a text; int slots use its first four bytes.
    alignas(int32_t) char slots[WILDCMP_CASE_OUTPUTS][kTextSize];
    void* argv[2 + WILDCMP_CASE_OUTPUTS];
    argv[0] = const_cast<char*>(c.value);
    argv[1] = const_cast<char*>(c.pattern);
    for (int32_t i = 0; i < WILDCMP_CASE_OUTPUTS; ++i) {
        std::memset(slots[i], kTextFill, kTextSize - 1);
        slots[i][kTextSize - 1] = 0; // keeps a text compare inside the slot
        // Only the first four bytes change. They are all equal in kIntFill, so byte order does not
        // matter.
        if (c.out[i].kind == OUT_INT || c.out[i].kind == OUT_KEPT)
            std::memcpy(slots[i], &kIntFill, sizeof kIntFill);
        // All four slots are passed even when the pattern extracts fewer, so one surplus output
        // lands in a real buffer and can be noticed.
        argv[2 + i] = slots[i];
    }

    const int32_t result = call(argv);
    if (result != c.result) {
        std::snprintf(why, why_size, "result %d, expected %d", result, c.result);
        return false;
    }
    for (int32_t i = 0; i < WILDCMP_CASE_OUTPUTS; ++i) {
        const WildcmpOut& o = c.out[i];
        const char* slot = slots[i];
        int32_t n = 0;
        // Read for every kind, since the failure message prints it; the copy avoids reading a char
        // buffer through an int pointer.
        std::memcpy(&n, slot, sizeof n);
        bool ok = true;
        switch (o.kind) {
        case OUT_NONE:
            ok = slot[0] == kTextFill;
            break;
        case OUT_INT:
            ok = n == o.number;
            break;
        case OUT_KEPT:
            ok = n == kIntFill;
            break;
        case OUT_TEXT:
            // A missing NUL fails here too: the slot would read on into the fill, as ab### and so
            // on instead of ab.
            ok = std::strcmp(slot, o.text) == 0;
            break;
        case OUT_PREFIX: {
            const size_t len = std::strlen(o.text);
            // For abc, bytes 0 to 2 must match and byte 3 must still be the fill; a NUL there
            // means the text was terminated after all.
            ok = std::memcmp(slot, o.text, len) == 0 && slot[len] == kTextFill;
            break;
        }
        }
        if (!ok) {
            // i + 2 is the index in argv, so the first output is reported as 2. OUT_NONE prints as
            // a dash because its value is a NUL character.
            std::snprintf(why, why_size, "output %d (kind %c) holds int %d / text \"%.20s\"", i + 2,
                          o.kind ? static_cast<char>(o.kind) : '-', n, slot);
            return false;
        }
    }
    return true;
}
