// The page's SDL_mixer 1.2: the calls the game makes, played by the page's Web Audio. The page
// decodes each file (WAV or Ogg Vorbis) once and mixes the effect channels and the music
// itself; this side keeps SDL_mixer's bookkeeping: channels, loops, and the volumes of chunks,
// channels and music (0 to 128, as SDL_mixer's, applied while a sound plays).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>

#include "platform/web/page.h"
#include "platform/web/sdl_page.h"

struct _Mix_Music {
    int sound;
};

namespace {

struct PageChunk {
    Mix_Chunk chunk; // first, so that a Mix_Chunk pointer is one to its PageChunk
    int sound;
};

enum { kMaxChannels = 256 };
bool audio_open;
int channels;
Mix_Chunk* playing_chunk[kMaxChannels]; // the chunk last started on each channel
int channel_volume[kMaxChannels];
int music_volume = MIX_MAX_VOLUME;
Mix_Music* playing_music;

int SoundOf(const Mix_Chunk* c) {
    return reinterpret_cast<const PageChunk*>(c)->sound;
}

bool ChannelInRange(int ch) {
    return ch >= 0 && ch < channels;
}

// The whole of a data source, for the page to decode; null when it cannot be read or holds
// neither a WAV (RIFF ... WAVE) nor an Ogg stream.
Uint8* ReadSound(SDL_RWops* rw, int* size) {
    // The longest sound taken: far above the game's, and bounded so that a damaged source
    // cannot ask for all of the browser's memory.
    constexpr int kMaxBytes = 32 << 20;
    int used = 0, room = 64 << 10;
    Uint8* data = (Uint8*)malloc((size_t)room);
    while (data) {
        if (used == room) {
            if (room >= kMaxBytes) {
                free(data);
                SDL_SetError("Sound file is too long");
                return nullptr;
            }
            room *= 2;
            Uint8* grown = (Uint8*)realloc(data, (size_t)room);
            if (!grown) break;
            data = grown;
        }
        const int got = SDL_RWread(rw, data + used, 1, room - used);
        if (got <= 0) break;
        used += got;
    }
    if (!data) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    const bool wav = used >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WAVE", 4) == 0;
    const bool ogg = used >= 4 && memcmp(data, "OggS", 4) == 0;
    if (!wav && !ogg) {
        free(data);
        SDL_SetError("Unrecognized sound file type");
        return nullptr;
    }
    *size = used;
    return data;
}

int LoadSound(SDL_RWops* rw, int music) {
    int size = 0;
    Uint8* data = ReadSound(rw, &size);
    if (!data) return 0;
    const int sound = page_sound_load(data, size, music);
    free(data);
    if (!sound) SDL_SetError("The page cannot play this sound");
    return sound;
}

} // namespace

