/*
 * The fixture's Measure and Place hand reports to OnBoardEvent, and each test checks what a report
 * leaves behind: the memo lines, labels and marker, the tones and their time on the simulated
 * clock, the log lines, the alarm colour and the counters. A placement is an empty report followed
 * by a piece. Only the first report of a piece after an empty one is judged, first against the
 * accepted window and then against the kind judged before it or the counted kind. A rejection adds
 * two Low tones and a line with the count before the date-time; the kind test then adds one High
 * tone or three Alarm tones and a line that ends in the count.
 */
#include "MessageBoxes.h"
#include "PieceTestFixture.h"

using PieceTestEvaluation = PieceTestWindow;

TEST_F(PieceTestEvaluation, EveryReportShowsItsFieldsTheBarTheBandAndTheName) {
    StartWith();
    struct Case {
        int code;
        float frequency;
        std::uint32_t count;
        const char* rawLine;
        const char* value;
        const char* lo;
        const char* hi;
        const char* name;
        int markerLeft;  // on the bar of 317 pixels
    };
    // The expected left edge is the whole percentage times 317 / 100, cut to an integer: 79 × 317
    // / 100 = 250, 17 gives 53, -100 gives -317, and 1750.9 Hz at 150 percent gives 475.
    const Case cases[] = {
        // black knight: band 10, 1100 to 1200 Hz, 79 percent
        {BKNIGHT, 1179.65f, 100, "PT_freq 0xf:1.2E003", "1.18E3", "1.1E3", "1.2E3", "Black Knight",
         250},
        // the empty code: band 0, 100 to 200 Hz, 17 percent
        {EMPTY, 117.965f, 1000, "PT_freq 0xf:1.2E002", "118.0", "100.0", "200.0", "Empty...", 53},
        // white pawn below its band (1600 to 1700 Hz): the marker goes beyond the bar's left edge
        {WPAWN, 1500.0f, 78, "PT_freq 0xf:1.5E003", "1.5E3", "1.6E3", "1.7E3", "White Pawn", -317},
        // and above it, beyond the right edge
        {WPAWN, 1750.9f, 67, "PT_freq 0xf:1.8E003", "1.75E3", "1.6E3", "1.7E3", "White Pawn", 475},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Measure(c.code, c.frequency, c.count);
        // The square 0x1d is shown as 29, and the raw frequency line rounds to two significant
        // digits, so 1179.65 becomes 1.2E003.
        EXPECT_EQ(Form1->Memo1->Lines()->Items(),
                  (std::vector<std::string>{
                      "PT_square 0xd: 29", "PT_count 0xd: " + std::to_string(c.count), c.rawLine,
                      "PT_pcode 0xd:" + std::to_string(c.code), "PT_gain 0xd:7"}));
        EXPECT_EQ(Form1->LabelValue->GetCaption(), c.value);
        EXPECT_EQ(Form1->LabelMinValue->GetCaption(), c.lo);
        EXPECT_EQ(Form1->LabelMaxValue->GetCaption(), c.hi);
        EXPECT_EQ(Form1->PieceName->GetCaption(), c.name);
        EXPECT_EQ(Form1->PanelValue->GetLeft(), c.markerLeft);
    }
}

TEST_F(PieceTestEvaluation, TheAcceptedWindowIncludesBothLimits) {
    StartWith();
    struct Case {
        float percent;
        bool rejected;
    };
    const Case cases[] = {
        {50, false}, {10, false},     {9.99f, true},  // 9.99 counts as 9
        {90, false}, {90.99f, false},                 // 90.99 counts as 90
        {91, true},  {-0.5f, true},   {-40, true},   {100, true}, {250, true},
    };
    int rejections = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // The rejection line must carry the count 55 right after its event name; every placement
        // here is a white rook, so the kind test passes each time.
        Place(WROOK, c.percent, 55);
        const Tones tones = TakeTones();
        if (c.rejected) {
            ++rejections;
            EXPECT_EQ(tones, Rejected + Passed);
            ASSERT_GE(NewLines().size(), 2u);
            // The rejection line comes just before the kind test's OK line, so it is second from
            // the end.
            EXPECT_TRUE(NewLines().end()[-2].starts_with("Piece Rejected,55,"));
        } else {
            EXPECT_EQ(tones, Passed);
        }
        // Without counting, each rejection still raises ErrorCount and its label, one per rejected
        // case.
        EXPECT_EQ(ErrorCount, rejections);
        EXPECT_EQ(ErrorLabel(), std::to_string(rejections));
        EXPECT_TRUE(NewLines().back().starts_with("Piece OK,")) << "the kind test follows";
        EXPECT_EQ(AlarmColour(), clGreen);
    }
}

