// Test fixtures: headless SDL, a temporary working directory with the game's folders, input.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "function.h"

// Starts SDL once per process with the dummy drivers: a 320 x 240 8-bit screen with a fixed
// test palette (entry i is (i, 255 - i, (i * 7) & 255); entry 0 is black), then FunctionInit.
void InitHeadless();

// A fresh temporary working directory holding save/, replay/0..2/, config/, data/0..2/,
// image/ and sound/ trees; the process works inside it for the test.
class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir_;
    std::string old_cwd_;
};

// Holds exactly the given button indices at the next KeyInput calls (desktop keys, or the
// handheld's joystick buttons on the handheld build). Empty list: nothing held.
void HoldButtons(std::initializer_list<int> buttons);
void HoldButtonList(const std::vector<int>& buttons);
void ReleaseInput(); // back to the real devices

// Files.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteWords(const std::string& path, const std::vector<int32_t>& words);
std::vector<uint8_t> ReadBytes(const std::string& path); // empty when missing
std::vector<int32_t> ReadWords(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirs(const std::string& path);

// An 8-bit BMP using the test palette, w x h, pixel (x, y) = pixel(x, y).
void WriteBmp(const std::string& path, int w, int h, int (*pixel)(int x, int y));
void WriteBmpFilled(const std::string& path, int w, int h, uint8_t index);

// A mono 16-bit 44100 Hz WAV of `samples` samples, a quiet square wave.
void WriteWav(const std::string& path, int samples);

// The screen pixel's palette index.
int ScreenPixel(int x, int y);
