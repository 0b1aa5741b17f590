#pragma once
// A sensor chessboard on the master side of a pseudo-terminal. The program under test opens the
// slave side as its serial port. Nothing runs in the background: Pump() (or WaitForReceived) reads
// what the program sent and answers its requests, so a test decides when the board speaks.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

using BoardPosition = std::array<std::uint8_t, 64>;  // index 0 is a8, 63 is h1

class BoardSimulator {
public:
    static constexpr std::uint8_t kBoardRequest = 0x42;
    static constexpr int kDefaultTimeoutMs = 2000;

    BoardSimulator();  // throws std::runtime_error when no pseudo-terminal can be made
    ~BoardSimulator();
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    const std::string& DevicePath() const { return slavePath_; }  // "/dev/pts/N"
    int MasterFd() const { return master_; }                      // -1 after HangUp

    // What the board holds.
    void SetPosition(const BoardPosition& position) { position_ = position; }
    void SetSquare(int index, std::uint8_t code) { position_.at(index) = code; }
    const BoardPosition& Position() const { return position_; }
    void PutFullSet();  // the 34-piece set: start position plus a second queen of each colour
    void ClearBoard();
    // The byte that asks for a measurement (the test square), and the piece standing there.
    void SetTestSquare(std::uint8_t requestByte) { testSquare_ = requestByte; }
    void SetTestPiece(std::uint8_t code, double frequency, std::uint8_t gain = 0);

    // Messages the board sends.
    static std::vector<std::uint8_t> BoardMessage(const BoardPosition& position);
    static std::vector<std::uint8_t> PieceTestMessage(std::uint8_t square, std::uint8_t countHigh,
                                                      std::uint8_t countLow, std::uint8_t code,
                                                      std::uint8_t gain);
    // The count bytes for a frequency, read back as high * 255 + low and 117965.0 / count.
    // A frequency of 0 or less gives the count 0.
    struct CountBytes {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
    };
    static CountBytes CountForFrequency(double frequency);

    // Traffic. Pump reads what has arrived (waiting up to `waitMs` for the first byte), records it
    // and answers 0x42 and the test-square byte unless silent; it returns the bytes taken.
    std::size_t Pump(int waitMs = 0);
    // Pumps until `total` bytes have been received since the start (or the last ClearReceived).
    bool WaitForReceived(std::size_t total, int timeoutMs = kDefaultTimeoutMs);
    const std::vector<std::uint8_t>& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }

    // Sends raw bytes and waits until the port side can read them. False when they could not
    // all be delivered in time (or after HangUp).
    bool Send(std::span<const std::uint8_t> bytes, int timeoutMs = kDefaultTimeoutMs);
    bool Send(std::initializer_list<std::uint8_t> bytes) {
        return Send(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
    }

    // When another process reads the port (the command-line simulator), Send cannot watch the
    // port's queue and only writes.
    void SetWaitForDelivery(bool wait) { waitForDelivery_ = wait; }

    void SetSilent(bool silent) { silent_ = silent; }  // records requests, answers nothing
    void HangUp();                                     // the board vanishes: the master side closes
    bool IsHungUp() const { return master_ < 0; }

private:
    void Answer(std::uint8_t request);
    int PortSideQueued() const;

    int master_ = -1;
    int slave_ = -1;  // held so the pty outlives the port's closing and reopening
    std::string slavePath_;
    BoardPosition position_{};
    std::uint8_t testSquare_ = 0;
    std::uint8_t testCode_ = 0;
    double testFrequency_ = 0;
    std::uint8_t testGain_ = 0;
    bool silent_ = false;
    bool waitForDelivery_ = true;
    std::vector<std::uint8_t> received_;
};
