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

private:
    std::optional<std::string> previousLinks_;
    TempFolder folder_;
    BoardSimulator board_;
    std::unique_ptr<PortLink> link_;
};
