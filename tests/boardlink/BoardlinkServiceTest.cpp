/*
 * Tests the timed service step of the board link. ServiceTest opens the simulated port with a
 * callback that splits sent bytes from other events, and feeds bytes straight into the receive
 * ring with Receive. It moves a fake clock by hand, so silence, settling and the send schedule can
 * be checked one ServiceBoard call at a time. Each Step clears both recorders, runs one service
 * step and returns the non-send events it produced. The last tests drive PollBoard with callbacks
 * that call back into the link or throw, and check that LinkBusy ends false and the rest of the
 * ring is still decoded.
 */
#include <map>
#include <stdexcept>

#include "BoardlinkFixture.h"
#include "FakeClock.h"
#include "SimulatedBoardPort.h"

using namespace boardlink_test;
using boardlink::ScheduleState;
using boardlink::ServiceCount;

namespace {

// A function-local static outlives every test, so SetUp and Step clear it themselves.
std::vector<BYTE>& Sent() {
    static std::vector<BYTE> sent;
    return sent;
}

// Events other than BE_SENT go to Events(); sent bytes to Sent().
void RecordEventOrSentByte() {
    // LastSentByte is read while the BE_SENT event is being delivered, so each send is recorded
    // with its own byte.
    if (BoardEvent == BE_SENT)
        Sent().push_back(boardlink::LastSentByte);
    else
        RecordEvent();
}

// Service steps on an open port, with bytes put straight into the ring and a clock that moves only
// when the test moves it.
class ServiceTest : public BoardlinkTest {
protected:
    // The base SetUp clears only Events(), so Sent() is cleared here as well.
    void SetUp() override {
        BoardlinkTest::SetUp();
        Sent().clear();
    }
    // ASSERT_EQ in a void helper only returns from the helper, so a failed open does not stop the
    // calling test by itself.
    void Open(int mode) {
        ASSERT_EQ(ComInit(port_.WindowsPath().c_str(), mode, RecordEventOrSentByte), COMOK);
    }
    std::vector<BYTE> Step() {
        Events().clear();
        Sent().clear();
        ServiceBoard();
        return Events();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }

    // The clock starts at tick 100000 and moves only through Advance and Set.
    FakeClock clock_{100000};
    SimulatedBoardPort port_;
};

const std::vector<BYTE> kNothing;

// Ten bytes of a 67-byte board report leave ServiceCount at 0 and ScheduleState at 1, and the 0x40
// start byte is held back. Once the rest arrives, the same kind of step decodes the report, sends
// 0x40 and moves ScheduleState to 0.
TEST_F(ServiceTest, StartByteWaitsUntilNoMessageIsArriving) {
    Open(1);
    const Bytes report = BoardMessage(Squares(2));
    Receive(Bytes(report.begin(), report.begin() + 10));
    EXPECT_EQ(Step(), kNothing);
    EXPECT_EQ(Sent(), Bytes{});
    EXPECT_EQ(ServiceCount, 0);
    EXPECT_EQ(ScheduleState, 1);

    Receive(Bytes(report.begin() + 10, report.end()));
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_BOARD});
    EXPECT_EQ(Sent(), Bytes{0x40});
    EXPECT_EQ(ServiceCount, 1);
    EXPECT_EQ(ScheduleState, 0);
    EXPECT_EQ(Step(), kNothing);
    EXPECT_EQ(Sent(), Bytes{});
}

// After 5000 ms there is no report, but 5001 ms gives BE_TIMEOUT, which also clears PairFirst and
// BoardText. Another 60000 ms brings no second report; only a completed MSG_PAIR re-arms it, and
// 5001 ms after that it reports again.
TEST_F(ServiceTest, SilenceIsReportedOnceUntilAMessageCompletes) {
    Open(1);
    boardlink::PairFirst = 4;
    boardlink::BoardText[0] = 'x';
    Step();
    clock_.Advance(5000);
    EXPECT_EQ(Step(), kNothing);
    clock_.Advance(1);
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_TIMEOUT});
    EXPECT_EQ(boardlink::PairFirst, 0);
    EXPECT_EQ(boardlink::BoardText[0], 0);
    clock_.Advance(60000);
    EXPECT_EQ(Step(), kNothing);

    Receive(Message(MSG_PAIR, {1, 2}));
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_PAIR});
    clock_.Advance(5001);
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_TIMEOUT});
}

