// Seven looping tunes, composed from two chord progressions and a seeded phrase generator in the
// form A B A' (a theme, a second section with its own chords and texture, the theme again with new
// phrase endings), 68 to 81 s before they loop, and rendered around a circle: every note tail
// that runs past the end sounds again at the start, so the last sample leads straight into the
// first and the loop has no seam.
#include "assetgen.h"
#include "audio_out.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kMusicDb = -20.0f;
// No tune peaks above -6 dB of full scale: with eight effects over it the mix stays inside the
// mixer's headroom (game/util_snd.cpp).
constexpr float kMusicPeak = 0.5f;

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
const int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
const int kHarmonic[7] = {0, 2, 3, 5, 7, 8, 11};
const int kLydian[7] = {0, 2, 4, 6, 7, 9, 11};

enum Drums { DR_NONE, DR_ROCK, DR_DRIVE, DR_LIGHT, DR_MARCH };

struct Tune {
    const char* file;
    const char* title;
    float bpm;
    int root;         // MIDI note of the tonic, lead octave
    const int* scale; // seven steps
    int bars;
    int chords[20]; // scale degree of each bar's chord
    uint32_t seed;
    float lead_duty; // pulse width of the lead
    int drums;
    bool arp;       // sixteenth-note arpeggio of the chord
    bool pad;       // sustained chord instead of the arpeggio
    int bass_style; // 0 root-fifth, 1 octave bounce, 2 long notes
    float swing;    // 0 straight
    // The second section: eight bars of other chords, with the arpeggio and the pad swapped.
    int chords_b[8];
    int drums_b;
    int bass_b;
};

const Tune kTunes[7] = {
    {"sound/bgm/01.ogg",
     "Title",
     132,
     72,
     kMajor,
     16,
     {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 5, 3, 4, 4},
     101,
     0.25f,
     DR_ROCK,
     true,
     false,
     1,
     0,
     {3, 4, 5, 2, 3, 4, 1, 4},
     DR_DRIVE,
     0},
    {"sound/bgm/02.ogg",
     "Meadow Run",
     140,
     67,
     kMajor,
     16,
     {0, 3, 4, 0, 5, 3, 1, 4, 0, 3, 4, 5, 3, 4, 0, 4},
     202,
     0.5f,
     DR_ROCK,
     true,
     false,
     0,
     0.12f,
     {5, 3, 0, 4, 5, 3, 1, 4},
     DR_LIGHT,
     2},
    {"sound/bgm/03.ogg",
     "Ruins Swing",
     126,
     74,
     kDorian,
     16,
     {0, 6, 5, 6, 0, 6, 3, 4, 5, 6, 0, 3, 5, 6, 4, 4},
     303,
     0.25f,
     DR_DRIVE,
     true,
     false,
     1,
     0,
     {3, 3, 6, 6, 5, 5, 4, 4},
     DR_ROCK,
     0},
    {"sound/bgm/04.ogg",
     "Deep Cave",
     100,
     69,
     kMinor,
     12,
     {0, 5, 3, 4, 0, 5, 6, 4, 5, 3, 6, 4},
     404,
     0.125f,
     DR_LIGHT,
     false,
     true,
     2,
     0,
     {5, 6, 0, 0, 3, 3, 4, 4},
     DR_DRIVE,
     1},
    {"sound/bgm/05.ogg",
     "Sky Tower",
     152,
     76,
     kMinor,
     20,
     {0, 0, 5, 6, 0, 0, 3, 4, 5, 3, 0, 4, 5, 3, 6, 4, 0, 5, 6, 4},
     505,
     0.25f,
     DR_DRIVE,
     true,
     false,
     1,
     0,
     {5, 6, 0, 5, 3, 6, 4, 4},
     DR_LIGHT,
     2},
    {"sound/bgm/06.ogg",
     "Last Climb",
     138,
     72,
     kHarmonic,
     16,
     {0, 5, 2, 4, 0, 5, 3, 4, 5, 3, 0, 4, 5, 6, 4, 4},
     606,
     0.5f,
     DR_MARCH,
     true,
     false,
     1,
     0,
     {3, 4, 5, 2, 3, 5, 4, 4},
     DR_ROCK,
     0},
    {"sound/bgm/07.ogg",
     "Crystal Dream",
     96,
     66,
     kLydian,
     12,
     {0, 1, 0, 1, 5, 4, 0, 1, 3, 1, 4, 4},
     707,
     0.125f,
     DR_LIGHT,
     false,
     true,
     2,
     0,
     {1, 1, 4, 4, 5, 5, 1, 4},
     DR_MARCH,
     1},
};

struct Song {
    std::vector<float> buf;
    size_t len;
    float step; // samples per sixteenth note
};

