#include "BoardlinkInternal.h"

namespace boardlink {

bool RingStore(BYTE b) {
    if (RxOverflow)
        return false;
    RxRing[RxWriteIndex] = b;
    RxWriteIndex = (RxWriteIndex + 1) % RX_RING_SIZE;
    ++RxCount;
    if (RxCount < RX_RING_LIMIT)
        return true;
    RxOverflow = true;
    return false;
}

}  // namespace boardlink

using namespace boardlink;

int RingGetByte(unsigned char* out) {
    if (RxCount <= 0)
        return 1;
    if (RxOverflow) {
        // A full ring holds seconds of stale reports. Dropping them lets the link go on with what
        // the board sends now; the decoder that sees this result abandons its message, since the
        // bytes that would have completed it are gone.
        RxReadIndex = RxWriteIndex;
        RxCount = 0;
        RxOverflow = false;
        return 2;
    }
    *out = RxRing[RxReadIndex];
    RxReadIndex = (RxReadIndex + 1) % RX_RING_SIZE;
    --RxCount;
    return 0;
}
