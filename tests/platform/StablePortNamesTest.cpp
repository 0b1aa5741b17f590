// COMn names that stay with a device from run to run.
#include <gtest/gtest.h>

#include <filesystem>

#include "StablePortNames.h"
#include "TempFolder.h"

namespace {

DiscoveredSerialDevice Device(const std::string& identity) {
    DiscoveredSerialDevice device;
    device.identity = identity;
    device.kind = "USB Serial Port";
    return device;
}

std::vector<std::string> Named(std::vector<DiscoveredSerialDevice> devices,
                               const std::filesystem::path& file,
                               const std::vector<std::string>& reserved = {}) {
    AssignStablePortNames(devices, file, reserved);
    std::vector<std::string> names;
    for (const DiscoveredSerialDevice& device : devices) {
        names.push_back(device.info.portName);
    }
    return names;
}

TEST(StablePortNames, ADeviceKeepsItsNumberAndNewOnesTakeTheLowestFree) {
    TempFolder folder;
    const std::string file = folder / "config/tamberlow/serial-port-names";
    EXPECT_EQ(Named({Device("a"), Device("b"), Device("c")}, file),
              (std::vector<std::string>{"COM1", "COM2", "COM3"}));
    // Next run: "a" is unplugged, the others come in another order, "d" is new.
    EXPECT_EQ(Named({Device("c"), Device("d"), Device("b")}, file),
              (std::vector<std::string>{"COM3", "COM4", "COM2"}))
        << "COM1 stays with the absent device";
    EXPECT_EQ(Named({Device("a")}, file), (std::vector<std::string>{"COM1"}));
}

TEST(StablePortNames, NewDevicesAvoidReservedNamesAndGetAFriendlyName) {
    TempFolder folder;
    std::vector<DiscoveredSerialDevice> devices = {Device("a")};
    AssignStablePortNames(devices, folder / "names", {"com1", "COM2"});
    EXPECT_EQ(devices[0].info.portName, "COM3");
    EXPECT_EQ(devices[0].info.friendlyName, "USB Serial Port (COM3)");
}

TEST(StablePortNames, ABrokenFileIsReadForWhatIsSoundInIt) {
    TempFolder folder;
    const std::string file =
        folder.Write("names", "COM5 a\ngarbage\nCOM0 b\nCOM1000 c\nCOMx d\nCOM7\nCOM6 a\ncom9 e\n");
    EXPECT_EQ(Named({Device("a"), Device("b"), Device("e")}, file),
              (std::vector<std::string>{"COM5", "COM1", "COM9"}));
}

TEST(StablePortNames, WithoutAWritableFileNamesStillHoldForTheRun) {
    TempFolder folder;
    const std::string blocked = folder.Write("file", "");  // a file where a folder should be
    EXPECT_EQ(Named({Device("a"), Device("b")}, blocked + "/names"),
              (std::vector<std::string>{"COM1", "COM2"}));
    EXPECT_EQ(Named({Device("a"), Device("a")}, ""), (std::vector<std::string>{"COM1", "COM2"}))
        << "two devices alike never share a name";
}

}  // namespace