// Every voice sounds this much later than its place on the beat grid, so the loop point lies
// 10 ms before the first downbeat, where every onset is 40 ms or more away: the seam falls on the
// tails of the last bar's notes and moves like any other stretch of them.
constexpr size_t kLoopLead = kRate / 100;

// Adds a voice starting at sample `at`, wrapping past the end of the loop.
template <typename F> void add_voice(Song& s, double at, float seconds, F&& f) {
    size_t n = size_t(seconds * kRate);
    size_t start = size_t(at) + kLoopLead;
    for (size_t i = 0; i < n; i++) s.buf[(start + i) % s.len] += f(float(i) / kRate);
}

float adsr(float t, float len, float a, float d, float sus, float r) {
    float e;
    if (t < a)
        e = t / a;
    else if (t < a + d)
        e = 1 - (1 - sus) * (t - a) / d;
    else
        e = sus;
    if (t > len) e *= std::max(0.0f, 1 - (t - len) / r);
    return e;
}

int scale_note(const Tune& t, int degree, int octave_shift) {
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return t.root + t.scale[d] + 12 * (oct + octave_shift);
}

void lead_note(Song& s, const Tune& t, double at, float len, int midi, float vol) {
    float f = note_freq(float(midi));
    float ph = 0;
    float lp = 0;
    add_voice(s, at, len + 0.12f, [&](float x) {
        // Delayed vibrato, a soft attack, a gentle low-pass.
        float vib = x > 0.15f
                        ? std::sin(6.2831853f * 5.5f * x) * 0.004f * std::min(1.0f, (x - 0.15f) * 4)
                        : 0.0f;
        ph += f * (1 + vib) / kRate;
        float v = osc_pulse(ph, t.lead_duty) * 0.6f + osc_triangle(ph) * 0.4f;
        lp += (v - lp) * 0.35f;
        return lp * adsr(x, len, 0.008f, 0.08f, 0.7f, 0.1f) * vol;
    });
}

void bass_note(Song& s, double at, float len, int midi, float vol) {
    float f = note_freq(float(midi));
    float ph = 0;
    add_voice(s, at, len + 0.03f, [&](float x) {
        ph += f / kRate;
        return (osc_triangle(ph) * 0.8f + osc_pulse(ph, 0.5f) * 0.12f) *
               adsr(x, len, 0.004f, 0.05f, 0.85f, 0.025f) * vol;
    });
}

void arp_note(Song& s, double at, float len, int midi, float vol) {
    float f = note_freq(float(midi));
    float ph = 0;
    add_voice(s, at, len, [&](float x) {
        ph += f / kRate;
        return osc_pulse(ph, 0.125f) * std::exp(-x * 18) * vol;
    });
}

void pad_chord(Song& s, double at, float len, const int* midi, int n, float vol) {
    for (int k = 0; k < n; k++) {
        float f = note_freq(float(midi[k]));
        float ph = 0, ph2 = 0;
        add_voice(s, at, len + 0.4f, [&](float x) {
            ph += f / kRate;
            ph2 += f * 1.004f / kRate;
            return (osc_triangle(ph) + osc_triangle(ph2)) * 0.5f *
                   adsr(x, len, 0.35f, 0.3f, 0.8f, 0.4f) * vol;
        });
    }
}

void kick(Song& s, double at, float vol) {
    float ph = 0;
    add_voice(s, at, 0.16f, [&](float x) {
        ph += (55 + 110 * std::exp(-x * 30)) / kRate;
        return std::sin(6.2831853f * ph) * std::exp(-x * 16) * vol;
    });
}

void snare(Song& s, double at, float vol, Rng& r) {
    float ph = 0;
    add_voice(s, at, 0.14f, [&](float x) {
        ph += 190.0f / kRate;
        return (rng_noise(r) * 0.8f * std::exp(-x * 22) +
                std::sin(6.2831853f * ph) * 0.4f * std::exp(-x * 30)) *
               vol;
    });
}

void hat(Song& s, double at, float vol, Rng& r, float decay) {
    float prev = 0;
    add_voice(s, at, 0.06f, [&](float x) {
        float n = rng_noise(r);
        float hp = n - prev;
        prev = n;
        return hp * 0.5f * std::exp(-x * decay) * vol;
    });
}

