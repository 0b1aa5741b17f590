#pragma once
// The framing and storing that both decoders share.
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

// Takes one byte into the framing. A byte with bit 7 set restarts framing, except inside
// piece-test data when `pieceTestDataIsBinary` is set.
Framed FrameByte(DecoderState& state, BYTE b, bool pieceTestDataIsBinary);

// Stores a data byte of every kind but the piece test; `tick` is the time of a bulk byte.
void StoreDataByte(DecoderState& state, BYTE b, DWORD (*tick)());

// Steps past the data byte just handled; true when that byte ended the message.
bool EndOfDataByte(DecoderState& state);

// At the end of a message: clears the first pending change flag and returns its event
// (BE_BOARD, BE_CLOCK with the clock report made, BE_PAIR, BE_TEXT, BE_BULK), or BE_NONE.
BYTE TakeEndOfMessageEvent(DecoderState& state);

// Fills ClockText, ClockStatus and ClockCode from ClockBytes.
void MakeClockReport();

}  // namespace boardlink
