// The mix of the generated sounds: every effect and tune of the game directory, decoded with
// libsndfile, is free of clipping and DC offset; the effects are level with each other; the
// effects that tell the player something stand over the music without shouting over it; and
// eight effects over the loudest tune fit the mixer's headroom. The game plays music and effects
// at one and the same volume (the volume setting drives both), so the levels of the files are
// the levels heard; the same checks then run on what the game's sound layer really mixes,
// recorded through SDL's disk audio driver, with the config volume and the player's levels.
#include "asset_files.h"
#include "mix_record.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using assets::decode;
using assets::kGame;

struct Stats {
    double rms_db = -200, peak = 0, dc = 0;
    size_t samples = 0;
};

Stats stats_of(const std::vector<float>& s) {
    Stats st;
    double e = 0, sum = 0;
    for (float v : s) {
        e += double(v) * v;
        sum += v;
        st.peak = std::max(st.peak, double(std::fabs(v)));
    }
    st.samples = s.size();
    if (!s.empty()) {
        st.dc = sum / double(s.size());
        if (e > 0) st.rms_db = 10 * std::log10(e / double(s.size()));
    }
    return st;
}

// Every file of a folder with the given ending, so that a sound added later is checked too.
std::vector<std::string> files_in(const std::string& rel, const std::string& ending) {
    std::vector<std::string> out;
    DIR* d = opendir((kGame + "/" + rel).c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > ending.size() &&
            n.compare(n.size() - ending.size(), ending.size(), ending) == 0)
            out.push_back(rel + "/" + n);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::map<std::string, Stats> measure(const std::vector<std::string>& files) {
    std::map<std::string, Stats> out;
    for (const std::string& f : files) {
        int rate = 0;
        std::vector<float> s = decode(f, &rate);
        EXPECT_GT(s.size(), 0u) << f << " does not decode";
        out[f] = stats_of(s);
        std::printf("%-22s RMS %6.2f dB  peak %6.2f dB  DC %+.5f\n", f.c_str(), out[f].rms_db,
                    20 * std::log10(std::max(out[f].peak, 1e-9)), out[f].dc);
    }
    return out;
}

// Full scale is 1.0; a 16-bit sample at the end of its range decodes to 32767/32768.
constexpr double kClip = 32766.0 / 32768.0;
constexpr double kMaxDc = 0.01;
// The effects keep within 3 dB of each other, loudest to quietest.
constexpr double kEffectSpread = 3.0;
// The feedback of play stands at least this far over the loudest tune, and no effect more than
// kEffectsOverMusic over it: effects mastered louder than that drown the music and, eight at a
// time, would overrun the mixer's headroom.
constexpr double kFeedbackOverMusic = 2.0;
constexpr double kEffectsOverMusic = 5.0;
const char* const kFeedback[3] = {"sound/se/atk1.wav", "sound/se/l1.wav", "sound/se/damage.wav"};

TEST(Mix, NoSoundClipsOrCarriesADcOffset) {
    std::vector<std::string> files = files_in("sound/se", ".wav");
    std::vector<std::string> tunes = files_in("sound/bgm", ".ogg");
    ASSERT_EQ(files.size(), 9u);
    ASSERT_EQ(tunes.size(), 7u);
    files.insert(files.end(), tunes.begin(), tunes.end());
    for (const auto& [f, st] : measure(files)) {
        EXPECT_LT(st.peak, kClip) << f << " clips";
        EXPECT_LE(std::fabs(st.dc), kMaxDc) << f << " has a DC offset";
    }
}

// The balance of effects and music, by file name and level in dB.
void expect_balance(const std::map<std::string, double>& fx,
                    const std::map<std::string, double>& music, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(fx.size(), 9u);
    ASSERT_EQ(music.size(), 7u);
    auto by_level = [](const auto& a, const auto& b) { return a.second < b.second; };
    auto quietest = std::min_element(fx.begin(), fx.end(), by_level);
    auto loudest = std::max_element(fx.begin(), fx.end(), by_level);
    EXPECT_LE(loudest->second - quietest->second, kEffectSpread)
        << loudest->first << " against " << quietest->first;
    double music_top = std::max_element(music.begin(), music.end(), by_level)->second;
    // The rope catch, a snack eaten, damage taken (the room clear sounds as its last snack).
    for (const char* f : kFeedback) {
        ASSERT_TRUE(fx.count(f)) << f;
        EXPECT_GE(fx.at(f) - music_top, kFeedbackOverMusic) << f << " is masked by the music";
    }
    // No effect sinks under the music, and none shouts over it.
    EXPECT_GT(quietest->second, music_top) << quietest->first;
    EXPECT_LE(loudest->second - music_top, kEffectsOverMusic) << loudest->first;
}

std::map<std::string, double> levels(const std::map<std::string, Stats>& m) {
    std::map<std::string, double> out;
    for (const auto& [f, st] : m) out[f] = st.rms_db;
    return out;
}

TEST(Mix, EffectsAreLevelAndFeedbackStandsOverTheMusic) {
    expect_balance(levels(measure(files_in("sound/se", ".wav"))),
                   levels(measure(files_in("sound/bgm", ".ogg"))), "files");
}

// Peak of a decoded file in 16-bit units.
int peak16(const std::string& f) {
    int rate = 0;
    double p = 0;
    for (float v : decode(f, &rate)) p = std::max(p, double(std::fabs(v)));
    return int(std::lround(p * 32768));
}

// The mixer sums music and channels at SOUND_BUS_VOLUME of 128 and clamps each sum: the eight
// loudest effects (one effect never sounds twice at once, and there are eight channels) at
// their peaks together over the loudest tune's peak must stay under full scale.
TEST(Mix, EightLoudestEffectsOverTheLoudestTuneFitTheHeadroom) {
    std::vector<int> fx;
    for (const char* f : mixrec::kEffects) fx.push_back(peak16(f));
    int tune = 0;
    for (const char* f : mixrec::kMusic) tune = std::max(tune, peak16(f));
    std::sort(fx.rbegin(), fx.rend());
    int64_t sum = tune;
    for (int i = 0; i < SOUND_CHANNELS; i++) sum += fx[size_t(i)];
    int64_t bus = sum * SOUND_BUS_VOLUME / 128;
    std::printf("worst sum: %lld of 16-bit peaks, %lld on the mix bus (%.2f dB)\n", (long long)sum,
                (long long)bus, 20 * std::log10(double(bus) / 32768));
    EXPECT_LT(bus, 32767) << "eight effects over the loudest tune would be clamped";
}

// ---- what the game really mixes --------------------------------------------------------------

// Each sound of a recording: which file, which step started it, and for how many frames.
struct Heard {
    std::string file;
    size_t step;
    int64_t length;
};

// Every effect lasts under 0.5 s.
constexpr int64_t kEffectGap = mixrec::kRate / 2;

// The given effects alone, one after the other, then the given tunes alone for their first
// `tune_frames`, through the sound layer at the given volume and levels; the heard level of
// each over the frames it sounds.
std::map<std::string, double> heard_levels(const mixrec::Options& o,
                                           const std::vector<int>& effects,
                                           const std::vector<int>& tunes, int64_t tune_frames) {
    std::vector<mixrec::Step> script;
    std::vector<Heard> heard;
    int64_t wait = mixrec::kRate / 4;
    for (int e : effects) {
        int rate = 0;
        int64_t n = int64_t(decode(mixrec::kEffects[e], &rate).size());
        heard.push_back({mixrec::kEffects[e], script.size(), n});
        script.push_back({wait, [e] { soundPlaySe(e); }});
        wait = kEffectGap;
    }
    for (int t : tunes) {
        heard.push_back({mixrec::kMusic[t], script.size(), tune_frames});
        script.push_back({wait, [t] { soundPlayBgm(t); }});
        script.push_back({tune_frames, [t] { soundStopBgm(t); }});
        wait = kEffectGap;
    }
    mixrec::Recording r = mixrec::record(script, kEffectGap, o);
    EXPECT_EQ(r.error, "");
    std::map<std::string, double> out;
    for (const Heard& h : heard)
        out[h.file] =
            h.step < r.at.size() ? mixrec::rms_db(r.left, r.at[h.step], size_t(h.length)) : -200;
    return out;
}

// The file's own level over what the recording hears of it.
double file_level(const std::string& f, int64_t length) {
    int rate = 0;
    std::vector<float> s = decode(f, &rate);
    double e = 0;
    size_t n = std::min(s.size(), size_t(length));
    for (size_t i = 0; i < n; i++) e += double(s[i]) * s[i];
    return n && e > 0 ? 10 * std::log10(e / double(n)) : -200;
}

std::map<std::string, double> split(const std::map<std::string, double>& all, const char* prefix) {
    std::map<std::string, double> out;
    for (const auto& [f, db] : all)
        if (f.rfind(prefix, 0) == 0) out[f] = db;
    return out;
}

// At the default volume and levels the post-mix step gives back exactly the headroom it took:
// every sound is heard at its file's level, so the balance of the files is the balance heard.
TEST(Mix, HeardMixKeepsTheLevelsAndBalanceOfTheFiles) {
    const int64_t tune_frames = 3 * mixrec::kRate; // the first 3 s of each tune
    std::map<std::string, double> heard =
        heard_levels({}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6}, tune_frames);
    for (const auto& [f, db] : heard) {
        bool tune = f.rfind("sound/bgm/", 0) == 0;
        int rate = 0;
        double file = file_level(f, tune ? tune_frames : int64_t(decode(f, &rate).size()));
        std::printf("%-22s heard %6.2f dB, file %6.2f dB\n", f.c_str(), db, file);
        EXPECT_NEAR(db, file, 0.05) << f;
    }
    expect_balance(split(heard, "sound/se/"), split(heard, "sound/bgm/"), "heard");
}

