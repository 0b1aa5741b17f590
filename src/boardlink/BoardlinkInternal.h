#pragma once
// Module-level state of the board link shared by its source files (and read by its tests).
// Receivers of the callback use Boardlink.h only.
#include "Boardlink.h"

namespace boardlink {

// Port.
extern HANDLE ComHandle;
extern bool PortIsOpen;
extern int ConnectMode;
extern const char* ComStatusText;
extern BYTE LastSentByte;

// Receive ring: five slots always stay free.
constexpr int RX_RING_SIZE = 9000;
constexpr int RX_RING_LIMIT = 8995;
extern BYTE RxRing[RX_RING_SIZE];
extern int RxWriteIndex;
extern int RxReadIndex;
extern int RxCount;
extern bool RxOverflow;

// Stores written by the decoders.
constexpr int CLOCK_BYTES_SIZE = 10;
constexpr int BOARD_TEXT_SIZE = 300;
constexpr int BULK_DATA_SIZE = 9000;
extern BYTE ClockBytes[CLOCK_BYTES_SIZE];
extern char ClockText[16];
extern int ClockStatus;
extern BYTE ClockCode[5];
extern char BoardText[BOARD_TEXT_SIZE];
extern int PairFirst;
extern int PairSecond;
extern BYTE BulkData[BULK_DATA_SIZE];
extern int BulkRemaining;
extern DWORD LastMessageTick;

// Framing state of one decoder.
constexpr int WAIT_START = 0;
constexpr int WAIT_LENGTH_HIGH = 1;
constexpr int WAIT_LENGTH_LOW = 2;
constexpr int IN_DATA = 3;
constexpr int MAX_LENGTH_HIGH = 62;

struct DecoderState {
    int MsgState = WAIT_START;
    BYTE MsgKind = 0;
    int MsgLengthHigh = 0;
    int MsgLength = 0;
    int MsgIndex = 0;
    int SquareIndex = 0;
    bool BoardChanged = false;
    bool ClockChanged = false;
    bool PairChanged = false;
    bool TextChanged = false;
    bool BulkReceived = false;
};
extern DecoderState MainDecoder;
extern DecoderState TimedDecoder;

// Poll and service steps.
constexpr DWORD SILENCE_MS = 5000;
constexpr DWORD RESYNC_SILENCE_MS = 4000;
constexpr DWORD SETTLE_MS = 900;
extern int ScheduleState;
extern int ServiceCount;
extern bool TimeoutReported;
extern DWORD BoardChangeTick;
extern bool SettlePending;
extern DWORD TimedNow;  // the tick count the timed decoder read last

// Announcement queue.
constexpr int ANNOUNCE_QUEUE_SIZE = 4000;
constexpr int ANNOUNCE_CODES = 42;
extern int AnnounceQueue[ANNOUNCE_QUEUE_SIZE];
extern int AnnounceCount;
extern int AnnouncePos;
extern const char* const AnnounceFiles[ANNOUNCE_CODES];

// Sets BoardEvent and calls the callback, when one is set.
void DeliverEvent(BYTE code);

// Appends one received byte; false (and the overflow flag set) once the ring holds its limit.
inline bool RingStore(BYTE b) {
    if (RxOverflow)
        return false;
    RxRing[RxWriteIndex] = b;
    if (++RxWriteIndex == RX_RING_SIZE)
        RxWriteIndex = 0;
    if (++RxCount < RX_RING_LIMIT)
        return true;
    RxOverflow = true;
    return false;
}

// Empties an overflowed ring; returns 2, the result of RingGetByte for an overflowed ring.
int DropOverflowedRing();

// RingGetByte, inline for the decoders' per-byte loops.
inline int RingTake(BYTE* out) {
    if (RxCount <= 0)
        return 1;
    if (RxOverflow)
        return DropOverflowedRing();
    *out = RxRing[RxReadIndex];
    if (++RxReadIndex == RX_RING_SIZE)
        RxReadIndex = 0;
    --RxCount;
    return 0;
}

// Puts every variable of the module back to its value at program start.
void ResetForTest();

}  // namespace boardlink
