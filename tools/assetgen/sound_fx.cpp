// The nine short effects, each shaped for what it marks in play and in the menus.
#include "assetgen.h"
#include "audio_out.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831853f;

std::vector<float> buffer(float seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.0f);
}

// Fades the last milliseconds to silence so that no effect ends on a click.
void finish(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    float g = m > 0 ? peak / m : 1;
    size_t fade = std::min(s.size(), size_t(kRate / 200));
    for (size_t i = 0; i < s.size(); i++) {
        float f = 1;
        if (i + fade >= s.size()) f = float(s.size() - i) / float(fade);
        if (i < 32) f *= float(i) / 32.0f;
        s[i] *= g * f;
    }
}

float env_exp(float t, float decay) {
    return std::exp(-t / decay);
}

// Rope catch: a short bright metallic clink, two inharmonic partials over a tick.
std::vector<float> fx_catch() {
    std::vector<float> s = buffer(0.22f);
    Rng r{12345};
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        float v = std::sin(kTwoPi * 2350 * t) * 0.6f + std::sin(kTwoPi * 3710 * t) * 0.35f +
                  std::sin(kTwoPi * 1180 * t) * 0.3f;
        v *= env_exp(t, 0.05f);
        if (t < 0.004f) v += rng_noise(r) * (1 - t / 0.004f);
        s[i] = v;
    }
    finish(s, 0.8f);
    return s;
}

// Damage: a harsh falling buzz with noise.
std::vector<float> fx_damage() {
    std::vector<float> s = buffer(0.38f);
    Rng r{777};
    float ph = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        float f = 520 * std::pow(0.22f, t / 0.38f);
        ph += f / kRate;
        float v = osc_pulse(ph, 0.3f) * 0.7f + rng_noise(r) * 0.35f * env_exp(t, 0.08f);
        v *= (1 - t / 0.38f);
        // Tremolo makes it rattle.
        v *= 0.6f + 0.4f * osc_pulse(t * 28, 0.5f);
        s[i] = v;
    }
    finish(s, 0.75f);
    return s;
}

// Snack eaten: a quick rising three-note chime.
std::vector<float> fx_snack() {
    std::vector<float> s = buffer(0.32f);
    const float notes[3] = {84, 88, 91};
    for (int n = 0; n < 3; n++) {
        size_t start = size_t(n * 0.05f * kRate);
        float ph = 0, f = note_freq(notes[n]);
        for (size_t i = start; i < s.size(); i++) {
            float t = float(i - start) / kRate;
            ph += f / kRate;
            s[i] += (osc_pulse(ph, 0.25f) * 0.4f + std::sin(kTwoPi * ph * 2) * 0.25f) *
                    env_exp(t, 0.07f);
        }
    }
    finish(s, 0.7f);
    return s;
}

// Landing: a soft low thump.
std::vector<float> fx_landing() {
    std::vector<float> s = buffer(0.14f);
    Rng r{4242};
    float ph = 0, lp = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        ph += (140 * std::pow(0.35f, t / 0.14f)) / kRate;
        lp += (rng_noise(r) - lp) * 0.08f;
        s[i] = (std::sin(kTwoPi * ph) * 0.8f + lp * 1.2f) * env_exp(t, 0.035f);
    }
    finish(s, 0.7f);
    return s;
}

// Refused choice: two low flat buzzes.
std::vector<float> fx_refuse() {
    std::vector<float> s = buffer(0.26f);
    float ph = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        bool on = t < 0.09f || (t > 0.13f && t < 0.22f);
        ph += 165.0f / kRate;
        s[i] = on ? osc_pulse(ph, 0.5f) * 0.5f + osc_pulse(ph * 1.5f, 0.5f) * 0.2f : 0.0f;
    }
    finish(s, 0.6f);
    return s;
}

// Cursor move: one short high blip.
std::vector<float> fx_select() {
    std::vector<float> s = buffer(0.05f);
    float ph = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        ph += (t < 0.02f ? 1320.0f : 1760.0f) / kRate;
        s[i] = osc_pulse(ph, 0.5f) * 0.5f * env_exp(t, 0.03f);
    }
    finish(s, 0.55f);
    return s;
}

// Switch: a mechanical click-clack.
std::vector<float> fx_switch() {
    std::vector<float> s = buffer(0.16f);
    Rng r{99};
    for (int k = 0; k < 2; k++) {
        size_t start = size_t(k * 0.07f * kRate);
        float f = k ? 1900.0f : 1300.0f;
        for (size_t i = start; i < s.size(); i++) {
            float t = float(i - start) / kRate;
            s[i] += (std::sin(kTwoPi * f * t) * 0.6f + rng_noise(r) * 0.5f) * env_exp(t, 0.008f);
        }
    }
    finish(s, 0.7f);
    return s;
}

// Jump: the classic rising square sweep.
std::vector<float> fx_jump() {
    std::vector<float> s = buffer(0.18f);
    float ph = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        float f = 280 * std::pow(3.2f, t / 0.18f);
        ph += f / kRate;
        s[i] = osc_pulse(ph, 0.25f) * 0.5f * (1 - t / 0.18f);
    }
    finish(s, 0.6f);
    return s;
}

// Rope shot: a quick upward whoosh of filtered noise with a whistle.
std::vector<float> fx_shot() {
    std::vector<float> s = buffer(0.2f);
    Rng r{31337};
    float ph = 0, lp = 0, bp = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        float k = 0.05f + 0.4f * t / 0.2f;
        lp += (rng_noise(r) - lp) * k;
        bp += (lp - bp) * 0.5f;
        ph += (600 + 1800 * t / 0.2f) / kRate;
        float e = std::sin(3.14159f * t / 0.2f);
        s[i] = ((lp - bp) * 1.6f + std::sin(6.2831853f * ph) * 0.25f) * e;
    }
    finish(s, 0.65f);
    return s;
}

} // namespace

void gen_effects() {
    write_wav("sound/se/atk1.wav", fx_catch(), kRate);
    write_wav("sound/se/damage.wav", fx_damage(), kRate);
    write_wav("sound/se/l1.wav", fx_snack(), kRate);
    write_wav("sound/se/landing.wav", fx_landing(), kRate);
    write_wav("sound/se/msg.wav", fx_refuse(), kRate);
    write_wav("sound/se/select.wav", fx_select(), kRate);
    write_wav("sound/se/sw.wav", fx_switch(), kRate);
    write_wav("sound/se/jump.wav", fx_jump(), kRate);
    write_wav("sound/se/puwa.wav", fx_shot(), kRate);
}
