/*
 * Runs the port scan of TScanComs against this machine's real port table. The listed names must
 * include every COM name in the table before the first name longer than six characters, and hold
 * nothing outside the table; if there is no such name, kFixedNames are expected. The first test
 * also checks that the scan left no device set or registry key open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AsciiCase.h"
#include "PortTable.h"
#include "Scancoms.h"
#include "ScancomsWalk.h"
#include "SimulatedBoardPort.h"
#include "WinDeviceRegistry.h"
#include "WinDeviceSetup.h"

namespace {
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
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
        // Follows the scan's cutoff: a name of seven characters or more ends the walk.
        if (name.size() > 6) {
            break;
        }
        // The number after COM must be positive, so names such as COM0 are left out.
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
    // With the pty as the only entry in the table, the list holds just COM42 with a non-empty
    // friendly name.
    SimulatedBoardPort board("COM42");  // the port table holds this pty alone
    TScanComs ports;
    EXPECT_EQ(Names(ports), std::vector<std::string>{"COM42"});
    TSerialPortInfo* port = ports.First();
    ASSERT_NE(port->FriendlyName, nullptr);  // found by the scan, not a fixed name
    EXPECT_STRNE(port->FriendlyName, "");
    EXPECT_FALSE(port->IsUSB);
}
