// The mix never reaches full scale: a scripted session of the game's sound layer, recorded
// through SDL's disk audio driver, plays the loudest tune with every effect at once, every effect
// again and again in quick runs, and every effect at once on the tune's loudest moment, at the
// game's default volume, which is also its top volume (128) with both levels at the top.
#include "mix_record.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using mixrec::kRate;

struct Loudest {
    int slot = -1;
    double peak = 0, at = 0; // peak (full scale 1) and its time in seconds
};

// The tune with the highest peak, and where the peak lies.
Loudest loudest_tune() {
    Loudest l;
    for (int i = 0; i < 7; i++) {
        int rate = 0;
        std::vector<float> s = assets::decode(mixrec::kMusic[i], &rate);
        for (size_t k = 0; k < s.size(); k++) {
            if (std::fabs(s[k]) > l.peak) {
                l.peak = std::fabs(s[k]);
                l.slot = i;
                l.at = double(k) / rate;
            }
        }
    }
    return l;
}

void every_effect() {
    for (int e = 0; e < 9; e++) soundPlaySe(e);
}

// Every effect in one run, starting one slot further each time, so that the effect left without
// a channel changes.
void effect_run(int first) {
    for (int k = 0; k < 9; k++) soundPlaySe((first + k) % 9);
}

TEST(Mix, ScriptedSessionNeverReachesFullScale) {
    Loudest tune = loudest_tune();
    ASSERT_GE(tune.slot, 0) << "no tune decodes";
    const int64_t buffer = 4096; // the desktop build's mixing buffer, in frames
    std::vector<mixrec::Step> script;
    script.push_back({0, [&] { soundPlayBgm(tune.slot); }});
    script.push_back({kRate / 2, every_effect});
    // Quick runs for two seconds: every effect restarted in every buffer.
    script.push_back({kRate / 2, [] { effect_run(0); }});
    for (int k = 1; k < 2 * kRate / buffer; k++) script.push_back({buffer, [k] { effect_run(k); }});
    // The tune's loudest moment, with every effect started on it.
    script.push_back({kRate / 2, [&] {
                          soundStopSeAll();
                          Mix_SetMusicPosition(std::max(0.0, tune.at - 0.005));
                          every_effect();
                      }});
    script.push_back({buffer, every_effect});
    const int64_t frames = 2 * kRate;

    mixrec::Recording r = mixrec::record(script, frames);
    ASSERT_EQ(r.error, "");
    ASSERT_GE(int64_t(r.left.size()), 5 * kRate);

    int64_t full = 0;
    int peak = 0;
    size_t loud_windows = 0;
    const size_t window = kRate / 10;
    for (size_t w = 0; w + window <= r.left.size(); w += window) {
        int wpeak = 0;
        for (size_t i = w; i < w + window; i++) {
            for (int v : {int(r.left[i]), int(r.right[i])}) {
                full += v >= 32767 || v <= -32767;
                wpeak = std::max(wpeak, std::abs(v));
            }
        }
        peak = std::max(peak, wpeak);
        loud_windows += wpeak > 29205; // over -1 dB of full scale
    }
    std::printf("session: %zu frames, peak %d (%.2f dB), %zu of %zu windows of 0.1 s over -1 dB, "
                "%lld samples at full scale, %lld summed samples clamped\n",
                r.left.size(), peak, 20 * std::log10(peak / 32768.0), loud_windows,
                r.left.size() / window, (long long)full, (long long)r.bus_full_scale);
    EXPECT_EQ(full, 0) << "samples of the heard mix at full scale";
    EXPECT_EQ(r.bus_full_scale, 0) << "sums clamped by the mixer before the post-mix step";
    // The session is loud enough to test anything: the effects at once reach the soft knee.
    EXPECT_GT(peak, soundLimit(16384 / (128 / SOUND_BUS_VOLUME)))
        << "the session never left the exact part of the post-mix step";
}

} // namespace
