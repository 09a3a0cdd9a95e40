// The mix of the generated sounds: every effect and tune of the game directory, decoded with
// libsndfile, is free of clipping and DC offset; the effects are level with each other; and the
// effects that tell the player something stand clearly over the music. The game plays music and
// effects at one and the same volume (the volume setting drives both), so the levels of the
// files are the levels heard.
#include "asset_files.h"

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
// The feedback of play stands at least this far over the loudest tune.
constexpr double kFeedbackOverMusic = 6.0;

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

TEST(Mix, EffectsAreLevelAndFeedbackStandsOverTheMusic) {
    std::map<std::string, Stats> fx = measure(files_in("sound/se", ".wav"));
    std::map<std::string, Stats> music = measure(files_in("sound/bgm", ".ogg"));
    ASSERT_EQ(fx.size(), 9u);
    ASSERT_EQ(music.size(), 7u);
    auto by_level = [](const auto& a, const auto& b) { return a.second.rms_db < b.second.rms_db; };
    auto quietest = std::min_element(fx.begin(), fx.end(), by_level);
    auto loudest = std::max_element(fx.begin(), fx.end(), by_level);
    EXPECT_LE(loudest->second.rms_db - quietest->second.rms_db, kEffectSpread)
        << loudest->first << " against " << quietest->first;
    double music_top = std::max_element(music.begin(), music.end(), by_level)->second.rms_db;
    // The rope catch, a snack eaten, damage taken (the room clear sounds as its last snack).
    for (const char* f : {"sound/se/atk1.wav", "sound/se/l1.wav", "sound/se/damage.wav"}) {
        ASSERT_TRUE(fx.count(f)) << f;
        EXPECT_GE(fx[f].rms_db - music_top, kFeedbackOverMusic) << f << " is masked by the music";
    }
    // And no effect sinks under the music.
    EXPECT_GT(quietest->second.rms_db, music_top) << quietest->first;
}

} // namespace
