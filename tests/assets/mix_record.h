// Recording what the game really mixes: the game's sound layer (util_snd) opened on SDL's disk
// audio driver, loaded with the game directory's music and effects as the game loads them, driven
// by a script timed in mixed sample frames, and the driver's file read back.
#pragma once
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "asset_files.h"
#include "function.h"
#include "util_snd.h"

namespace mixrec {

constexpr int kRate = 44100;
// Milliseconds the disk driver waits between buffers of 4096 frames (93 ms of sound): about ten
// times faster than real time. 0 would let the driver write as fast as it can while the script
// waits, gigabytes of it.
constexpr const char* kDiskDelayMs = "8";
// A script step waits at most this long (wall clock) for the mixer to reach its frame.
constexpr uint32_t kWaitMs = 20000;

// Music and effect files in slot order, as the game loads them.
inline const char* const kMusic[7] = {"sound/bgm/01.ogg", "sound/bgm/02.ogg", "sound/bgm/03.ogg",
                                      "sound/bgm/04.ogg", "sound/bgm/05.ogg", "sound/bgm/06.ogg",
                                      "sound/bgm/07.ogg"};
inline const char* const kEffects[9] = {
    "sound/se/atk1.wav",    "sound/se/damage.wav", "sound/se/l1.wav",
    "sound/se/landing.wav", "sound/se/msg.wav",    "sound/se/select.wav",
    "sound/se/sw.wav",      "sound/se/jump.wav",   "sound/se/puwa.wav"};

struct Step {
    int64_t
        after; // frames of mixing after the previous step took effect (the first: after opening)
    std::function<void()> act;
};

struct Recording {
    std::vector<int16_t> left, right; // the samples the device received
    std::vector<size_t> at;           // where each step took effect in them
    int64_t bus_full_scale = 0;       // summed samples at full scale before the post-mix step
    std::string error;                // empty when the session ran
};

struct Options {
    int volume = 128; // config volume (Set_Volume)
    int music_level = SOUND_LEVEL_STEPS;
    int effect_level = SOUND_LEVEL_STEPS;
};

inline std::string temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/mix_record_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    char* d = mkdtemp(buf.data());
    return d ? std::string(d) : std::string();
}

// Waits, bounded, until the mixer has made `frame` frames; false on timeout.
inline bool wait_frames(int64_t frame) {
    uint32_t start = SDL_GetTicks();
    while (soundMixedFrames() < frame) {
        if (SDL_GetTicks() - start > kWaitMs) return false;
        SDL_Delay(1);
    }
    return true;
}

// Plays the script through the disk driver, then `frames` more frames. Every step runs at the
// first buffer boundary at or after its time (between two buffers, with the mixer held), after
// the release of finished channels that the game runs once a frame. Times count from where the
// previous step took effect, so a step that lands late on a busy machine delays the rest of the
// script with it instead of shortening the sound before the next step.
inline Recording record(const std::vector<Step>& script, int64_t frames, const Options& o = {}) {
    Recording r;
    std::string dir = temp_dir();
    if (dir.empty()) {
        r.error = "no temporary folder";
        return r;
    }
    std::string file = dir + "/mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", kDiskDelayMs, 1);
    soundRelease();
    soundInitBuffer();
    if (!soundIsOn())
        r.error = std::string("the disk audio driver did not open: ") + SDL_GetError();
    for (int i = 0; i < 7 && r.error.empty(); i++)
        soundLoadBuffer(i, (assets::kGame + "/" + kMusic[i]).c_str(), -1);
    for (int i = 0; i < 9 && r.error.empty(); i++)
        soundLoadBufferSE(i, (assets::kGame + "/" + kEffects[i]).c_str());
    if (r.error.empty() && !soundIsOn()) r.error = "an effect file did not load";
    if (r.error.empty()) {
        soundSetLevels(o.music_level, o.effect_level);
        Set_Volume(o.volume);
        int64_t last = 0;
        for (const Step& s : script) {
            if (!wait_frames(last + s.after)) {
                r.error = "the mixer stalled before step " + std::to_string(r.at.size());
                break;
            }
            SDL_LockAudio();
            last = soundMixedFrames();
            r.at.push_back(size_t(last));
            soundPlayCtrl();
            s.act();
            SDL_UnlockAudio();
        }
        if (r.error.empty() && !wait_frames(last + frames)) r.error = "the mixer stalled";
        r.bus_full_scale = soundFullScaleSamples();
    }
    soundStopSeAll();
    soundRelease(); // closes the device: the driver's file is complete
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        int16_t frame[2];
        while (std::fread(frame, sizeof frame, 1, f) == 1) {
            r.left.push_back(frame[0]);
            r.right.push_back(frame[1]);
        }
        std::fclose(f);
    } else if (r.error.empty()) {
        r.error = "the disk audio driver wrote no file";
    }
    std::remove(file.c_str());
    rmdir(dir.c_str());
    // The driver writes silent buffers while the device opens, before the post-mix step that
    // counts the mixed frames is in place; every later buffer is counted, up to the close.
    int64_t lead = int64_t(r.left.size()) - soundMixedFrames();
    if (r.error.empty() && lead < 0) r.error = "the file is shorter than the mix";
    for (size_t& a : r.at) a += size_t(std::max<int64_t>(lead, 0));
    return r;
}

// Level in dB of full scale (32768) over [first, first + n) of a channel; -200 for silence.
inline double rms_db(const std::vector<int16_t>& s, size_t first, size_t n) {
    double e = 0;
    size_t end = std::min(s.size(), first + n);
    for (size_t i = first; i < end; i++) e += double(s[i]) * s[i];
    if (end <= first || e <= 0) return -200;
    return 10 * std::log10(e / double(end - first) / (32768.0 * 32768.0));
}

} // namespace mixrec
