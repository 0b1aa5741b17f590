/*
 * Tests Beep and PlaySoundA against a FakeClock and a sound sink that records each sound instead
 * of playing it. SetUp moves the working directory into a temporary folder holding Sounds/tone.wav
 * and a broken wave, so relative Windows-form paths resolve there. TearDown removes the sink,
 * clears TAMBERLOW_SOUND_DEVICE and restores the old directory. The clock checks show that a
 * played sound advances time by its length and that failures return at once. An unknown
 * TAMBERLOW_SOUND_DEVICE makes PlaySoundA fail at once, while Beep still lasts its time.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "FakeClock.h"
#include "HangGuard.h"
#include "SoundWaveFile.h"
#include "TempFolder.h"
#include "WinSound.h"

namespace fs = std::filesystem;

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(folder_.Path());
        fs::create_directory("Sounds");
        // At 8000 frames a second, 250 ms gives 2000 frames, which
        // PlaysWindowsFormPathIgnoringCaseToItsEnd expects back as 250 milliseconds.
        sound_test::WriteWave("Sounds/tone.wav", 250);
        folder_.Write("Sounds/broken.wav", "RIFF this is no wave");
    }
    void TearDown() override {
        SetSoundSink({});
        unsetenv("TAMBERLOW_SOUND_DEVICE");
        fs::current_path(previous_);
    }
    void RecordSounds() {
        SetSoundSink([this](const SoundEvent& e) { sounds_.push_back(e); });
    }

    TempFolder folder_;
    fs::path previous_;
    std::vector<SoundEvent> sounds_;
};

TEST_F(SoundTest, BeepSoundsItsToneForItsTime) {
    FakeClock clock(0);
    RecordSounds();
    EXPECT_TRUE(Beep(1000, 300));
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(sounds_[0].kind, SoundEvent::Kind::Tone);
    EXPECT_EQ(sounds_[0].frequency, 1000u);
    EXPECT_EQ(sounds_[0].milliseconds, 300u);
    EXPECT_EQ(clock.Now(), 300u);
}

TEST_F(SoundTest, BeepOutsideTheAudibleRangeFails) {
    FakeClock clock(0);
    RecordSounds();
    // 37 through 32767 is the Win32 Beep range; 36 and 32768 are one past each end.
    EXPECT_FALSE(Beep(36, 100));
    EXPECT_FALSE(Beep(32768, 100));
    EXPECT_TRUE(sounds_.empty());
    EXPECT_EQ(clock.Now(), 0u);
}

TEST_F(SoundTest, BeepWithoutDeviceStillLastsItsTime) {
    FakeClock clock(0);
    setenv("TAMBERLOW_SOUND_DEVICE", "no_such_device", 1);
    EXPECT_TRUE(Beep(300, 200));
    EXPECT_EQ(clock.Now(), 200u);
}

TEST_F(SoundTest, PlaysWindowsFormPathIgnoringCaseToItsEnd) {
    FakeClock clock(0);
    RecordSounds();
    // Backslashes and letter case differ from the real Sounds/tone.wav; the event keeps both the
    // given path and the resolved one.
    EXPECT_TRUE(PlaySoundA(".\\SOUNDS\\Tone.WAV", nullptr, SND_NOWAIT));
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(sounds_[0].kind, SoundEvent::Kind::File);
    EXPECT_EQ(sounds_[0].path, ".\\SOUNDS\\Tone.WAV");
    EXPECT_EQ(sounds_[0].nativePath, "Sounds/tone.wav");
    EXPECT_EQ(sounds_[0].milliseconds, 250u);
    EXPECT_EQ(clock.Now(), 250u);
}

TEST_F(SoundTest, MissingBrokenOrNonRegularFilePlaysNothing) {
    FakeClock clock(0);
    RecordSounds();
    HangGuard guard;
    // A FIFO with no writer would block a reader that opens it, so it must be refused as not a
    // regular file.
    ASSERT_EQ(mkfifo("Sounds/pipe.wav", 0644), 0);
    EXPECT_FALSE(PlaySoundA(".\\Sounds\\pipe.wav", nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_FALSE(PlaySoundA(".\\Sounds\\missing.wav", nullptr, SND_NOWAIT));
    EXPECT_FALSE(PlaySoundA(".\\Sounds\\broken.wav", nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_FALSE(PlaySoundA(".\\Sounds", nullptr, SND_NOWAIT));
    // With SND_ALIAS the name is not taken as a file, so the existing tone.wav is not played.
    EXPECT_FALSE(PlaySoundA(".\\Sounds\\tone.wav", nullptr, SND_ALIAS));
    // A null sound name succeeds without recording anything.
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_NOWAIT));
    EXPECT_TRUE(sounds_.empty());
    EXPECT_EQ(clock.Now(), 0u);
}

TEST_F(SoundTest, WithoutDeviceReturnsAtOnceWithoutPlaying) {
    FakeClock clock(0);
    setenv("TAMBERLOW_SOUND_DEVICE", "no_such_device", 1);
    EXPECT_FALSE(PlaySoundA(".\\Sounds\\tone.wav", nullptr, SND_NOWAIT));
    EXPECT_EQ(clock.Now(), 0u);
}

// ALSA's null device takes the samples like a card, so the whole playback path runs.
TEST_F(SoundTest, PlaysThroughTheDevice) {
    // Selects ALSA's "null" device.
    setenv("TAMBERLOW_SOUND_DEVICE", "null", 1);
    EXPECT_TRUE(PlaySoundA(".\\Sounds\\tone.wav", nullptr, SND_NOWAIT));
    EXPECT_TRUE(Beep(440, 20));
}

}  // namespace
