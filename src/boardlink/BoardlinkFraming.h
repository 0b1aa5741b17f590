#pragma once
// The framing and storing that both decoders share.
#include <algorithm>

#include "BoardlinkInternal.h"

namespace boardlink {

enum class Framed {
    Skipped,  // dropped outside a message, or a header byte taken
    Byte90,
    Byte91,
    Data,  // a data byte at the decoder's MsgIndex
};

inline BYTE SingleByteEvent(Framed framed) {
    return framed == Framed::Byte90 ? BE_BYTE90 : BE_BYTE91;
}

// The per-byte steps are inline: they run for every byte the board sends.

// Takes one byte into the framing. A byte with bit 7 set restarts framing, except inside
// piece-test data when `pieceTestDataIsBinary` is set.
inline Framed FrameByte(DecoderState& s, BYTE b, bool pieceTestDataIsBinary) {
    const bool inPieceTestData = s.MsgKind == MSG_PIECETEST && s.MsgState == IN_DATA;
    if (b >= 0x80 && !(pieceTestDataIsBinary && inPieceTestData)) {
        s.MsgKind = b;
        s.MsgState = WAIT_START;
    }
    switch (s.MsgState) {
        case WAIT_START:
            if (b < 0x80)
                return Framed::Skipped;
            s.MsgKind = b;
            if (b == MSG_BYTE90)
                return Framed::Byte90;
            if (b == MSG_BYTE91)
                return Framed::Byte91;
            s.MsgState = WAIT_LENGTH_HIGH;
            return Framed::Skipped;
        case WAIT_LENGTH_HIGH:
            if (b > MAX_LENGTH_HIGH) {
                s.MsgState = WAIT_START;
                return Framed::Skipped;
            }
            s.MsgLengthHigh = b;
            s.MsgState = WAIT_LENGTH_LOW;
            return Framed::Skipped;
        case WAIT_LENGTH_LOW:
            s.MsgLength = s.MsgLengthHigh * 128 + b;
            s.MsgIndex = 0;
            s.MsgState = IN_DATA;
            return Framed::Skipped;
        default:
            return Framed::Data;
    }
}

// Stores b at index i of a store of `size` bytes; true when the stored value changed.
template <typename T>
inline bool StoreAt(T* store, int size, int i, BYTE b) {
    if (i >= size)
        return false;
    const bool changed = store[i] != static_cast<T>(b);
    store[i] = static_cast<T>(b);
    return changed;
}

inline bool StoreValue(int& value, BYTE b) {
    const bool changed = value != b;
    value = b;
    return changed;
}

// Stores a data byte of every kind but the piece test; `tick` is the time of a bulk byte.
inline void StoreDataByte(DecoderState& s, BYTE b, DWORD (*tick)()) {
    const int i = s.MsgIndex;
    switch (s.MsgKind) {
        case MSG_BOARD:
            s.BoardChanged |= StoreAt(BoardSquares, 64, i, b);
            break;
        case MSG_SQUARE:
            if (i == 0)
                s.SquareIndex = b;
            else if (i == 1)
                s.BoardChanged |= StoreAt(BoardSquares, 64, s.SquareIndex, b);
            break;
        case MSG_CLOCK:
            s.ClockChanged |= StoreAt(ClockBytes, CLOCK_BYTES_SIZE, i, b);
            break;
        case MSG_TEXT:
            s.TextChanged |= StoreAt(BoardText, BOARD_TEXT_SIZE, i, b);
            break;
        case MSG_PAIR:
            if (i == 0)
                s.PairChanged |= StoreValue(PairFirst, b);
            else if (i == 1)
                s.PairChanged |= StoreValue(PairSecond, b);
            break;
        case MSG_BULK:
            // The length field allows no more data than BulkData holds; the bound is kept anyway.
            if (i < BULK_DATA_SIZE)
                BulkData[i] = b;
            s.BulkReceived = true;
            // A length of 3 or less still brings this one byte, so never less than 1.
            BulkRemaining = std::max(s.MsgLength - 3 - i, 1);
            LastMessageTick = tick();
            break;
        default:
            break;
    }
}

// Steps past the data byte just handled; true when that byte ended the message.
inline bool EndOfDataByte(DecoderState& s) {
    ++s.MsgIndex;
    if (s.MsgIndex < s.MsgLength - 3)
        return false;
    s.MsgState = WAIT_START;
    return true;
}

// At the end of a message: clears the first pending change flag and returns its event
// (BE_BOARD, BE_CLOCK with the clock report made, BE_PAIR, BE_TEXT, BE_BULK), or BE_NONE.
BYTE TakeEndOfMessageEvent(DecoderState& state);

// Fills ClockText, ClockStatus and ClockCode from ClockBytes.
void MakeClockReport();

}  // namespace boardlink
