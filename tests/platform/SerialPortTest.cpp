// The serial port functions against a real pseudo-terminal with the simulated board on the other
// end. The master side reports the line settings of the port side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "ChildProcess.h"
#include "HangGuard.h"
#include "SimulatedBoardPort.h"
#include "WinSerial.h"

namespace {

// Each test talks to the simulated board through a pseudo-terminal. port_ owns that terminal,
// handle_ is the port opened through the Windows-style API, and guard_ is kept alive for the whole
// test.
class SerialPortTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Tests that close the handle themselves reset it to INVALID_HANDLE_VALUE, so it is not
        // closed twice here.
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }

    HANDLE Open() {
        // A share mode of 0 asks for exclusive use; ASecondOpenFailsWhileTheFirstHoldsThePort
        // checks that this is enforced.
        return CreateFileA(port_.WindowsPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }

    // Opens the port and sets it up as the board link does.
    void OpenAsTheLinkDoes() {
        handle_ = Open();
        ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
        DCB dcb;
        ASSERT_TRUE(GetCommState(handle_, &dcb));
        dcb.BaudRate = CBR_9600;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        ASSERT_TRUE(SetCommState(handle_, &dcb));
        // ReadIntervalTimeout MAXDWORD with both totals 0 means, in Win32 terms, that a read
        // returns at once with whatever bytes are waiting.
        SetTimeouts({MAXDWORD, 0, 0, 0, 0});
    }

    void SetTimeouts(COMMTIMEOUTS timeouts) { ASSERT_TRUE(SetCommTimeouts(handle_, &timeouts)); }

    termios LineSettings() {
        termios tio{};
        // This uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(tcgetattr(Board().MasterFd(), &tio), 0);
        return tio;
    }
    void SetLineSettings(const termios& tio) {
        ASSERT_EQ(tcsetattr(Board().MasterFd(), TCSANOW, &tio), 0);
    }

    std::vector<unsigned char> Read(DWORD count, BOOL* result = nullptr) {
        std::vector<unsigned char> bytes(count);
        // A sentinel count: the vector is resized to whatever ReadFile reports, so a count left
        // unset would show up as a wrong length.
        DWORD read = 12345;
        const BOOL ok = ReadFile(handle_, bytes.data(), count, &read, nullptr);
        if (result != nullptr) {
            *result = ok;
        }
        bytes.resize(read);
        return bytes;
    }

    BoardSimulator& Board() { return port_.Board(); }

    SimulatedBoardPort port_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HangGuard guard_;
};

TEST_F(SerialPortTest, SetCommStatePutsTheFrameOnTheLineAndKeepsEveryOtherField) {
    // A pseudo-terminal keeps speed and stop bits but always has 8 data bits and no parity.
    termios before = LineSettings();
    // These two settings are ones the pseudo-terminal keeps, so GetCommState must report them back
    // after opening.
    cfsetspeed(&before, B38400);
    before.c_cflag |= CSTOPB;
    SetLineSettings(before);
    handle_ = Open();
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);

    DCB dcb;
    ASSERT_TRUE(GetCommState(handle_, &dcb));
    EXPECT_EQ(dcb.BaudRate, CBR_38400) << "opening keeps the line's settings";
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);

    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonLim = 100;
    dcb.XoffLim = 200;
    dcb.ErrorChar = '?';
    dcb.EofChar = 0x1A;
    dcb.EvtChar = '\r';
    dcb.fAbortOnError = 1;
    // Reserved and unused DCB fields are set too, to show that SetCommState stores the whole
    // structure and GetCommState returns it unchanged.
    dcb.fDummy2 = 0x1234;
    dcb.wReserved1 = 77;
    ASSERT_TRUE(SetCommState(handle_, &dcb));

    const termios after = LineSettings();
    EXPECT_EQ(cfgetospeed(&after), B9600);
    EXPECT_EQ(cfgetispeed(&after), B9600);
    EXPECT_EQ(after.c_cflag & CSIZE, CS8);
    // The parity and stop-bit flags end up cleared, as do the hardware flow flags left off in the
    // DCB.
    EXPECT_EQ(after.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u) << "the line stays raw";

    DCB again;
    ASSERT_TRUE(GetCommState(handle_, &again));
    EXPECT_EQ(again.BaudRate, CBR_9600);
    EXPECT_EQ(again.ByteSize, 8);
    EXPECT_EQ(again.Parity, NOPARITY);
    EXPECT_EQ(again.StopBits, ONESTOPBIT);
    EXPECT_EQ(again.XonLim, 100);
    EXPECT_EQ(again.XoffLim, 200);
    EXPECT_EQ(again.ErrorChar, '?');
    EXPECT_EQ(again.EofChar, 0x1A);
    EXPECT_EQ(again.EvtChar, '\r');
    EXPECT_EQ(again.fAbortOnError, 1u);
    EXPECT_EQ(again.fDummy2, 0x1234u);
    EXPECT_EQ(again.wReserved1, 77);
}

