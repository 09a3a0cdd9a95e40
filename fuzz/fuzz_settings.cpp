// Fuzz targets of "save/settings.txt", the player's settings. fuzz_settings_parse: the file read
// at start and applied with the player's layer on (the levels, the comforts, each action's key
// and pad button), every value within its bounds and no key or pad button shared, then read
// again from the text it would be written as, which must give the same settings and the same
// text; fuzz_settings_play: then the settings page opened from the option page and driven for
// up to 600 frames (its keys bound, its values changed, its saves made), drawn.
//
// Input: one chunk (4-byte little-endian length modulo 20001, then the bytes) written as
// "save/settings.txt"; then one byte of held buttons per frame (fuzz_common.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "function.h"
#include "fuzz_common.h"
#include "layer.h"
#include "option.h"
#include "settings.h"
#include "settings_page.h"
#include "util_snd.h"

namespace {

enum { MAX_FILE = 20000, PLAY_FRAMES = 600 };

void Check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "fuzz_settings: %s\n", what);
    abort();
}

// The file's bytes as they are on disk ("" when it cannot be read).
std::string ReadWhole(const char* path) {
    std::string bytes;
    FILE* f = fopen(path, "rb");
    if (!f) return bytes;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Every setting within its bounds, applied as it is, and no key or pad button two actions'.
void CheckSettings() {
    const PlayerSettings& s = g_settings;
    Check(InRange(s.music, 0, SOUND_LEVEL_STEPS) && InRange(s.effects, 0, SOUND_LEVEL_STEPS),
          "a level out of its range");
    Check(soundMusicLevel() == s.music && soundEffectLevel() == s.effects, "a level not applied");
    Check(InRange(s.scale, 0, 16), "a scale out of its range");
    Check(InRange(s.fullscreen, 0, 1) && InRange(s.snack_arrow, 0, 1) &&
              InRange(s.minimap_in_play, 0, 1),
          "a switch neither on nor off");
    Check(g_layer_snack_arrow == s.snack_arrow && g_layer_minimap_in_play == s.minimap_in_play,
          "a comfort not applied");
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        const int32_t k = s.bindings.key[a], p = s.bindings.pad[a];
        Check(k == NO_INPUT || (KeyName(k) && !KeyReserved(k)), "a key that cannot be bound");
        Check(p == NO_INPUT || InRange(p, 0, PAD_BUTTONS - 1), "a pad button out of range");
        for (int b = a + 1; b < KEY_MAP_ACTIONS; b++) {
            Check(k == NO_INPUT || s.bindings.key[b] != k, "two actions share a key");
            Check(p == NO_INPUT || s.bindings.pad[b] != p, "two actions share a pad button");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit(false, !FUZZ_PLAY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(false, !FUZZ_PLAY);
    FuzzBeginInput();
    FuzzReader r{data, size};
    FuzzWriteInput("save/settings.txt", r.Take(MAX_FILE));
    g_comfort = 1;
    settings_read();
    settings_apply();
    CheckSettings();
    // What it would be written as reads back to the same settings and the same text; a file
    // whose new text would not fit is never written over.
    int length = 0;
    const char* text = settings_text(&length);
    Check(length >= 0 && length <= SETTINGS_FILE_BYTES, "a text longer than the file's bound");
    if (!text) {
        static std::string was;
        was = ReadWhole("save/settings.txt");
        // A change of the same length where there is one (a one-digit level for another).
        const bool one_digit = g_settings.music < SOUND_LEVEL_STEPS;
        settings_set_levels(one_digit ? (g_settings.music + 1) % SOUND_LEVEL_STEPS : 0,
                            g_settings.effects);
        int now = 0;
        if (!settings_text(&now))
            Check(settings_save() == -1 && ReadWhole("save/settings.txt") == was,
                  "a file too long to write again was written over");
    } else {
        static std::string first;
        first.assign(text, (size_t)length);
        const PlayerSettings before = g_settings;
        FuzzWriteInput("save/settings.txt",
                       {reinterpret_cast<const uint8_t*>(first.data()), first.size()});
        settings_read();
        settings_apply();
        const char* again = settings_text(&length);
        Check(again && first.size() == (size_t)length &&
                  memcmp(first.data(), again, first.size()) == 0,
              "the text written reads back as another");
        Check(memcmp(&before.bindings, &g_settings.bindings, sizeof before.bindings) == 0 &&
                  before.music == g_settings.music && before.effects == g_settings.effects &&
                  before.scale == g_settings.scale && before.fullscreen == g_settings.fullscreen &&
                  before.snack_arrow == g_settings.snack_arrow &&
                  before.minimap_in_play == g_settings.minimap_in_play,
              "the text written reads back as other settings");
    }
    if (FUZZ_PLAY) {
        option_init();
        settings_page_open(false);
        for (int frame = 0; frame < PLAY_FRAMES && option::scene_exit; frame++) {
            HoldFromByte(r.Byte());
            option_keys();
            g_draw_enabled = FuzzDrawFrame(true, frame) ? 1 : 0;
            option_drow();
            FlipScreen();
            system_keys();
            CheckSettings();
            for (int i = 0; i < KEY_MAP_ACTIONS; i++)
                for (int j = i + 1; j < KEY_MAP_ACTIONS; j++)
                    Check(gameflag[i] != gameflag[j], "two actions share a key map entry");
        }
        g_draw_enabled = 1;
        option_relese();
    }
    settings_reset();
    SetInputBindings(nullptr);
    soundSetLevels(SOUND_LEVEL_STEPS, SOUND_LEVEL_STEPS);
    g_layer_snack_arrow = 1;
    g_layer_minimap_in_play = 0;
    g_comfort = 0;
    FuzzEndInput();
    return 0;
}
