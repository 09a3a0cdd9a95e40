// The kept crash inputs of one fuzz target's file (fuzz/regressions/<file>_parse/ and
// <file>_play/), each run through the target's own entry point as the fuzzer ran it: every one
// must now run clean (a crash, a sanitizer report or a file written outside the records aborts
// the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// FUZZ_REGRESSIONS: the folders, separated by ':'.
std::vector<std::string> KeptInputs() {
    std::vector<std::string> files;
    std::string dirs = FUZZ_REGRESSIONS;
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dirs.substr(at, end - at), ec))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                files.push_back(std::filesystem::absolute(e.path()).string());
        at = end + 1;
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressions, EveryKeptInputRunsClean) {
    const std::vector<std::string> files = KeptInputs();
    if (files.empty()) GTEST_SKIP() << "no kept inputs in " << FUZZ_REGRESSIONS;
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << f;
        fprintf(stderr, "%s: %s (%zu bytes)\n", FUZZ_TARGET, f.c_str(), bytes.size());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << f;
    }
}

} // namespace
