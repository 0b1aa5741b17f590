#pragma once
// A simulated board registered as a serial port for one test: a temporary link folder named by
// TAMBERLOW_PORT_LINKS holds the port's link, and the machine's own serial devices are kept out
// of the port table. Everything is put back when the object goes.
//
//   SimulatedBoardPort port("COM7");
//   HANDLE h = CreateFileA(port.WindowsPath().c_str(), ...);     // "\\.\COM7"
//   port.Board().PutFullSet();
//   WriteFile(h, "\x42", 1, &written, nullptr);
//   port.Board().WaitForReceived(1);   // the board takes 0x42 and answers with its position
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BoardSimulator.h"
#include "PortLink.h"
#include "TempFolder.h"

class SimulatedBoardPort {
public:
    explicit SimulatedBoardPort(std::string portName = "COM7");
    ~SimulatedBoardPort();
    SimulatedBoardPort(const SimulatedBoardPort&) = delete;
    SimulatedBoardPort& operator=(const SimulatedBoardPort&) = delete;

    BoardSimulator& Board() { return board_; }
    const std::string& PortName() const { return link_->Name(); }
    std::string WindowsPath() const { return "\\\\.\\" + PortName(); }
    std::filesystem::path LinkFolder() const { return folder_.Path(); }

    // The board stops taking bytes: its side of the line goes unread and the line's queue toward
    // it is filled up, so that the port's next write finds no room. False when it would not fill.
    bool StopTakingBytes();
    // The board takes bytes again. The filling is taken off the line unseen; what the port wrote
    // after it is left for Board().Pump. False when the filling could not all be taken.
    bool TakeBytesAgain();

private:
    std::optional<std::string> previousLinks_;
    TempFolder folder_;
    BoardSimulator board_;
    std::unique_ptr<PortLink> link_;
    int lineWriter_ = -1;  // the port's side, opened before the program holds it exclusively
    std::size_t filling_ = 0;
};
