#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "BoardlinkFixture.h"
#include "SimulatedBoardPort.h"

using namespace boardlink_test;
using boardlink::ConnectMode;
using boardlink::PortIsOpen;
using boardlink::ScheduleState;

namespace {

std::vector<BYTE> otherEvents;
void RecordOtherEvent() {
    otherEvents.push_back(BoardEvent);
}

class BoardlinkPortTest : public BoardlinkTest {
protected:
    BoardSimulator& Board() { return port_.Board(); }
    int Open(int mode = 1) { return ComInit(port_.WindowsPath().c_str(), mode, RecordEvent); }

    // Polls until the poll delivers something (the pty hands bytes over a moment after sending).
    std::vector<BYTE> PollForEvents() {
        for (int attempt = 0; attempt < 200; ++attempt) {
            std::vector<BYTE> events = Poll();
            if (!events.empty())
                return events;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    SimulatedBoardPort port_;
};

TEST_F(BoardlinkPortTest, FirstCommandAfterOpeningIsPrecededBy0x40) {
    ASSERT_EQ(Open(), COMOK);
    EXPECT_TRUE(PortIsOpen);
    EXPECT_STREQ(boardlink::ComStatusText, "COM port successful initialized.");
    EXPECT_TRUE(Events().empty());

    SendCommand(0x90);
    ASSERT_TRUE(Board().WaitForReceived(2));
    EXPECT_EQ(Board().Received(), (Bytes{0x40, 0x90}));
    EXPECT_EQ(Events(), (std::vector<BYTE>{BE_SENT, BE_SENT}));
    EXPECT_EQ(boardlink::LastSentByte, 0x90);

    Events().clear();
    SendCommand(0x25);
    ASSERT_TRUE(Board().WaitForReceived(3));
    EXPECT_EQ(Board().Received(), (Bytes{0x40, 0x90, 0x25}));
    EXPECT_EQ(Events(), std::vector<BYTE>{BE_SENT});
}

TEST_F(BoardlinkPortTest, BoardReportsArriveOneChangePerPoll) {
    ASSERT_EQ(Open(), COMOK);
    Board().PutFullSet();
    ComSendByte(BoardSimulator::kBoardRequest);
    Board().WaitForReceived(1);
    BoardPosition empty{};
    ASSERT_TRUE(Board().Send(BoardSimulator::BoardMessage(empty)));

    EXPECT_EQ(PollForEvents(), std::vector<BYTE>{BE_BOARD});
    EXPECT_TRUE(std::equal(BoardSquares, BoardSquares + 64, Board().Position().begin()));
    EXPECT_EQ(Poll(), std::vector<BYTE>{BE_BOARD});
    EXPECT_EQ(BoardSquares[0], 0);
    EXPECT_EQ(Poll(), std::vector<BYTE>{});
}

TEST_F(BoardlinkPortTest, MeasurementArrivesWithItsFields) {
    ASSERT_EQ(Open(), COMOK);
    Board().SetTestSquare(0x1C);
    Board().SetTestPiece(4, 600.0, 0x33);
    const BoardSimulator::CountBytes count = BoardSimulator::CountForFrequency(600.0);
    ComSendByte(0x1C);
    Board().WaitForReceived(1);

    EXPECT_EQ(PollForEvents(), std::vector<BYTE>{BE_PIECETEST});
    EXPECT_EQ(PT_square, 0x1C);
    EXPECT_EQ(PT_count, count.high * 255u + count.low);
    EXPECT_FLOAT_EQ(PT_freq, static_cast<float>(117965.0 / PT_count));
    EXPECT_NEAR(PT_freq, 600.0, 5.0);
    EXPECT_EQ(PT_pcode, 4);
    EXPECT_EQ(PT_gain, 0x33);
}

TEST_F(BoardlinkPortTest, MissingDeviceFailsAndStillResetsTheStores) {
    BoardSquares[0] = 3;
    boardlink::PairFirst = 7;
    EXPECT_EQ(ComInit("\\\\.\\COM99", 1, RecordEvent), COMINITERROR);
    EXPECT_EQ(Events(), std::vector<BYTE>{BE_COMERROR});
    EXPECT_STREQ(boardlink::ComStatusText, "ERROR (ComInit: COMINITERROR)");
    EXPECT_FALSE(PortIsOpen);
    EXPECT_EQ(BoardSquares[0], 0xFF);
    EXPECT_EQ(boardlink::PairFirst, 0);
    EXPECT_FALSE(ComClose());
}

TEST_F(BoardlinkPortTest, SecondOpeningIsRefusedButTakesTheNewModeAndCallback) {
    ASSERT_EQ(Open(), COMOK);
    boardlink::PairFirst = 7;
    EXPECT_EQ(ComInit(port_.WindowsPath().c_str(), 3, RecordOtherEvent), COMPORTISOPENERROR);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(otherEvents, std::vector<BYTE>{BE_COMERROR});  // through the callback just given
    EXPECT_STREQ(boardlink::ComStatusText, "ERROR (ComInit: PortIsOpen)");
    EXPECT_TRUE(PortIsOpen);
    EXPECT_EQ(boardlink::PairFirst, 7);
    EXPECT_EQ(ConnectMode, 13);
    EXPECT_EQ(ScheduleState, 13);
    EXPECT_EQ(BoardEventCallback, &RecordOtherEvent);
}

TEST_F(BoardlinkPortTest, CloseIsHarmlessWhenNothingIsOpen) {
    ASSERT_EQ(Open(), COMOK);
    EXPECT_TRUE(ComClose());
    EXPECT_FALSE(PortIsOpen);
    EXPECT_FALSE(ComClose());

    Events().clear();
    boardlink::LastSentByte = 0x11;
    EXPECT_EQ(ComSendByte(0x42), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(boardlink::LastSentByte, 0x11);
}

TEST_F(BoardlinkPortTest, BytesReceivedBeforeClosingAreDecodedAfterReopening) {
    ASSERT_EQ(Open(), COMOK);
    ASSERT_TRUE(Board().Send(BoardSimulator::BoardMessage(BoardPosition{})));
    ComReadPending();
    ASSERT_GT(boardlink::RxCount, 0);
    ComClose();
    ASSERT_EQ(Open(), COMOK);
    EXPECT_EQ(PollForEvents(), std::vector<BYTE>{BE_BOARD});
}

TEST_F(BoardlinkPortTest, VanishedBoardNeitherHangsNorReports) {
    ASSERT_EQ(Open(), COMOK);
    Board().HangUp();
    Events().clear();
    PollBoard();
    SendCommand(0x90);
    EXPECT_TRUE(Events().empty());
}

TEST_F(BoardlinkPortTest, OverflowKeepsTheLimitAndTheLinkRecovers) {
    ASSERT_EQ(Open(), COMOK);
    // 8995 bytes of board reports, then a whole five-byte message that must wait in the driver.
    Bytes flood;
    while (flood.size() < boardlink::RX_RING_LIMIT) {
        const Bytes report = BoardSimulator::BoardMessage(BoardPosition{});
        flood.insert(flood.end(), report.begin(), report.end());
    }
    flood.resize(boardlink::RX_RING_LIMIT);
    const Bytes pair = Message(MSG_PAIR, {7, 8});
    flood.insert(flood.end(), pair.begin(), pair.end());
    ASSERT_EQ(flood.size(), 9000u);
    ASSERT_TRUE(Board().Send(flood));

    for (int attempt = 0; attempt < 200 && !boardlink::RxOverflow; ++attempt) {
        ComReadPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(boardlink::RxOverflow);
    EXPECT_EQ(boardlink::RxCount, boardlink::RX_RING_LIMIT);
    ComReadPending();
    EXPECT_EQ(boardlink::RxCount, boardlink::RX_RING_LIMIT);

    BYTE untouched = 0x5A;
    EXPECT_EQ(RingGetByte(&untouched), 2);
    EXPECT_EQ(untouched, 0x5A);
    EXPECT_EQ(PollForEvents(), std::vector<BYTE>{BE_PAIR});
    EXPECT_EQ(boardlink::PairFirst, 7);

    Board().PutFullSet();
    ASSERT_TRUE(Board().Send(BoardSimulator::BoardMessage(Board().Position())));
    EXPECT_EQ(PollForEvents(), std::vector<BYTE>{BE_BOARD});
    EXPECT_TRUE(std::equal(BoardSquares, BoardSquares + 64, Board().Position().begin()));
}

// Opens the link to `port` and stops its board taking bytes: at once, or once the board has taken
// the opening byte and a first command.
void OpenAndStall(SimulatedBoardPort& port, bool afterTheOpening) {
    ASSERT_EQ(ComInit(port.WindowsPath().c_str(), 1, RecordEvent), COMOK);
    if (afterTheOpening) {
        SendCommand(0x90);
        ASSERT_TRUE(port.Board().WaitForReceived(2));
        port.Board().ClearReceived();
    }
    port.Board().SetSilent(true);  // what reaches it is all that counts here
    ASSERT_TRUE(port.StopTakingBytes());
}

// Two measurement requests, once the board takes bytes again; all it has received.
Bytes RequestsAfterTheStall(SimulatedBoardPort& port, std::size_t expected) {
    ComSendByte(0x1C);
    ComSendByte(0x1C);
    port.Board().WaitForReceived(expected);
    port.Board().Pump(20);  // anything beyond what is expected
    return port.Board().Received();
}

// What the program does while the board stalls and after it reads again.
struct StallStep {
    enum Kind { Command, Byte, BoardReadsAgain } kind;
    BYTE value = 0;
};
StallStep Command(BYTE b) {
    return {StallStep::Command, b};
}
StallStep Byte(BYTE b) {
    return {StallStep::Byte, b};
}
const StallStep BoardReadsAgain{StallStep::BoardReadsAgain};

// Whatever found the line full goes out once the board reads again: the opening byte first, then
// the last page command given, once; a request that found the line full is dropped. Every byte
// that reached the board was reported sent, and none that did not.
TEST_F(BoardlinkTest, TheStallTable) {
    struct Row {
        const char* what;
        bool afterTheOpening;
        std::vector<StallStep> steps;
        Bytes received;
    };
    const Row rows[] = {
        {"the page command goes first once the board reads again",
         true,
         {Command(0x25), Byte(0x1C), BoardReadsAgain},
         {0x25, 0x1C, 0x1C}},
        {"of two page changes only the last goes out",
         true,
         {Command(0x25), Command(0x90), BoardReadsAgain},
         {0x90, 0x1C, 0x1C}},
        {"the opening byte goes ahead of a command that waited for the line",
         false,
         {Command(0x90), Byte(0x1C), BoardReadsAgain},
         {0x40, 0x90, 0x1C, 0x1C}},
        {"a newer command after the line drained",
         true,
         {Command(0x25), BoardReadsAgain, Command(0x90)},
         {0x90, 0x1C, 0x1C}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row on a link as at program start, with a board of its own.
        boardlink::ResetForTest();
        BoardEventCallback = RecordEvent;
        SimulatedBoardPort port;
        [&] {
            ASSERT_NO_FATAL_FAILURE(OpenAndStall(port, row.afterTheOpening));
            Events().clear();
            for (const StallStep& step : row.steps) {
                if (step.kind == StallStep::Command)
                    SendCommand(step.value);
                else if (step.kind == StallStep::Byte)
                    ComSendByte(step.value);
                else
                    ASSERT_TRUE(port.TakeBytesAgain());
            }
            EXPECT_EQ(RequestsAfterTheStall(port, row.received.size()), row.received);
            EXPECT_EQ(Events(), std::vector<BYTE>(row.received.size(), BE_SENT));
        }();
        ComClose();  // before the board's port goes
    }
}

// A board that stopped taking bytes, on an open port whose connection bytes it has taken.
class StalledBoardTest : public BoardlinkTest {
protected:
    void SetUp() override {
        BoardlinkTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenAndStall(port_, true));
    }

    SimulatedBoardPort port_;
};

TEST_F(StalledBoardTest, ANewPortForgetsTheCommand) {
    SendCommand(0x25);
    ComClose();  // closing drops what the line still held toward the board
    ASSERT_EQ(ComInit(port_.WindowsPath().c_str(), 1, RecordEvent), COMOK);
    const Bytes received = RequestsAfterTheStall(port_, 3);
    EXPECT_EQ(std::count(received.begin(), received.end(), 0x25), 0);
    EXPECT_EQ(std::count(received.begin(), received.end(), 0x1C), 2);
}

// ComInit keeps its mode as an unsigned number: negative modes count as large ones.
TEST_F(BoardlinkTest, ModesMapToConnectModes) {
    const std::pair<int, int> modes[] = {{0, 0},  {1, 1},  {2, 8},  {4, 8},  {8, 8},
                                         {3, 13}, {9, 13}, {10, 9}, {-1, 9}, {1000, 9}};
    for (const auto& [mode, connectMode] : modes) {
        ComInit("\\\\.\\COM99", mode, RecordEvent);
        EXPECT_EQ(ConnectMode, connectMode) << "mode " << mode;
        EXPECT_EQ(ScheduleState, connectMode) << "mode " << mode;
    }
}

TEST_F(BoardlinkTest, RingWrapsAroundInOrder) {
    BYTE b = 0;
    for (int chunk : {5000, 3998}) {  // the write position comes to slot 8998
        Receive(Bytes(chunk, 0));
        while (RingGetByte(&b) == 0) {
        }
    }
    Receive({1, 2, 3, 4});
    EXPECT_EQ(boardlink::RxRing[8999], 2);
    EXPECT_EQ(boardlink::RxRing[0], 3);
    Bytes out;
    while (RingGetByte(&b) == 0)
        out.push_back(b);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4}));
    b = 0x77;
    EXPECT_EQ(RingGetByte(&b), 1);
    EXPECT_EQ(b, 0x77);
}

}  // namespace
