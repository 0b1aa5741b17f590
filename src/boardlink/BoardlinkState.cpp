#include <algorithm>
#include <iterator>

#include "BoardlinkInternal.h"

BYTE BoardEvent = BE_NONE;
BoardEventProc BoardEventCallback = nullptr;
BYTE BoardSquares[64] = {};
int PT_square = 0;
std::uint32_t PT_count = 0;
float PT_freq = 0;
int PT_pcode = 0;
int PT_gain = 0;
bool LinkBusy = false;

namespace boardlink {

HANDLE ComHandle = nullptr;
bool PortIsOpen = false;
int ConnectMode = 1;
const char* ComStatusText = "";
BYTE LastSentByte = 0;

BYTE RxRing[RX_RING_SIZE] = {};
int RxWriteIndex = 0;
int RxReadIndex = 0;
int RxCount = 0;
bool RxOverflow = false;

BYTE ClockBytes[CLOCK_BYTES_SIZE] = {};
char ClockText[16] = {};
int ClockStatus = 0;
BYTE ClockCode[5] = {};
char BoardText[BOARD_TEXT_SIZE] = {};
int PairFirst = 0;
int PairSecond = 0;
BYTE BulkData[BULK_DATA_SIZE] = {};
int BulkRemaining = 0;
DWORD LastMessageTick = 0;

DecoderState MainDecoder;
DecoderState TimedDecoder;

int ScheduleState = 1;
int ServiceCount = 0;
bool TimeoutReported = false;
DWORD BoardChangeTick = 0;
bool SettlePending = false;
DWORD TimedNow = 0;

int AnnounceQueue[ANNOUNCE_QUEUE_SIZE] = {};
int AnnounceCount = 0;
int AnnouncePos = 0;

void DeliverEvent(BYTE code) {
    BoardEvent = code;
    if (BoardEventCallback)
        BoardEventCallback();
}

void ResetForTest() {
    ComClose();
    BoardEvent = BE_NONE;
    BoardEventCallback = nullptr;
    std::fill(std::begin(BoardSquares), std::end(BoardSquares), 0);
    PT_square = 0;
    PT_count = 0;
    PT_freq = 0;
    PT_pcode = 0;
    PT_gain = 0;
    LinkBusy = false;

    ConnectMode = 1;
    ComStatusText = "";
    LastSentByte = 0;

    std::fill(std::begin(RxRing), std::end(RxRing), 0);
    RxWriteIndex = 0;
    RxReadIndex = 0;
    RxCount = 0;
    RxOverflow = false;

    std::fill(std::begin(ClockBytes), std::end(ClockBytes), 0);
    std::fill(std::begin(ClockText), std::end(ClockText), 0);
    ClockStatus = 0;
    std::fill(std::begin(ClockCode), std::end(ClockCode), 0);
    std::fill(std::begin(BoardText), std::end(BoardText), 0);
    PairFirst = 0;
    PairSecond = 0;
    std::fill(std::begin(BulkData), std::end(BulkData), 0);
    BulkRemaining = 0;
    LastMessageTick = 0;

    MainDecoder = {};
    TimedDecoder = {};

    ScheduleState = 1;
    ServiceCount = 0;
    TimeoutReported = false;
    BoardChangeTick = 0;
    SettlePending = false;
    TimedNow = 0;

    std::fill(std::begin(AnnounceQueue), std::end(AnnounceQueue), 0);
    AnnounceCount = 0;
    AnnouncePos = 0;
}

}  // namespace boardlink
