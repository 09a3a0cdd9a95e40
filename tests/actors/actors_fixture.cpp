// Shared fixture of the actor tests: zeroed scene state, fixture sheets, effect observers.
#include "actors_fixture.h"

#include <cstring>
#include <vector>

#include "function.h"
#include "util_snd.h"

namespace {

// Prepares the globals that the actor tests share. SetUp runs the base setup, then resets scene
// state, so each test starts from the same values. Sheets are written to disk and loaded back
// through the game's own loader, with g_colour holding the colour function while WriteBmp runs.
// Effects are opt-in: a test calls LoadEffects before it asks EffectPlaying.
std::function<int(int, int)> g_colour;
int Trampoline(int x, int y) {
    return g_colour(x, y);
}

} // namespace

void WriteSheet(const std::string& path, int w, int h, std::function<int(int, int)> colour) {
    g_colour = std::move(colour);
    WriteBmp(path, w, h, Trampoline);
}

void LoadSheet(const std::string& path, int slot, int w, int h, std::function<int(int, int)> colour,
               int colorkey) {
    WriteSheet(path, w, h, std::move(colour));
    // A fatal assertion returns only from this helper, so the calling test still runs on after a
    // failed load.
    ASSERT_EQ(LoadBitmap(path.c_str(), slot, colorkey), 0) << path;
}

void ActorsTest::SetUp() {
    HeadlessTest::SetUp();
    memset(gameflag, 0, sizeof gameflag);
    memset(player, 0, sizeof player);
    memset(enemy, 0, sizeof enemy);
    memset(item, 0, sizeof item);
    memset(map1, 0, sizeof map1);
    memset(map2, 0, sizeof map2);
    memset(map_data, 0, sizeof map_data);
    memset(save_data, 0, sizeof save_data);
    memset(play_time, 0, sizeof play_time);
    memset(demo, 0, sizeof demo);
    memset(replay_load_key, 0, sizeof replay_load_key);
    player[P_HP] = 1;
    player[P_ROPE_LEN] = 32;
    // Zero would mean the rope hangs on item slot 0, so a hook block there would drag the anchor.
    player[P_ANCHOR_ITEM] = -1;
    sn = SN_PLAY;
    stage = 1;
    Jump_counts = 0;
    d_x = 0;
    // An object at y 100 then has its top at screen row 448 - 100 - 240 = 108.
    d_y = 240;
    g_draw_enabled = 1;
    ClearSecondary();
}

void ActorsTest::TearDown() {
    StopEffects();
    HeadlessTest::TearDown();
}

void ActorsTest::LoadEffects() {
    soundRelease();
    soundInitBuffer();
    ASSERT_EQ(soundIsOn(), 1) << "the dummy audio driver must open";
    for (int i = 0; i < 9; i++) {
        std::string p = "sound/e" + std::to_string(i) + ".wav";
        WriteWav(p, 44100 * 2);
        soundLoadBufferSE(i, p.c_str());
    }
    ASSERT_EQ(soundIsOn(), 1);
}

bool ActorsTest::EffectPlaying(int slot) {
    for (int ch = 0; ch < SOUND_CHANNELS; ch++)
        if (soundChannelOwner(ch) == slot) return true;
    return false;
}

void ActorsTest::StopEffects() {
    soundStopSeAll();
}
