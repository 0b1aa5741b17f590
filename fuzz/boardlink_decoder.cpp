// Random bytes into the receive ring, decoded by both decoders under a moving clock. Nothing may
// crash or misbehave, and the ring and framing invariants must hold after every step.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BoardlinkInternal.h"
#include "WinTime.h"

using namespace boardlink;

namespace {

DWORD fuzzNow = 0;

void RequireAt(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}
#define Require(condition) RequireAt(condition, #condition)

bool IsDeliveredEvent(BYTE code) {
    switch (code) {
        case BE_BOARD:
        case BE_CLOCK:
        case BE_TIMEOUT:
        case BE_PAIR:
        case BE_TEXT:
        case BE_BULK:
        case BE_SETTLED:
        case BE_BYTE90:
        case BE_BYTE91:
        case BE_PIECETEST:
            return true;
        default:
            return false;
    }
}

void CheckEvent() {
    Require(IsDeliveredEvent(BoardEvent));
}

void CheckDecoder(const DecoderState& s) {
    Require(s.MsgState >= WAIT_START && s.MsgState <= IN_DATA);
    Require(s.MsgLengthHigh >= 0 && s.MsgLengthHigh <= MAX_LENGTH_HIGH);
    Require(s.MsgIndex >= 0);
    if (s.MsgState == IN_DATA)
        Require(s.MsgIndex < s.MsgLength - 3 || s.MsgIndex == 0);
}

void CheckInvariants() {
    Require(RxCount >= 0 && RxCount <= RX_RING_LIMIT);
    Require(RxWriteIndex >= 0 && RxWriteIndex < RX_RING_SIZE);
    Require(RxReadIndex >= 0 && RxReadIndex < RX_RING_SIZE);
    Require((RxWriteIndex - RxReadIndex + RX_RING_SIZE) % RX_RING_SIZE == RxCount);
    Require(!RxOverflow || RxCount == RX_RING_LIMIT);
    Require(BulkRemaining >= 0 && BulkRemaining <= BULK_DATA_SIZE);
    Require(ServiceCount >= 0 && ServiceCount <= 101);
    Require(!LinkBusy);
    CheckDecoder(MainDecoder);
    CheckDecoder(TimedDecoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool clockReplaced = [] {
        SetClockOverride({[] { return fuzzNow; }, [](DWORD ms) { fuzzNow += ms; }});
        return true;
    }();
    (void)clockReplaced;
    ResetForTest();
    fuzzNow = 1000;
    BoardEventCallback = CheckEvent;

    // Each control byte picks a step: 00 bytes into the ring, 01 a poll, 10 a service step after
    // some time, 11 a flood of repeated bytes that can fill the ring.
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t n = (control & 0x3F) + 1u;
        switch (control >> 6) {
            case 0:
                for (std::size_t i = 0; i < n && at < size; ++i)
                    RingStore(data[at++]);
                break;
            case 1:
                PollBoard();
                break;
            case 2:
                fuzzNow += static_cast<DWORD>(n) * 150;
                ServiceBoard();
                break;
            default: {
                const std::size_t pattern = at < size ? std::min(n, size - at) : 0;
                for (std::size_t i = 0; pattern > 0 && i < n * 200; ++i)
                    RingStore(data[at + i % pattern]);
                at += pattern;
                break;
            }
        }
        CheckInvariants();
    }
    return 0;
}