TEST_F(SerialPortTest, FlowControlSettingsTravelBothWays) {
    handle_ = Open();
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
    DCB dcb;
    ASSERT_TRUE(GetCommState(handle_, &dcb));
    dcb.fOutxCtsFlow = 1;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    ASSERT_TRUE(SetCommState(handle_, &dcb));
    const termios tio = LineSettings();
    // Each DCB flow setting maps to a termios flag: CTS/RTS handshake to CRTSCTS, fOutX to IXON
    // and fInX to IXOFF.
    EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_NE(tio.c_iflag & IXON, 0u);
    EXPECT_NE(tio.c_iflag & IXOFF, 0u);

    DCB back;
    ASSERT_TRUE(GetCommState(handle_, &back));
    EXPECT_EQ(back.fOutxCtsFlow, 1u);
    EXPECT_EQ(back.fRtsControl, RTS_CONTROL_HANDSHAKE);
    EXPECT_EQ(back.fOutX, 1u);
    EXPECT_EQ(back.fInX, 1u);
    EXPECT_EQ(back.XonChar, 0x11);
    EXPECT_EQ(back.XoffChar, 0x13);
}

TEST_F(SerialPortTest, SettingsTheLineCannotTakeAreRefusedAndChangeNothing) {
    OpenAsTheLinkDoes();
    struct Case {
        const char* what;
        DWORD baud;
        BYTE byteSize, parity, stopBits;
    };
    // Each case is either outside the accepted values or a pairing the line refuses. Examples are
    // 1.5 stop bits with 8 data bits, 2 stop bits with 5, or parity at all.
    const Case cases[] = {{"unknown speed", 12345, 8, NOPARITY, ONESTOPBIT},
                          {"speed 0", 0, 8, NOPARITY, ONESTOPBIT},
                          {"9 data bits", CBR_9600, 9, NOPARITY, ONESTOPBIT},
                          {"4 data bits", CBR_9600, 4, NOPARITY, ONESTOPBIT},
                          {"parity 5", CBR_9600, 8, 5, ONESTOPBIT},
                          {"stop bits 3", CBR_9600, 8, NOPARITY, 3},
                          {"1.5 stop bits with 8 data bits", CBR_9600, 8, NOPARITY, ONE5STOPBITS},
                          {"2 stop bits with 5 data bits", CBR_9600, 5, NOPARITY, TWOSTOPBITS},
                          {"parity the line cannot do", CBR_9600, 8, EVENPARITY, ONESTOPBIT}};
    for (const Case& c : cases) {
        DCB dcb;
        // The DCB is fetched fresh each round so a case starts from the port's current state, not
        // from the previous case.
        ASSERT_TRUE(GetCommState(handle_, &dcb));
        dcb.BaudRate = c.baud;
        dcb.ByteSize = c.byteSize;
        dcb.Parity = c.parity;
        dcb.StopBits = c.stopBits;
        EXPECT_FALSE(SetCommState(handle_, &dcb)) << c.what;
        DCB now;
        ASSERT_TRUE(GetCommState(handle_, &now));
        // A refused SetCommState must leave the working 9600 8N1 frame in place.
        EXPECT_EQ(now.BaudRate, CBR_9600) << c.what;
        EXPECT_EQ(now.ByteSize, 8) << c.what;
        EXPECT_EQ(now.StopBits, ONESTOPBIT) << c.what;
    }
}

