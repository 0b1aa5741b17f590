// boardsim: a simulated sensor chessboard on a pseudo-terminal, registered as a serial port, so
// the tool can be tried without the hardware.
//   boardsim [--name PORT] [--square BYTE] [--full] [--trace]
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

// A link to a pseudo-terminal that is gone belongs to no running program: a simulated board keeps
// its terminal for as long as it runs. Such a link, left by a board killed before it could remove
// it, gives way; anything else under the name is somebody's and stays.
bool GivesWay(const std::filesystem::path& entry) {
    struct stat info {};
    return lstat(entry.c_str(), &info) != 0 || JudgePortLink(entry) == PortLinkState::Stale;
}

// Why `name` cannot be this board's, or "" when it can.
std::string WhyTaken(const std::string& name, const std::vector<SerialDeviceInfo>& table) {
    for (const SerialDeviceInfo& port : table) {
        if (strcasecmp(port.portName.c_str(), name.c_str()) == 0) {
            return name + " is already a port";
        }
    }
    const std::filesystem::path entry = PortLinkFolder() / name;
    if (!GivesWay(entry)) {
        return entry.string() + " is there already (remove it if it was left behind)";
    }
    return "";
}

std::string FreePortName(const std::vector<SerialDeviceInfo>& table) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = "COM" + std::to_string(n);
        if (WhyTaken(name, table).empty()) {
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
        const std::vector<SerialDeviceInfo> table = ListPortTable();
        if (name.empty()) {
            name = FreePortName(table);
        }
        if (!IsSafePortName(name)) {
            std::cerr << "boardsim: a port name is 1 to " << kMaxPortNameLength
                      << " letters, digits, '_' or '-'\n";
            return 2;
        }
        if (const std::string why = WhyTaken(name, table); !why.empty()) {
            std::cerr << "boardsim: " << why << "\n";
            return 1;
        }
        // Before the board's own terminal is made, which may take the gone terminal's number, and
        // judged again at once, as another board may have come meanwhile.
        const std::filesystem::path entry = PortLinkFolder() / name;
        if (JudgePortLink(entry) == PortLinkState::Stale) {
            std::error_code ignored;
            std::filesystem::remove(entry, ignored);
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
