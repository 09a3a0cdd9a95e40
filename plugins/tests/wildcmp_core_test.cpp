// Native unit test of the pattern matcher: the shared table of cases, one test per case.
#include "wildcmp_cases.h"
#include "wildcmp_core.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The same argument vector the DLL entry receives.
int32_t call_core(void* const* argv) {
    return wildcmp_entry(argv);
}

class WildcmpTable : public ::testing::TestWithParam<int32_t> {};

TEST_P(WildcmpTable, MatchesAndExtracts) {
    const WildcmpCase& c = wildcmp_cases[GetParam()];
    char why[160] = "";
    EXPECT_TRUE(wildcmp_check_case(c, call_core, why, sizeof why))
        << c.name << ": value \"" << c.value << "\" pattern \"" << c.pattern << "\": " << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, WildcmpTable, ::testing::Range(0, wildcmp_case_count),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             std::string name;
                             for (const char* p = wildcmp_cases[info.param].name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return std::to_string(info.param) + "_" + name;
                         });

// The table's checker itself must notice a wrong result and a wrong output, or every case
// above could pass against a broken matcher.
int32_t always_match(void* const*) {
    return 1;
}
int32_t writes_seven(void* const* argv) {
    const int32_t seven = 7;
    std::memcpy(argv[2], &seven, sizeof seven);
    return 1;
}

TEST(WildcmpChecker, RejectsWrongResultAndOutput) {
    char why[160];
    const WildcmpCase no_match = {"n", "a", "b", 0, {}};
    EXPECT_FALSE(wildcmp_check_case(no_match, always_match, why, sizeof why));
    const WildcmpCase eight = {"e", "8", "%d", 1, {{OUT_INT, 8, nullptr}}};
    EXPECT_FALSE(wildcmp_check_case(eight, writes_seven, why, sizeof why));
    const WildcmpCase kept = {"k", "8", "%d", 1, {{OUT_KEPT, 0, nullptr}}};
    EXPECT_FALSE(wildcmp_check_case(kept, writes_seven, why, sizeof why));
    const WildcmpCase unused = {"u", "8", "%d", 1, {}};
    EXPECT_FALSE(wildcmp_check_case(unused, writes_seven, why, sizeof why));
}

// A string whose NUL is the last byte before an inaccessible page: a read past it faults in
// every build, not only under AddressSanitizer.
class GuardedString {
  public:
    explicit GuardedString(const char* text) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* m =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = m == MAP_FAILED ? nullptr : static_cast<char*>(m);
        if (!base_) return;
        mprotect(base_ + page_, page_, PROT_NONE);
        const size_t size = std::strlen(text) + 1;
        str_ = base_ + page_ - size;
        std::memcpy(str_, text, size);
    }
    ~GuardedString() {
        if (base_) munmap(base_, 2 * page_);
    }
    GuardedString(const GuardedString&) = delete;
    GuardedString& operator=(const GuardedString&) = delete;
    char* get() const { return str_; }

  private:
    size_t page_ = 0;
    char* base_ = nullptr;
    char* str_ = nullptr;
};

// The paths that end at a NUL of the value or of the pattern: "%" at the very end, "%*" and "%s"
// at the end, a lead byte as the value's last byte, the pattern ending inside a character.
TEST(WildcmpBounds, StopsAtEitherTerminator) {
    struct Bound {
        const char* value;
        const char* pattern;
        int32_t result;
    };
    const Bound bounds[] = {
        {"ab", "ab%", 2},     {"abc", "%*", 1},        {"a  ", "%s", 1}, {"\x82", "\x82", 1},
        {"a", "\x82\xA0", 0}, {"\x82\xA0", "\x82", 0}, {"x", "%", 2},    {"", "%s", 1},
        {"\x82", "\x82%", 2}, {"ab\x82", "ab%s", 1},
    };
    for (const Bound& b : bounds) {
        GuardedString value(b.value), pattern(b.pattern), text("................");
        ASSERT_NE(value.get(), nullptr);
        ASSERT_NE(pattern.get(), nullptr);
        ASSERT_NE(text.get(), nullptr);
        void* outputs[] = {text.get()};
        EXPECT_EQ(wildcmp_match(value.get(), pattern.get(), outputs), b.result)
            << "pattern \"" << b.pattern << "\"";
    }
}

// A null where the host should have passed something gives the no-match result, never a read
// or write through it: the vector itself, the value, the pattern, the outputs array, or the
// output of a directive that is reached. Outputs before it stay written.
TEST(WildcmpNulls, GiveNoMatchInsteadOfACrash) {
    EXPECT_EQ(wildcmp_entry(nullptr), WILDCMP_NO_MATCH);
    int32_t n = 5;
    char text[16] = "unchanged";
    struct NullCase {
        const char* value;
        const char* pattern;
        int32_t result;
    };
    const NullCase cases[] = {
        {nullptr, "a", 0}, {"a", nullptr, 0}, {nullptr, nullptr, 0},
        {"12", "%d", 0},   {"x", "%c", 0},    {"1.5", "%f", 0},
        {"ab", "%s", 0},   {"abc", "abc", 1}, {"ab", "%x", 2},
    };
    for (const NullCase& c : cases) {
        void* argv[3] = {const_cast<char*>(c.value), const_cast<char*>(c.pattern), nullptr};
        EXPECT_EQ(wildcmp_entry(argv), c.result) << (c.pattern ? c.pattern : "(null)");
        EXPECT_EQ(wildcmp_match(c.value, c.pattern, nullptr), c.result)
            << "no outputs array: " << (c.pattern ? c.pattern : "(null)");
    }
    void* second_missing[] = {&n, nullptr};
    EXPECT_EQ(wildcmp_match("7,8", "%d,%d", second_missing), WILDCMP_NO_MATCH);
    EXPECT_EQ(n, 7) << "the first output stays written";
    void* text_missing[] = {nullptr, text};
    EXPECT_EQ(wildcmp_match("a=b", "%s=%s", text_missing), WILDCMP_NO_MATCH);
    EXPECT_STREQ(text, "unchanged");
}

} // namespace