TEST_F(PieceTestEvaluation, AChangeOfKindRaisesTheAlarmAndTheNextPieceOfTheNewKindPasses) {
    StartWith();
    DWORD before = clock.Now();
    Place(WPAWN, 50, 4321);
    EXPECT_EQ(TakeTones(), Passed) << "the first piece judged after start-up passes";
    // The simulated clock advances by the tone durations: the single High tone takes 300 ms, with
    // no pause after it.
    EXPECT_EQ(clock.Now() - before, 300u);
    EXPECT_EQ(AlarmColour(), clGreen);
    ASSERT_EQ(NewLines().size(), 1u);
    const std::string okLine = NewLines()[0];
    EXPECT_TRUE(okLine.starts_with("Piece OK,"));
    EXPECT_TRUE(okLine.ends_with(",4321")) << "date-time, then the count";

    before = clock.Now();
    Place(BPAWN, 50, 4321);
    EXPECT_EQ(TakeTones(), Alarmed);
    // Three Alarm tones of 200 ms, each with a 100 ms pause, give 3 × 300 = 900.
    EXPECT_EQ(clock.Now() - before, 900u) << "each tone is followed by its pause";
    EXPECT_EQ(AlarmColour(), clRed);
    EXPECT_TRUE(NewLines().back().starts_with("Piece Error,"));
    EXPECT_TRUE(NewLines().back().ends_with(",4321"));
    EXPECT_EQ(OKCount, 0) << "without counting no counter changes";
    EXPECT_EQ(ErrorCount, 0);
    EXPECT_EQ(OKLabel(), "0");
    EXPECT_EQ(ErrorLabel(), "0");

    // The previous kind is now the black pawn, so a second black pawn passes and the alarm turns
    // green.
    Place(BPAWN);
    EXPECT_EQ(TakeTones(), Passed);
    EXPECT_EQ(AlarmColour(), clGreen);
    EXPECT_EQ(NewEvents(), (std::vector<std::string>{"Piece OK,", "Piece Error,", "Piece OK,"}));
}

TEST_F(PieceTestEvaluation, ARejectedPieceSignalsAndLogsAndThenGetsItsKindTest) {
    StartWith();
    DWORD before = clock.Now();
    Place(WQUEEN, 95, 1234);
    EXPECT_EQ(TakeTones(), Rejected + Passed);
    // Two Low tones of 150 ms, each with a 150 ms pause, make 600 ms, and the High tone adds 300.
    EXPECT_EQ(clock.Now() - before, 900u);
    const std::vector<std::string> lines = NewLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Piece Rejected,1234,")) << "the count before the date-time";
    EXPECT_FALSE(lines[0].ends_with(",1234"));
    EXPECT_TRUE(lines[1].starts_with("Piece OK,"));
    EXPECT_TRUE(lines[1].ends_with(",1234"));
    EXPECT_EQ(ErrorLabel(), "1");

    before = clock.Now();
    Place(WKING, 5);
    EXPECT_EQ(TakeTones(), Rejected + Alarmed);
    // 600 ms of rejection plus 900 ms of alarm; only the rejection raises the error label, because
    // without counting the failed kind test changes no counter.
    EXPECT_EQ(clock.Now() - before, 1500u);
    EXPECT_EQ(AlarmColour(), clRed);
    EXPECT_EQ(ErrorLabel(), "2");
    EXPECT_EQ(NewEvents(), (std::vector<std::string>{"Piece Rejected,", "Piece OK,",
                                                     "Piece Rejected,", "Piece Error,"}));
}

