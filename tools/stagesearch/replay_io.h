// Compact replay text to frame words and back, through the replay expander's own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a compact replay text file into words[0..35999] (word k is frame k; word 0 unused).
// Returns false with *err set ("file:line:column: text") when it cannot be read or parsed.
bool ReadReplayText(const std::string& path, std::vector<int32_t>* words, int32_t* frames,
                    std::string* err);
// The run-length lines of words[1..last non-zero] (no comment lines).
std::string ReplayText(const std::vector<int32_t>& words);
// Writes text to path atomically; false when it cannot.
bool WriteTextFile(const std::string& path, const std::string& text);
