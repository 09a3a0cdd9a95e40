// Sound slots: music and effects through SDL_mixer.
#pragma once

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

// Observers for tests and tools.
int soundIsOn();                    // 1 while sound is on
int soundChannelOwner(int channel); // the effect slot marking a channel, or -1 when free
int soundBgmVolume();               // the music volume applied when music starts
int soundSeVolume();
int soundPlayingBgm(); // the music slot last started, or -1
