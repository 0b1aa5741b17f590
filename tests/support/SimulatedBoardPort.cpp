/*
 * Registers a simulated board as a named serial port for one test and can make its line stop
 * taking bytes. The constructor points TAMBERLOW_PORT_LINKS at a temporary folder, empties the
 * device source and makes the link, and the destructor undoes these, restoring any earlier
 * variable. StopTakingBytes fills the line through a writer on the board's device, counting the
 * bytes in filling_. TakeBytesAgain then reads exactly that count off the master side.
 */
#include "SimulatedBoardPort.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "PortTable.h"

SimulatedBoardPort::SimulatedBoardPort(std::string portName) {
    if (const char* links = std::getenv("TAMBERLOW_PORT_LINKS")) {
        previousLinks_ = links;
    }
    setenv("TAMBERLOW_PORT_LINKS", folder_.Path().c_str(), 1);
    SetDeviceSource([] { return std::vector<SerialDeviceInfo>{}; });
    link_ = std::make_unique<PortLink>(folder_.Path(), std::move(portName), board_.DevicePath());
    // Nonblocking, so that once the queue is full a write reports EAGAIN instead of waiting.
    lineWriter_ = open(board_.DevicePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

SimulatedBoardPort::~SimulatedBoardPort() {
    if (lineWriter_ >= 0)
        close(lineWriter_);
    link_.reset();
    SetDeviceSource({});
    if (previousLinks_) {
        setenv("TAMBERLOW_PORT_LINKS", previousLinks_->c_str(), 1);
    } else {
        unsetenv("TAMBERLOW_PORT_LINKS");
    }
}

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::size_t kMostFilling = 1 << 22;  // far beyond any pty's queue
}  // namespace

bool SimulatedBoardPort::StopTakingBytes() {
    if (lineWriter_ < 0 || board_.IsHungUp())
        return false;
    // Bytes written on the port's side queue up toward the unread board. The queue is full once
    // the line has stayed without room for a while: the pty moves bytes along a moment later.
    const unsigned char chunk[256] = {};
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    // Running out of 1 << 22 bytes (4 MiB) or of 5 seconds means the queue would not fill, and the
    // result is false.
    while (filling_ < kMostFilling && Clock::now() < giveUp) {
        const ssize_t n = write(lineWriter_, chunk, sizeof chunk);
        if (n > 0) {
            filling_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{lineWriter_, POLLOUT, 0};
        // A 100 ms wait with no room counts as full; room that turns up sends the loop back to
        // writing.
        if (poll(&p, 1, 100) == 0)
            return true;
    }
    return false;
}

bool SimulatedBoardPort::TakeBytesAgain() {
    const int master = board_.MasterFd();
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    unsigned char buffer[4096];
    while (filling_ > 0 && master >= 0 && Clock::now() < giveUp) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        // Never more than filling_, so what the port wrote after the filling stays queued: with
        // 300 bytes left, at most 300 are read.
        const ssize_t n = read(master, buffer, std::min(filling_, sizeof buffer));
        if (n > 0)
            filling_ -= static_cast<std::size_t>(n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return filling_ == 0;
}
