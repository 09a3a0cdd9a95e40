// The page's SDL 1.2 (game/platform/web/), built natively over a stand-in page: its pictures
// compared with the real SDL 1.2's for the same calls, and its keys, events, pad, clock and
// sound bookkeeping as SDL 1.2 and SDL_mixer 1.2 behave.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "page_fake.h"
#include "platform/web/sdl_page.h"
#include "sdl_cases.h"

namespace {

// ---- The same calls on both SDLs ------------------------------------------------------------

using Texts = std::map<std::string, std::string>;

Texts Split(const std::string& all) {
    Texts out;
    std::istringstream in(all);
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            name = line.substr(3);
            out[name];
            continue;
        }
        out[name] += line + "\n";
    }
    return out;
}

struct Both {
    Texts page, real;
    std::string error;
};

const Both& RunBoth() {
    static Both both;
    static bool done;
    if (done) return both;
    done = true;
    const std::string content = WEBSDL_CONTENT_DIR;
    char out[] = "/tmp/websdl-reference-XXXXXX";
    int fd = mkstemp(out);
    if (fd < 0) {
        both.error = "no temporary file";
        return both;
    }
    close(fd);
    const std::string cmd =
        std::string("'") + WEBSDL_REFERENCE + "' '" + content + "' '" + out + "'";
    const int status = system(cmd.c_str());
    if (status != 0) {
        both.error = "the reference program failed: " + cmd;
    } else {
        std::ifstream f(out, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        both.real = Split(text.str());
    }
    unlink(out);
    ResetFakePage();
    SDL_Init(SDL_INIT_VIDEO);
    both.page = Split(RunSdlCases(SdlCases(content)));
    SDL_Quit();
    return both;
}

void Compare(bool content) {
    const Both& both = RunBoth();
    ASSERT_EQ(both.error, "");
    auto linked = both.real.find("linked");
    ASSERT_NE(linked, both.real.end());
    int major = 0, minor = 0, patch = 0;
    sscanf(linked->second.c_str(), "%d.%d.%d", &major, &minor, &patch);
    if (major == 1 && minor == 2 && patch >= 50)
        GTEST_SKIP() << "the SDL 1.2 here is sdl12-compat " << linked->second
                     << "(SDL 1.2 over SDL 2), not the classic library the page's SDL follows";
    int compared = 0;
    for (const auto& [name, text] : both.real) {
        if (name == "linked") continue;
        if ((name.rfind("content: ", 0) == 0) != content) continue;
        SCOPED_TRACE(name);
        auto it = both.page.find(name);
        ASSERT_NE(it, both.page.end());
        EXPECT_EQ(it->second, text);
        compared++;
    }
    EXPECT_EQ(both.page.size() + 1, both.real.size());
    // The content's pictures must be there: an empty folder would compare nothing.
    if (content) { EXPECT_GT(compared, 20) << "no pictures under " << WEBSDL_CONTENT_DIR; }
}

TEST(PageSdl, SurfacesBlitsFillsAndFilesAsSdl12) {
    Compare(false);
}

TEST(PageSdl, EveryContentPictureLoadsAndConvertsAsSdl12) {
    Compare(true);
}

// ---- Keys and events ------------------------------------------------------------------------

class PageEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFakePage();
        SDL_Init(SDL_INIT_VIDEO);
    }
    void TearDown() override { SDL_Quit(); }
    static void Key(int kind, const char* code, const char* key) {
        fake_page.keys.push_back({kind, code, key});
    }
};

TEST(PageKeys, PageKeysBecomeSdlKeys) {
    const struct {
        const char *code, *key;
        SDLKey sym;
    } cases[] = {
        {"KeyZ", "z", SDLK_z},
        {"KeyZ", "Z", SDLK_z},        // shifted: the key, not the letter typed
        {"KeyZ", "w", SDLK_w},        // a French layout types w there, as X11 reports it
        {"KeyQ", "\xc3\xa9", SDLK_q}, // no ASCII letter typed: the place's letter
        {"ArrowLeft", "ArrowLeft", SDLK_LEFT},
        {"ArrowUp", "ArrowUp", SDLK_UP},
        {"Numpad8", "ArrowUp", SDLK_KP8}, // the keypad without Num Lock is still the keypad
        {"Numpad2", "2", SDLK_KP2},
        {"Digit1", "!", SDLK_1},
        {"Escape", "Escape", SDLK_ESCAPE},
        {"F1", "F1", SDLK_F1},
        {"F11", "F11", SDLK_F11},
        {"Enter", "Enter", SDLK_RETURN},
        {"AltLeft", "Alt", SDLK_LALT},
        {"Space", " ", SDLK_SPACE},
        {"Lang1", "", SDLK_UNKNOWN},
        {"", "", SDLK_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sdl_page::KeyOf(c.code, c.key), c.sym);
    }
}

