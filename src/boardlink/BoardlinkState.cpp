/*
 * Defines the single LinkState and binds the public names of Boardlink.h to its members, so every
 * variable of the module lives in State.
 */
#include "BoardlinkInternal.h"

namespace boardlink {

// constinit gives State its start values before any dynamic initialisation runs.
constinit LinkState State;

void DeliverEvent(BYTE code) {
    State.BoardEvent = code;
    if (State.BoardEventCallback)
        State.BoardEventCallback();
}

void ResetForTest() {
    ComClose();
    // The port is closed first, so its handle is released before the assignment drops it.
    State = {};
}

}  // namespace boardlink

using boardlink::State;

BYTE& BoardEvent = State.BoardEvent;
BoardEventProc& BoardEventCallback = State.BoardEventCallback;
BYTE (&BoardSquares)[64] = State.BoardSquares;
int& PT_square = State.PT_square;
std::uint32_t& PT_count = State.PT_count;
float& PT_freq = State.PT_freq;
int& PT_pcode = State.PT_pcode;
int& PT_gain = State.PT_gain;
bool& LinkBusy = State.LinkBusy;
