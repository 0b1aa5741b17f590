#include "BoardlinkFraming.h"

namespace boardlink {

Framed FrameByte(DecoderState& s, BYTE b, bool pieceTestDataIsBinary) {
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

namespace {

// Stores b at index i of a store of `size` bytes; true when the stored value changed.
template <typename T>
bool StoreAt(T* store, int size, int i, BYTE b) {
    if (i >= size)
        return false;
    const bool changed = store[i] != static_cast<T>(b);
    store[i] = static_cast<T>(b);
    return changed;
}

bool StoreValue(int& value, BYTE b) {
    const bool changed = value != b;
    value = b;
    return changed;
}

}  // namespace

void StoreDataByte(DecoderState& s, BYTE b, DWORD (*tick)()) {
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
            BulkRemaining = s.MsgLength - 3 - i;
            LastMessageTick = tick();
            break;
        default:
            break;
    }
}

bool EndOfDataByte(DecoderState& s) {
    ++s.MsgIndex;
    if (s.MsgIndex < s.MsgLength - 3)
        return false;
    s.MsgState = WAIT_START;
    return true;
}

BYTE TakeEndOfMessageEvent(DecoderState& s) {
    if (s.BoardChanged) {
        s.BoardChanged = false;
        return BE_BOARD;
    }
    if (s.ClockChanged) {
        s.ClockChanged = false;
        MakeClockReport();
        return BE_CLOCK;
    }
    if (s.PairChanged) {
        s.PairChanged = false;
        return BE_PAIR;
    }
    if (s.TextChanged) {
        s.TextChanged = false;
        return BE_TEXT;
    }
    if (s.BulkReceived) {
        s.BulkReceived = false;
        BulkRemaining = 0;
        return BE_BULK;
    }
    return BE_NONE;
}

}  // namespace boardlink