// As SDL 1.2: every pending key reaches the state at the pump, one event per poll.
TEST_F(PageEvents, StateAtThePumpOneEventAPoll) {
    Key(1, "KeyZ", "z");
    Key(2, "KeyZ", "z");
    Key(1, "KeyX", "x");
    SDL_Event e;
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    Uint8* k = SDL_GetKeyState(nullptr);
    EXPECT_EQ(k[SDLK_z], 0); // pressed and let go between two pumps: never seen held
    EXPECT_EQ(k[SDLK_x], 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.sym, SDLK_z);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYUP);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.key.keysym.sym, SDLK_x);
    EXPECT_EQ(SDL_PollEvent(&e), 0);
}

TEST_F(PageEvents, QueueHoldsOneHundredTwentySevenAndStateGoesOn) {
    for (int i = 0; i < 100; i++) {
        Key(1, "KeyA", "a");
        Key(2, "KeyA", "a");
    }
    Key(1, "KeyB", "b");
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetKeyState(nullptr)[SDLK_b], 1); // dropped from the queue, still held
    int n = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) n++;
    EXPECT_EQ(n, 127);
}

TEST_F(PageEvents, RepeatedStateModifiersAndLocks) {
    Key(1, "KeyC", "c");
    Key(1, "KeyC", "c"); // no change: no event
    Key(1, "AltLeft", "Alt");
    Key(1, "Enter", "Enter");
    Key(1, "CapsLock", "CapsLock");
    Key(2, "CapsLock", "CapsLock"); // only its press counts
    SDL_Event e;
    std::vector<SDL_Event> got;
    while (SDL_PollEvent(&e)) got.push_back(e);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].key.keysym.sym, SDLK_c);
    EXPECT_EQ(got[1].key.keysym.sym, SDLK_LALT);
    EXPECT_EQ(got[2].key.keysym.sym, SDLK_RETURN);
    EXPECT_TRUE(got[2].key.keysym.mod & KMOD_LALT); // Alt+Enter toggles the full screen
    EXPECT_EQ(got[3].key.keysym.sym, SDLK_CAPSLOCK);
    EXPECT_TRUE(SDL_GetModState() & KMOD_CAPS);
}

// The page's pad is there from the start and follows the first pad the browser shows, even one
// that shows up later; its changes are posted as SDL 1.2 posts them.
TEST_F(PageEvents, PadThatComesLater) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    ASSERT_EQ(SDL_NumJoysticks(), 1);
    SDL_Joystick* j = SDL_JoystickOpen(0);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(SDL_JoystickOpened(0), 1);
    SDL_Event e;
    EXPECT_EQ(SDL_PollEvent(&e), 0);
    EXPECT_EQ(SDL_JoystickGetAxis(j, 0), 0);
    fake_page.pad = true;
    fake_page.axes[0] = 20000;
    fake_page.buttons[1] = 1;
    fake_page.hat = SDL_HAT_LEFT;
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_JOYAXISMOTION);
    EXPECT_EQ(e.jaxis.value, 20000);
    EXPECT_EQ(SDL_JoystickGetAxis(j, 0), 20000);
    EXPECT_EQ(SDL_JoystickGetButton(j, 1), 1);
    EXPECT_EQ(SDL_JoystickGetHat(j, 0), SDL_HAT_LEFT);
    EXPECT_EQ(SDL_JoystickGetButton(j, 99), 0);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_JOYHATMOTION);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(SDL_PollEvent(&e), 0); // nothing changed since
    fake_page.pad = false;           // unplugged: all centred and released
    SDL_PumpEvents();
    EXPECT_EQ(SDL_JoystickGetAxis(j, 0), 0);
    EXPECT_EQ(SDL_JoystickGetButton(j, 1), 0);
    SDL_JoystickClose(j);
    EXPECT_EQ(SDL_JoystickOpened(0), 0);
}

TEST_F(PageEvents, ClockAndSleep) {
    const Uint32 t0 = SDL_GetTicks();
    EXPECT_EQ(t0, 0u);
    fake_page.now_ms += 15.99;
    EXPECT_EQ(SDL_GetTicks(), 15u); // whole milliseconds, never rounded up
    SDL_Delay(1);
    EXPECT_EQ(SDL_GetTicks(), 16u);
    ASSERT_EQ(fake_page.sleeps.size(), 1u);
    EXPECT_EQ(fake_page.sleeps[0], 1);
}

// ---- The picture on the page ----------------------------------------------------------------

