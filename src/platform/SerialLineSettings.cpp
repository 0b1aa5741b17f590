/*
 * Translates between a port's DCB record and the termios settings of its line. ApplyLineSettings
 * checks the speed and frame first, edits the line's current termios and applies it through
 * SetAndCheck, which reads the result back and restores the old settings on a mismatch. Only after
 * that does it set the DTR and RTS modem lines. ReadLineSettings fills only the DCB fields that
 * termios holds. Both directions go through one speed table, so a line speed outside it reads as 0
 * baud.
 */
#include "SerialLineSettings.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>

namespace {

struct Speed {
    DWORD baud;
    speed_t code;
};

// Only these exact rates are accepted; any other, such as 14400, makes ApplyLineSettings fail with
// EINVAL.
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},        {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},        {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},      {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},  {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}};

// A linear search; `code` is left untouched when the rate is not listed.
bool SpeedCode(DWORD baud, speed_t& code) {
    for (const Speed& speed : kSpeeds) {
        if (speed.baud == baud) {
            code = speed.code;
            return true;
        }
    }
    return false;
}

// Gives 0 for a code outside the table, for example a line another program set to an unlisted
// speed.
DWORD BaudOf(speed_t code) {
    for (const Speed& speed : kSpeeds) {
        if (speed.code == code) {
            return speed.baud;
        }
    }
    return 0;
}

// Any size other than CS5 to CS7 reads as 8 bits.
BYTE ByteSizeOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
        case CS5:
            return 5;
        case CS6:
            return 6;
        case CS7:
            return 7;
        default:
            return 8;
    }
}

// With CMSPAR the parity bit is fixed: PARODD makes it mark, otherwise space.
BYTE ParityOf(tcflag_t cflag) {
    if ((cflag & PARENB) == 0) {
        return NOPARITY;
    }
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0) {
        return odd ? MARKPARITY : SPACEPARITY;
    }
    return odd ? ODDPARITY : EVENPARITY;
}

// The range checks rely on the parity constants running up to SPACEPARITY and the stop-bit
// constants up to TWOSTOPBITS. With these rules, 5 bits with ONE5STOPBITS passes, while 8 bits
// with ONE5STOPBITS and 5 bits with TWOSTOPBITS both fail.
bool ValidFrame(const DCB& dcb) {
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
        dcb.StopBits > TWOSTOPBITS) {
        return false;
    }
    // One and a half stop bits exist only with five data bits, and two only with more.
    if (dcb.StopBits == ONE5STOPBITS) {
        return dcb.ByteSize == 5;
    }
    return !(dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5);
}

// tcsetattr succeeds when the line took any part of the settings; a line that cannot do the speed
// or the frame (a pseudo-terminal has no parity) is put back as it was.
bool SetAndCheck(int fd, const termios& wanted) {
    // The old settings are saved first so that a line which took only part of the settings can be
    // put back.
    termios before{};
    if (tcgetattr(fd, &before) != 0 || tcsetattr(fd, TCSANOW, &wanted) != 0) {
        return false;
    }
    termios now{};
    // Only the output speed and the frame are compared; flow control and the input flags are not
    // checked.
    constexpr tcflag_t frame = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    if (tcgetattr(fd, &now) == 0 && cfgetospeed(&now) == cfgetospeed(&wanted) &&
        (now.c_cflag & frame) == (wanted.c_cflag & frame)) {
        return true;
    }
    // This is reached when reading back fails as well as on a mismatch. The restore's own result
    // is ignored, and errno is set to EINVAL.
    tcsetattr(fd, TCSANOW, &before);
    errno = EINVAL;
    return false;
}

// `line` is a TIOCM bit: TIOCMBIS raises it and TIOCMBIC drops it.
void SetModemLine(int fd, int line, bool on) {
    // Pseudo-terminals have no modem lines; their refusal is of no concern.
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

}  // namespace

// The record starts with DTR and RTS on and binary mode set. XonLim and XoffLim are only held in
// the record; ApplyLineSettings never puts them on the line.
DCB InitialDcb() {
    DCB dcb;
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    return dcb;
}

