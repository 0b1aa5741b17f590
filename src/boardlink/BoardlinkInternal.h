#pragma once
// Module-level state of the board link shared by its source files (and read by its tests).
// Receivers of the callback use Boardlink.h only.
#include <optional>

#include "Boardlink.h"

namespace boardlink {

// Receive ring: five slots always stay free.
constexpr int RX_RING_SIZE = 9000;
constexpr int RX_RING_LIMIT = 8995;

// Stores written by the decoders.
constexpr int CLOCK_BYTES_SIZE = 10;
constexpr int BOARD_TEXT_SIZE = 300;
constexpr int BULK_DATA_SIZE = 9000;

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

// Poll and service steps.
constexpr BYTE kOpeningByte = 0x40;  // before the first command after every opening in mode 1
constexpr DWORD SILENCE_MS = 5000;
constexpr DWORD RESYNC_SILENCE_MS = 4000;
constexpr DWORD SETTLE_MS = 900;

// Announcement queue.
constexpr int ANNOUNCE_QUEUE_SIZE = 4000;
constexpr int ANNOUNCE_CODES = 42;
extern const char* const AnnounceFiles[ANNOUNCE_CODES];

// Everything the link keeps for the whole run, with its value at program start. The module's
// variables are names for its members, so putting the link back to its start is one assignment.
struct LinkState {
    // Shared with the receiver of the callback (Boardlink.h).
    BYTE BoardEvent = BE_NONE;
    BoardEventProc BoardEventCallback = nullptr;
    BYTE BoardSquares[64] = {};
    int PT_square = 0;
    std::uint32_t PT_count = 0;
    float PT_freq = 0;
    int PT_pcode = 0;
    int PT_gain = 0;
    bool LinkBusy = false;

    // Port.
    HANDLE ComHandle = nullptr;
    bool PortIsOpen = false;
    int ConnectMode = 1;
    const char* ComStatusText = "";
    BYTE LastSentByte = 0;
    // The opening byte and the last command SendCommand could not put on the line; they go out, in
    // that order, before any other byte.
    bool OpeningUnsent = false;
    std::optional<BYTE> UnsentCommand;

    // Receive ring.
    BYTE RxRing[RX_RING_SIZE] = {};
    int RxWriteIndex = 0;
    int RxReadIndex = 0;
    int RxCount = 0;
    bool RxOverflow = false;

    // Stores written by the decoders.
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

    // Poll and service steps.
    int ScheduleState = 1;
    int ServiceCount = 0;
    bool TimeoutReported = false;
    DWORD BoardChangeTick = 0;
    bool SettlePending = false;
    DWORD TimedNow = 0;  // the tick count the timed decoder read last

    // Announcement queue.
    int AnnounceQueue[ANNOUNCE_QUEUE_SIZE] = {};
    int AnnounceCount = 0;
    int AnnouncePos = 0;
};
extern LinkState State;

inline constexpr auto& ComHandle = State.ComHandle;
inline constexpr auto& PortIsOpen = State.PortIsOpen;
inline constexpr auto& ConnectMode = State.ConnectMode;
inline constexpr auto& ComStatusText = State.ComStatusText;
inline constexpr auto& LastSentByte = State.LastSentByte;
inline constexpr auto& OpeningUnsent = State.OpeningUnsent;
inline constexpr auto& UnsentCommand = State.UnsentCommand;

inline constexpr auto& RxRing = State.RxRing;
inline constexpr auto& RxWriteIndex = State.RxWriteIndex;
inline constexpr auto& RxReadIndex = State.RxReadIndex;
inline constexpr auto& RxCount = State.RxCount;
inline constexpr auto& RxOverflow = State.RxOverflow;

inline constexpr auto& ClockBytes = State.ClockBytes;
inline constexpr auto& ClockText = State.ClockText;
inline constexpr auto& ClockStatus = State.ClockStatus;
inline constexpr auto& ClockCode = State.ClockCode;
inline constexpr auto& BoardText = State.BoardText;
inline constexpr auto& PairFirst = State.PairFirst;
inline constexpr auto& PairSecond = State.PairSecond;
inline constexpr auto& BulkData = State.BulkData;
inline constexpr auto& BulkRemaining = State.BulkRemaining;
inline constexpr auto& LastMessageTick = State.LastMessageTick;

inline constexpr auto& MainDecoder = State.MainDecoder;
inline constexpr auto& TimedDecoder = State.TimedDecoder;

inline constexpr auto& ScheduleState = State.ScheduleState;
inline constexpr auto& ServiceCount = State.ServiceCount;
inline constexpr auto& TimeoutReported = State.TimeoutReported;
inline constexpr auto& BoardChangeTick = State.BoardChangeTick;
inline constexpr auto& SettlePending = State.SettlePending;
inline constexpr auto& TimedNow = State.TimedNow;

inline constexpr auto& AnnounceQueue = State.AnnounceQueue;
inline constexpr auto& AnnounceCount = State.AnnounceCount;
inline constexpr auto& AnnouncePos = State.AnnouncePos;

// Sets BoardEvent and calls the callback, when one is set.
void DeliverEvent(BYTE code);

// ComSendByte, telling whether the byte went out.
bool TrySendByte(BYTE b);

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

// Closes the port and puts the whole state back to its value at program start.
void ResetForTest();

}  // namespace boardlink
