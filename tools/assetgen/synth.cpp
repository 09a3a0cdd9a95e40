// Oscillators, a seeded generator and pitch conversion for the sound generators.
#include "synth.h"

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
    return phase < duty ? 0.8f : -0.8f;
}

float osc_triangle(float phase) {
    phase -= std::floor(phase);
    return phase < 0.5f ? phase * 4 - 1 : 3 - phase * 4;
}

float osc_saw(float phase) {
    phase -= std::floor(phase);
    return phase * 2 - 1;
}