bool ReadLineSettings(int fd, DCB& dcb) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    // The length is set so a record filled here passes size checks on the DCB.
    dcb.DCBlength = sizeof(DCB);
    dcb.fBinary = 1;
    dcb.BaudRate = BaudOf(cfgetospeed(&tio));
    dcb.ByteSize = ByteSizeOf(tio.c_cflag);
    dcb.Parity = ParityOf(tio.c_cflag);
    // CSTOPB with 5 data bits reads as one and a half stop bits. This matches ApplyLineSettings,
    // which sets CSTOPB for both ONE5STOPBITS and TWOSTOPBITS.
    if ((tio.c_cflag & CSTOPB) != 0) {
        dcb.StopBits = dcb.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    } else {
        dcb.StopBits = ONESTOPBIT;
    }
    dcb.fParity = (tio.c_iflag & INPCK) != 0;
    const bool hardwareFlow = (tio.c_cflag & CRTSCTS) != 0;
    dcb.fOutxCtsFlow = hardwareFlow;
    // Termios only tells whether RTS/CTS flow is on. So handshake is set or cleared here, while a
    // DTR control or an RTS enable, disable or toggle already in the record is kept.
    if (hardwareFlow) {
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    } else if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) {
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    }
    dcb.fOutX = (tio.c_iflag & IXON) != 0;
    dcb.fInX = (tio.c_iflag & IXOFF) != 0;
    dcb.XonChar = static_cast<char>(tio.c_cc[VSTART]);
    dcb.XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    return true;
}

bool ApplyLineSettings(int fd, const DCB& dcb) {
    speed_t speed{};
    // The record is checked before the line is touched, so a bad record changes nothing.
    if (!SpeedCode(dcb.BaudRate, speed) || !ValidFrame(dcb)) {
        errno = EINVAL;
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);

    constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // Every bit that is set below is cleared first, so no earlier size, parity or flow bit
    // lingers; the other control flags stay as the line had them.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // The index is safe because ValidFrame allowed only sizes 5 to 8; for example, 7 picks
    // sizes[2], CS7.
    tio.c_cflag |= sizes[dcb.ByteSize - 5];
    switch (dcb.Parity) {
        case ODDPARITY:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case EVENPARITY:
            tio.c_cflag |= PARENB;
            break;
        case MARKPARITY:
            tio.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case SPACEPARITY:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
        // NOPARITY leaves PARENB cleared.
        default:
            break;
    }
    if (dcb.StopBits != ONESTOPBIT) {
        tio.c_cflag |= CSTOPB;
    }
    // CRTSCTS covers both directions, so either CTS output flow or RTS handshake turns it on.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) {
        tio.c_cflag |= CRTSCTS;
    }
    tio.c_iflag &= ~(INPCK | IXON | IXOFF);
    // Input parity checking is turned on only when a parity is actually framed.
    if (dcb.fParity && dcb.Parity != NOPARITY) {
        tio.c_iflag |= INPCK;
    }
    if (dcb.fOutX) {
        tio.c_iflag |= IXON;
    }
    if (dcb.fInX) {
        tio.c_iflag |= IXOFF;
    }
    tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    // The modem lines are changed only once the line has taken the settings.
    if (!SetAndCheck(fd, tio)) {
        return false;
    }
    // DTR handshake leaves DTR to the driver; enable raises it and disable drops it.
    if (dcb.fDtrControl != DTR_CONTROL_HANDSHAKE) {
        SetModemLine(fd, TIOCM_DTR, dcb.fDtrControl == DTR_CONTROL_ENABLE);
    }
    // RTS handshake and any other RTS mode leave the line as it is.
    if (dcb.fRtsControl == RTS_CONTROL_ENABLE || dcb.fRtsControl == RTS_CONTROL_DISABLE) {
        SetModemLine(fd, TIOCM_RTS, dcb.fRtsControl == RTS_CONTROL_ENABLE);
    }
    return true;
}
