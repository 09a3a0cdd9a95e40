// Small deterministic synthesis helpers shared by the effects and the tunes.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kRate = 44100;

// xorshift32 with a fixed seed: the only source of variation in the sounds.
struct Rng {
    uint32_t s;
};
uint32_t rng_next(Rng& r);
float rng_float(Rng& r); // 0..1
float rng_noise(Rng& r); // -1..1

float note_freq(float midi);
// Band-limited-enough oscillators over a phase in turns (0..1), each with a mean of zero.
float osc_pulse(float phase, float duty);
float osc_triangle(float phase);
float osc_saw(float phase);

// Level of a finished sound, over the whole file, in dB relative to full scale.
float rms_db(const std::vector<float>& s);
// Removes the DC offset, then scales the sound so that its RMS level over the whole file is
// rms_db, with a look-ahead limiter holding the peaks under `ceiling` (of full scale). The game
// mixes eight effects over the music with a fixed headroom (game/util_snd.cpp), so each sound's
// peak is part of the mix's budget, not only of its own file.
void level_to(std::vector<float>& s, float rms_db, float ceiling);
