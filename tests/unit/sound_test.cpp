// Sound slots under SDL's dummy audio driver: channel choice, restarts, the missing-file rule.
#include <gtest/gtest.h>

#include <SDL.h>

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

TEST_F(SoundTest, SlotsOutsideTheTableDoNothing) {
    soundPlaySe(32);
    soundPlaySe(-1);
    soundPlayBgm(100);
    soundLoadBufferSE(40, "sound/e0.wav");
    EXPECT_EQ(Owners(), (std::vector<int>(8, -1)));
    EXPECT_EQ(soundIsOn(), 1);
}

} // namespace
