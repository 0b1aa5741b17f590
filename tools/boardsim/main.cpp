// boardsim: a simulated sensor chessboard on a pseudo-terminal, registered as a serial port, so
// the tool can be tried without the hardware.
//   boardsim [--name PORT] [--square BYTE] [--full] [--trace]
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "BoardCommands.h"
#include "BoardSimulator.h"
#include "PortLink.h"
#include "PortTable.h"

namespace {

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// Every signal that would end the program and can be caught ends the loop instead, so that the
// link goes with the board. A closed output fails its writes rather than ending the program.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;  // no SA_RESTART: poll returns so the loop can end
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

// A link of this name that a board killed before it could remove it left behind.
void RemoveStaleLink(const std::string& name) {
    const std::filesystem::path link = PortLinkFolder() / name;
    if (JudgePortLink(link) == PortLinkState::Stale) {
        std::error_code ignored;
        std::filesystem::remove(link, ignored);
    }
}

bool NameTaken(const std::string& name) {
    for (const SerialDeviceInfo& port : ListPortTable()) {
        if (strcasecmp(port.portName.c_str(), name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

std::string FreePortName() {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = "COM" + std::to_string(n);
        if (!NameTaken(name)) {
            return name;
        }
    }
    return "";
}

void PrintTraffic(BoardSimulator& board, bool trace) {
    if (trace && !board.Received().empty()) {
        std::string text = "<-";
        for (std::uint8_t byte : board.Received()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", byte);
            text += hex;
        }
        std::cout << text << std::endl;
    }
    board.ClearReceived();
}

int Usage() {
    std::cerr << "usage: boardsim [--name PORT] [--square BYTE] [--full] [--trace]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name;
    std::string square = "0";
    bool full = false;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--square" && i + 1 < argc) {
            square = argv[++i];
        } else if (arg == "--full") {
            full = true;
        } else if (arg == "--trace") {
            trace = true;
        } else {
            return Usage();
        }
    }
    CatchStopSignals();
    try {
        if (name.empty()) {
            name = FreePortName();
        }
        if (!IsSafePortName(name)) {
            std::cerr << "boardsim: a port name is 1 to " << kMaxPortNameLength
                      << " letters, digits, '_' or '-'\n";
            return 2;
        }
        if (NameTaken(name)) {
            std::cerr << "boardsim: " << name << " is already a port\n";
            return 1;
        }
        BoardSimulator board;
        board.SetWaitForDelivery(false);
        if (full) {
            board.PutFullSet();
        }
        const CommandResult squareSet = RunBoardCommand(board, "square " + square);
        if (squareSet.reply.rfind("not understood", 0) == 0) {
            return Usage();
        }
        RemoveStaleLink(name);
        PortLink link(PortLinkFolder(), name, board.DevicePath());
        std::cout << "Simulated board on " << name << " (" << board.DevicePath() << "), link "
                  << link.Path().string() << "\n"
                  << BoardCommandHelp() << std::endl;

        std::string pending;
        bool inputOpen = true;
        while (!stopRequested) {
            pollfd fds[2] = {{board.MasterFd(), POLLIN, 0}, {0, POLLIN, 0}};
            if (poll(fds, inputOpen ? 2 : 1, 200) < 0) {
                continue;  // a signal: the loop condition decides
            }
            if (fds[0].revents & POLLIN) {
                board.Pump();
                PrintTraffic(board, trace);
            }
            if (inputOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
                char buffer[512];
                const ssize_t n = read(0, buffer, sizeof buffer);
                if (n <= 0) {
                    break;  // end of input ends the board, as quit does
                }
                pending.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                    const CommandResult result = RunBoardCommand(board, pending.substr(0, end));
                    pending.erase(0, end + 1);
                    if (!result.reply.empty()) {
                        std::cout << result.reply << std::endl;
                    }
                    if (result.quit) {
                        stopRequested = 1;
                        break;
                    }
                }
            }
        }
        std::cout << "Board on " << name << " removed" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "boardsim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
