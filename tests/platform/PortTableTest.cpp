// The port table: links named after ports first, then the discovered devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PortTable.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

SerialDeviceInfo Device(std::string name, std::string path, std::string description = "",
                        bool usb = false) {
    SerialDeviceInfo device;
    device.portName = std::move(name);
    device.devicePath = std::move(path);
    device.description = std::move(description);
    device.friendlyName = device.description + " (" + device.portName + ")";
    device.isUsb = usb;
    return device;
}

class PortTableTest : public ::testing::Test {
protected:
    PortTableTest() { setenv("TAMBERLOW_PORT_LINKS", links_.Path().c_str(), 1); }
    ~PortTableTest() override { SetDeviceSource({}); }

    // Character devices that every machine has stand in for serial devices.
    void Link(const std::string& name, const std::string& target) {
        fs::create_symlink(target, links_ / name);
    }
    void Discover(std::vector<SerialDeviceInfo> devices) {
        SetDeviceSource([devices] { return devices; });
    }
    static std::vector<std::string> Names(const std::vector<SerialDeviceInfo>& table) {
        std::vector<std::string> names;
        for (const SerialDeviceInfo& port : table) {
            names.push_back(port.portName);
        }
        return names;
    }

    TempFolder links_;
};

TEST_F(PortTableTest, LinksComeFirstInCountingOrderThenTheDiscoveredDevices) {
    Link("COM10", "/dev/zero");
    Link("COM2", "/dev/null");
    Discover({Device("COM1", "/dev/ttyUSB0", "FT232R USB UART", true),
              Device("COM3", "/dev/ttyS0", "Communications Port")});
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"COM2", "COM10", "COM1", "COM3"}));
    EXPECT_EQ(table[0].devicePath, "/dev/null");
    EXPECT_EQ(table[0].friendlyName, "Serial Port (COM2)");
    EXPECT_FALSE(table[0].isUsb);
    EXPECT_EQ(table[2].devicePath, "/dev/ttyUSB0");
    EXPECT_TRUE(table[2].isUsb);
}

TEST_F(PortTableTest, EntriesThatCannotBePortsAreLeftOut) {
    Discover({});
    Link("COM1", "/dev/null");
    Link("com1", "/dev/zero");      // the same name again, in other letters
    Link("COM2", links_ / "gone");  // a device that is not there
    links_.Write("regular", "");
    Link("COM3", links_ / "regular");  // not a device
    links_.Write("COM4", "");          // not a link
    Link("COM1234", "/dev/null");      // longer than a port list holds
    Link("COM.5", "/dev/null");
    Link("COM 6", "/dev/null");
    Link("BOARD", "/dev/full");
    EXPECT_EQ(Names(ListPortTable()), (std::vector<std::string>{"BOARD", "COM1"}));
}

TEST_F(PortTableTest, DiscoveredDevicesNeitherShadowNorRepeatALink) {
    Link("COM2", "/dev/null");
    Link("COM10", "/dev/zero");
    Discover({Device("com2", "/dev/ttyS0"),                          // name of a link
              Device("COM5", "/dev/zero", "USB Serial Port", true),  // device of a link
              Device("../x", "/dev/ttyS1"),                          // no port name
              Device("COM3", "/dev/ttyS2"), Device("COM3", "/dev/ttyS3")});
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"COM2", "COM10", "COM3"}));
    EXPECT_EQ(table[1].friendlyName, "USB Serial Port (COM10)");
    EXPECT_TRUE(table[1].isUsb) << "a link to a discovered device is described as discovered";
    EXPECT_EQ(table[2].devicePath, "/dev/ttyS2");
}

TEST_F(PortTableTest, WindowsPathsFindTheirDeviceIgnoringCase) {
    Link("COM10", "/dev/zero");
    Discover({Device("COM3", "/dev/ttyS0")});
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\com10)"), "/dev/zero");
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\Com3)"), "/dev/ttyS0");
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\COM4)"), std::nullopt);
}

TEST(PortLinkFolder, ComesFromTheEnvironmentElseTheConfigurationFolder) {
    setenv("TAMBERLOW_PORT_LINKS", "/links", 1);
    EXPECT_EQ(PortLinkFolder(), "/links");
    setenv("TAMBERLOW_PORT_LINKS", "", 1);
    setenv("XDG_CONFIG_HOME", "/config", 1);
    EXPECT_EQ(PortLinkFolder(), "/config/tamberlow/ports");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/worker", 1);
    EXPECT_EQ(PortLinkFolder(), "/home/worker/.config/tamberlow/ports");
}

}  // namespace
