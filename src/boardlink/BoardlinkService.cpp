#include "BoardlinkInternal.h"
#include "WinTime.h"

using namespace boardlink;

namespace {

// Holds LinkBusy for one step and clears it however the step ends, also when the callback throws.
class BusyStep {
public:
    BusyStep() { LinkBusy = true; }
    ~BusyStep() { LinkBusy = false; }
    BusyStep(const BusyStep&) = delete;
    BusyStep& operator=(const BusyStep&) = delete;
};

constexpr int RESYNC_MIN_COUNT = 15;
constexpr int SERVICE_COUNT_CAP = 100;

void ClearTextAndPair() {
    BoardText[0] = 0;
    PairFirst = 0;
    PairSecond = 0;
}

// The decode loop of a service step; false when the step must end here (a message is arriving).
bool DecodeForService() {
    for (;;) {
        BoardEvent = ParseBoardInputTimed();
        if (BoardEvent == BE_NONE)
            return true;
        if (BoardEvent != BE_INCOMPLETE) {
            if (BoardEventCallback)
                BoardEventCallback();
            continue;
        }
        if (TimedNow - LastMessageTick > SILENCE_MS && ServiceCount > RESYNC_MIN_COUNT) {
            // A message that stopped halfway long ago: report the silence and resynchronise.
            DeliverEvent(BE_TIMEOUT);
            BoardEvent = BE_NONE;
            ClearTextAndPair();
            return true;
        }
        return false;
    }
}

void Resynchronise() {
    if (TimedNow - LastMessageTick <= RESYNC_SILENCE_MS || ServiceCount <= RESYNC_MIN_COUNT)
        return;
    ServiceCount = 0;
    if (ScheduleState == 8 || ScheduleState == 10)
        ScheduleState = 12;
    else if (ScheduleState == 9 || ScheduleState == 11)
        ScheduleState = 13;
}

void SendPair(BYTE first, BYTE second) {
    ComSendByte(first);
    ComSendByte(second);
}

void RunCommandSchedule() {
    switch (ScheduleState) {
        case 1:
            if (!TrySendByte(kOpeningByte) && PortIsOpen)
                OpeningUnsent = true;
            ScheduleState = 0;
            break;
        case 12:  // short sequence
            if (ServiceCount == 5) {
                ComSendByte(0x41);
            } else if (ServiceCount == 9) {
                SendPair(0x4B, 0x42);
                ScheduleState = 10;
            }
            break;
        case 13:  // long sequence
            if (ServiceCount == 5) {
                SendPair(0x47, 0x45);
            } else if (ServiceCount == 9) {
                SendPair(0x46, 0x41);
            } else if (ServiceCount == 13) {
                SendPair(0x4B, 0x42);
                ScheduleState = 11;
            }
            break;
        default:
            break;
    }
}

}  // namespace

void PollBoard() {
    if (LinkBusy)
        return;
    BusyStep busy;
    PlayNextAnnouncement();
    ComReadPending();
    for (;;) {
        BoardEvent = ParseBoardInput();
        if (BoardEvent == BE_NONE)
            return;
        if (BoardEventCallback)
            BoardEventCallback();
    }
}

void ServiceBoard() {
    if (LinkBusy)
        return;
    BusyStep busy;
    PlayNextAnnouncement();
    ComReadPending();
    TimedNow = GetTickCount();
    if (LastMessageTick == 0)
        LastMessageTick = TimedNow;
    if (!DecodeForService())
        return;
    Resynchronise();
    RunCommandSchedule();
    ServiceCount = ServiceCount > SERVICE_COUNT_CAP ? SERVICE_COUNT_CAP : ServiceCount + 1;
}

void SendCommand(BYTE b) {
    // A command sent from inside a running step would change BoardEvent under its callback.
    if (LinkBusy)
        return;
    UnsentCommand.reset();  // this command replaces one still waiting
    ServiceBoard();
    if (!TrySendByte(b) && PortIsOpen)
        UnsentCommand = b;
    Sleep(3);
    ServiceBoard();
}
