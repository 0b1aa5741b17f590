/*
 * Tests the device scan of TScanComs against a scripted device source. Devices installs a source
 * that returns the given SetupDevice list and counts how often it is asked. TearDown checks that
 * no device set or registry key stays open, and restores the version query and cfgmgr32. The cases
 * cover which names are listed and in what order, where the scan stops, how USB is recognised,
 * that a list scans only once, and what a failing version query or missing configuration manager
 * does.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Scancoms.h"
#include "ScancomsWalk.h"
#include "WinDeviceRegistry.h"
#include "WinDeviceSetup.h"
#include "WinLibrary.h"
#include "WinVersion.h"

namespace {
// A device with only its port name set; every other field keeps its SetupDevice default.
SetupDevice Port(const std::string& name) {
    SetupDevice device;
    device.portName = name;
    return device;
}

SetupDevice WithoutPortName() {
    return SetupDevice{};
}

// Scans see `devices`; every test ends with no device set and no key left open.
class ScanTest : public ::testing::Test {
protected:
    // The device list is copied into the lambda, and scans counts every call of the source.
    void Devices(std::vector<SetupDevice> devices) {
        SetSetupDeviceSource([this, devices] {
            ++scans;
            return devices;
        });
    }
    void TearDown() override {
        EXPECT_EQ(OpenDeviceInfoSetCount(), 0u);
        EXPECT_EQ(OpenDeviceRegistryKeyCount(), 0u);
        SetSetupDeviceSource(nullptr);
        SetVersionQueryFails(false);
        SetLibraryAvailable("cfgmgr32", true);
    }
    int scans = 0;
};
}  // namespace

// Only COM names with a positive number are kept, in the source's order. LPT1, COM0 and COM-2 are
// skipped without ending the scan.
TEST_F(ScanTest, ListsTheSerialPortsInDeviceOrder) {
    Devices(
        {Port("COM3"), Port("LPT1"), Port("COM10"), Port("COM0"), Port("COM-2"), Port("COM123")});
    TScanComs ports;
    EXPECT_EQ(Names(ports), (std::vector<std::string>{"COM3", "COM10", "COM123"}));
    TSerialPortInfo* com3 = ports.FindPort("COM3");
    ASSERT_NE(com3->FriendlyName, nullptr);  // found ports carry texts, empty when unreadable
    EXPECT_STREQ(com3->FriendlyName, "");
    EXPECT_STREQ(com3->DeviceDesc, "");
    EXPECT_STREQ(com3->LocationInfo, "");
}

// A device with no readable name, a name of seven characters or more, or no hardware key ends the
// scan there. If nothing was listed before it, the fixed names are used.
TEST_F(ScanTest, ScanEndsAtADeviceWhoseNameCannotBeReadOrWhoseKeyCannotBeOpened) {
    SetupDevice keyless = Port("COM5");
    keyless.hasHardwareKey = false;
    const struct {
        const char* what;
        std::vector<SetupDevice> devices;
        std::vector<std::string> listed;
    } cases[] = {
        {"no devices", {}, kFixedNames},
        {"no port name first", {WithoutPortName(), Port("COM4")}, kFixedNames},
        {"no port name between", {Port("COM4"), WithoutPortName(), Port("COM6")}, {"COM4"}},
        {"seven characters", {Port("COM4"), Port("COM1234"), Port("COM6")}, {"COM4"}},
        {"no hardware key", {Port("COM4"), keyless, Port("COM6")}, {"COM4"}},
    };
    for (const auto& c : cases) {
        Devices(c.devices);
        TScanComs ports;
        EXPECT_EQ(Names(ports), c.listed) << c.what;
    }
}

// Fixed names come with null texts and IsUSB false, while found ports carry empty strings.
TEST_F(ScanTest, FixedNamesCarryNoTexts) {
    Devices({});
    TScanComs ports;
    for (TSerialPortInfo* port = ports.First(); port != nullptr; port = ports.Next(port)) {
        EXPECT_EQ(port->FriendlyName, nullptr);
        EXPECT_EQ(port->DeviceDesc, nullptr);
        EXPECT_EQ(port->LocationInfo, nullptr);
        EXPECT_FALSE(port->IsUSB);
    }
}

// A location starting with USB marks the port as USB by itself. Otherwise the friendly name and
// the description must both be readable and one must contain USB; the lowercase row shows the
// match is case sensitive.
TEST_F(ScanTest, TellsUsbByLocationOrElseByFriendlyNameAndDescription) {
    const struct {
        std::optional<std::string> friendlyName, description, location;
        bool isUsb;
    } cases[] = {
        {std::nullopt, std::nullopt, "USB 1-1.2", true},
        {"Communications Port (COM3)", "Communications Port", "USB 1-1.2", true},
        {"Communications Port (COM3)", "USB Serial Port", std::nullopt, true},
        {"USB Serial Port (COM3)", "Serial Port", "Port_#0001.Hub_#0003", true},
        {"usb serial port (COM3)", "usb serial port", "usb 1-1.2", false},
        {"USB Serial Port (COM3)", std::nullopt, std::nullopt, false},  // needs both texts
        {"Communications Port (COM3)", "Communications Port", "PCI bus 0", false},
    };
    for (const auto& c : cases) {
        SetupDevice device = Port("COM3");
        device.friendlyName = c.friendlyName;
        device.description = c.description;
        device.location = c.location;
        Devices({device});
        TScanComs ports;
        TSerialPortInfo* port = ports.First();
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->IsUSB, c.isUsb)
            << c.friendlyName.value_or("-") << " / " << c.description.value_or("-") << " / "
            << c.location.value_or("-");
        // LocationInfo holds the location that was read, or an empty string when none could be
        // read.
        EXPECT_EQ(port->LocationInfo, c.location.value_or(""));
    }
}

// With no friendly name the description is not read, so DeviceDesc stays empty although the device
// has one.
TEST_F(ScanTest, DescriptionIsReadOnlyWithAFriendlyName) {
    SetupDevice device = Port("COM3");
    device.description = "USB Serial Port";
    Devices({device});
    TScanComs ports;
    EXPECT_STREQ(ports.First()->DeviceDesc, "");
}

// com3 matches COM3 ignoring case, so the second device reuses the first record. Its position and
// name stay, but every text and IsUSB are replaced, and unreadable texts become empty.
TEST_F(ScanTest, ALaterDeviceOfTheSameNameReplacesTheTexts) {
    SetupDevice first = Port("COM3");
    first.friendlyName = "USB Serial Port (COM3)";
    first.description = "USB Serial Port";
    first.location = "USB 1-1";
    SetupDevice second = Port("com3");
    second.friendlyName = "Communications Port (COM3)";
    Devices({first, Port("COM4"), second});
    TScanComs ports;
    EXPECT_EQ(Names(ports), (std::vector<std::string>{"COM3", "COM4"}));
    TSerialPortInfo* com3 = ports.FindPort("COM3");
    EXPECT_STREQ(com3->FriendlyName, "Communications Port (COM3)");
    EXPECT_STREQ(com3->DeviceDesc, "");
    EXPECT_STREQ(com3->LocationInfo, "");
    EXPECT_FALSE(com3->IsUSB);
}

// The source is asked only on the first walk; a later change is seen only by a new TScanComs.
TEST_F(ScanTest, ScansOncePerList) {
    Devices({Port("COM2")});
    TScanComs ports;
    EXPECT_EQ(Names(ports), std::vector<std::string>{"COM2"});
    Devices({Port("COM2"), Port("COM9")});  // a port that appears later is not seen
    EXPECT_EQ(Names(ports), std::vector<std::string>{"COM2"});
    EXPECT_EQ(scans, 1);

    TScanComs another;
    EXPECT_EQ(Names(another).size(), 2u);
    EXPECT_EQ(scans, 2);
}

// Next on an unfilled list scans first; the stranger is not in the list, so it then gives null.
TEST_F(ScanTest, NextOnAnEmptyListFillsItFirst) {
    Devices({Port("COM2"), Port("COM4")});
    TScanComs ports;
    TSerialPortInfo stranger;
    EXPECT_EQ(ports.Next(&stranger), nullptr);
    EXPECT_EQ(ports.List.Count, 2);
    EXPECT_STREQ(ports.Next(ports.FindPort("COM2"))->PortName, "COM4");
}

// A failing version query throws from First and from Next before the source is asked, and leaves
// the list empty. Once the query works again, a walk scans normally.
TEST_F(ScanTest, VersionFailureThrowsAndLeavesTheListEmpty) {
    Devices({Port("COM2")});
    SetVersionQueryFails(true);
    TScanComs ports;
    try {
        ports.First();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "could not get OS version");
    }
    EXPECT_THROW(ports.Next(nullptr), std::runtime_error);
    EXPECT_EQ(ports.List.Count, 0);
    EXPECT_EQ(scans, 0);

    SetVersionQueryFails(false);
    EXPECT_EQ(Names(ports), std::vector<std::string>{"COM2"});
}

// Without cfgmgr32 the device set is still made and asked once, but the fixed names are listed
// instead of COM2.
TEST_F(ScanTest, WithoutTheConfigurationManagerTheFixedNamesStand) {
    Devices({Port("COM2")});
    SetLibraryAvailable("cfgmgr32", false);
    TScanComs ports;
    EXPECT_EQ(Names(ports), kFixedNames);
    EXPECT_EQ(scans, 1);  // the device set was made, and TearDown sees it destroyed
}
