// Sound slots under SDL's dummy audio driver: channel choice, restarts, the missing-file rule,
// the player's levels; and the post-mix step of the mixer's headroom. (What the mix sounds like
// is tested on the game's real sounds through SDL's disk audio driver, tests/assets.)
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "headless.h"
#include "save_faults.h"
#include "util_snd.h"

namespace {

class SoundTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        soundRelease();
        soundInitBuffer();
        ASSERT_EQ(soundIsOn(), 1) << "the dummy audio driver must open";
        for (int i = 0; i < 9; i++) {
            std::string p = "sound/e" + std::to_string(i) + ".wav";
            WriteWav(p, 44100 * 2); // two seconds: still playing during the test
            soundLoadBufferSE(i, p.c_str());
        }
        ASSERT_EQ(soundIsOn(), 1);
    }
    void TearDown() override {
        soundStopSeAll();
        soundSetLevels(SOUND_LEVEL_STEPS, SOUND_LEVEL_STEPS);
        HeadlessTest::TearDown();
    }
    std::vector<int> Owners() {
        std::vector<int> o;
        for (int ch = 0; ch < SOUND_CHANNELS; ch++) o.push_back(soundChannelOwner(ch));
        return o;
    }
};

// A named pipe in the place of a sound file is never opened (a pipe without a writer would stop
// the start): the music slot stays empty, and an effect counts as a missing one, which
// silences the sound as a missing effect does. Each is said once on standard error.
TEST_F(SoundTest, APipeInTheFileOfASoundIsAMissingFile) {
    ASSERT_EQ(mkfifo("sound/music.ogg", 0644), 0);
    ASSERT_EQ(mkfifo("sound/effect.wav", 0644), 0);
    StderrCapture err;
    alarm(10); // a load that waits on the pipe ends the test program here
    soundLoadBuffer(5, "sound/music.ogg", -1);
    soundPlayBgm(5);
    EXPECT_EQ(soundPlayingBgm(), -1) << "no music in slot 5";
    EXPECT_EQ(soundIsOn(), 1);
    soundLoadBufferSE(2, "sound/effect.wav");
    alarm(0);
    EXPECT_EQ(soundIsOn(), 0);
    EXPECT_EQ(err.Stop().size(), 2u);
}

