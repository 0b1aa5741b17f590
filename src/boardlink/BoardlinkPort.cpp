#include "BoardlinkInternal.h"
#include "WinSerial.h"

using namespace boardlink;

namespace {

int ConnectModeFor(int mode) {
    const unsigned m = static_cast<unsigned>(mode);
    if (m <= 1)
        return static_cast<int>(m);
    if (m <= 9)
        return m % 2 == 0 ? 8 : 13;
    return 9;
}

// Readies the stores so that the first reports of the new port count as changes.
void ResetMessageStores() {
    BoardSquares[0] = 0xFF;  // no piece code: the next board report always differs
    PairSecond = 0;
    PairFirst = 0;
    ClockBytes[0] = 0;
    BoardText[0] = 0;
    BulkData[0] = 0xFF;
    BulkRemaining = 0;
}

// Writes one byte; when it went out, LastSentByte and BE_SENT tell the receiver.
bool WriteByte(BYTE b) {
    DWORD written = 0;
    WriteFile(ComHandle, &b, 1, &written, nullptr);
    if (written != 1)
        return false;
    LastSentByte = b;
    DeliverEvent(BE_SENT);
    return true;
}

int Fail(int result, const char* text) {
    ComStatusText = text;
    DeliverEvent(BE_COMERROR);
    return result;
}

}  // namespace

int ComInit(const char* path, int mode, BoardEventProc callback) {
    ConnectMode = ConnectModeFor(mode);
    ScheduleState = ConnectMode;
    BoardEventCallback = callback;
    if (PortIsOpen)
        return Fail(COMPORTISOPENERROR, "ERROR (ComInit: PortIsOpen)");

    ResetMessageStores();

    HANDLE handle =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Fail(COMINITERROR, "ERROR (ComInit: COMINITERROR)");
    ComHandle = handle;

    DCB dcb;
    PortIsOpen = GetCommState(ComHandle, &dcb);
    if (!PortIsOpen) {
        ComClose();
        return Fail(COMGETCOMMSTATEERROR, "ERROR (ComInit: COMGETCOMMSTATEERROR)");
    }
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    PortIsOpen = SetCommState(ComHandle, &dcb);
    if (!PortIsOpen) {
        ComClose();
        return Fail(COMSETCOMMSTATEERROR, "ERROR (ComInit: COMSETCOMMSTATEERROR)");
    }

    // Reads return at once with whatever has arrived; writes have no time-out.
    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(ComHandle, &timeouts)) {
        ComClose();
        return Fail(COMSETCOMMTOERROR, "ERROR (ComInit: COMSETCOMMTOERROR)");
    }

    ComStatusText = "COM port successful initialized.";
    return COMOK;
}

bool ComClose() {
    PortIsOpen = false;
    OpeningUnsent = false;  // both were meant for this port's board
    UnsentCommand.reset();
    if (ComHandle == nullptr)
        return false;
    const bool closed = CloseHandle(ComHandle);
    ComHandle = nullptr;
    return closed;
}

void ComReadPending() {
    if (RxOverflow || !PortIsOpen)
        return;
    for (;;) {
        BYTE b = 0;
        DWORD read = 0;
        ReadFile(ComHandle, &b, 1, &read, nullptr);
        if (read != 1)
            return;
        if (!RingStore(b))
            return;
    }
}

namespace boardlink {

bool TrySendByte(BYTE b) {
    if (!PortIsOpen)
        return false;
    // What found the line full goes first, so the board is in the chosen mode before it gets a
    // request.
    if (OpeningUnsent) {
        if (!WriteByte(kOpeningByte))
            return false;
        OpeningUnsent = false;
    }
    if (UnsentCommand) {
        const BYTE command = *UnsentCommand;
        UnsentCommand.reset();
        if (!WriteByte(command)) {
            UnsentCommand = command;
            return false;
        }
    }
    return WriteByte(b);
}

}  // namespace boardlink

int ComSendByte(unsigned char b) {
    TrySendByte(b);
    return 0;
}
