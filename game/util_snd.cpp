// Sound slots: music and effects through SDL_mixer.
#include "util_snd.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

#include "function.h"
#include "platform/platform.h"

// Headroom. SDL_mixer adds the music and each channel into one 16-bit buffer and clamps every
// sum to full scale, so a loud moment of effects over the music would be cut flat before any
// later step could help. Music and channels are therefore summed at a quarter of the volume the
// game asks for (SOUND_BUS_VOLUME of 128 at full volume, 12 dB of headroom): the eight loudest
// effect peaks over the loudest tune add up to less than four times full scale (each effect
// peaks at -8 dB and each tune at -6 dB, tools/assetgen), so no sum is ever clamped. A post-mix
// step gives the level back: four times the sum, exactly, up to half scale; above that a
// soft knee (tanh) that approaches 0.97 of full scale and never reaches it. The step is a pure
// function of each sample (one table look-up), the same in every buffer and build; it changes
// no rule, frame, replay or record. The chunk volumes stay the game's own values; only the
// channel volumes and the volume handed to Mix_VolumeMusic carry the quarter (and the player's
// levels). A device that does not give signed 16-bit samples gets the plain volumes and no step.
static constexpr int kMakeUp = MIX_MAX_VOLUME / SOUND_BUS_VOLUME; // 4: the gain given back
static_assert(kMakeUp * SOUND_BUS_VOLUME == MIX_MAX_VOLUME, "the bus volume divides 128");
static constexpr int kLimitKnee = 16384;       // half scale: below it the step is exact gain
static constexpr double kLimitCeiling = 31785; // 0.97 of full scale, approached, never reached
static int16_t limit_table[65536];
static bool limit_table_ready;
static int bus_volume = MIX_MAX_VOLUME; // SOUND_BUS_VOLUME while the headroom is on
static bool headroom;
static int music_level = SOUND_LEVEL_STEPS;
static int effect_level = SOUND_LEVEL_STEPS;
static int music_volume_set = MIX_MAX_VOLUME; // the game's volume last given to the music
// Counted on the audio thread, read on the main one. 32-bit words: the handheld's ARMv5 has no
// 64-bit atomic instructions (its libatomic would take a lock in the audio callback); at 44.1 kHz
// the frame count wraps after 27 hours, far past any session that reads it.
static std::atomic<uint32_t> mixed_frames{0};
static std::atomic<uint32_t> full_scale_samples{0};
static int frame_bytes = 4; // bytes of one sample frame of the opened device

// Keeps music and effects in numbered slots and tracks which effect slot holds each mixer channel.
// soundInitBuffer opens the device and empties the slots, the load calls fill them, and the play
// calls start only what was loaded. Playing an effect marks a channel, and soundPlayCtrl has to
// run regularly to free the marks of effects that have ended. While sound_use is 0, the load and
// play calls do nothing.
static int sound_use;
static Mix_Music* music[SOUND_SLOTS];
static int musicLoop[SOUND_SLOTS];
static Mix_Chunk* chunk[SOUND_SLOTS];
// Free channels hold -1, because 0 would mark them as owned by slot 0.
static int chunkChannel[SOUND_CHANNELS] = {-1, -1, -1, -1, -1, -1, -1, -1};
static int play_bgmvol = 128;
static int play_sevol = 128;
// Keeps its value when a tune ends by itself; only a stop, a release or a new init resets it.
static int playing_bgm = -1;

static bool SlotInRange(int slot) {
    return slot >= 0 && slot < SOUND_SLOTS;
}

static int LimitCurve(int bus_sample) {
    double u = double(kMakeUp) * bus_sample, a = std::fabs(u);
    if (a > kLimitKnee) {
        double room = kLimitCeiling - kLimitKnee;
        a = kLimitKnee + room * std::tanh((a - kLimitKnee) / room);
    }
    return (int)std::lround(u < 0 ? -a : a);
}

