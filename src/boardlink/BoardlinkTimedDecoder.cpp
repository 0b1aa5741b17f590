/*
 * This is the decoder of ServiceBoard. It frames bytes as ParseBoardInput does, but it reads the
 * tick count before each attempt to take a byte. When the ring is empty, it reports in turn a
 * silence time-out, a settled board change, or a message still in progress.
 */
#include "BoardlinkFraming.h"
#include "WinTime.h"

using namespace boardlink;

namespace {

// Bulk bytes are stamped with the tick read for this attempt, not with a fresh one.
DWORD LastTimedTick() {
    return TimedNow;
}

// Reads the clock for one attempt to take a byte; true when the link has been silent too long.
bool ReadClockForByte() {
    const DWORD now = GetTickCount();
    TimedNow = now;
    // While the port is closed, silence never builds up.
    if (!PortIsOpen)
        LastMessageTick = now;
    // A tick below the mark means the count wrapped; restarting both marks keeps the unsigned
    // differences small.
    if (now < LastMessageTick) {
        LastMessageTick = now;
        BoardChangeTick = now;
    }
    // In connect mode 0 the link is never silent.
    return now - LastMessageTick > SILENCE_MS && ConnectMode != 0;
}

BYTE EventWithoutByte(DecoderState& s, bool silent) {
    // TimeoutReported limits each silence to one time-out; it is cleared only when a whole message
    // arrives.
    if (silent && !TimeoutReported && PortIsOpen) {
        TimeoutReported = true;
        BoardText[0] = 0;
        PairFirst = 0;
        PairSecond = 0;
        s.MsgState = WAIT_START;
        return BE_TIMEOUT;
    }
    // A board change counts as settled once 900 ms pass with no newer board message.
    if (TimedNow - BoardChangeTick > SETTLE_MS && SettlePending) {
        SettlePending = false;
        return BE_SETTLED;
    }
    // A part message leaves the caller to judge how long it has stalled.
    if (s.MsgState != WAIT_START)
        return BE_INCOMPLETE;
    return BE_NONE;
}

}  // namespace

BYTE ParseBoardInputTimed() {
    DecoderState& s = TimedDecoder;
    for (;;) {
        const bool silent = ReadClockForByte();
        BYTE b = 0;
        const int taken = RingTake(&b);
        if (taken != 0) {
            // The ring was dropped, so the message being framed can never complete.
            if (taken == 2)
                s.MsgState = WAIT_START;
            return EventWithoutByte(s, silent);
        }
        // Piece-test data get no binary exception here: this decoder does not take measurements.
        const Framed framed = FrameByte(s, b, false);
        if (framed == Framed::Skipped)
            continue;
        if (framed != Framed::Data)
            return SingleByteEvent(framed);
        StoreDataByte(s, b, LastTimedTick);
        if (!EndOfDataByte(s))
            continue;
        TimeoutReported = false;
        LastMessageTick = TimedNow;
        const BYTE event = TakeEndOfMessageEvent(s);
        if (event == BE_BOARD) {
            BoardChangeTick = TimedNow;
            SettlePending = true;
            // The board event goes straight to the callback, and the loop returns BE_NONE.
            DeliverEvent(BE_BOARD);
            return BE_NONE;
        }
        if (event != BE_NONE)
            return event;
    }
}