TEST_F(SerialPortTest, EveryByteValueCrossesUnchangedBothWaysEvenFromACookedLine) {
    // A line left with echo, line editing and CR/LF translation must still open raw.
    termios cooked = LineSettings();
    // These flags turn on echo, line editing, signal keys, CR-to-NL mapping, 7-bit stripping and
    // NL-to-CRLF output. Any one left on would alter some of the 256 bytes.
    cooked.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    cooked.c_iflag |= ICRNL | IXON | ISTRIP;
    cooked.c_oflag |= OPOST | ONLCR;
    SetLineSettings(cooked);
    OpenAsTheLinkDoes();

    std::vector<unsigned char> all(256);
    // The bytes run 0 through 255, one of each.
    std::iota(all.begin(), all.end(), 0);

    DWORD written = 0;
    ASSERT_TRUE(WriteFile(handle_, all.data(), 256, &written, nullptr));
    EXPECT_EQ(written, 256u);
    Board().SetSilent(true);  // 0x42 among them is no request here
    ASSERT_TRUE(Board().WaitForReceived(256));
    EXPECT_EQ(Board().Received(), all);

    ASSERT_TRUE(Board().Send(all));
    // Asking for 300 bytes but getting exactly 256 shows nothing was added, such as a CR before
    // each NL.
    EXPECT_EQ(Read(300), all);
    // Gives the board time to see any echo before its received count is checked again.
    Board().Pump(20);
    EXPECT_EQ(Board().Received().size(), 256u) << "nothing echoed back to the board";
}

TEST_F(SerialPortTest, ReadWithNothingWaitingReturnsAtOnceWithNoBytes) {
    OpenAsTheLinkDoes();
    BOOL ok = 0;
    EXPECT_TRUE(Read(1, &ok).empty());
    EXPECT_TRUE(ok);
    // What is there comes at once, one byte per read as the link takes it.
    ASSERT_TRUE(Board().Send({0x90, 0x91}));
    EXPECT_EQ(Read(1), std::vector<unsigned char>{0x90});
    EXPECT_EQ(Read(1), std::vector<unsigned char>{0x91});
    EXPECT_TRUE(Read(1, &ok).empty());
    EXPECT_TRUE(ok);
}

TEST_F(SerialPortTest, TimedReadsEndWithWhatHasCome) {
    OpenAsTheLinkDoes();
    // {0, 0, 30, 0, 0} leaves only a 30 ms total read time-out. With nothing sent, the read ends
    // empty but still succeeds.
    SetTimeouts({0, 0, 30, 0, 0});  // total time-out only
    BOOL ok = 0;
    EXPECT_TRUE(Read(4, &ok).empty());
    EXPECT_TRUE(ok);

    ASSERT_TRUE(Board().Send({1, 2, 3}));
    SetTimeouts({20, 0, 0, 0, 0});  // an interval after the first byte, no total
    EXPECT_EQ(Read(10), (std::vector<unsigned char>{1, 2, 3}));

    ASSERT_TRUE(Board().Send({4, 5}));
    // MAXDWORD for both the interval and the multiplier, with a nonzero constant, returns as soon
    // as any byte arrives.
    SetTimeouts({MAXDWORD, MAXDWORD, 1000, 0, 0});  // return with the first bytes that come
    EXPECT_EQ(Read(10), (std::vector<unsigned char>{4, 5}));
}

