// Sound slots: music and effects through SDL_mixer.
#pragma once

#include <cstdint>

enum { SOUND_SLOTS = 32, SOUND_CHANNELS = 8 };

void soundInitBuffer();
void soundLoadBuffer(int slot, const char* path, int count);
void soundLoadBufferSE(int slot, const char* path);
void soundPlayBgm(int slot);
void soundStopBgm(int slot);
void soundPlaySe(int slot);
void soundStopSe(int slot);
void soundStopSeAll();
void soundSetVolumeBgm(int volume);
void soundSetVolumeAll(int volume);
void soundPlayCtrl();
void soundRelease();

// The player's music and effect levels, each 0 (silent) to SOUND_LEVEL_STEPS (the config volume
// as it is), applied on top of the config volume at once and whenever audio opens; each step is
// a tenth of the amplitude (5: half, -6 dB); values outside are held at the ends. Both start at
// SOUND_LEVEL_STEPS and are kept across soundRelease.
enum { SOUND_LEVEL_STEPS = 10 };
void soundSetLevels(int music_level, int effect_level);
int soundMusicLevel();
int soundEffectLevel();

// The mixer's headroom (util_snd.cpp): at full volume and level, music and effect channels are
// summed at SOUND_BUS_VOLUME of SDL_mixer's 128, and soundLimit turns each summed sample into the
// sample heard.
enum { SOUND_BUS_VOLUME = 32 };
int soundLimit(int bus_sample);
// The step over a buffer of summed samples, in place, as the audio thread runs it: counts the
// samples at full scale (soundFullScaleSamples), then soundLimit on each.
void soundPostMix(int16_t* samples, int count);

// Observers for tests and tools.
int soundIsOn();                    // 1 while sound is on
int soundChannelOwner(int channel); // the effect slot marking a channel, or -1 when free
int soundBgmVolume();               // the music volume applied when music starts
int soundSeVolume();
int soundPlayingBgm();           // the music slot last started, or -1
int64_t soundMixedFrames();      // sample frames the mixer has made since audio opened
int64_t soundFullScaleSamples(); // summed samples at full scale since audio opened (with the step)