TEST_F(PieceTestEvaluation, APlacementIsJudgedOnceAndOnlyTheEmptySquareReArmsTheJudgement) {
    StartWith();
    Place(WROOK);
    TakeTones();
    const std::size_t lines = NewLines().size();

    // Later reports of the piece, and a piece swapped in without an empty report between,
    // are shown but not judged.
    Measure(WROOK, FrequencyAt(WROOK, 95), 77);
    // At 95 percent this report would be rejected if it were judged; only its count reaching the
    // memo shows that it was handled.
    EXPECT_EQ(Form1->Memo1->Lines()->Get(1), "PT_count 0xd: 77");
    Measure(BROOK, FrequencyAt(BROOK, 50));
    EXPECT_EQ(Form1->PieceName->GetCaption(), "Black Rook");
    EXPECT_TRUE(TakeTones().empty());
    EXPECT_EQ(NewLines().size(), lines);
    EXPECT_EQ(AlarmColour(), clGreen);
    EXPECT_EQ(ErrorCount, 0);

    Measure(EMPTY, FrequencyAt(EMPTY, 50));
    EXPECT_TRUE(TakeTones().empty()) << "the empty square sounds nothing";
    EXPECT_EQ(NewLines().size(), lines) << "and logs nothing";

    // The earlier black rook was never judged, so the previous kind is still the white rook.
    Measure(BROOK, FrequencyAt(BROOK, 50));
    EXPECT_EQ(TakeTones(), Alarmed) << "judged against the white rook before it";
    EXPECT_EQ(AlarmColour(), clRed);

    Measure(EMPTY, FrequencyAt(EMPTY, 50));
    EXPECT_EQ(AlarmColour(), clGreen) << "the empty square turns the alarm off";
    EXPECT_TRUE(TakeTones().empty());
    EXPECT_EQ(ErrorCount, 0);
}

// The spare kinds at the end of the tables are judged, counted and logged as the others are; the
// first code past them is not.
TEST_F(PieceTestEvaluation, TheLastKindsOfTheTablesAreJudgedAndTheFirstCodeBeyondIsNot) {
    StartWith();
    BoxCloser closer;
    const struct {
        int code;
        float frequency;
        bool judged;
        const char* name;
    } cases[] = {
        {PIECE1, FrequencyAt(PIECE1, 50), true, "PIECE1"},
        {PIECE2, FrequencyAt(PIECE2, 50), true, "PIECE2"},
        {PIECE3, FrequencyAt(PIECE3, 50), true, "PIECE3"},
        {16, 450, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The empty report re-arms the judgement before each case.
        Measure(EMPTY, FrequencyAt(EMPTY, 0));
        // CountCode and the counters are set directly, so each case counts against its own code,
        // starting from zero.
        CountCode = c.code;
        OKCount = ErrorCount = 0;
        TakeTones();
        const std::size_t lines = NewLines().size();

        Measure(c.code, c.frequency, 77);
        EXPECT_EQ(Form1->PieceName->GetCaption(), c.name);
        EXPECT_EQ(Judged, c.judged);
        EXPECT_EQ(TakeTones(), c.judged ? Passed : Tones{});
        EXPECT_EQ(OKCount, c.judged ? 1 : 0);
        EXPECT_EQ(ErrorCount, 0);
        std::vector<std::string> added = NewLines();
        // NewLines returns every line since start-up; dropping the first `lines` leaves only those
        // this report added.
        added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(lines));
        ASSERT_EQ(added.size(), c.judged ? 1u : 0u);
        if (c.judged) {
            EXPECT_EQ(EventOf(added[0]), "Piece OK,");
            EXPECT_TRUE(added[0].ends_with(",77")) << added[0];
        }
    }
    EXPECT_TRUE(closer.Boxes().empty()) << "the spare kinds have a photograph";
}

