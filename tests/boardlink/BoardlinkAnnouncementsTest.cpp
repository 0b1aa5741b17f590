/*
 * Checks PlayNextAnnouncement, which takes the code at AnnouncePos in AnnounceQueue and plays
 * Announcements/ plus that code's AnnounceFiles name through the sound sink. Once the queue is
 * used up it resets both the position and the count to 0. The fixture works in a temporary folder
 * so that the relative path finds the waves it wrote, and it records each played path instead of
 * sounding it.
 */
#include <filesystem>
#include <string>

#include "../platform/SoundWaveFile.h"
#include "BoardlinkFixture.h"
#include "FakeClock.h"
#include "TempFolder.h"
#include "WinSound.h"

namespace fs = std::filesystem;
using boardlink::AnnounceCount;
using boardlink::AnnouncePos;
using boardlink::AnnounceQueue;

namespace {

// A working folder with an announcements folder holding every file but "pawn.wav".
class AnnouncementTest : public boardlink_test::BoardlinkTest {
protected:
    void SetUp() override {
        BoardlinkTest::SetUp();
        previous_ = fs::current_path();
        // The current folder must change before the relative Announcements folder is made here,
        // and TearDown changes it back.
        fs::current_path(folder_.Path());
        fs::create_directory("Announcements");
        for (int code = 1; code < boardlink::ANNOUNCE_CODES; ++code) {
            const std::string name = boardlink::AnnounceFiles[code];
            // Leaving out pawn.wav gives MissingFileCountsAsPlayed one code that has no file.
            if (name != "pawn.wav")
                sound_test::WriteWave("Announcements/" + name, 100);
        }
        SetSoundSink([this](const SoundEvent& e) { played_.push_back(fs::path(e.nativePath)); });
    }
    void TearDown() override {
        SetSoundSink({});
        fs::current_path(previous_);
        BoardlinkTest::TearDown();
    }

    void Queue(std::initializer_list<int> codes) {
        for (int code : codes)
            AnnounceQueue[AnnounceCount++] = code;
    }
    // The file name the step played, "" when it played nothing.
    std::string Step() {
        played_.clear();
        PlayNextAnnouncement();
        return played_.empty() ? "" : played_.back().filename().string();
    }

    // The clock starts at 0, so after one step with a wave written as 100 it reads 100.
    FakeClock clock_{0};
    TempFolder folder_;
    fs::path previous_;
    std::vector<fs::path> played_;
};

TEST_F(AnnouncementTest, EmptyQueuePlaysNothing) {
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(AnnounceCount, 0);
    EXPECT_EQ(AnnouncePos, 0);
}

TEST_F(AnnouncementTest, PlaysOnePerStepThenEmptiesTheQueue) {
    Queue({27, 40, 41});
    EXPECT_EQ(Step(), "takes.wav");
    EXPECT_EQ(clock_.Now(), 100u);  // the step lasts as long as the sound
    EXPECT_EQ(Step(), "oke.wav");
    EXPECT_EQ(Step(), "click.wav");
    EXPECT_EQ(AnnouncePos, 3);
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(AnnounceCount, 0);
    EXPECT_EQ(AnnouncePos, 0);
}

// Code 33 has no wave here. Its step plays nothing but still moves the position on, so 34 plays
// next.
TEST_F(AnnouncementTest, MissingFileCountsAsPlayed) {
    Queue({33, 34});
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(AnnouncePos, 1);
    EXPECT_EQ(Step(), "rook.wav");
}

// With 21 codes waiting, one step drops the first 15, puts click.wav's code 41 in slot 15 to mark
// the gap, and plays it. Codes 17 to 21 follow. With 20 waiting, as in the next test, nothing is
// dropped.
TEST_F(AnnouncementTest, BacklogDropsFifteenAndMarksTheGap) {
    for (int i = 0; i < 21; ++i)
        Queue({1 + i});
    EXPECT_EQ(Step(), "click.wav");
    EXPECT_EQ(AnnounceQueue[15], 41);
    for (int i = 16; i <= 20; ++i)
        EXPECT_EQ(Step(), boardlink::AnnounceFiles[1 + i]);
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(AnnounceCount, 0);
}

TEST_F(AnnouncementTest, TwentyWaitingAreAllPlayed) {
    for (int i = 0; i < 20; ++i)
        Queue({1 + i});
    EXPECT_EQ(Step(), "afrom.wav");
    EXPECT_EQ(AnnouncePos, 1);
}

// Codes 0, 42 and -3 play nothing and leave both the position and the count where they were.
TEST_F(AnnouncementTest, InvalidCodeHoldsThePosition) {
    Queue({0, 5});
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(AnnouncePos, 0);
    AnnounceQueue[0] = 42;
    EXPECT_EQ(Step(), "");
    AnnounceQueue[0] = -3;
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(AnnouncePos, 0);
    EXPECT_EQ(AnnounceCount, 2);
}

TEST_F(AnnouncementTest, OverrunQueueCountStaysInsideTheQueue) {
    // One step cuts a count beyond the queue's size back to that size.
    AnnounceCount = boardlink::ANNOUNCE_QUEUE_SIZE + 50;
    AnnouncePos = boardlink::ANNOUNCE_QUEUE_SIZE - 10;
    AnnounceQueue[boardlink::ANNOUNCE_QUEUE_SIZE - 10] = 41;
    EXPECT_EQ(Step(), "click.wav");
    EXPECT_EQ(AnnounceCount, boardlink::ANNOUNCE_QUEUE_SIZE);
}

TEST_F(AnnouncementTest, PollPlaysBeforeReading) {
    Queue({31});
    played_.clear();
    PollBoard();
    ASSERT_EQ(played_.size(), 1u);
    EXPECT_EQ(played_[0].filename(), "checkmate.wav");
    EXPECT_EQ(played_[0].parent_path(), "Announcements");
}

}  // namespace
