#include "BoardlinkFraming.h"
#include "WinTime.h"

using namespace boardlink;

namespace {

constexpr double FREQUENCY_CONSTANT = 117965.0;

// Stores piece-test data byte i; true when it completed the measurement.
bool StorePieceTestByte(int i, BYTE b) {
    switch (i) {
        case 0:
            PT_square = b;
            return false;
        case 1:
            PT_count = b;
            return false;
        case 2:
            PT_count = PT_count * 255 + b;
            // A count of 0 is no measurement; 0 Hz lies below every band, so the piece is
            // rejected instead of being judged on an earlier piece's frequency.
            PT_freq = PT_count == 0 ? 0.0f : static_cast<float>(FREQUENCY_CONSTANT / PT_count);
            return false;
        case 3:
            PT_pcode = b;
            return false;
        case 4:
            PT_gain = b;
            return true;
        default:
            return false;
    }
}

}  // namespace

BYTE ParseBoardInput() {
    DecoderState& s = MainDecoder;
    for (;;) {
        BYTE b = 0;
        const int taken = RingTake(&b);
        if (taken != 0) {
            if (taken == 2)
                s.MsgState = WAIT_START;
            return BE_NONE;
        }
        const Framed framed = FrameByte(s, b, true);
        if (framed == Framed::Skipped)
            continue;
        if (framed != Framed::Data)
            return SingleByteEvent(framed);
        bool measured = false;
        if (s.MsgKind == MSG_PIECETEST)
            measured = StorePieceTestByte(s.MsgIndex, b);
        else
            StoreDataByte(s, b, GetTickCount);
        // The framing steps on before the callback runs, so a callback that throws leaves the
        // decoder on the next byte.
        const bool ended = EndOfDataByte(s);
        if (measured)
            DeliverEvent(BE_PIECETEST);
        if (!ended)
            continue;
        LastMessageTick = GetTickCount();
        const BYTE event = TakeEndOfMessageEvent(s);
        if (event == BE_BOARD) {
            DeliverEvent(BE_BOARD);
            return BE_NONE;
        }
        if (event != BE_NONE)
            return event;
    }
}