TEST_F(SerialPortTest, TheBoardAnswersWhatItIsAskedOverThePort) {
    OpenAsTheLinkDoes();
    Board().PutFullSet();
    Board().SetTestSquare(12);
    Board().SetTestPiece(6, 459.0, 0x33);
    const unsigned char requests[] = {0x42, 12};
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(handle_, requests, 2, &written, nullptr));
    ASSERT_TRUE(Board().WaitForReceived(2));

    // The board's reply to 0x42 comes first, then the test-piece reply for the requested square.
    std::vector<unsigned char> expected = BoardSimulator::BoardMessage(Board().Position());
    ASSERT_EQ(expected.size(), 67u);
    EXPECT_EQ(expected[27 + 3], 12) << "the full set has a second black queen on d5";
    // 117965 / 459 rounds to the count 257 = 1 * 255 + 2.
    const std::vector<unsigned char> test = {0x81, 0, 8, 12, 1, 2, 6, 0x33};
    expected.insert(expected.end(), test.begin(), test.end());
    EXPECT_EQ(Read(100), expected);
}

TEST_F(SerialPortTest, ASecondOpenFailsWhileTheFirstHoldsThePort) {
    handle_ = Open();
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(handle_));
    handle_ = Open();
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "closing gives the port free again";
}

// The board's terminal outlives the program (the simulator keeps its port side open): a program
// that ended without closing the port must not leave it held, or an ordinary user's next start
// finds the port busy.
TEST_F(SerialPortTest, AProgramThatEndsWithThePortOpenLeavesItFreeForTheNext) {
    // The child opens the port and must not touch the parent's handle_. _exit(2) reports a failed
    // open without running exit handlers.
    const int status = RunInChildProcess([&] {
        if (Open() == INVALID_HANDLE_VALUE)
            _exit(2);
        std::exit(0);  // ends as a program does, without CloseHandle
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not open";
    // The unprivileged user needs access to both the link folder and the device file to open the
    // port.
    LetUnprivilegedUserIn(port_.LinkFolder());
    chmod(Board().DevicePath().c_str(), 0666);  // as a worker's account needs it
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        HANDLE next = Open();
        EXPECT_NE(next, INVALID_HANDLE_VALUE) << strerror(errno);
        if (next != INVALID_HANDLE_VALUE)
            CloseHandle(next);
    }));
}

