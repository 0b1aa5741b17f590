/*
 * Simulates the board on the master side of a pseudo-terminal whose slave side the program opens
 * as its port. Pump reads incoming bytes, records them in received_ and hands each to Answer,
 * which replies through Send with a board or piece-test message built from the stored position and
 * test settings. Send writes every byte and, while waitForDelivery_ is set, polls the slave's
 * queue until the bytes are readable there. HangUp closes both descriptors; it runs on constructor
 * failure and in the destructor, and afterwards Pump and Send return at once.
 */
#include "BoardSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 so a passed deadline gives 0, which poll takes as no wait and the callers take as
// timed out.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// The line discipline holds at most this many unread bytes; more wait in the pty until read.
constexpr int kPortQueueLimit = 4095;

// Copied whole by PutFullSet; 64 codes in BoardPosition's index order.
constexpr BoardPosition kFullSet = {8, 9, 10, 12, 11, 10, 9, 8,  //
                                    7, 7, 7,  7,  7,  7,  7, 7,  //
                                    0, 0, 0,  0,  0,  0,  0, 0,  //
                                    0, 0, 0,  12, 6,  0,  0, 0,  //
                                    0, 0, 0,  0,  0,  0,  0, 0,  //
                                    0, 0, 0,  0,  0,  0,  0, 0,  //
                                    1, 1, 1,  1,  1,  1,  1, 1,  //
                                    2, 3, 4,  6,  5,  4,  3, 2};

}  // namespace

BoardSimulator::BoardSimulator() {
    // Non-blocking so Pump's read loop ends when the queue is empty instead of blocking; O_NOCTTY
    // keeps the pty from becoming the controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        if (master_ >= 0) {
            close(master_);
        }
        throw std::runtime_error("no pseudo-terminal for the simulated board");
    }
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    // HangUp closes master_ here because a throwing constructor never runs the destructor.
    if (slave_ < 0 || tcgetattr(slave_, &tio) != 0) {
        HangUp();
        throw std::runtime_error("cannot open the simulated board's port side");
    }
    // Until the program opens the port, nothing may echo what the board sends back to it.
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
}

BoardSimulator::~BoardSimulator() {
    HangUp();
}

void BoardSimulator::PutFullSet() {
    position_ = kFullSet;
}

void BoardSimulator::ClearBoard() {
    position_.fill(0);
}

void BoardSimulator::SetTestPiece(std::uint8_t code, double frequency, std::uint8_t gain) {
    testCode_ = code;
    testFrequency_ = frequency;
    testGain_ = gain;
}

std::vector<std::uint8_t> BoardSimulator::BoardMessage(const BoardPosition& position) {
    // Three header bytes, then the 64 squares; the third byte holds the total length, 3 + 64 = 67.
    std::vector<std::uint8_t> message(3 + position.size());
    message[0] = 0x86;
    message[1] = 0x00;
    message[2] = 3 + position.size();
    std::copy(position.begin(), position.end(), message.begin() + 3);
    return message;
}

std::vector<std::uint8_t> BoardSimulator::PieceTestMessage(std::uint8_t square,
                                                           std::uint8_t countHigh,
                                                           std::uint8_t countLow, std::uint8_t code,
                                                           std::uint8_t gain) {
    // The third byte holds the total length, 8.
    return {0x81, 0x00, 5 + 3, square, countHigh, countLow, code, gain};
}

BoardSimulator::CountBytes BoardSimulator::CountForFrequency(double frequency) {
    // Written as a negation so NaN also yields the zero count.
    if (!(frequency > 0)) {
        return {};
    }
    // The largest value two bytes express in base 255: high 255, low 254.
    constexpr double kLargestCount = 255.0 * 255 + 254;
    // For 460: 117965 / 460 ≈ 256.4, rounded to 256, giving high 1 and low 1 since 1 * 255 + 1 =
    // 256. A count that would round to 0 is held at 1.
    const double count = std::clamp(std::round(117965.0 / frequency), 1.0, kLargestCount);
    const auto whole = static_cast<unsigned>(count);
    return {static_cast<std::uint8_t>(whole / 255), static_cast<std::uint8_t>(whole % 255)};
}

std::size_t BoardSimulator::Pump(int waitMs) {
    if (master_ < 0) {
        return 0;
    }
    pollfd p{master_, POLLIN, 0};
    // Waits only for the first byte; a negative wait becomes 0, because poll would otherwise wait
    // without limit.
    if (poll(&p, 1, std::max(waitMs, 0)) <= 0 || (p.revents & POLLIN) == 0) {
        return 0;
    }
    std::size_t taken = 0;
    std::uint8_t buffer[256];
    // Drains until read returns 0 or fails, which on the non-blocking master means nothing is
    // left. Each byte is answered as it is recorded, so replies go out during the drain.
    while (master_ >= 0) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            received_.push_back(buffer[i]);
            Answer(buffer[i]);
        }
        taken += static_cast<std::size_t>(n);
    }
    return taken;
}

bool BoardSimulator::WaitForReceived(std::size_t total, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Pumps in slices of at most 50 ms so the deadline is rechecked; returns true as soon as the
    // count is reached.
    while (received_.size() < total) {
        const int left = MillisecondsUntil(deadline);
        if (left == 0 || master_ < 0) {
            return false;
        }
        Pump(std::min(left, 50));
    }
    return true;
}

int BoardSimulator::PortSideQueued() const {
    int queued = 0;
    return slave_ >= 0 && ioctl(slave_, FIONREAD, &queued) == 0 ? queued : 0;
}

bool BoardSimulator::Send(std::span<const std::uint8_t> bytes, int timeoutMs) {
    if (master_ < 0) {
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Taken before writing, so bytes the port has not read yet still count towards the expected
    // queue.
    const int queuedBefore = PortSideQueued();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        // Waits for room to write; a poll interrupted by a signal falls through and the write is
        // tried again.
        pollfd p{master_, POLLOUT, 0};
        if (poll(&p, 1, MillisecondsUntil(deadline)) == 0) {
            return false;
        }
    }
    if (!waitForDelivery_) {
        return true;
    }
    // The pty hands written bytes over a moment later; wait until the port side could read them.
    const int expected =
        std::min<long long>(queuedBefore + static_cast<long long>(bytes.size()), kPortQueueLimit);
    while (PortSideQueued() < expected) {
        if (MillisecondsUntil(deadline) == 0) {
            return false;
        }
        poll(nullptr, 0, 1);
    }
    return true;
}

void BoardSimulator::Answer(std::uint8_t request) {
    if (silent_) {
        return;
    }
    // Not an else: if the test square byte is 0x42, both replies go out, board message first. With
    // testSquare_ left at 0, a 0 byte asks for a measurement.
    if (request == kBoardRequest) {
        Send(BoardMessage(position_));
    }
    if (request == testSquare_) {
        const CountBytes count = CountForFrequency(testFrequency_);
        Send(PieceTestMessage(testSquare_, count.high, count.low, testCode_, testGain_));
    }
}

void BoardSimulator::HangUp() {
    // Each descriptor is reset to -1, so a second call does nothing.
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        close(slave_);
        slave_ = -1;
    }
}
