// Sound slots: music and effects through SDL_mixer.
#include "util_snd.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "function.h"
#include "platform/platform.h"

static int sound_use;
static Mix_Music* music[SOUND_SLOTS];
static int musicLoop[SOUND_SLOTS];
static Mix_Chunk* chunk[SOUND_SLOTS];
static int chunkChannel[SOUND_CHANNELS] = {-1, -1, -1, -1, -1, -1, -1, -1};
static int play_bgmvol = 128;
static int play_sevol = 128;
static int playing_bgm = -1;

static bool SlotInRange(int slot) {
    return slot >= 0 && slot < SOUND_SLOTS;
}

void soundInitBuffer() {
    play_bgmvol = 128;
    play_sevol = 128;
    soundSetVolumeAll(128);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return;
    sound_use = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, platform::kAudioBuffer) == 0 ? 1 : 0;
    if (sound_use) Mix_AllocateChannels(SOUND_CHANNELS);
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
    Mix_VolumeMusic(play_bgmvol);
    playing_bgm = slot;
}

void soundStopBgm(int slot) {
    if (!sound_use || !SlotInRange(slot) || !music[slot]) return;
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
    play_bgmvol = volume;
}

void soundSetVolumeAll(int volume) {
    play_sevol = volume;
    if (!sound_use) return;
    for (Mix_Chunk* c : chunk) {
        if (c) Mix_VolumeChunk(c, volume);
    }
    Mix_VolumeMusic(volume);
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
    if (sound_use) Mix_CloseAudio();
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