TEST_F(PageEvents, FlipShowsThePaletteColoursOnTheCanvas) {
    SDL_Surface* v = SDL_SetVideoMode(320, 240, 8, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(fake_page.canvas_w, 320);
    EXPECT_EQ(fake_page.canvas_h, 240);
    SDL_Color c[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    SDL_SetColors(v, c, 0, 2);
    memset(v->pixels, 0, (size_t)v->pitch * v->h);
    ((Uint8*)v->pixels)[1] = 1;                    // pixel (1, 0)
    ((Uint8*)v->pixels)[v->pitch * 239 + 319] = 1; // the last pixel
    int shows = fake_page.shows;
    SDL_Flip(v);
    ASSERT_EQ(fake_page.shows, shows + 1);
    ASSERT_EQ(fake_page.shown.size(), 320u * 240 * 4);
    const std::vector<uint8_t> first(fake_page.shown.begin(), fake_page.shown.begin() + 8);
    EXPECT_EQ(first, (std::vector<uint8_t>{10, 20, 30, 255, 200, 100, 50, 255}));
    const std::vector<uint8_t> last(fake_page.shown.end() - 4, fake_page.shown.end());
    EXPECT_EQ(last, (std::vector<uint8_t>{200, 100, 50, 255}));
    EXPECT_EQ(fake_page.top, 0);
    EXPECT_EQ(fake_page.bottom, 240);
    // A picture that did not change hands over no row; one that changed in rows 5 and 9, the
    // band of rows 5 to 9; a palette change, every row that shows a changed colour.
    const struct {
        int row; // -1: no change
        int top, bottom;
    } changes[] = {{-1, 0, 0}, {5, 5, 6}, {9, 5, 10}};
    for (const auto& c : changes) {
        if (c.row == 9) ((Uint8*)v->pixels)[v->pitch * 5 + 7] = 0; // row 5 back as it was
        if (c.row >= 0) ((Uint8*)v->pixels)[v->pitch * c.row + 7] = 1;
        SDL_Flip(v);
        EXPECT_EQ(fake_page.top, c.top) << "change in row " << c.row;
        EXPECT_EQ(fake_page.bottom, c.bottom) << "change in row " << c.row;
    }
    c[1] = {0, 0, 255, 0};
    SDL_SetColors(v, c, 0, 2);
    SDL_Flip(v);
    EXPECT_EQ(fake_page.top, 0); // row 0 has pixel (1, 0) of colour 1
    EXPECT_EQ(fake_page.bottom, 240);
    const std::vector<uint8_t> blue(fake_page.shown.begin() + 4, fake_page.shown.begin() + 8);
    EXPECT_EQ(blue, (std::vector<uint8_t>{0, 0, 255, 255}));
    shows = fake_page.shows;
    SDL_Surface* other = SDL_CreateRGBSurface(0, 320, 240, 8, 0, 0, 0, 0);
    SDL_Flip(other); // not the video surface: nothing shown
    EXPECT_EQ(fake_page.shows, shows);
    SDL_FreeSurface(other);
    EXPECT_EQ(SDL_WM_ToggleFullScreen(v), 1);
    EXPECT_EQ(fake_page.full_screen_asks, 1);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    EXPECT_EQ(info->current_w, 320); // the page sizes the canvas; no desktop of its own
}

TEST_F(PageEvents, NoDesktopSizeBeforeTheFirstMode) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->current_w, 0);
    EXPECT_EQ(info->current_h, 0);
    char name[16];
    EXPECT_STREQ(SDL_VideoDriverName(name, sizeof name), "page");
}

// ---- Sound ----------------------------------------------------------------------------------

class PageMixer : public PageEvents {
  protected:
    void SetUp() override {
        PageEvents::SetUp();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096), 0);
        Mix_AllocateChannels(8);
        fake_page.calls.clear();
    }
    void TearDown() override {
        Mix_CloseAudio();
        PageEvents::TearDown();
    }
    static Mix_Chunk* Load(const std::string& bytes) {
        return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1);
    }
    static std::string Wav() {
        return std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0');
    }
};

TEST(PageMixerDevice, NoDeviceNoSound) {
    ResetFakePage();
    fake_page.sound_device = false;
    EXPECT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096), -1);
    EXPECT_STREQ(SDL_GetError(), "No available audio device");
    EXPECT_EQ(Mix_LoadMUS("sound/bgm/01.ogg"), nullptr);
}

TEST_F(PageMixer, FilesAreHandedOverWholeAndGarbageIsRefused) {
    const std::string wav = Wav();
    Mix_Chunk* c = Load(wav);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(fake_page.sounds.size(), 1u);
    EXPECT_EQ(fake_page.music_loads, 0);
    EXPECT_EQ(std::string(fake_page.sounds[0].begin(), fake_page.sounds[0].end()), wav);
    EXPECT_EQ(c->volume, MIX_MAX_VOLUME);
    // A long file arrives whole too, past the first read's buffer.
    std::string ogg = "OggS" + std::string(300000, 'x');
    Mix_Chunk* big = Load(ogg);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(fake_page.sounds.back().size(), ogg.size());
    for (const std::string& bad : {std::string("RIFF1234AVIx"), std::string("Og"), std::string()}) {
        EXPECT_EQ(Load(bad), nullptr);
        EXPECT_STRNE(SDL_GetError(), "");
    }
    EXPECT_EQ(fake_page.sounds.size(), 2u);
    Mix_FreeChunk(c);
    Mix_FreeChunk(big);
}

