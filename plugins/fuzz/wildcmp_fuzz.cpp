// libFuzzer target for the pattern matcher: input is "value NUL pattern", outputs sized as the host
// must.
#include "wildcmp_core.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Every string and output lives in its own exact-size heap block, so AddressSanitizer reports a
// read past a terminator or a write past a buffer the host was required to provide.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t value_len = split ? static_cast<size_t>(split - data) : size;
    const size_t pattern_len = split ? size - value_len - 1 : 0;

    char* value = static_cast<char*>(std::malloc(value_len + 1));
    char* pattern = static_cast<char*>(std::malloc(pattern_len + 1));
    std::memcpy(value, data, value_len);
    value[value_len] = 0;
    if (pattern_len) std::memcpy(pattern, split + 1, pattern_len);
    pattern[pattern_len] = 0;

    // One output per "%" bounds the extracting directives; a %s may copy the rest of the value
    // and its NUL, and an int output needs four bytes.
    const size_t pattern_chars = std::strlen(pattern);
    size_t outputs_count = 0;
    for (size_t i = 0; i < pattern_chars; ++i) outputs_count += pattern[i] == '%';
    const size_t slot_size = value_len + 1 < sizeof(int32_t) ? sizeof(int32_t) : value_len + 1;
    void** outputs = static_cast<void**>(std::malloc((outputs_count + 1) * sizeof(void*)));
    for (size_t i = 0; i < outputs_count; ++i) outputs[i] = std::malloc(slot_size);
    outputs[outputs_count] = nullptr;

    const int32_t result = wildcmp_match(value, pattern, outputs);
    if (result < WILDCMP_NO_MATCH || result > WILDCMP_UNKNOWN_DIRECTIVE) std::abort();

    for (size_t i = 0; i < outputs_count; ++i) std::free(outputs[i]);
    std::free(outputs);
    std::free(pattern);
    std::free(value);
    return 0;
}
