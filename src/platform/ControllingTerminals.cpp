#include "ControllingTerminals.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsProcessFolderName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The kernel writes the terminal's numbers packed: minor bits 0-7 and 20-31, major bits 8-19.
dev_t DeviceOfTerminalNumber(unsigned number) {
    const unsigned majorNumber = (number >> 8) & 0xFFF;
    const unsigned minorNumber = (number & 0xFF) | ((number >> 12) & 0xFFF00);
    return makedev(majorNumber, minorNumber);
}

// The controlling terminal's number in a stat line, 0 when the process has none. The command
// name in parentheses may hold spaces and parentheses itself, so the fields count from the last
// ')': state, parent, process group, session, terminal.
unsigned TerminalNumberOf(const std::string& statLine) {
    const std::size_t nameEnd = statLine.rfind(')');
    if (nameEnd == std::string::npos) {
        return 0;
    }
    std::istringstream fields(statLine.substr(nameEnd + 1));
    std::string state;
    long long parent = 0, group = 0, session = 0, terminal = 0;
    if (!(fields >> state >> parent >> group >> session >> terminal)) {
        return 0;
    }
    return static_cast<unsigned>(terminal);
}

}  // namespace

ControllingTerminals::ControllingTerminals(const fs::path& processFolder) {
    std::error_code error;
    for (fs::directory_iterator it(processFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (!IsProcessFolderName(it->path().filename().string())) {
            continue;
        }
        std::ifstream stat(it->path() / "stat");  // gone meanwhile: nothing to read
        std::string line;
        std::getline(stat, line);
        const unsigned number = TerminalNumberOf(line);
        if (number != 0) {
            devices_.push_back(DeviceOfTerminalNumber(number));
        }
    }
}

bool ControllingTerminals::Contains(dev_t device) const {
    return std::find(devices_.begin(), devices_.end(), device) != devices_.end();
}