TEST_F(SerialPortTest, AVanishedBoardGivesFailedReadsAndWritesAndNeverAHang) {
    OpenAsTheLinkDoes();
    Board().HangUp();
    // ok starts at 1 so the test can see that ReadFile really returned failure.
    BOOL ok = 1;
    EXPECT_TRUE(Read(1, &ok).empty());
    EXPECT_FALSE(ok);
    SetTimeouts({0, 0, 0, 0, 0});  // no time-out at all: only the hang-up can end the read
    EXPECT_TRUE(Read(1, &ok).empty());
    EXPECT_FALSE(ok);
    const unsigned char byte = 0x42;
    // Starts at 7 to prove a failed write sets the count to 0.
    DWORD written = 7;
    EXPECT_FALSE(WriteFile(handle_, &byte, 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    // Closing must still succeed after a hang-up. handle_ is reset so TearDown does not close it
    // again.
    EXPECT_TRUE(CloseHandle(handle_));
    handle_ = INVALID_HANDLE_VALUE;
}

TEST_F(SerialPortTest, AWriteToABoardThatStoppedReadingGivesUpAndTheLineGoesOnAfterwards) {
    OpenAsTheLinkDoes();  // no write time-out
    std::vector<int> waits;
    // The watcher records the time limit of each wait the write makes for the line.
    SetWriteWaitWatcher([&](int limitMs) { waits.push_back(limitMs); });
    ASSERT_TRUE(port_.StopTakingBytes());
    const unsigned char request = 0x42;
    DWORD written = 7;
    // With the board not reading, the write still reports success but with 0 bytes written.
    EXPECT_TRUE(WriteFile(handle_, &request, 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(waits.empty()) << "the first write waits for the line";
    // No single wait may exceed 500 ms, so a stuck line costs at most that long.
    for (int limit : waits)
        EXPECT_LE(limit, 500);
    waits.clear();
    written = 7;
    // Once the line has been seen stuck, the next write with no time-out gives up without waiting.
    EXPECT_TRUE(WriteFile(handle_, &request, 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(waits.empty()) << "a later one does not wait at all";

    // A write total time-out of 20 ms makes the write wait again for the line.
    SetTimeouts({MAXDWORD, 0, 0, 0, 20});  // a time-out of its own
    EXPECT_TRUE(WriteFile(handle_, &request, 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(waits.empty());
    // Removes the watcher so later writes do not report to a vector that is about to go away.
    SetWriteWaitWatcher({});

    SetTimeouts({MAXDWORD, 0, 0, 0, 0});
    // After the board reads again, the same link carries a request and its full answer.
    ASSERT_TRUE(port_.TakeBytesAgain());
    Board().PutFullSet();
    ASSERT_TRUE(WriteFile(handle_, &request, 1, &written, nullptr));
    EXPECT_EQ(written, 1u);
    ASSERT_TRUE(Board().WaitForReceived(1));
    EXPECT_EQ(Board().Received(), std::vector<unsigned char>{0x42});
    EXPECT_EQ(Read(100), BoardSimulator::BoardMessage(Board().Position()));
}

// A reader that takes 2 KB every 50 ms: the line never stands still for long, however long the
// whole write takes.
TEST_F(SerialPortTest, AWriteWithoutTimeOutGoesOnWhileTheLineDrainsSlowly) {
    OpenAsTheLinkDoes();
    std::vector<unsigned char> sent(100000);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<unsigned char>(i * 7 + i / 256);
    std::vector<unsigned char> arrived;
    std::thread reader([&] {
        const int master = Board().MasterFd();
        unsigned char chunk[2048];
        // 40 empty rounds of 50 ms, about 2 s with nothing read, end the reader even if the write
        // stalls, so join cannot wait forever.
        for (int quietRounds = 0; arrived.size() < sent.size() && quietRounds < 40;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const ssize_t n = read(master, chunk, sizeof chunk);
            quietRounds = n > 0 ? 0 : quietRounds + 1;
            if (n > 0)
                arrived.insert(arrived.end(), chunk, chunk + n);
        }
    });
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(handle_, sent.data(), static_cast<DWORD>(sent.size()), &written, nullptr));
    reader.join();
    EXPECT_EQ(written, sent.size());
    // EXPECT_TRUE on == avoids printing 100000 bytes on failure; only the count that arrived is
    // shown.
    EXPECT_TRUE(arrived == sent) << arrived.size() << " bytes arrived";
}

TEST_F(SerialPortTest, AReadWaitingWithoutTimeOutEndsWhenTheBoardVanishes) {
    OpenAsTheLinkDoes();
    // All time-outs are 0, so the read waits until a byte comes or the line goes away.
    SetTimeouts({0, 0, 0, 0, 0});
    BOOL ok = 1;
    std::vector<unsigned char> got;
    std::thread reader([&] { got = Read(1, &ok); });
    // Gives the reader time to be blocked in ReadFile before the hang-up happens.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Board().HangUp();
    reader.join();
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(ok);
}

TEST_F(SerialPortTest, HandlesThatAreNotOpenPortsAreRefused) {
    handle_ = Open();
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(handle_));
    const HANDLE closed = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    int notAPort = 0;
    // The four cases are a handle already closed, the invalid handle, null, and a pointer to
    // something that is not a port.
    for (HANDLE bad : {closed, INVALID_HANDLE_VALUE, HANDLE{nullptr}, HANDLE{&notAPort}}) {
        EXPECT_FALSE(CloseHandle(bad));
        DCB dcb;
        EXPECT_FALSE(GetCommState(bad, &dcb));
        unsigned char byte = 0;
        // Set to 9 so the test can see that the failed ReadFile sets the count to 0.
        DWORD count = 9;
        EXPECT_FALSE(ReadFile(bad, &byte, 1, &count, nullptr));
        EXPECT_EQ(count, 0u);
        EXPECT_FALSE(WriteFile(bad, &byte, 1, &count, nullptr));
    }
}

}  // namespace
