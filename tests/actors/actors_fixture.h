// Shared fixture of the actor tests: zeroed scene state, fixture sheets, effect observers.
#pragma once

#include <functional>
#include <string>

#include "act/act.h"
#include "headless.h"

// Writes an 8-bit BMP in the test palette whose pixel (x, y) is colour(x, y).
void WriteSheet(const std::string& path, int w, int h, std::function<int(int, int)> colour);
// Writes the sheet and loads it into the slot (colour key on unless told otherwise).
void LoadSheet(const std::string& path, int slot, int w, int h, std::function<int(int, int)> colour,
               int colorkey = 1);

class ActorsTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Loads two-second effects into effect slots 0 to 8 so that playing one marks a channel.
    void LoadEffects();
    // 1 while some mixing channel plays the effect slot.
    bool EffectPlaying(int slot);
    void StopEffects();
};
