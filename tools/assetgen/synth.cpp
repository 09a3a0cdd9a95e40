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

// Subtracts the mean under a triangular window, so the ends keep their values (a faded end
// stays silent, a loop point keeps its seam) and the whole has a mean of zero.
void remove_dc(std::vector<float>& s) {
    const size_t n = s.size();
    double mean = 0, wsum = 0;
    for (float v : s) mean += v;
    mean /= double(n);
    std::vector<float> w(n);
    for (size_t i = 0; i < n; i++) {
        w[i] = float(1 - std::fabs(2 * (double(i) + 0.5) / double(n) - 1));
        wsum += w[i];
    }
    const double k = wsum > 0 ? mean * double(n) / wsum : 0;
    for (size_t i = 0; i < n; i++) s[i] -= float(k * w[i]);
}

constexpr size_t kBlock = 64; // samples, 1.45 ms

// A look-ahead peak limiter: the sound at gain g with its gain pulled down wherever it would pass
// `ceiling`. Each block of kBlock samples gets the gain that keeps the loudest sample of itself
// and its two neighbours under the ceiling, and the gain moves in straight lines between block
// centres, so that every sample stays under the ceiling and the gain never jumps (a wave shaper
// would spray distortion over a sharp attack).
void limit_into(const std::vector<float>& s, float g, float ceiling, std::vector<float>* out) {
    const size_t n = s.size(), blocks = (n + kBlock - 1) / kBlock;
    std::vector<float> peak(blocks, 0.0f), need(blocks);
    for (size_t i = 0; i < n; i++)
        peak[i / kBlock] = std::max(peak[i / kBlock], std::fabs(s[i] * g));
    for (size_t k = 0; k < blocks; k++) {
        float p = peak[k];
        if (k > 0) p = std::max(p, peak[k - 1]);
        if (k + 1 < blocks) p = std::max(p, peak[k + 1]);
        need[k] = p > ceiling ? ceiling / p : 1.0f;
    }
    out->resize(n);
    for (size_t i = 0; i < n; i++) {
        // Position between the centres of block k and block k + 1.
        float pos = (float(i) + 0.5f) / float(kBlock) - 0.5f;
        size_t k = pos <= 0 ? 0 : size_t(pos);
        float t = pos <= 0 ? 0 : pos - float(k);
        float gk = need[std::min(k, blocks - 1)], gn = need[std::min(k + 1, blocks - 1)];
        float v = s[i] * g * (gk + (gn - gk) * t);
        (*out)[i] = std::clamp(v, -ceiling, ceiling);
    }
}

} // namespace

void level_to(std::vector<float>& s, float target_db, float ceiling) {
    if (s.empty()) return;
    remove_dc(s);
    // Under the ceiling the level is plain gain; only a sound whose peaks would pass it needs the
    // search: its level grows with the gain, so the gain that meets the target is found by
    // halving.
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    const float plain = std::pow(10.0f, (target_db - rms_db(s)) / 20);
    if (peak * plain <= ceiling) {
        for (float& v : s) v *= plain;
        return;
    }
    std::vector<float> out(s.size());
    auto level_at = [&](float g) {
        limit_into(s, g, ceiling, &out);
        return rms_db(out);
    };
    float lo = 0, hi = plain;
    while (level_at(hi) < target_db && hi < 1e4f) hi *= 2;
    for (int k = 0; k < 40; k++) {
        float mid = (lo + hi) / 2;
        (level_at(mid) < target_db ? lo : hi) = mid;
    }
    level_at(lo);
    s = out;
    // Pulling the gain down on an uneven wave shifts its mean a little; take out what is left.
    remove_dc(s);
}
