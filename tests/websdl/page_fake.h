// A stand-in for the web page, for the page's SDL built natively: it records what the SDL asks
// of the page and answers with what a test set up (keys, a pad, the clock, the sound device).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct FakeKey {
    int kind; // 1 down, 2 up
    std::string code, key;
};

struct FakePage {
    // Canvas
    int canvas_w = 0, canvas_h = 0;
    std::vector<uint8_t> shown; // the last picture shown, 4 bytes a pixel
    int shows = 0;
    int top = 0, bottom = 0; // the rows the last show changed
    int full_screen_asks = 0;
    int cursor = -1;
    // Clock: page_sleep moves it on by the time asked for (at least a tenth of a millisecond).
    double now_ms = 1000.0;
    std::vector<int> sleeps;
    // Keys and pad
    std::deque<FakeKey> keys;
    bool pad = false;
    int16_t axes[8] = {};
    uint8_t buttons[32] = {};
    int hat = 0;
    // Sound
    bool sound_device = true;
    std::vector<std::vector<uint8_t>> sounds; // what each page_sound_load received (from 1)
    int music_loads = 0;                      // of those, the ones handed over as music
    std::vector<std::string> calls;           // "play 3 2 -1", "stop -2", "volume 2 64", ...
    std::vector<int> playing;                 // channels the page reports as playing (-1 music)
    std::vector<float> curve;                 // the post-mix curve last handed over
    int saved = 0;                            // page_files_saved calls
};

extern FakePage fake_page;

// Clears the stand-in to its defaults.
void ResetFakePage();
