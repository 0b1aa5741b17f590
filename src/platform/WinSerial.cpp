#include "WinSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "ControllingTerminals.h"
#include "KernelConsoles.h"
#include "PortTable.h"
#include "SerialLineSettings.h"

namespace {

struct SerialPort {
    int fd = -1;
    DCB settings;  // as last set, for the fields the line itself does not hold
    COMMTIMEOUTS timeouts;
    bool stalled = false;  // a write without time-out found the line not draining
};

// Write totals of 0 mean "no time-out": the line is taken to drain always, as a byte goes out in
// about a millisecond. One that takes nothing for this long is stalled (a peer that stopped
// reading, a line held by flow control), and the write gives up rather than hold its caller.
constexpr std::uint64_t kUndrainedLineLimitMs = 500;

std::mutex& PortsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<SerialPort*>& OpenPorts() {
    static std::unordered_set<SerialPort*> ports;
    return ports;
}

SerialPort* FindPort(HANDLE handle) {
    auto* port = static_cast<SerialPort*>(handle);
    std::lock_guard lock(PortsMutex());
    return OpenPorts().contains(port) ? port : nullptr;
}

// The open port behind `handle`, when `record` (the caller's settings record) is there too.
SerialPort* FindPortFor(HANDLE handle, const void* record) {
    SerialPort* port = FindPort(handle);
    if (port == nullptr || record == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    return port;
}

HANDLE Fail(int error) {
    errno = error;
    return INVALID_HANDLE_VALUE;
}

// Raw from the first moment: no echo, no line editing, no translation, no signals, and no XON/XOFF
// (a terminal habit of the line, not a setting of the port). Speed, frame and hardware flow
// control stay as the driver has them.
bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    tio.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Closing a tty waits for unsent output; a line held up by flow control must not hold us for
// the driver's half minute, so pending output gets a short grace time and is then dropped.
void CloseDevice(int fd) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + milliseconds(500);
    int pending = 0;
    while (ioctl(fd, TIOCOUTQ, &pending) == 0 && pending > 0 && steady_clock::now() < giveUp) {
        poll(nullptr, 0, 5);
    }
    tcflush(fd, TCIOFLUSH);
    ioctl(fd, TIOCNXCL);
    close(fd);
}

// A port's exclusive hold (TIOCEXCL) belongs to the terminal, not to our descriptor: while another
// process keeps the terminal open (a simulated board holds its port side), it would outlast a
// program that ends without closing the port and turn away every later opener but root. Ports still
// open when the program ends are closed then, as Windows closes a process's handles.
void CloseOpenPortsAtExit() {
    static const bool registered = [] {
        // Made first, so that they are still there when the handler runs.
        PortsMutex();
        OpenPorts();
        std::atexit([] {
            std::lock_guard lock(PortsMutex());
            for (SerialPort* port : OpenPorts()) {
                CloseDevice(port->fd);
                delete port;
            }
            OpenPorts().clear();
        });
        return true;
    }();
    static_cast<void>(registered);
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, as poll wants them; -1 when there is no deadline.
int MillisecondsLeft(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

Clock::time_point DeadlineAfter(std::uint64_t milliseconds) {
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

std::function<void(int)>& WaitWatcher() {
    static std::function<void(int)> watcher;
    return watcher;
}

void WatchWait(int limitMs) {
    std::function<void(int)> watcher;
    {
        std::lock_guard lock(PortsMutex());
        watcher = WaitWatcher();
    }
    if (watcher) {
        watcher(limitMs);
    }
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD, DWORD, void*, DWORD creation, DWORD, HANDLE) {
    if (path == nullptr || creation != OPEN_EXISTING) {
        return Fail(ENOENT);
    }
    const std::optional<std::string> device = DevicePathForWindowsPath(path);
    if (!device) {
        return Fail(ENOENT);
    }
    // Non-blocking so that opening never waits for a carrier; reads and writes wait with poll.
    const int fd = open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Fail(errno == ENXIO || errno == ENODEV ? ENOENT : errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || !isatty(fd)) {
        close(fd);
        return Fail(ENOENT);
    }
    // The table left out the console and people's terminals; a link turned to the console since
    // is no port, and a terminal that became somebody's since is left as it is.
    if (KernelConsoles().Contains(info.st_rdev)) {
        close(fd);
        return Fail(ENOENT);
    }
    if (ControllingTerminals().Contains(info.st_rdev)) {
        close(fd);
        return Fail(EACCES);
    }
    // TIOCEXCL turns away other openers, except root; the lock turns away every opener of ours.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return Fail(EACCES);
    }
    if (ioctl(fd, TIOCEXCL) != 0 || !MakeRaw(fd)) {
        const int error = errno;
        ioctl(fd, TIOCNXCL);
        close(fd);
        return Fail(error);
    }
    auto* port = new SerialPort;
    port->fd = fd;
    port->settings = InitialDcb();
    ReadLineSettings(fd, port->settings);
    CloseOpenPortsAtExit();
    std::lock_guard lock(PortsMutex());
    OpenPorts().insert(port);
    return port;
}

BOOL CloseHandle(HANDLE handle) {
    auto* port = static_cast<SerialPort*>(handle);
    {
        std::lock_guard lock(PortsMutex());
        if (OpenPorts().erase(port) == 0) {
            errno = EBADF;
            return 0;
        }
    }
    CloseDevice(port->fd);
    delete port;
    return 1;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read != nullptr) {
        *read = 0;
    }
    SerialPort* port = FindPort(handle);
    if (port == nullptr || (buffer == nullptr && toRead > 0)) {
        errno = EBADF;
        return 0;
    }
    const COMMTIMEOUTS& t = port->timeouts;
    const bool returnAtOnce = t.ReadIntervalTimeout == MAXDWORD &&
                              t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
    // The interval MAXDWORD with both totals MAXDWORD and a constant: return with the first bytes.
    const bool returnOnFirstBytes =
        t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
        t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;
    std::optional<Clock::time_point> deadline;
    if (returnAtOnce) {
        deadline = Clock::now();
    } else if (returnOnFirstBytes) {
        deadline = DeadlineAfter(t.ReadTotalTimeoutConstant);
    } else if (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0) {
        deadline = DeadlineAfter(std::uint64_t{t.ReadTotalTimeoutMultiplier} * toRead +
                                 t.ReadTotalTimeoutConstant);
    }
    const bool intervalApplies = !returnAtOnce && !returnOnFirstBytes && t.ReadIntervalTimeout != 0;

    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD got = 0;
    bool hungUp = false;
    while (got < toRead) {
        int wait = MillisecondsLeft(deadline);
        if (intervalApplies && got > 0) {
            const int interval = static_cast<int>(std::min<DWORD>(t.ReadIntervalTimeout, 1 << 30));
            wait = wait < 0 ? interval : std::min(wait, interval);
        }
        pollfd p{port->fd, POLLIN, 0};
        const int ready = poll(&p, 1, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            hungUp = true;
            break;
        }
        if (ready == 0) {
            break;  // a time-out ends the read with what has come
        }
        if ((p.revents & POLLIN) == 0) {
            hungUp = true;  // POLLHUP, POLLERR or POLLNVAL without data: the device is gone
            break;
        }
        const ssize_t n = ::read(port->fd, bytes + got, toRead - got);
        if (n > 0) {
            got += static_cast<DWORD>(n);
            if (returnOnFirstBytes) {
                break;
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            hungUp = true;  // a hung-up line reads as end of file, a pty without master as EIO
            break;
        }
    }
    if (read != nullptr) {
        *read = got;
    }
    if (hungUp && got == 0) {
        errno = EIO;
        return 0;
    }
    return 1;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written != nullptr) {
        *written = 0;
    }
    SerialPort* port = FindPort(handle);
    if (port == nullptr || (buffer == nullptr && toWrite > 0)) {
        errno = EBADF;
        return 0;
    }
    const COMMTIMEOUTS& t = port->timeouts;
    const bool noTimeOut = t.WriteTotalTimeoutMultiplier == 0 && t.WriteTotalTimeoutConstant == 0;
    // Without a time-out the limit counts from the last byte the line took; a line found stalled
    // is not waited for again until it takes bytes.
    Clock::time_point deadline =
        noTimeOut ? DeadlineAfter(port->stalled ? 0 : kUndrainedLineLimitMs)
                  : DeadlineAfter(std::uint64_t{t.WriteTotalTimeoutMultiplier} * toWrite +
                                  t.WriteTotalTimeoutConstant);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    bool failed = false;
    bool timedOut = false;
    while (done < toWrite) {
        const ssize_t n = ::write(port->fd, bytes + done, toWrite - done);
        if (n > 0) {
            done += static_cast<DWORD>(n);
            port->stalled = false;
            if (noTimeOut) {
                deadline = DeadlineAfter(kUndrainedLineLimitMs);
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            failed = true;
            break;
        }
        const int wait = MillisecondsLeft(deadline);
        if (wait == 0) {
            timedOut = true;  // a short write
            break;
        }
        WatchWait(wait);
        pollfd p{port->fd, POLLOUT, 0};
        const int ready = poll(&p, 1, wait);
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0 ? errno != EINTR : (p.revents & POLLOUT) == 0) {
            failed = true;
            break;
        }
    }
    if (noTimeOut && timedOut) {
        port->stalled = true;
    }
    if (written != nullptr) {
        *written = done;
    }
    if (failed) {
        errno = EIO;
        return 0;
    }
    return 1;
}

void SetWriteWaitWatcher(std::function<void(int limitMs)> watcher) {
    std::lock_guard lock(PortsMutex());
    WaitWatcher() = std::move(watcher);
}

BOOL GetCommState(HANDLE handle, DCB* dcb) {
    SerialPort* port = FindPortFor(handle, dcb);
    if (port == nullptr) {
        return 0;
    }
    DCB current = port->settings;
    if (!ReadLineSettings(port->fd, current)) {
        return 0;
    }
    *dcb = current;
    return 1;
}

BOOL SetCommState(HANDLE handle, DCB* dcb) {
    SerialPort* port = FindPortFor(handle, dcb);
    if (port == nullptr) {
        return 0;
    }
    if (!ApplyLineSettings(port->fd, *dcb)) {
        return 0;
    }
    port->settings = *dcb;
    return 1;
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    SerialPort* port = FindPortFor(handle, timeouts);
    if (port == nullptr) {
        return 0;
    }
    *timeouts = port->timeouts;
    return 1;
}

BOOL SetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts) {
    SerialPort* port = FindPortFor(handle, timeouts);
    if (port == nullptr) {
        return 0;
    }
    port->timeouts = *timeouts;
    return 1;
}
