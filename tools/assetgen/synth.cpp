// Oscillators, a seeded generator and pitch conversion for the sound generators.
#include "synth.h"

#include <algorithm>
#include <cmath>

uint32_t rng_next(Rng& r) {
    uint32_t x = r.s;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r.s = x;
    return x;
}

float rng_float(Rng& r) {
    return float(rng_next(r) >> 8) / 16777216.0f;
}
float rng_noise(Rng& r) {
    return rng_float(r) * 2.0f - 1.0f;
}

float note_freq(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

float osc_pulse(float phase, float duty) {
    phase -= std::floor(phase);
    // Centred on zero whatever the duty: a narrow pulse would otherwise carry a DC offset of
    // 0.8 (2 duty - 1).
    return (phase < duty ? 0.8f : -0.8f) - 0.8f * (2 * duty - 1);
}

float osc_triangle(float phase) {
    phase -= std::floor(phase);
    return phase < 0.5f ? phase * 4 - 1 : 3 - phase * 4;
}

float osc_saw(float phase) {
    phase -= std::floor(phase);
    return phase * 2 - 1;
}

float rms_db(const std::vector<float>& s) {
    double e = 0;
    for (float v : s) e += double(v) * v;
    return s.empty() || e <= 0 ? -200.0f : float(10 * std::log10(e / double(s.size())));
}

namespace {

constexpr float kCeiling = 0.97f;

// The sound at gain g through the soft ceiling: straight below the knee, a tanh curve above it
// that never passes the ceiling.
// Subtracts the mean under a raised-cosine window, so the ends keep their values (a faded end
// stays silent, a loop point keeps its seam) and the whole has a mean of zero.
void remove_dc(std::vector<float>& s) {
    const size_t n = s.size();
    double mean = 0, wsum = 0;
    for (float v : s) mean += v;
    mean /= double(n);
    std::vector<float> w(n);
    for (size_t i = 0; i < n; i++) {
        w[i] = float(0.5 - 0.5 * std::cos(6.283185307 * (double(i) + 0.5) / double(n)));
        wsum += w[i];
    }
    const double k = wsum > 0 ? mean * double(n) / wsum : 0;
    for (size_t i = 0; i < n; i++) s[i] -= float(k * w[i]);
}

float limited(float v, float g) {
    const float knee = 0.8f * kCeiling, room = kCeiling - knee;
    float x = v * g, a = std::fabs(x);
    if (a <= knee) return x;
    float y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
}

} // namespace

void level_to(std::vector<float>& s, float target_db) {
    if (s.empty()) return;
    remove_dc(s);
    // The level grows with the gain, so the gain that meets the target is found by halving.
    std::vector<float> out(s.size());
    auto level_at = [&](float g) {
        for (size_t i = 0; i < s.size(); i++) out[i] = limited(s[i], g);
        return rms_db(out);
    };
    float lo = 0, hi = 1;
    while (level_at(hi) < target_db && hi < 1e4f) hi *= 2;
    for (int k = 0; k < 40; k++) {
        float mid = (lo + hi) / 2;
        (level_at(mid) < target_db ? lo : hi) = mid;
    }
    level_at(lo);
    s = out;
    // The knee bends both halves of an uneven wave differently; take out what it leaves.
    remove_dc(s);
}