// Silence is measured from the last complete message, so a message that starts after a silence
// is abandoned by the silence report.
TEST_F(ServiceTest, SilenceAbandonsTheMessageInProgress) {
    Open(1);
    Step();
    clock_.Advance(5001);
    // The header gives a length of 0*128+5 = 5, so one data byte has arrived and one is still due.
    Receive({MSG_PAIR, 0, 5, 9});
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_TIMEOUT});
    // The stray 3 is the byte that would have finished the abandoned frame; it must not be taken
    // as a frame start, so the following pair is found with PairFirst 6.
    Receive(Concat({Bytes{3}, Message(MSG_PAIR, {6, 7})}));
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_PAIR});
    EXPECT_EQ(boardlink::PairFirst, 6);
}

TEST_F(ServiceTest, StaleMessageReportsSilenceAndLetsTheScheduleRun) {
    // Only past 15 counted steps is a message stopped halfway given up.
    const struct {
        int count;
        std::vector<BYTE> events;
        BYTE pair_first;
        int count_after;
    } cases[] = {
        {15, kNothing, 9, 15},     // the step waits for the rest and counts nothing
        {16, {BE_TIMEOUT}, 0, 1},  // resynchronised, then counted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        boardlink::ResetForTest();
        Open(1);
        Step();
        clock_.Advance(5001);
        EXPECT_EQ(Step(), std::vector<BYTE>{BE_TIMEOUT});
        // The two steps above were already counted, so c.count - 2 more bring ServiceCount to
        // c.count.
        Steps(c.count - 2);
        ASSERT_EQ(ServiceCount, c.count);
        boardlink::PairFirst = 4;
        // A five-byte pair frame that lacks its last byte.
        Receive({MSG_PAIR, 0, 5, 9});
        EXPECT_EQ(Step(), c.events);
        EXPECT_EQ(boardlink::PairFirst, c.pair_first);
        EXPECT_EQ(ServiceCount, c.count_after);
        // In both cases the half-received frame leaves the timed decoder in IN_DATA.
        EXPECT_EQ(boardlink::TimedDecoder.MsgState, boardlink::IN_DATA);
    }
}

TEST_F(ServiceTest, NoSilenceInModeZero) {
    Open(0);
    Step();
    clock_.Advance(60000);
    EXPECT_EQ(Step(), kNothing);
    EXPECT_EQ(Step(), kNothing);
}

TEST_F(ServiceTest, NoSilenceWithThePortClosed) {
    Step();
    clock_.Advance(60000);
    EXPECT_EQ(Step(), kNothing);
}

// BE_SETTLED comes once, more than 900 ms after the service step that reported the board change. A
// change delivered by PollBoard starts no settle time.
TEST_F(ServiceTest, BoardChangeSettlesOnceAfter900Ms) {
    Open(1);
    Receive(BoardMessage(Squares(3)));
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_BOARD});
    clock_.Advance(900);
    EXPECT_EQ(Step(), kNothing);
    clock_.Advance(1);
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_SETTLED});
    clock_.Advance(1000);
    EXPECT_EQ(Step(), kNothing);

    Receive(BoardMessage(Squares(4)));
    EXPECT_EQ(Poll(), std::vector<BYTE>{BE_BOARD});
    clock_.Advance(1000);
    EXPECT_EQ(Step(), kNothing);  // the poll's changes bring no settle report
}

// The change is stamped near the top of the tick range. When the count wraps to 0x10, the wait
// restarts from there, so BE_SETTLED comes 901 ms after 0x10.
TEST_F(ServiceTest, WrappedTickCountRestartsTheSettleTime) {
    Open(1);
    clock_.Set(0xFFFFFF00u);
    Receive(BoardMessage(Squares(3)));
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_BOARD});
    clock_.Set(0x10);
    EXPECT_EQ(Step(), kNothing);
    clock_.Advance(900);
    EXPECT_EQ(Step(), kNothing);
    clock_.Advance(1);
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_SETTLED});
}

// A piece test decoded during a service step is dropped without setting PT_square, while the pair
// after it is still reported.
TEST_F(ServiceTest, MeasurementDuringAServiceStepIsLost) {
    Open(1);
    PT_square = 0;
    Receive(Concat({PieceTestMessage(0x1C, 0, 200, 3, 1), Message(MSG_PAIR, {5, 5})}));
    EXPECT_EQ(Step(), std::vector<BYTE>{BE_PAIR});
    EXPECT_EQ(PT_square, 0);
}

// In mode 2, sixteen steps send nothing. After 4001 ms of silence, the first step moves
// ScheduleState to 12; the steps keyed 5 and 9 send 0x41 and then 0x4B 0x42, ending at state 10.
TEST_F(ServiceTest, ShortResynchronisationAfterSilenceInEvenModes) {
    Open(2);
    EXPECT_EQ(ScheduleState, 8);
    Steps(16);
    EXPECT_EQ(Sent(), Bytes{});
    clock_.Advance(4001);
    std::map<int, Bytes> sent;
    for (int i = 0; i < 12; ++i) {
        Step();
        if (!Sent().empty())
            sent[ServiceCount - 1] = Sent();
        if (i == 0) {
            EXPECT_EQ(ScheduleState, 12);
        }
    }
    EXPECT_EQ(sent, (std::map<int, Bytes>{{5, {0x41}}, {9, {0x4B, 0x42}}}));
    EXPECT_EQ(ScheduleState, 10);
}