TEST_F(PageMixer, ChannelsLoopsAndVolumes) {
    Mix_Chunk* c = Load(Wav());
    ASSERT_NE(c, nullptr);
    fake_page.calls.clear();
    fake_page.playing = {0};
    EXPECT_EQ(Mix_PlayChannel(-1, c, 0), 1); // the first free channel
    EXPECT_EQ(Mix_PlayChannelTimed(5, c, 2, -1), 5);
    EXPECT_EQ(Mix_PlayChannel(3, nullptr, 0), -1);
    fake_page.playing = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Mix_PlayChannel(-1, c, 0), -1);
    EXPECT_STREQ(SDL_GetError(), "No free channels available");
    EXPECT_EQ(Mix_Playing(-1), 8);
    EXPECT_EQ(Mix_Playing(9), 0);
    EXPECT_EQ(Mix_VolumeChunk(c, 200), 128);
    EXPECT_EQ(Mix_VolumeChunk(c, -1), 128); // clamped to 128
    EXPECT_EQ(Mix_VolumeChunk(c, 40), 128);
    EXPECT_EQ(Mix_VolumeMusic(300), 128);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
    EXPECT_EQ(Mix_VolumeMusic(0), 128);
    EXPECT_EQ(Mix_Volume(2, 64), 128);
    EXPECT_EQ(Mix_HaltChannel(-1), 0);
    const std::vector<std::string> want = {
        "play 1 1 0",       "play 5 1 2",     "volume 1 128",        "volume 1 40",
        "music volume 128", "music volume 0", "channel volume 2 64", "stop -2"};
    EXPECT_EQ(fake_page.calls, want);
    fake_page.calls.clear();
    Mix_PlayChannel(4, c, 0);
    Mix_FreeChunk(c); // a freed chunk stops where it plays
    EXPECT_EQ(fake_page.calls, (std::vector<std::string>{"play 4 1 0", "stop 4", "free 1"}));
}

// The post-mix step of SDL_mixer's 16-bit mix becomes the page's curve over its float mix:
// learned over every sample value, so a step of 2x up to a clamp is heard as 2x up to the
// clamp; none, and the mix is heard as it is.
TEST_F(PageMixer, PostMixStepBecomesThePagesCurve) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 2);
    static int calls;
    calls = 0;
    auto twice = [](void*, Uint8* stream, int len) {
        calls++;
        int16_t* s = reinterpret_cast<int16_t*>(stream);
        for (int i = 0; i < len / 2; i++) {
            int v = s[i] * 2;
            s[i] = (int16_t)(v > 30000 ? 30000 : v < -30000 ? -30000 : v);
        }
    };
    Mix_SetPostMix(twice, nullptr);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(fake_page.curve.size(), 65537u);
    const struct {
        int point;
        float out;
    } points[] = {{32768, 0.0f}, // silence stays silence
                  {32768 + 1000, 2000 / 32768.0f},
                  {32768 - 1000, -2000 / 32768.0f},
                  {32768 + 20000, 30000 / 32768.0f}, // clamped
                  {0, -30000 / 32768.0f},
                  {65536, 30000 / 32768.0f}}; // +1, past the largest sample
    for (const auto& p : points) EXPECT_FLOAT_EQ(fake_page.curve[(size_t)p.point], p.out);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_TRUE(fake_page.curve.empty());
}

// SDL_mixer counts plays: 0 and 1 both play once, -1 for ever; the page counts repeats.
TEST_F(PageMixer, MusicLoops) {
    char path[] = "/tmp/websdl-music-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "OggS\0\0\0\0", 8), 8);
    close(fd);
    Mix_Music* m = Mix_LoadMUS(path);
    unlink(path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(fake_page.music_loads, 1); // music is decoded while it plays, effects at once
    const struct { int loops, repeats; } cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {5, 4}};
    for (const auto& c : cases) {
        fake_page.calls.clear();
        ASSERT_EQ(Mix_PlayMusic(m, c.loops), 0);
        ASSERT_EQ(fake_page.calls.size(), 2u);
        EXPECT_EQ(fake_page.calls[0], "stop -1");
        EXPECT_EQ(fake_page.calls[1], "play -1 1 " + std::to_string(c.repeats));
    }
    fake_page.playing = {-1};
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Mix_FreeMusic(m); // playing: stopped first
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_LoadMUS("/no/such/file.ogg"), nullptr);
}

} // namespace
