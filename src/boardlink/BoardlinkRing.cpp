#include "BoardlinkInternal.h"

namespace boardlink {

int DropOverflowedRing() {
    // A full ring holds seconds of stale reports. Dropping them lets the link go on with what the
    // board sends now; the decoder that sees this result abandons its message, since the bytes
    // that would have completed it are gone.
    RxReadIndex = RxWriteIndex;
    RxCount = 0;
    RxOverflow = false;
    return 2;
}

}  // namespace boardlink

int RingGetByte(unsigned char* out) {
    return boardlink::RingTake(out);
}
