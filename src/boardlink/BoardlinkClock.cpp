/*
 * Decodes the board's clock message. UnpackClockCode rebuilds four 8-bit values from 7-bit data
 * bytes. MakeClockReport turns ClockBytes into ClockStatus and the two-clock text ClockText; it
 * runs from TakeEndOfMessageEvent after a clock message has changed a byte.
 */
#include <cstdio>
#include <cstring>

#include "BoardlinkFraming.h"

bool UnpackClockCode(const BYTE* clock) {
    // Bytes 0 and 3 must carry 0x0A in their low nibble; otherwise ClockCode keeps its old values.
    if ((clock[0] & 0x0F) != 0x0A || (clock[3] & 0x0F) != 0x0A)
        return false;
    using boardlink::ClockCode;
    // Each value's bit 7 travels in bit 4 or 5 of an hours byte, as the data bytes are 7-bit.
    ClockCode[0] = (clock[1] & 0x7F) | ((clock[3] & 0x10) << 3);
    // Example: clock[2] = 0x05 with bit 5 of clock[3] set gives 0x85.
    ClockCode[1] = (clock[2] & 0x7F) | ((clock[3] & 0x20) << 2);
    ClockCode[2] = (clock[4] & 0x7F) | ((clock[0] & 0x10) << 3);
    ClockCode[3] = (clock[5] & 0x7F) | ((clock[0] & 0x20) << 2);
    ClockCode[4] = 0;
    return true;
}

namespace boardlink {

namespace {
int HoursDigit(BYTE b) {
    return (b & 0x0F) % 10;
}
int TensDigit(BYTE b) {
    return ((b >> 4) & 7) % 6;
}
int UnitsDigit(BYTE b) {
    return (b & 0x0F) % 10;
}
}  // namespace

void MakeClockReport() {
    const BYTE* c = ClockBytes;
    UnpackClockCode(c);
    // With bit 5 of byte 6 set, the status holds only that flag and the text is all dashes.
    if (c[6] & 0x20) {
        ClockStatus = 0x2000;
        std::memcpy(ClockText, "-:--:-- -:--:--", 16);
        return;
    }
    // Bits 0-2 come from byte 0, bits 3-5 from byte 3 (their bits 4-6), and bits 8-13 from byte 6.
    ClockStatus = ((c[0] >> 4) & 7) + (((c[3] >> 4) & 7) << 3) + ((c[6] & 0x3F) << 8);
    // The first clock comes from bytes 3 to 5, the second from bytes 0 to 2; the modulos keep
    // every field one digit, so the text is always 15 characters.
    std::snprintf(ClockText, sizeof ClockText, "%1d:%1d%1d:%1d%1d %1d:%1d%1d:%1d%1d",
                  HoursDigit(c[3]), TensDigit(c[4]), UnitsDigit(c[4]), TensDigit(c[5]),
                  UnitsDigit(c[5]), HoursDigit(c[0]), TensDigit(c[1]), UnitsDigit(c[1]),
                  TensDigit(c[2]), UnitsDigit(c[2]));
}

}  // namespace boardlink
