// The port table: links named after ports first, then the discovered devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BoardSimulator.h"
#include "LeftBehindLink.h"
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

    // Pseudo-terminals stand in for serial devices.
    std::string Terminal() {
        terminals_.push_back(std::make_unique<BoardSimulator>());
        return terminals_.back()->DevicePath();
    }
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
    std::vector<std::unique_ptr<BoardSimulator>> terminals_;
};

TEST_F(PortTableTest, LinksComeFirstInCountingOrderThenTheDiscoveredDevices) {
    const std::string com10 = Terminal(), com2 = Terminal();
    Link("COM10", com10);
    Link("COM2", com2);
    Discover({Device("COM1", "/dev/ttyUSB0", "FT232R USB UART", true),
              Device("COM3", "/dev/ttyS0", "Communications Port")});
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"COM2", "COM10", "COM1", "COM3"}));
    EXPECT_EQ(table[0].devicePath, com2);
    EXPECT_EQ(table[0].friendlyName, "Serial Port (COM2)");
    EXPECT_FALSE(table[0].isUsb);
    EXPECT_EQ(table[2].devicePath, "/dev/ttyUSB0");
    EXPECT_TRUE(table[2].isUsb);
}

TEST_F(PortTableTest, EntriesThatCannotBePortsAreLeftOut) {
    Discover({});
    const std::string terminal = Terminal();
    Link("COM1", terminal);
    Link("com1", Terminal());       // the same name again, in other letters
    Link("COM2", links_ / "gone");  // a device that is not there
    links_.Write("regular", "");
    Link("COM3", links_ / "regular");  // not a device
    links_.Write("COM4", "");          // not a link
    Link("COM1234", terminal);         // longer than a port list holds
    Link("COM.5", terminal);
    Link("COM 6", terminal);
    Link("NULL", "/dev/null");  // devices that are no terminal
    Link("ZERO", "/dev/zero");
    Link("TTY", "/dev/tty");  // terminals that are no line of their own
    Link("PTMX", "/dev/ptmx");
    Link("BOARD", links_ / "COM1");  // a link to a link to a terminal
    EXPECT_EQ(Names(ListPortTable()), (std::vector<std::string>{"BOARD", "COM1"}));
    EXPECT_EQ(JudgePortLink(links_ / "NULL"), PortLinkState::NotAPort);
    EXPECT_EQ(JudgePortLink(links_ / "COM2"), PortLinkState::NotAPort)
        << "a device that is away may come back";
}

TEST_F(PortTableTest, ALinkLeftBehindByAKilledSimulatorIsLeftOut) {
    Discover({});
    LeftBehindLink left(links_.Path(), "COM8");
    EXPECT_EQ(JudgePortLink(left.Path()), PortLinkState::Stale);
    Link("COM9", "/dev/pts/999999");  // its terminal gone, the number not taken again
    EXPECT_EQ(JudgePortLink(links_ / "COM9"), PortLinkState::Stale);
    Link("COM7", Terminal());

    EXPECT_EQ(Names(ListPortTable()), std::vector<std::string>{"COM7"});
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\COM8)"), std::nullopt);
    EXPECT_EQ(left.NewTerminal().Pump(20), 0u);
}

TEST_F(PortTableTest, DiscoveredDevicesNeitherShadowNorRepeatALink) {
    const std::string com10 = Terminal();
    Link("COM2", Terminal());
    Link("COM10", com10);
    Discover({Device("com2", "/dev/ttyS0"),                    // name of a link
              Device("COM5", com10, "USB Serial Port", true),  // device of a link
              Device("../x", "/dev/ttyS1"),                    // no port name
              Device("COM3", "/dev/ttyS2"), Device("COM3", "/dev/ttyS3")});
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"COM2", "COM10", "COM3"}));
    EXPECT_EQ(table[1].friendlyName, "USB Serial Port (COM10)");
    EXPECT_TRUE(table[1].isUsb) << "a link to a discovered device is described as discovered";
    EXPECT_EQ(table[2].devicePath, "/dev/ttyS2");
}

TEST_F(PortTableTest, WindowsPathsFindTheirDeviceIgnoringCase) {
    const std::string com10 = Terminal();
    Link("COM10", com10);
    Discover({Device("COM3", "/dev/ttyS0")});
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\com10)"), com10);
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