static void BuildLimitTable() {
    if (limit_table_ready) return;
    for (int i = 0; i < 65536; i++) limit_table[i] = (int16_t)LimitCurve(i - 32768);
    limit_table_ready = true;
}

int soundLimit(int bus_sample) {
    BuildLimitTable();
    if (bus_sample < -32768) bus_sample = -32768;
    if (bus_sample > 32767) bus_sample = 32767;
    return limit_table[bus_sample + 32768];
}

static void PostMixInPlace(int16_t* s, int n) {
    int full = 0;
    for (int i = 0; i < n; i++) {
        int v = s[i];
        full += (v == 32767) | (v == -32768);
        s[i] = limit_table[v + 32768];
    }
    if (full) full_scale_samples += uint32_t(full);
}

void soundPostMix(int16_t* samples, int count) {
    BuildLimitTable();
    PostMixInPlace(samples, count);
}

// Runs on the audio thread after SDL_mixer has summed each buffer; the table is built before it
// is registered.
static void PostMix(void*, Uint8* stream, int len) {
    if (headroom) PostMixInPlace(reinterpret_cast<int16_t*>(stream), len / 2);
    mixed_frames += uint32_t(len / frame_bytes);
}

// The volume SDL_mixer gets for a game volume (0 to 128) at a level: the game's volume times the
// level's share of the bus volume. Music and channels go through the same product, so they keep
// their balance at any volume.
static int LevelVolume(int level) {
    return (bus_volume * level + SOUND_LEVEL_STEPS / 2) / SOUND_LEVEL_STEPS;
}
static void ApplyMusicVolume() {
    // A negative volume leaves the music's volume as it was, as Mix_VolumeMusic does.
    if (!sound_use || music_volume_set < 0) return;
    int v = music_volume_set > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : music_volume_set;
    Mix_VolumeMusic(v * LevelVolume(music_level) / MIX_MAX_VOLUME);
}
static void ApplyChannelVolume() {
    if (sound_use) Mix_Volume(-1, LevelVolume(effect_level));
}

static void OpenMixBus() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    frame_bytes = ((format & 0xFF) / 8) * (channels > 0 ? channels : 1);
    if (frame_bytes <= 0) frame_bytes = 1;
    headroom = format == AUDIO_S16SYS;
    bus_volume = headroom ? SOUND_BUS_VOLUME : MIX_MAX_VOLUME;
    mixed_frames = 0;
    full_scale_samples = 0;
    BuildLimitTable();
    Mix_SetPostMix(PostMix, nullptr);
    ApplyChannelVolume();
}

void soundInitBuffer() {
    play_bgmvol = 128;
    play_sevol = 128;
    soundSetVolumeAll(128);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return;
    sound_use = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, platform::kAudioBuffer) == 0 ? 1 : 0;
    if (sound_use) {
        Mix_AllocateChannels(SOUND_CHANNELS);
        OpenMixBus();
    }
    for (int i = 0; i < SOUND_SLOTS; i++) {
        music[i] = nullptr;
        musicLoop[i] = 0;
        chunk[i] = nullptr;
    }
    for (int& c : chunkChannel) c = -1;
    playing_bgm = -1;
}

void soundLoadBuffer(int slot, const char* path, int count) {
    if (!SlotInRange(slot) || music[slot] || !sound_use) return;
    // A pipe or a device in a sound's place is never opened (it could stop the game): it is
    // as a missing file.
    if (NotARegularFile(path)) return;
    music[slot] = Mix_LoadMUS(path);
    musicLoop[slot] = count;
}

void soundLoadBufferSE(int slot, const char* path) {
    if (!SlotInRange(slot)) return;
    if (!sound_use) return;
    if (chunk[slot]) {
        Mix_FreeChunk(chunk[slot]);
        chunk[slot] = nullptr;
    }
    chunk[slot] = NotARegularFile(path) ? nullptr : Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1);
    // One missing effect silences all sound for the run.
    if (!chunk[slot]) sound_use = 0;
}