// A piece code beyond the tables (line noise framed as a measurement) has no band, name or
// photograph. It is shown with an empty name and band, and not judged: no sound, counter, log line
// or box, and the placement stays as it was; the next real piece is judged as before.
TEST_F(PieceTestEvaluation, ACodeBeyondTheTablesIsShownButNotJudged) {
    StartWith();
    BoxCloser closer;
    Place(WPAWN);
    CountCode = WPAWN;
    TakeTones();
    const std::size_t linesBefore = NewLines().size();

    // Each bad code is tried right after an empty report, and also after a white pawn already
    // judged in the same placement; Judged must keep whichever value it had.
    for (int code : {16, 128, 255}) {
        SCOPED_TRACE(code);
        for (bool judged : {false, true}) {
            Measure(EMPTY, 150);
            if (judged)
                Measure(WPAWN, FrequencyAt(WPAWN, 50));
            TakeTones();
            const std::size_t lines = NewLines().size();
            const int photograph = PhotographCode();

            Measure(code, 1234.5f, 99);
            EXPECT_EQ(Form1->Memo1->Lines()->Get(3), "PT_pcode 0xd:" + std::to_string(code));
            EXPECT_EQ(Form1->LabelValue->GetCaption(), "1.23E3");
            EXPECT_EQ(Form1->PieceName->GetCaption(), "");
            EXPECT_EQ(Form1->LabelMinValue->GetCaption(), "");
            EXPECT_EQ(Form1->LabelMaxValue->GetCaption(), "");
            EXPECT_LE(Form1->PanelValue->GetLeft() + Form1->PanelValue->GetWidth(), 0)
                << "the marker is hidden";
            EXPECT_EQ(TakeTones(), Tones{});
            EXPECT_EQ(NewLines().size(), lines);
            EXPECT_EQ(Judged, judged);
            // PrevCode stays the white pawn, which is why the white king placed next raises the
            // alarm.
            EXPECT_EQ(PrevCode, WPAWN);
            EXPECT_EQ(AlarmColour(), clGreen);
            EXPECT_EQ(PhotographCode(), photograph);
        }
        // The next placement of a real piece is judged as it would have been.
        Place(WKING);
        EXPECT_EQ(TakeTones(), Alarmed);
        EXPECT_EQ(EventOf(NewLines().back()), "Piece Error,");
        EXPECT_EQ(PhotographCode(), WKING);
        Place(WPAWN);
        EXPECT_EQ(TakeTones(), Passed);
        EXPECT_EQ(EventOf(NewLines().back()), "Piece OK,");
    }
    // For each bad code, the judged white pawn, the white king and the white pawn give three lines
    // (two OK, one error), so 9 lines, 6 OK and 3 errors in all.
    EXPECT_EQ(NewLines().size() - linesBefore, 3u * 3) << "a line per judged piece only";
    EXPECT_EQ(OKCount, 3 * 2);
    EXPECT_EQ(ErrorCount, 3);
    EXPECT_TRUE(closer.Boxes().empty());
}

// A band whose limits are equal has no width, so no frequency lies inside its
// window, however wide the window: the piece is rejected and the marker hidden.
TEST_F(PieceTestEvaluation, ABandWithoutWidthRejectsEveryPiece) {
    StartWith("[PieceTest]\nMinPercentage=-1000\nMaxPercentage=1000\n");  // every limit 10
    for (float frequency : {5.0f, 10.0f, 10.5f, 500.0f}) {
        SCOPED_TRACE(frequency);
        // Measure is used instead of Place because FrequencyAt assumes the 100 Hz bands, which
        // these settings do not define; the empty report re-arms the judgement.
        Measure(EMPTY, frequency);
        Measure(WBISHOP, frequency);
        // Even 10.0 Hz, on both limits, is rejected; the kind test passes because the bishop is
        // the only kind judged here.
        EXPECT_EQ(TakeTones(), Rejected + Passed);
        EXPECT_EQ(Form1->LabelMinValue->GetCaption(), "10.0");
        EXPECT_EQ(Form1->LabelMaxValue->GetCaption(), "10.0");
        EXPECT_LE(Form1->PanelValue->GetLeft() + Form1->PanelValue->GetWidth(), 0);
    }
    // One rejection per frequency, counted though counting is off.
    EXPECT_EQ(ErrorCount, 4);
}
