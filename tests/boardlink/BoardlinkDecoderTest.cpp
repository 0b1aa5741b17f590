/*
 * Checks the board-link decoder by putting byte streams into its receive ring with Receive and
 * calling Poll, which returns the BE_ events raised during that poll. Each table case lists the
 * events of each poll, then requires one more poll to be empty and RxCount to be 0. After that it
 * inspects what was stored in BoardSquares, the PT_ values and the clock, bulk and text buffers.
 * The tests after the table cover what spans several polls: split messages, bulk counting,
 * reopening the port and message times.
 */
#include <cstring>
#include <functional>
#include <string>

#include "BoardlinkFixture.h"
#include "FakeClock.h"

using namespace boardlink_test;
using boardlink::BoardText;
using boardlink::BulkData;
using boardlink::BulkRemaining;
using boardlink::ClockBytes;
using boardlink::ClockCode;
using boardlink::ClockStatus;
using boardlink::ClockText;
using boardlink::PairFirst;
using boardlink::PairSecond;

namespace {

// A stream put into the ring at once, the events of each poll that follows, and the stores after.
struct DecoderCase {
    std::string name;
    Bytes stream;
    std::vector<std::vector<BYTE>> polls;
    // A no-op by default, for cases that check only events.
    std::function<void()> check = [] {};
};

// Shows each case by its name rather than by its bytes in test output.
void PrintTo(const DecoderCase& c, std::ostream* os) {
    *os << c.name;
}

class DecoderStream : public BoardlinkTest, public ::testing::WithParamInterface<DecoderCase> {};

TEST_P(DecoderStream, DeliversEventsAndStores) {
    const DecoderCase& c = GetParam();
    Receive(c.stream);
    for (size_t i = 0; i < c.polls.size(); ++i)
        EXPECT_EQ(Poll(), c.polls[i]) << "poll " << i;
    // An empty further poll shows that no flag is left pending, and RxCount 0 shows that the ring
    // was read to its end.
    EXPECT_EQ(Poll(), std::vector<BYTE>{}) << "a further poll";
    EXPECT_EQ(boardlink::RxCount, 0);
    c.check();
}

const Bytes kStart = Squares(1, 0, 2);
const Bytes kNext = Squares(1, 10, 7);

// In these cases a message is a kind byte followed by two length bytes that count the whole
// message as high × 128 + low. A 64-square board has 0, 67, and the longest bulk, 62, 127, is
// 8063, which leaves 8060 data bytes. Flags are reported at message ends, one per end, and a poll
// stops after it reports BE_BOARD.
INSTANTIATE_TEST_SUITE_P(
    Boardlink, DecoderStream,
    ::testing::Values(
        DecoderCase{"BoardReportStoresSquares",
                    BoardMessage(kStart),
                    {{BE_BOARD}},
                    [] { EXPECT_EQ(Bytes(BoardSquares, BoardSquares + 64), kStart); }},
        DecoderCase{"UnchangedBoardRaisesNothingAndDecodingGoesOn",
                    Concat({BoardMessage(Squares(0)), Message(MSG_PAIR, {4, 5})}),
                    {{BE_PAIR}}},
        DecoderCase{"OneBoardChangePerPoll",
                    Concat({BoardMessage(kStart), BoardMessage(kNext)}),
                    {{BE_BOARD}, {BE_BOARD}},
                    [] { EXPECT_EQ(BoardSquares[10], 7); }},
        DecoderCase{"PieceTestsInOnePollUntilTheBoardChange",
                    Concat({PieceTestMessage(1, 0, 1, 2, 3), BoardMessage(kStart),
                            PieceTestMessage(1, 0, 2, 2, 3), BoardMessage(kNext)}),
                    {{BE_PIECETEST, BE_BOARD}, {BE_PIECETEST, BE_BOARD}}},
        DecoderCase{"PieceTestFields",
                    PieceTestMessage(0x0D, 1, 2, 5, 0x21),
                    {{BE_PIECETEST}},
                    [] {
                        // The expected counts here and below equal the second argument × 255 + the
                        // third: 1 × 255 + 2 = 257, 0x86 × 255 + 0x90 = 34314, and 0 × 255 + 255 =
                        // 255.
                        EXPECT_EQ(PT_square, 0x0D);
                        EXPECT_EQ(PT_count, 257u);
                        EXPECT_FLOAT_EQ(PT_freq, 459.00778f);
                        EXPECT_EQ(PT_pcode, 5);
                        EXPECT_EQ(PT_gain, 0x21);
                    }},
        DecoderCase{"PieceTestDataAreEightBit",
                    PieceTestMessage(0x90, 0x86, 0x90, 0x91, 0xFF),
                    {{BE_PIECETEST}},
                    [] {
                        // Bytes of 0x80 and above inside this message are taken as data, not as
                        // the start of a new message.
                        EXPECT_EQ(PT_square, 0x90);
                        EXPECT_EQ(PT_count, 34314u);
                        EXPECT_EQ(PT_pcode, 0x91);
                        EXPECT_EQ(PT_gain, 0xFF);
                    }},
        DecoderCase{"PieceTestCountWithoutHighByte",
                    PieceTestMessage(1, 0, 255, 1, 1),
                    {{BE_PIECETEST}},
                    [] {
                        EXPECT_EQ(PT_count, 255u);
                        EXPECT_FLOAT_EQ(PT_freq, 462.60785f);
                    }},
        DecoderCase{"PieceTestCountZeroGivesNoFrequency",
                    PieceTestMessage(1, 0, 0, 3, 9),
                    {{BE_PIECETEST}},
                    [] {
                        // A zero count leaves the frequency at 0.
                        EXPECT_EQ(PT_count, 0u);
                        EXPECT_EQ(PT_freq, 0.0f);
                        EXPECT_EQ(PT_gain, 9);
                    }},
        DecoderCase{"ShortPieceTestStoresButRaisesNothing",
                    Message(MSG_PIECETEST, {4, 0, 2, 6}),
                    {},
                    [] {
                        // Four data bytes fill the first four fields and leave gain at 0, but
                        // raise no BE_PIECETEST.
                        EXPECT_EQ(PT_square, 4);
                        EXPECT_EQ(PT_count, 2u);
                        EXPECT_EQ(PT_pcode, 6);
                        EXPECT_EQ(PT_gain, 0);
                    }},
        DecoderCase{"LongPieceTestIgnoresExtraDataAndItsHighBytes",
                    Concat({Message(MSG_PIECETEST, {1, 0, 1, 2, 3, 0x90, 0x86}),
                            Message(MSG_PAIR, {1, 1})}),
                    {{BE_PIECETEST, BE_PAIR}}},
        DecoderCase{"Byte90InsideBoardAbandonsItAndItsChangeFollows",
                    Concat({Bytes{MSG_BOARD, 0, 67, 3, 3, 0x90}, Message(0x87, {1})}),
                    {{BE_BYTE90, BE_BOARD}},
                    [] {
                        // Squares received before the 0x90 are kept, and the board change is
                        // reported at the end of the following message, after BE_BYTE90.
                        EXPECT_EQ(BoardSquares[0], 3);
                        EXPECT_EQ(BoardSquares[1], 3);
                        EXPECT_EQ(BoardSquares[2], 0);
                    }},
        DecoderCase{"SingleByteMessages",
                    Bytes{0x91, 0x90, 0x91},
                    {{BE_BYTE91, BE_BYTE90, BE_BYTE91}}},
        DecoderCase{"SevenBitBytesOutsideAMessageAreDropped",
                    Concat({Bytes{0x00, 0x41, 0x7F}, Message(MSG_PAIR, {2, 3})}),
                    {{BE_PAIR}},
                    [] {
                        // The 0x00, 0x41 and 0x7F before the pair are dropped, so the pair reads 2
                        // and 3.
                        EXPECT_EQ(PairFirst, 2);
                        EXPECT_EQ(PairSecond, 3);
                    }},
        DecoderCase{"LengthHighAbove62AbandonsTheMessage",
                    Concat({Bytes{MSG_PAIR, 63, 5, 1, 2}, Message(0x87, {0})}),
                    {},
                    [] { EXPECT_EQ(PairFirst, 0); }},
        DecoderCase{"LengthHigh62IsTheLongestBulk",
                    Concat({Bytes{MSG_BULK, 62, 127}, Bytes(8060, 0x55)}),
                    {{BE_BULK}},
                    [] {
                        // 62 is the highest length byte accepted. In the case before this one, 63
                        // drops the pair, so even the next message's end raises nothing and
                        // PairFirst stays 0.
                        EXPECT_EQ(BulkData[0], 0x55);
                        EXPECT_EQ(BulkData[8059], 0x55);
                        EXPECT_EQ(BulkRemaining, 0);
                    }},
        DecoderCase{"ShortBulkCountsItsOneByte",
                    Bytes{MSG_BOARD, 0, 67, 9, MSG_BULK, 0, 0, 5},
                    {{BE_BOARD}},
                    [] {
                        // The board is cut off after one square by the bulk's kind byte and is
                        // reported at the bulk's end. A length of 0 still takes one data byte.
                        EXPECT_EQ(BulkData[0], 5);
                        EXPECT_EQ(BulkRemaining, 1);  // its BE_BULK waits for the next end
                    }},
        DecoderCase{"ShortLengthTakesOneDataByte",
                    Bytes{MSG_PAIR, 0, 2, 9, MSG_PAIR, 0, 0, 0x91},
                    {{BE_PAIR, BE_BYTE91}},
                    [] { EXPECT_EQ(PairFirst, 9); }},
        DecoderCase{"SquareMessage",
                    Concat({Message(MSG_SQUARE, {64, 5}), Message(MSG_SQUARE, {63, 5})}),
                    {{BE_BOARD}},
                    [] { EXPECT_EQ(BoardSquares[63], 5); }},
        DecoderCase{"UnlistedKindIsSkipped",
                    Concat({Message(0x87, Bytes(10, 0x11)), Message(MSG_PAIR, {0, 6})}),
                    {{BE_PAIR}},
                    [] { EXPECT_EQ(PairSecond, 6); }},
        DecoderCase{"TextKeepsItsFirst300Bytes",
                    Message(MSG_TEXT,
                            [] {
                                // Bytes 299 and 300 differ, so the check shows where the kept text
                                // ends.
                                Bytes text(350, 'a');
                                text[299] = 'z';
                                text[300] = 'y';
                                return text;
                            }()),
                    {{BE_TEXT}},
                    [] {
                        EXPECT_EQ(BoardText[0], 'a');
                        EXPECT_EQ(BoardText[299], 'z');
                    }},
        DecoderCase{"ClockReport",
                    Message(MSG_CLOCK, {0x01, 0x23, 0x45, 0x02, 0x34, 0x56, 0x00}),
                    {{BE_CLOCK}},
                    [] {
                        // Of the six time bytes, the last three are printed first, each byte as
                        // two digits except the hour, which is printed as one.
                        EXPECT_STREQ(ClockText, "2:34:56 1:23:45");
                        EXPECT_EQ(ClockStatus, 0);
                    }},
        DecoderCase{"ClockReportWithoutTimes",
                    Message(MSG_CLOCK, {0x01, 0x23, 0x45, 0x02, 0x34, 0x56, 0x20}),
                    {{BE_CLOCK}},
                    [] {
                        // A seventh byte of 0x20 replaces both times with dashes and is kept in
                        // ClockStatus's high byte.
                        EXPECT_STREQ(ClockText, "-:--:-- -:--:--");
                        EXPECT_EQ(ClockStatus, 0x2000);
                    }},
        DecoderCase{"ClockDigitsStayDigitsAndBytesBeyondTenAreNotKept",
                    Message(MSG_CLOCK, {0x7F, 0x7F, 0x7F, 0x5F, 0x7F, 0x7F, 0x1F, 1, 2, 3, 4, 5}),
                    {{BE_CLOCK}},
                    [] {
                        // The expected status is built from the high halves of the hour bytes, 7
                        // from 0x7F and 5 from 0x5F shifted by 3, plus the seventh byte 0x1F
                        // shifted by 8. ClockBytes[9] is the tenth byte, which is 3.
                        EXPECT_STREQ(ClockText, "5:15:15 5:15:15");
                        EXPECT_EQ(ClockStatus, 7 + (5 << 3) + (0x1F << 8));
                        EXPECT_EQ(ClockBytes[9], 3);
                    }},
        DecoderCase{
            "ClockCarriesACode",
            Message(MSG_CLOCK, {0x1A, 0x41, 0x42, 0x2A, 0x43, 0x44, 0x00}),
            {{BE_CLOCK}},
            [] {
                // With hour bytes 0x1A and 0x2A, ClockCode holds the four minute and second bytes,
                // the middle two with their top bit set, and then a 0.
                EXPECT_EQ(Bytes(ClockCode, ClockCode + 5), (Bytes{0x41, 0xC2, 0xC3, 0x44, 0}));
            }},
        DecoderCase{"PendingFlagsAreReportedOnePerMessageEnd",
                    Concat({Bytes{MSG_BOARD, 0, 67, 4}, Message(MSG_PAIR, {7, 7}),
                            Message(0x87, {0}), Message(0x87, {0})}),
                    {{BE_BOARD}, {BE_PAIR}}}));

TEST_F(BoardlinkTest, MessageSplitOverPollsCompletesInTheLater) {
    const Bytes message = BoardMessage(kStart);
    // The first 30 bytes leave the message open, and the decoder keeps its place across polls.
    Receive(Bytes(message.begin(), message.begin() + 30));
    EXPECT_EQ(Poll(), std::vector<BYTE>{});
    Receive(Bytes(message.begin() + 30, message.end()));
    EXPECT_EQ(Poll(), std::vector<BYTE>{BE_BOARD});
    EXPECT_EQ(Bytes(BoardSquares, BoardSquares + 64), kStart);
}

TEST_F(BoardlinkTest, BulkCountsDownAsItsBytesArrive) {
    Receive({MSG_BULK, 0, 8});
    // {MSG_BULK, 0, 8} asks for 5 data bytes. After each of the first four, BulkRemaining equals
    // the loop's value, 5 down to 2, and the fifth byte ends the message with BE_BULK and a count
    // of 0.
    for (int remaining = 5; remaining >= 1; --remaining) {
        Receive({static_cast<BYTE>(remaining)});
        const std::vector<BYTE> events = Poll();
        if (remaining > 1) {
            EXPECT_EQ(events, std::vector<BYTE>{});
            EXPECT_EQ(BulkRemaining, remaining);
        } else {
            EXPECT_EQ(events, std::vector<BYTE>{BE_BULK});
            EXPECT_EQ(BulkRemaining, 0);
        }
    }
    EXPECT_EQ(Bytes(BulkData, BulkData + 5), (Bytes{5, 4, 3, 2, 1}));
}

TEST_F(BoardlinkTest, FirstBoardAfterOpeningCountsAsChange) {
    Receive(BoardMessage(Squares(0)));
    EXPECT_EQ(Poll(), std::vector<BYTE>{});
    // Even a failed ComInit makes the next board count as a change, though it is the same as the
    // last one.
    EXPECT_EQ(ComInit("\\\\.\\NOSUCHPORT", 1, RecordEvent), COMINITERROR);
    Receive(BoardMessage(Squares(0)));
    EXPECT_EQ(Poll(), std::vector<BYTE>{BE_BOARD});
}

TEST_F(BoardlinkTest, MessageEndsAndBulkBytesKeepTheirTime) {
    FakeClock clock(5000);
    // Only one of the bulk's two bytes arrives, so the message has not ended, yet its time is
    // recorded.
    Receive({MSG_BULK, 0, 5, 1});
    Poll();
    EXPECT_EQ(boardlink::LastMessageTick, 5000u);
    clock.Advance(40);
    Receive(Message(MSG_PAIR, {0, 0}));
    Poll();
    EXPECT_EQ(boardlink::LastMessageTick, 5040u);
}

}  // namespace
