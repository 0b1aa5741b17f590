/*
 * Checks the change flags in a fixed order and clears only the first one found set, so any other
 * flag waits for a later end of message.
 */
#include "BoardlinkFraming.h"

namespace boardlink {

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
        // The bulk message is complete, so no bytes remain.
        BulkRemaining = 0;
        return BE_BULK;
    }
    return BE_NONE;
}

}  // namespace boardlink
