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

// The mix. Every effect sits within 2 dB of -18 dB RMS (over the whole file): the feedback of
// play (rope catch, snack, damage) at the top, the most frequent ones (jump, rope shot, landing)
// lower. The music sits at -20 dB RMS (music.cpp) and plays at the same volume, so the feedback
// stands 3 dB over it and the quietest effect 1 dB: heard clearly, never shouting over the tune.
constexpr float kCatchDb = -17.0f, kDamageDb = -17.0f, kSnackDb = -17.0f;
constexpr float kLandingDb = -18.5f, kRefuseDb = -17.5f, kSelectDb = -18.0f, kSwitchDb = -18.0f;
constexpr float kJumpDb = -19.0f, kShotDb = -18.5f;
// No effect peaks above -8 dB of full scale: eight of them at once over the loudest tune still fit
// under the mixer's headroom (game/util_snd.cpp).
constexpr float kPeak = 0.4f;

// Attack and release, in samples: 3 ms of raised cosine from silence, so that no effect starts
// on a click, and 5 ms of fade at the end.
constexpr size_t kAttack = kRate * 3 / 1000;
constexpr size_t kRelease = kRate / 200;

// Shapes the onset and the end, then sets the effect's level.
void finish(std::vector<float>& s, float level_db) {
    size_t fade = std::min(s.size(), kRelease);
    for (size_t i = 0; i < s.size(); i++) {
        float f = 1;
        if (i + fade >= s.size()) f = float(s.size() - i) / float(fade);
        if (i < kAttack) {
            float c = std::sin(1.5707963f * float(i) / float(kAttack));
            f *= c * c;
        }
        s[i] *= f;
    }
    level_to(s, level_db, kPeak);
}

float env_exp(float t, float decay) {
    return std::exp(-t / decay);
}

// Rope catch: a bright metallic clank that rings on, inharmonic partials over a tick.
std::vector<float> fx_catch() {
    std::vector<float> s = buffer(0.17f);
    Rng r{12345};
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        // Partials started out of phase, so that they do not all peak together at the strike.
        float ring = std::sin(kTwoPi * 2350 * t) * 0.5f + std::sin(kTwoPi * 3710 * t + 1.9f) * 0.3f;
        float body =
            std::sin(kTwoPi * 1180 * t + 2.6f) * 0.45f + std::sin(kTwoPi * 1770 * t + 4.1f) * 0.25f;
        float v = ring * env_exp(t, 0.1f) + body * env_exp(t, 0.16f);
        if (t < 0.006f) v += rng_noise(r) * 0.35f * (1 - t / 0.006f);
        s[i] = v;
    }
    finish(s, kCatchDb);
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
        float v = osc_pulse(ph, 0.3f) * 0.7f + rng_noise(r) * 0.25f * env_exp(t, 0.08f);
        v *= (1 - 0.7f * t / 0.38f);
        // Tremolo makes it rattle.
        v *= 0.6f + 0.4f * osc_pulse(t * 28, 0.5f);
        s[i] = v;
    }
    finish(s, kDamageDb);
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
            s[i] +=
                (osc_triangle(ph) * 0.5f + std::sin(kTwoPi * ph * 2) * 0.25f) * env_exp(t, 0.09f);
        }
    }
    finish(s, kSnackDb);
    return s;
}

// Landing: a soft low thump.
std::vector<float> fx_landing() {
    std::vector<float> s = buffer(0.12f);
    Rng r{4242};
    float ph = 0, lp = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        ph += (150 * std::pow(0.4f, t / 0.12f)) / kRate;
        lp += (rng_noise(r) - lp) * 0.08f;
        s[i] = (std::sin(kTwoPi * ph) * 0.8f + lp * 1.2f) * env_exp(t, 0.05f);
    }
    finish(s, kLandingDb);
    return s;
}

// Refused choice: a low falling "uh-uh", two rounded reed-like notes, each with a soft onset and
// a dying tail, and a slight droop of pitch.
std::vector<float> fx_refuse() {
    std::vector<float> s = buffer(0.26f);
    const float start[2] = {0.0f, 0.125f}, freq[2] = {233.1f, 174.6f}; // B flat 3, F 3
    for (int n = 0; n < 2; n++) {
        float ph = 0;
        size_t first = size_t(start[n] * kRate);
        for (size_t i = first; i < s.size(); i++) {
            float t = float(i - first) / kRate;
            ph += freq[n] * (1 - 0.03f * t / 0.12f) / kRate;
            float w = kTwoPi * ph;
            // A few harmonics falling away: buzzy enough to say no, round on top.
            float v = std::sin(w) + 0.45f * std::sin(2 * w + 0.7f) +
                      0.22f * std::sin(3 * w + 1.3f) + 0.1f * std::sin(4 * w + 2.1f);
            float env = std::min(1.0f, t / 0.004f) * env_exp(t, 0.07f);
            s[i] += v * env;
        }
    }
    finish(s, kRefuseDb);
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
    finish(s, kSelectDb);
    return s;
}

// Switch: a mechanical click-clack, two short knocks with a wooden body.
std::vector<float> fx_switch() {
    std::vector<float> s = buffer(0.14f);
    Rng r{99};
    for (int k = 0; k < 2; k++) {
        size_t start = size_t(k * 0.065f * kRate);
        float f = k ? 1900.0f : 1300.0f;
        for (size_t i = start; i < s.size(); i++) {
            float t = float(i) / kRate;
            t -= float(start) / kRate;
            s[i] += std::sin(kTwoPi * f * t) * 0.6f * env_exp(t, 0.025f) +
                    rng_noise(r) * 0.25f * env_exp(t, 0.006f);
        }
    }
    finish(s, kSwitchDb);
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
    finish(s, kJumpDb);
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
    finish(s, kShotDb);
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
