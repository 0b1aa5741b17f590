/*
 * Tests how the window handles board reports while sets are assembled. Each report is compared
 * with the reference, and the status label and the marked squares follow it. A complete match
 * gives one long beep and one "Set," log line. The step table shows the counting rule: a match
 * raises SetCount only while SetCounted is false, and SetCounted is cleared only when the board
 * falls to 30 pieces or fewer. Lifting and replacing a few pieces therefore never counts a set
 * twice. Other tests cover a page change, rotation, a small reference and events that are not
 * board reports.
 */
#include "SetAssemblyFixture.h"

using SetAssembly = SetAssemblyWindow;

namespace {
constexpr const char* kPlace = "Place the new pieces";
constexpr const char* kNotYet = "Not yet complete...";
constexpr const char* kComplete = "Set of Pieces Complete! Check the color and put it in a box!";
}  // namespace

TEST_F(SetAssembly, AnEmptyBoardAsksForPiecesAndMarksEverySquareOfTheReference) {
    StartWith();
    Report(Board{});
    EXPECT_EQ(Status(), kPlace);
    EXPECT_FALSE(SetCounted);
    EXPECT_EQ(MarkedSquares(), Differences(Board{}, DefaultSet()));
    EXPECT_EQ(MarkedSquares().size(), 34u);
    EXPECT_EQ(TakeSetBeeps(), 0u);
    EXPECT_EQ(SetLines(), 0u);
}

TEST_F(SetAssembly, EveryMatchBeepsAndLogsButASetCountsOnceUntilTheBoardIsCleared) {
    StartWith();
    struct Step {
        const char* what;
        Board board;
        const char* status;
        const char* count;
        bool complete;  // the long beep and a "Set," line
    };
    const Board set = DefaultSet();
    // The default set has 34 pieces, so lifting 3 leaves 31 and lifting 4 leaves 30, the first
    // count that lets the next match count again. At 11 pieces the status still reads kNotYet,
    // while at 10 it switches to kPlace.
    const Step steps[] = {
        {"the first set", set, kComplete, "1", true},
        {"one piece lifted", Lifted(set, 1), kNotYet, "1", false},
        {"and put back", set, kComplete, "1", true},
        {"the same report again (port opened anew)", set, kComplete, "1", true},
        {"31 pieces", Lifted(set, 3), kNotYet, "1", false},
        {"and back", set, kComplete, "1", true},
        {"30 pieces", Lifted(set, 4), kNotYet, "1", false},
        {"the next set", set, kComplete, "2", true},
        {"11 pieces", Lifted(set, 23), kNotYet, "2", false},
        {"10 pieces", Lifted(set, 24), kPlace, "2", false},
        {"the next set", set, kComplete, "3", true},
    };
    std::size_t setLines = 0;
    bool counted = false;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Report(step.board);
        EXPECT_EQ(Status(), step.status);
        EXPECT_EQ(CountLabel(), step.count);
        EXPECT_EQ(SetCount, std::stoi(step.count));
        // TakeSetBeeps clears the recorded sounds, so each step sees only its own beep and any
        // other sound fails it.
        EXPECT_EQ(TakeSetBeeps(), step.complete ? 1u : 0u);
        setLines += step.complete ? 1 : 0;
        EXPECT_EQ(SetLines(), setLines);
        EXPECT_EQ(MarkedSquares(), Differences(step.board, set));
        // Mirrors the rule: a complete step sets counted, a board of 30 pieces or fewer clears it,
        // and any other board leaves it as it was.
        if (step.complete || Pieces(step.board) <= 30)
            counted = step.complete;
        EXPECT_EQ(SetCounted, counted);
    }
}

TEST_F(SetAssembly, APageChangeResetsTheCountButTheSetOnTheBoardStaysCounted) {
    StartWith();
    Report(DefaultSet());
    ASSERT_EQ(CountLabel(), "1");
    Form1->PageControl1->SetActivePageIndex(1);
    // The change handler is called directly after switching pages. It resets the shown count to 0
    // but leaves SetCounted set, so replacing one lifted piece logs a set without counting it.
    Form1->PageControl1Change(Form1->PageControl1);
    EXPECT_EQ(CountLabel(), "0");
    Report(Lifted(DefaultSet(), 1));
    Report(DefaultSet());
    EXPECT_EQ(CountLabel(), "0");
    EXPECT_EQ(SetLines(), 2u);
}

TEST_F(SetAssembly, ARotatedBoardIsReadFromTheOtherEnd) {
    StartWith("[Rotated]\nRotate=1\n");
    Board reversed = DefaultSet();
    std::reverse(reversed.begin(), reversed.end());
    Report(reversed);
    EXPECT_EQ(Status(), kComplete);
    // LivePosition holds the board in display order, so the reversed report reads back as the
    // default set.
    EXPECT_TRUE(std::equal(std::begin(LivePosition), std::end(LivePosition), DefaultSet().begin()));

    Board oneLifted = reversed;
    oneLifted[0] = EMPTY;  // h1 of the board is square 63 of the position
    Report(oneLifted);
    EXPECT_EQ(MarkedSquares(), std::vector<int>{63});
}

TEST_F(SetAssembly, OnlyRotateOneReversesTheBoard) {
    // Rotate=2 is not 1, so the report is read as sent and the unreversed default set matches.
    StartWith("[Rotated]\nRotate=2\n");
    Report(DefaultSet());
    EXPECT_EQ(Status(), kComplete);
}

TEST_F(SetAssembly, AReferenceOfThirtyPiecesOrFewerCountsEveryMatch) {
    // The reference holds only two kings, so a board with one king lifted already has 30 pieces or
    // fewer, and replacing that king counts a second set.
    Board small{};
    small[4] = BKING;
    small[60] = WKING;
    StartWith("[RefSet]\nREFPOS=" + Letters(small) + "\n");
    Report(small);
    Report(Lifted(small, 1));
    Report(small);
    EXPECT_EQ(CountLabel(), "2");
    EXPECT_EQ(SetLines(), 2u);
}

TEST_F(SetAssembly, OtherEventsChangeNothing) {
    StartWith();
    Report(Lifted(DefaultSet(), 1));
    const std::vector<int> marked = MarkedSquares();
    // BoardSquares holds a full set and the piece-test globals are set, so any event treated as a
    // board report or a measurement would change the status, the marks, LivePosition or the memo.
    std::memcpy(BoardSquares, DefaultSet().data(), 64);
    PT_pcode = WPAWN;
    PT_freq = 1234;
    for (BYTE event :
         {BE_NONE, BE_CLOCK, BE_TIMEOUT, BE_PAIR, BE_TEXT, BE_FIVEBYTES, BE_VALUE, BE_BULK,
          BE_SETTLED, BE_COMERROR, BE_SENT, BE_BYTE90, BE_BYTE91, BE_INCOMPLETE, BYTE{0xFF}}) {
        SCOPED_TRACE(int{event});
        BoardEvent = event;
        OnBoardEvent();
        EXPECT_EQ(Status(), kNotYet);
        EXPECT_EQ(MarkedSquares(), marked);
        EXPECT_EQ(LivePosition[0], EMPTY);
        EXPECT_TRUE(Form1->Memo1->Lines()->Items().empty()) << "no measurement shown";
        EXPECT_EQ(TakeSetBeeps(), 0u);
        EXPECT_EQ(SetLines(), 0u);
    }
}