// The config volume scales music and effects alike; the player's levels scale each alone, in
// tenths of the bus volume (level 5: half, -6 dB; level 0: silence).
TEST(Mix, VolumeAndLevelsScaleWhatIsHeard) {
    struct Case {
        mixrec::Options o;
        double music_db, effect_db; // change against the default; -200: silent
    };
    const double half = 20 * std::log10(0.5);
    const double three = 20 * std::log10(10.0 / SOUND_BUS_VOLUME); // level 3: 10 of 32
    const Case cases[] = {
        {{64, 10, 10}, half, half}, {{128, 5, 10}, half, 0}, {{128, 10, 3}, 0, three},
        {{128, 0, 10}, -200, 0},    {{128, 10, 0}, 0, -200},
    };
    // The title tune, the rope catch and the jump.
    auto heard = [](const mixrec::Options& o) {
        return heard_levels(o, {0, 7}, {0}, mixrec::kRate);
    };
    std::map<std::string, double> ref = heard({});
    for (const Case& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.o.volume) + ", music level " +
                     std::to_string(c.o.music_level) + ", effect level " +
                     std::to_string(c.o.effect_level));
        std::map<std::string, double> got = heard(c.o);
        for (const auto& [f, db] : got) {
            bool tune = f.rfind("sound/bgm/", 0) == 0;
            double want = tune ? c.music_db : c.effect_db;
            if (want <= -200)
                EXPECT_LE(db, -200) << f << " is heard";
            else
                EXPECT_NEAR(db - ref[f], want, 0.5) << f;
        }
    }
}

} // namespace
