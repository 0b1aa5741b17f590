/*
 * Counting is started and stopped with ButtonTelDeze; starting takes the kind then on the square
 * as CountCode. While counting runs, each judged piece is compared with CountCode and raises
 * OKCount or ErrorCount. A label shows its counter's number only once that counter changes.
 */
#include "PieceTestFixture.h"

using PieceTestCounting = PieceTestWindow;

TEST_F(PieceTestCounting, CountsTheKindOnTheSquareAndJudgesEveryPieceAgainstIt) {
    StartWith();
    // At 95 percent both placements are rejected, and a rejection raises the error label even
    // before counting begins.
    Place(WROOK, 95);
    Place(WROOK, 95);
    ASSERT_EQ(ErrorLabel(), "2");

    Form1->ButtonTelDeze->Click();  // a white rook stands on the square
    EXPECT_EQ(Form1->ButtonTelDeze->GetCaption(), "Stop counting");
    EXPECT_EQ(CountCode, WROOK);
    EXPECT_EQ(OKCount, 0);
    EXPECT_EQ(ErrorCount, 0);
    EXPECT_EQ(ErrorLabel(), "2") << "the labels keep their numbers until a counter changes";
    EXPECT_TRUE(Judged) << "the judgement and the kind before stay";
    EXPECT_EQ(PrevCode, WROOK);
    TakeTones();

    struct Step {
        int code;
        float percent;
        Tones tones;
        const char* ok;
        const char* error;
    };
    // A rejected piece of the wrong kind adds two errors, so the BKING step takes the error label
    // from 2 to 4.
    const Step steps[] = {
        {WROOK, 50, Passed, "1", "2"},
        {BROOK, 50, Alarmed, "1", "1"},
        {WROOK, 50, Passed, "2", "1"},  // against the counted kind, not the black rook before
        {WROOK, 95, Rejected + Passed, "3", "2"},  // a rejected rook raises both counters
        {BKING, 5, Rejected + Alarmed, "3", "4"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.code << " at " << step.percent);
        Place(step.code, step.percent);
        EXPECT_EQ(TakeTones(), step.tones);
        EXPECT_EQ(OKLabel(), step.ok);
        EXPECT_EQ(ErrorLabel(), step.error);
    }

    Form1->ButtonTelDeze->Click();
    EXPECT_EQ(Form1->ButtonTelDeze->GetCaption(), "Count these pieces");
    // Stopping leaves both counters at 0 while the labels keep 3 and 4.
    EXPECT_EQ(CountCode, -1);
    Place(WROOK);
    EXPECT_EQ(TakeTones(), Alarmed) << "judged against the black king before it again";
    EXPECT_EQ(OKCount, 0);
    EXPECT_EQ(ErrorCount, 0);
    EXPECT_EQ(OKLabel(), "3");
    EXPECT_EQ(ErrorLabel(), "4");
}

// Counting begun with code 0 on the square: every judged piece then fails the kind test.
class PieceTestCountingEmpty : public PieceTestWindow, public testing::WithParamInterface<bool> {};

TEST_P(PieceTestCountingEmpty, CountsTheEmptyCode) {
    StartWith();
    // With false no report has come yet, so the kind on the square is still code 0; with true an
    // empty report has set it.
    if (GetParam())
        Measure(EMPTY, FrequencyAt(EMPTY, 50));
    Form1->ButtonTelDeze->Click();
    EXPECT_EQ(CountCode, EMPTY);
    Place(WPAWN);
    Place(WPAWN);
    EXPECT_EQ(TakeTones(), Alarmed + Alarmed);
    EXPECT_EQ(ErrorLabel(), "2");
    EXPECT_EQ(OKLabel(), "0");
}

INSTANTIATE_TEST_SUITE_P(BeforeAnyReportAndAfterAnEmptyOne, PieceTestCountingEmpty,
                         testing::Bool());