void soundPlayBgm(int slot) {
    if (!SlotInRange(slot) || !music[slot] || !sound_use) return;
    Mix_PlayMusic(music[slot], musicLoop[slot]);
    music_volume_set = play_bgmvol;
    ApplyMusicVolume();
    playing_bgm = slot;
}

void soundStopBgm(int slot) {
    if (!sound_use || !SlotInRange(slot) || !music[slot]) return;
    // SDL_mixer has one music stream, so this halts the current tune whichever loaded slot is
    // named.
    Mix_HaltMusic();
    playing_bgm = -1;
}

void soundStopSe(int slot) {
    for (int ch = 0; ch < SOUND_CHANNELS; ch++) {
        if (chunkChannel[ch] != slot) continue;
        if (sound_use) Mix_HaltChannel(ch);
        chunkChannel[ch] = -1;
    }
}

void soundPlaySe(int slot) {
    if (!sound_use || !SlotInRange(slot)) return;
    // Starting an effect again cuts its previous instance.
    soundStopSe(slot);
    if (!chunk[slot]) return;
    // The first free channel is taken; with all eight marked, the effect is dropped.
    for (int ch = 0; ch < SOUND_CHANNELS; ch++) {
        if (chunkChannel[ch] != -1) continue;
        Mix_PlayChannelTimed(ch, chunk[slot], 0, -1);
        Mix_VolumeChunk(chunk[slot], play_sevol);
        chunkChannel[ch] = slot;
        return;
    }
}

void soundStopSeAll() {
    for (int& c : chunkChannel) c = -1;
    if (sound_use) Mix_HaltChannel(-1);
}

void soundSetVolumeBgm(int volume) {
    // Only stored here: soundPlayBgm applies it at the next start.
    play_bgmvol = volume;
}

void soundSetVolumeAll(int volume) {
    play_sevol = volume;
    if (!sound_use) return;
    for (Mix_Chunk* c : chunk) {
        if (c) Mix_VolumeChunk(c, volume);
    }
    music_volume_set = volume;
    ApplyMusicVolume();
}

static int HoldLevel(int level) {
    return level < 0 ? 0 : level > SOUND_LEVEL_STEPS ? SOUND_LEVEL_STEPS : level;
}

void soundSetLevels(int music, int effects) {
    music_level = HoldLevel(music);
    effect_level = HoldLevel(effects);
    ApplyMusicVolume();
    ApplyChannelVolume();
}
int soundMusicLevel() {
    return music_level;
}
int soundEffectLevel() {
    return effect_level;
}

void soundPlayCtrl() {
    for (int ch = 0; ch < SOUND_CHANNELS; ch++) {
        if (chunkChannel[ch] != -1 && (!sound_use || Mix_Playing(ch) == 0)) chunkChannel[ch] = -1;
    }
}

void soundRelease() {
    for (int i = 0; i < SOUND_SLOTS; i++) {
        if (music[i]) Mix_FreeMusic(music[i]);
        music[i] = nullptr;
        if (chunk[i]) Mix_FreeChunk(chunk[i]);
        chunk[i] = nullptr;
    }
    for (int& c : chunkChannel) c = -1;
    playing_bgm = -1;
    if (sound_use) {
        // The step stays until the device is closed: every buffer the device gets has passed it.
        Mix_CloseAudio();
        Mix_SetPostMix(nullptr, nullptr);
    }
    sound_use = 0;
}

int soundIsOn() {
    return sound_use;
}
int soundChannelOwner(int channel) {
    if (channel < 0 || channel >= SOUND_CHANNELS) return -1;
    return chunkChannel[channel];
}
int soundBgmVolume() {
    return play_bgmvol;
}
int soundSeVolume() {
    return play_sevol;
}
int soundPlayingBgm() {
    return playing_bgm;
}
int64_t soundMixedFrames() {
    return mixed_frames;
}
int64_t soundFullScaleSamples() {
    return full_scale_samples;
}