TEST_F(SoundTest, EightEffectsTakeChannelsZeroToSevenAndANinthIsRefused) {
    for (int i = 0; i < 8; i++) soundPlaySe(i);
    EXPECT_EQ(Owners(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    soundPlaySe(8);
    EXPECT_EQ(Owners(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SoundTest, TheSameEffectAgainRestartsOnTheLowestFreeChannel) {
    soundPlaySe(3);
    soundPlaySe(4);
    soundPlaySe(5);
    EXPECT_EQ(Owners(), (std::vector<int>{3, 4, 5, -1, -1, -1, -1, -1}));
    soundPlaySe(3); // channel 0 is cut and is the lowest free one again
    EXPECT_EQ(Owners(), (std::vector<int>{3, 4, 5, -1, -1, -1, -1, -1}));
    // Channels 0 and 2 are held by slots 3 and 5, so the lowest free channel for slot 4 is its own
    // channel 1.
    soundPlaySe(4);
    EXPECT_EQ(Owners(), (std::vector<int>{3, 4, 5, -1, -1, -1, -1, -1}));
    soundStopSe(3);
    soundPlaySe(6);
    EXPECT_EQ(Owners(), (std::vector<int>{6, 4, 5, -1, -1, -1, -1, -1}));
    soundStopSeAll();
    EXPECT_EQ(Owners(), (std::vector<int>(8, -1)));
}

TEST_F(SoundTest, FinishedChannelsAreFreedByTheFrameBookkeeping) {
    WriteWav("sound/short.wav", 10);
    soundLoadBufferSE(8, "sound/short.wav");
    soundPlaySe(8);
    EXPECT_EQ(soundChannelOwner(0), 8);
    // Wait (bounded) for the mixer to finish the ten samples.
    for (int i = 0; i < 400 && soundChannelOwner(0) == 8; i++) {
        SDL_Delay(5);
        // The loop has to make this per-frame call itself, as no game loop runs here.
        soundPlayCtrl();
    }
    EXPECT_EQ(soundChannelOwner(0), -1);
}

TEST_F(SoundTest, AMissingEffectFileTurnsAllSoundOff) {
    soundLoadBufferSE(2, "sound/missing.wav");
    EXPECT_EQ(soundIsOn(), 0);
    soundPlaySe(0);
    EXPECT_EQ(Owners(), (std::vector<int>(8, -1)));
    soundPlayBgm(0); // nothing either
    EXPECT_EQ(soundPlayingBgm(), -1);
}

TEST_F(SoundTest, VolumeAppliesToEffectsAndLaterMusic) {
    Set_Volume(0);
    EXPECT_EQ(soundBgmVolume(), 0);
    EXPECT_EQ(soundSeVolume(), 0);
    Set_Volume(77);
    EXPECT_EQ(soundBgmVolume(), 77);
    EXPECT_EQ(soundSeVolume(), 77);
}

TEST_F(SoundTest, LevelsAreHeldAtTheEndsKeptAcrossReopeningAndScaleTheMixerVolumes) {
    soundSetLevels(-3, 14);
    EXPECT_EQ(soundMusicLevel(), 0);
    EXPECT_EQ(soundEffectLevel(), SOUND_LEVEL_STEPS);
    soundSetLevels(5, 3);
    soundRelease();
    soundInitBuffer();
    ASSERT_EQ(soundIsOn(), 1);
    EXPECT_EQ(soundMusicLevel(), 5);
    EXPECT_EQ(soundEffectLevel(), 3);
    // Level 3 of the bus volume (32) is 10 on every channel; level 5 of it is 16 for the music,
    // scaled again by the config volume.
    for (int ch = 0; ch < SOUND_CHANNELS; ch++) EXPECT_EQ(Mix_Volume(ch, -1), 10) << ch;
    Set_Volume(128);
    EXPECT_EQ(Mix_VolumeMusic(-1), 16);
    Set_Volume(64);
    EXPECT_EQ(Mix_VolumeMusic(-1), 8);
    // A stored volume outside 0 to 128: above is the top, below leaves the music as it was.
    Set_Volume(1000);
    EXPECT_EQ(Mix_VolumeMusic(-1), 16);
    Set_Volume(-7);
    EXPECT_EQ(Mix_VolumeMusic(-1), 16);
    soundSetLevels(SOUND_LEVEL_STEPS, SOUND_LEVEL_STEPS);
    Set_Volume(128);
    EXPECT_EQ(Mix_VolumeMusic(-1), SOUND_BUS_VOLUME);
    EXPECT_EQ(Mix_Volume(0, -1), SOUND_BUS_VOLUME);
}

TEST_F(SoundTest, SlotsOutsideTheTableDoNothing) {
    soundPlaySe(32);
    soundPlaySe(-1);
    soundPlayBgm(100);
    soundLoadBufferSE(40, "sound/e0.wav");
    EXPECT_EQ(Owners(), (std::vector<int>(8, -1)));
    EXPECT_EQ(soundIsOn(), 1);
}

// The post-mix step over every summed sample: exact gain back to the game's level up to half
// scale, then a soft knee that rises without a step and never reaches full scale.
TEST(SoundLimit, GivesTheHeadroomBackAndNeverReachesFullScale) {
    const int gain = 128 / SOUND_BUS_VOLUME;
    int prev = soundLimit(-32768);
    for (int x = -32768; x <= 32767; x++) {
        int y = soundLimit(x);
        if (std::abs(gain * x) <= 16384) { ASSERT_EQ(y, gain * x) << x; }
        ASSERT_LT(std::abs(y), 32767) << x;
        ASSERT_GE(y, prev) << x;        // never falls
        ASSERT_LE(y - prev, gain) << x; // never steps more than the gain
        if (x > -32768) { ASSERT_EQ(soundLimit(-x), -y) << x; }
        prev = y;
    }
    EXPECT_GT(soundLimit(32767), 31000); // the top of the knee is near full scale
    int16_t buf[4] = {-32768, -4096, 100, 32767};
    int64_t full = soundFullScaleSamples();
    soundPostMix(buf, 4);
    EXPECT_EQ(soundFullScaleSamples() - full, 2) << "the two samples at full scale are counted";
    EXPECT_EQ(buf[0], soundLimit(-32768));
    EXPECT_EQ(buf[1], -16384);
    EXPECT_EQ(buf[2], 400);
    EXPECT_EQ(buf[3], soundLimit(32767));
}

} // namespace