extern "C" {

int Mix_OpenAudio(int frequency, Uint16 format, int nchannels, int chunksize) {
    (void)frequency, (void)format, (void)nchannels, (void)chunksize; // the page mixes at its own
    if (!page_sound_open()) {
        SDL_SetError("No available audio device");
        return -1;
    }
    audio_open = true;
    Mix_AllocateChannels(MIX_CHANNELS);
    music_volume = MIX_MAX_VOLUME;
    page_music_volume(music_volume);
    return 0;
}

void Mix_CloseAudio(void) {
    if (!audio_open) return;
    page_sound_stop(-2);
    page_sound_stop(-1);
    page_sound_close();
    playing_music = nullptr;
    memset(playing_chunk, 0, sizeof playing_chunk);
    audio_open = false;
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* nchannels) {
    if (!audio_open) return 0;
    if (frequency) *frequency = 44100;
    if (format) *format = AUDIO_S16SYS;
    if (nchannels) *nchannels = 2;
    return 1;
}

// SDL_mixer hands each mixed buffer of 16-bit samples to the post-mix step. The page mixes in
// floats and never clamps a sum on the way, so the step is learned once, as the function of
// each sample it is (the game's is a table look-up): it is run over every 16-bit value in turn
// and the page applies the curve it gives to the mixed signal. A step whose output depends on
// more than the sample itself cannot be heard as such in the page.
void Mix_SetPostMix(void (*mix_func)(void* udata, Uint8* stream, int len), void* arg) {
    if (!mix_func) {
        page_sound_curve(nullptr, 0);
        return;
    }
    enum { kValues = 65536 };
    static int16_t samples[kValues];
    for (int i = 0; i < kValues; i++) samples[i] = (int16_t)(i - 32768);
    mix_func(arg, reinterpret_cast<Uint8*>(samples), (int)sizeof samples);
    // Point k of the curve is the input -1 + 2k / 65536: sample k - 32768 for k up to 65535,
    // and +1 (past the largest sample) takes the largest sample's value.
    static float curve[kValues + 1];
    for (int i = 0; i < kValues; i++) curve[i] = samples[i] / 32768.0f;
    curve[kValues] = curve[kValues - 1];
    page_sound_curve(curve, kValues + 1);
}

int Mix_AllocateChannels(int n) {
    if (n < 0 || n == channels) return channels;
    if (n > kMaxChannels) n = kMaxChannels;
    for (int ch = n; ch < channels; ch++) {
        page_sound_stop(ch);
        playing_chunk[ch] = nullptr;
    }
    for (int ch = channels; ch < n; ch++) {
        channel_volume[ch] = MIX_MAX_VOLUME;
        page_channel_volume(ch, MIX_MAX_VOLUME);
    }
    channels = n;
    return channels;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    if (!src) {
        SDL_SetError("Mix_LoadWAV_RW with NULL src");
        return nullptr;
    }
    const int sound = audio_open ? LoadSound(src, 0) : 0;
    if (!audio_open) SDL_SetError("Audio device hasn't been opened");
    if (freesrc) SDL_RWclose(src);
    if (!sound) return nullptr;
    PageChunk* c = (PageChunk*)calloc(1, sizeof(PageChunk));
    if (!c) {
        page_sound_free(sound);
        SDL_SetError("Out of memory");
        return nullptr;
    }
    c->chunk.allocated = 1;
    c->chunk.volume = MIX_MAX_VOLUME;
    c->sound = sound;
    page_sound_volume(sound, MIX_MAX_VOLUME);
    return &c->chunk;
}

Mix_Music* Mix_LoadMUS(const char* file) {
    if (!audio_open) {
        SDL_SetError("Audio device hasn't been opened");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    if (!rw) return nullptr;
    const int sound = LoadSound(rw, 1);
    SDL_RWclose(rw);
    if (!sound) return nullptr;
    Mix_Music* m = (Mix_Music*)calloc(1, sizeof(Mix_Music));
    if (!m) {
        page_sound_free(sound);
        return nullptr;
    }
    m->sound = sound;
    page_sound_volume(sound, MIX_MAX_VOLUME);
    return m;
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (!chunk) return;
    // Every channel still playing the chunk stops first, as in SDL_mixer.
    for (int ch = 0; ch < channels; ch++) {
        if (playing_chunk[ch] != chunk) continue;
        page_sound_stop(ch);
        playing_chunk[ch] = nullptr;
    }
    page_sound_free(SoundOf(chunk));
    free(reinterpret_cast<PageChunk*>(chunk));
}

void Mix_FreeMusic(Mix_Music* music) {
    if (!music) return;
    if (music == playing_music) Mix_HaltMusic();
    page_sound_free(music->sound);
    free(music);
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    (void)ticks; // the game never limits an effect's time
    if (!chunk) {
        SDL_SetError("Tried to play a NULL chunk");
        return -1;
    }
    if (channel == -1) {
        for (channel = 0; channel < channels && Mix_Playing(channel); channel++) {}
        if (channel == channels) {
            SDL_SetError("No free channels available");
            return -1;
        }
    }
    if (!ChannelInRange(channel)) return channel;
    playing_chunk[channel] = chunk;
    page_sound_play(channel, SoundOf(chunk), loops);
    return channel;
}

int Mix_Volume(int channel, int volume) {
    if (channel == -1) {
        int sum = 0;
        for (int ch = 0; ch < channels; ch++) sum += Mix_Volume(ch, volume);
        return channels ? sum / channels : 0;
    }
    if (!ChannelInRange(channel)) return 0;
    const int was = channel_volume[channel];
    if (volume >= 0) {
        channel_volume[channel] = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
        page_channel_volume(channel, channel_volume[channel]);
    }
    return was;
}

int Mix_VolumeChunk(Mix_Chunk* chunk, int volume) {
    if (!chunk) return -1;
    const int was = chunk->volume;
    if (volume >= 0) {
        chunk->volume = (Uint8)(volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume);
        page_sound_volume(SoundOf(chunk), chunk->volume);
    }
    return was;
}

int Mix_VolumeMusic(int volume) {
    const int was = music_volume;
    if (volume < 0) return was;
    music_volume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    page_music_volume(music_volume);
    return was;
}

int Mix_HaltChannel(int channel) {
    if (channel == -1) {
        page_sound_stop(-2);
        memset(playing_chunk, 0, sizeof playing_chunk);
        return 0;
    }
    if (ChannelInRange(channel)) {
        page_sound_stop(channel);
        playing_chunk[channel] = nullptr;
    }
    return 0;
}

int Mix_Playing(int channel) {
    if (channel == -1) {
        int n = 0;
        for (int ch = 0; ch < channels; ch++) n += page_sound_playing(ch);
        return n;
    }
    return ChannelInRange(channel) ? page_sound_playing(channel) : 0;
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
    Mix_HaltMusic();
    if (!music) {
        SDL_SetError("music parameter was NULL");
        return -1;
    }
    // As in SDL_mixer, loops counts the plays: 0 and 1 both play once, -1 for ever.
    page_sound_play(-1, music->sound, loops < 0 ? -1 : (loops > 1 ? loops - 1 : 0));
    playing_music = music;
    return 0;
}

int Mix_HaltMusic(void) {
    page_sound_stop(-1);
    playing_music = nullptr;
    return 0;
}

int Mix_PlayingMusic(void) {
    return playing_music && page_sound_playing(-1) ? 1 : 0;
}

} // extern "C"
