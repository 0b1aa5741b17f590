#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AsciiCase.h"
#include "PortTable.h"
#include "Scancoms.h"
#include "ScancomsWalk.h"
#include "WinDeviceRegistry.h"
#include "WinDeviceSetup.h"

namespace {
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A pseudo-terminal listed in the port table under `name`, through a link folder of its own.
class PortTablePty {
public:
    explicit PortTablePty(const std::string& name) {
        char folder[] = "/tmp/tamberlow-ports-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return;
        }
        folder_ = folder;
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        std::filesystem::create_symlink(ptsname(master_), folder_ / name);
        setenv("TAMBERLOW_PORT_LINKS", folder_.c_str(), 1);
    }
    ~PortTablePty() {
        unsetenv("TAMBERLOW_PORT_LINKS");
        if (master_ >= 0) {
            close(master_);
        }
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    bool Ready() const { return master_ >= 0 && !folder_.empty(); }

private:
    std::filesystem::path folder_;
    int master_ = -1;
};
}  // namespace

TEST(ScancomsOnThisMachine, ListsThePortTableOrTheFixedNames) {
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    TScanComs ports;
    const std::vector<std::string> names = Names(ports);
    EXPECT_EQ(OpenDeviceInfoSetCount(), 0u);
    EXPECT_EQ(OpenDeviceRegistryKeyCount(), 0u);

    // A name of seven characters or more ends the scan; before it, every COM port is listed.
    std::vector<std::string> expected;
    for (const SerialDeviceInfo& port : table) {
        const std::string& name = port.portName;
        if (name.size() > 6) {
            break;
        }
        if (EqualIgnoringAsciiCase(name.substr(0, 3), "COM") && std::atoi(name.c_str() + 3) > 0) {
            expected.push_back(name);
        }
    }
    if (expected.empty()) {
        EXPECT_EQ(names, kFixedNames);
        return;
    }
    for (const std::string& name : expected) {
        EXPECT_TRUE(Contains(names, name)) << name << " is not listed";
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(
            std::any_of(table.begin(), table.end(),
                        [&](const SerialDeviceInfo& port) { return port.portName == name; }))
            << name << " is not in the port table";
    }
}

TEST(ScancomsOnThisMachine, ListsAPseudoTerminalOfThePortTableUnderItsName) {
    PortTablePty pty("COM42");
    ASSERT_TRUE(pty.Ready());
    TScanComs ports;
    Names(ports);
    TSerialPortInfo* port = ports.FindPort("COM42");
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->PortName, "COM42");
    EXPECT_NE(port->LocationInfo, nullptr);  // found by the scan
    EXPECT_FALSE(port->IsUSB);
}