// Rhythms of one bar of melody as (start, length) in sixteenths; length 0 ends the list.
const int kRhythms[8][9][2] = {
    {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
    {{0, 6}, {6, 2}, {8, 8}},
    {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
    {{0, 4}, {8, 4}, {12, 4}},
    {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
    {{2, 2}, {4, 4}, {8, 2}, {10, 6}},
    {{0, 8}, {8, 4}, {12, 4}},
};

struct Note {
    int step; // sixteenths from the start of the phrase
    int len;
    int degree;
};

// One bar of melody over a chord: chord tones on the beats, steps between.
void compose_bar(int chord, Rng& r, int bar_in_phrase, int* degree, bool slow, bool cadence,
                 std::vector<Note>* out) {
    int pick = int(rng_next(r) % 8);
    if (slow) pick = (pick % 2) ? 2 : 7;
    if (cadence) pick = 7;
    const int(*rh)[2] = kRhythms[pick];
    for (int k = 0; k < 9 && rh[k][1] > 0; k++) {
        int st = rh[k][0];
        if (st % 4 == 0) {
            // Nearest chord tone to where the line is, with an occasional leap.
            int best = *degree, bestd = 99;
            for (int o = -7; o <= 14; o += 7)
                for (int c = 0; c < 3; c++) {
                    int d = chord + 2 * c + o;
                    int dist = std::abs(d - *degree) + (rng_next(r) % 3 == 0 ? 1 : 0);
                    if (dist < bestd && dist > 0) {
                        bestd = dist;
                        best = d;
                    }
                }
            *degree = best;
        } else {
            int moves[4] = {-1, 1, -2, 2};
            *degree += moves[rng_next(r) % 4];
        }
        *degree = std::clamp(*degree, -2, 9);
        if (cadence && rh[k + 1][1] == 0) *degree = (*degree > 3) ? 7 : 0;
        out->push_back({bar_in_phrase * 16 + st, rh[k][1], *degree});
    }
}

// One bar of the song: its chord and the texture of its section.
struct Bar {
    int chord;
    int drums;
    bool arp, pad;
    int bass_style;
    bool fill; // the last bar of a section: the drums lead into the next one
};

enum { SECTION_A, SECTION_B, SECTION_A2, SECTIONS };

int section_bars(const Tune& t, int section) {
    return section == SECTION_B ? 8 : t.bars;
}

std::vector<Bar> song_bars(const Tune& t) {
    std::vector<Bar> bars;
    for (int sec = 0; sec < SECTIONS; sec++) {
        const bool b = sec == SECTION_B;
        const int n = section_bars(t, sec);
        for (int i = 0; i < n; i++) {
            Bar bar;
            bar.chord = b ? t.chords_b[i] : t.chords[i];
            bar.drums = b ? t.drums_b : t.drums;
            bar.arp = b ? !t.arp : t.arp;
            bar.pad = b ? !t.pad : t.pad;
            bar.bass_style = b ? t.bass_b : t.bass_style;
            bar.fill = i == n - 1;
            bars.push_back(bar);
        }
    }
    return bars;
}

// The melody of one section, in phrases of four bars from `first_bar` on. In the theme the even
// phrases (and the last) share one seed, so the tune comes back; the running generator `r` gives
// each phrase after the first its own last bar, so the theme's return ends its phrases anew.
// The second section has seeds of its own and starts higher. Only the song's last bar closes on
// the tonic, which leads into the loop.
void compose_section(const Tune& t, const std::vector<Bar>& bars, int section, int first_bar,
                     bool last, Rng& r, std::vector<Note>* mel) {
    const bool slow = t.bpm < 110;
    const int phrases = section_bars(t, section) / 4;
    for (int p = 0; p < phrases; p++) {
        std::vector<Note> ph;
        int degree = section == SECTION_B ? 4 : 2;
        bool is_a = (p % 2 == 0) || p == phrases - 1;
        uint32_t seed = section == SECTION_B ? t.seed * 31 + 100 + uint32_t(p)
                                             : t.seed * 31 + uint32_t(is_a ? 1 : 2 + p);
        Rng pr{seed};
        for (int b = 0; b < 4; b++) {
            int bar = first_bar + p * 4 + b;
            bool cadence = last && b == 3 && p == phrases - 1;
            Rng& use = (b == 3 && p > 0) ? r : pr;
            compose_bar(bars[size_t(bar)].chord, use, b, &degree, slow, cadence, &ph);
        }
        for (Note n : ph) {
            n.step += (first_bar + p * 4) * 16;
            mel->push_back(n);
        }
    }
}

void drum_step(Song& s, int drums, int bar, int k, double at, bool fill, Rng& dr) {
    // The last beat of a section rolls into the next: sixteenths of snare, growing.
    if (fill && k >= 12 && drums != DR_NONE) {
        snare(s, at, (drums == DR_LIGHT ? 0.06f : 0.12f) + 0.025f * float(k - 12), dr);
        if (k == 12) kick(s, at, drums == DR_LIGHT ? 0.35f : 0.5f);
        return;
    }
    switch (drums) {
    case DR_ROCK:
        if (k == 0 || k == 8 || (k == 10 && bar % 2)) kick(s, at, 0.5f);
        if (k == 4 || k == 12) snare(s, at, 0.22f, dr);
        if (k % 2 == 0) hat(s, at, 0.1f, dr, 60);
        break;
    case DR_DRIVE:
        if (k % 4 == 0) kick(s, at, 0.5f);
        if (k == 4 || k == 12 || (k == 15 && bar % 4 == 3)) snare(s, at, 0.22f, dr);
        hat(s, at, k % 2 ? 0.05f : 0.09f, dr, 80);
        break;
    case DR_MARCH:
        if (k == 0 || k == 6 || k == 8) kick(s, at, 0.5f);
        if (k == 4 || k == 12 || k == 14) snare(s, at, 0.2f, dr);
        if (k % 2 == 0) hat(s, at, 0.08f, dr, 60);
        break;
    case DR_LIGHT:
        if (k == 0) kick(s, at, 0.35f);
        if (k == 8 && bar % 2) snare(s, at, 0.1f, dr);
        if (k % 4 == 2) hat(s, at, 0.06f, dr, 40);
        break;
    default:
        break;
    }
}

std::vector<float> render(const Tune& t) {
    const std::vector<Bar> bars = song_bars(t);
    const int total = int(bars.size());
    Song s;
    s.step = float(kRate * 60.0 / t.bpm / 4.0);
    s.len = size_t(std::lround(double(s.step) * 16 * total));
    s.buf.assign(s.len, 0.0f);
    Rng r{t.seed};

    // Melody, section by section.
    std::vector<Note> mel;
    for (int sec = 0, first = 0; sec < SECTIONS; first += section_bars(t, sec), sec++)
        compose_section(t, bars, sec, first, sec == SECTIONS - 1, r, &mel);
    for (const Note& n : mel) {
        float len = n.len * s.step / kRate * 0.92f;
        lead_note(s, t, n.step * double(s.step), len, scale_note(t, n.degree, 0), 0.22f);
        // A quiet echo an eighth later, like a second voice in a hall.
        lead_note(s, t, (n.step + 3) * double(s.step), len, scale_note(t, n.degree, 0), 0.06f);
    }

    // Harmony and bass.
    for (int bar = 0; bar < total; bar++) {
        const Bar& b = bars[size_t(bar)];
        int ch = b.chord;
        int triad[3] = {scale_note(t, ch, -1), scale_note(t, ch + 2, -1),
                        scale_note(t, ch + 4, -1)};
        double bar_at = bar * 16.0 * s.step;
        if (b.pad) pad_chord(s, bar_at, 16 * s.step / kRate, triad, 3, 0.06f);
        if (b.arp) {
            const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int k = 0; k < 16; k++) {
                int m = triad[order[k % 8]] + (k >= 8 ? 12 : 0);
                arp_note(s, bar_at + k * double(s.step), s.step * 1.5f / kRate, m, 0.05f);
            }
        }
        int root = scale_note(t, ch, -2);
        int fifth = scale_note(t, ch + 4, -2);
        for (int beat = 0; beat < 4; beat++) {
            double at = bar_at + beat * 4.0 * s.step;
            float q = 4 * s.step / kRate;
            if (b.bass_style == 0) {
                bass_note(s, at, q * 0.8f, beat % 2 ? fifth : root, 0.34f);
            } else if (b.bass_style == 1) {
                bass_note(s, at, q * 0.4f, root, 0.34f);
                bass_note(s, at + 2.0 * s.step, q * 0.4f, root + 12, 0.28f);
            } else if (beat % 2 == 0) {
                bass_note(s, at, q * 1.9f, root, 0.32f);
            }
        }
    }

    // Drums.
    Rng dr{t.seed ^ 0x5a5a5a5au};
    for (int bar = 0; bar < total; bar++) {
        const Bar& b = bars[size_t(bar)];
        double bar_at = bar * 16.0 * s.step;
        for (int k = 0; k < 16; k++) {
            double at = bar_at + k * double(s.step);
            if (t.swing > 0 && k % 2 == 1) at += t.swing * s.step;
            drum_step(s, b.drums, bar, k, at, b.fill, dr);
        }
    }

    // Level: a soft saturation that glues the voices, then the music's place in the mix: -20 dB
    // RMS, under every effect (sound_fx.cpp), since both play at the same volume.
    for (float& v : s.buf) v = std::tanh(v * 1.2f);
    level_to(s.buf, kMusicDb, kMusicPeak);
    return s.buf;
}

void make_tune(int i) {
    const Tune& t = kTunes[i];
    // Vorbis quality 0.1 (about 55 kbit/s mono): 3.6 MB for the seven tunes' 519 s (0.3 made
    // 5.1 MB of them).
    write_ogg(t.file, render(t), kRate, 0.1f, 0x564f4b00 + i, t.title);
}

} // namespace

void gen_music() {
    // Each tune is independent; encoding them side by side keeps the generator fast.
    std::vector<std::thread> workers;
    for (int i = 0; i < 7; i++) workers.emplace_back(make_tune, i);
    for (std::thread& w : workers) w.join();
}