// In mode 3 the long sequence runs from the open: 0x47 0x45, 0x46 0x41 and 0x4B 0x42 at the steps
// keyed 5, 9 and 13, ending at state 11.
TEST_F(ServiceTest, LongSequenceAtOnceInOddModes) {
    Open(3);
    std::map<int, Bytes> sent;
    for (int i = 0; i < 16; ++i) {
        Step();
        if (!Sent().empty())
            sent[ServiceCount - 1] = Sent();
    }
    EXPECT_EQ(sent,
              (std::map<int, Bytes>{{5, {0x47, 0x45}}, {9, {0x46, 0x41}}, {13, {0x4B, 0x42}}}));
    EXPECT_EQ(ScheduleState, 11);
}

// Across 250 steps the count never passes 101, and two successive values add to 201, so it
// alternates between 100 and 101.
TEST_F(ServiceTest, ServiceCountIsHeldAt100To101) {
    Open(1);
    int highest = 0;
    for (int i = 0; i < 250; ++i) {
        Step();
        highest = std::max(highest, ServiceCount);
    }
    EXPECT_EQ(highest, 101);
    Step();
    const int a = ServiceCount;
    Step();
    EXPECT_EQ(a + ServiceCount, 201);
}

// A SendCommand made from inside the BE_PAIR callback sends nothing, and BoardEvent reads BE_NONE
// once PollBoard returns.
TEST_F(ServiceTest, CommandsSentFromInsideACallbackAreRefused) {
    Open(1);
    SendCommand(0x90);
    Sent().clear();
    BoardEventCallback = [] {
        RecordEventOrSentByte();
        if (BoardEvent == BE_PAIR)
            SendCommand(0x25);
    };
    Receive(Message(MSG_PAIR, {1, 1}));
    PollBoard();
    EXPECT_EQ(Sent(), Bytes{});
    EXPECT_EQ(BoardEvent, BE_NONE);
}

// A callback that calls into the link again, as a modal box's message loop would.
int nestedCalls = 0;
// Starts at -1 so the test can tell that the callback reached the nested calls.
int ringCountInside = -1;
// On BE_PIECETEST it calls PollBoard, ServiceBoard and SendCommand while the outer poll is still
// running. None of them may take bytes from the ring or change BoardEvent.
void ReenteringCallback() {
    RecordEvent();
    if (BoardEvent != BE_PIECETEST)
        return;
    ringCountInside = boardlink::RxCount;
    PollBoard();
    ServiceBoard();
    SendCommand(0x25);
    ++nestedCalls;
    EXPECT_EQ(boardlink::RxCount, ringCountInside);
    EXPECT_EQ(BoardEvent, BE_PIECETEST);
}

// After the nested calls return, the outer poll still delivers both messages in order, and
// LinkBusy is false at the end.
TEST_F(BoardlinkTest, CallbackFindsTheLinkBusyAndThePollFinishesAfterwards) {
    BoardEventCallback = ReenteringCallback;
    Receive(Concat({PieceTestMessage(1, 0, 9, 2, 3), BoardMessage(Squares(5))}));
    PollBoard();
    EXPECT_EQ(nestedCalls, 1);
    EXPECT_GT(ringCountInside, 0);
    EXPECT_EQ(Events(), (std::vector<BYTE>{BE_PIECETEST, BE_BOARD}));
    EXPECT_EQ(BoardSquares[63], 5);
    EXPECT_FALSE(LinkBusy);
}

// The exception escapes PollBoard, yet LinkBusy ends false and the pair still in the ring comes
// out on the next poll.
TEST_F(BoardlinkTest, ExceptionFromTheCallbackLeavesTheLinkUsable) {
    BoardEventCallback = [] {
        RecordEvent();
        if (BoardEvent == BE_PIECETEST)
            throw std::runtime_error("receiver failed");
    };
    Receive(Concat({PieceTestMessage(1, 0, 9, 2, 3), Message(MSG_PAIR, {4, 4})}));
    EXPECT_THROW(PollBoard(), std::runtime_error);
    EXPECT_FALSE(LinkBusy);
    EXPECT_EQ(Poll(), std::vector<BYTE>{BE_PAIR});
}

}  // namespace
