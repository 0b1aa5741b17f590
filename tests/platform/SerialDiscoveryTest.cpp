// Finding the machine's serial devices in sysfs, on a small copy of its layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "SerialDiscovery.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

class SerialDiscoveryTest : public ::testing::Test {
protected:
    // /sys/class/tty/NAME is a link into /sys/devices; its "device" link names the hardware.
    fs::path AddTty(const std::string& name, const std::string& hardware, bool withDevNode = true) {
        // Each tty folder sits under its hardware path, so the attribute files written with
        // Attribute land in ancestor folders of the tty. For example, ttyUSB0 ends up at
        // pci0/usb1/1-1.2/1-1.2:1.0/ttyUSB0/tty/ttyUSB0.
        const fs::path folder = fs::path(root_.Path()) / "sys/devices" / hardware / "tty" / name;
        fs::create_directories(folder);
        // The class folder is requested on every call; create_directories does nothing if it
        // already exists.
        fs::create_directories(root_ / "sys/class/tty");
        fs::create_symlink(folder, root_ / ("sys/class/tty/" + name));
        // An empty hardware string leaves out the "device" link, which models a tty with no
        // hardware behind it.
        if (!hardware.empty()) {
            fs::create_symlink(fs::path(root_.Path()) / "sys/devices" / hardware,
                               folder / "device");
        }
        // Passing false models a tty that sysfs lists but that has no file under /dev.
        if (withDevNode) {
            root_.Write("dev/" + name, "");
        }
        return folder;
    }
    // The path is relative to sys/devices. The trailing newline matches how sysfs attribute files
    // end.
    void Attribute(const std::string& path, const std::string& value) {
        root_.Write("sys/devices/" + path, value + "\n");
    }
    // Scans the fake class and dev folders under root_, so the real machine is never read.
    std::vector<DiscoveredSerialDevice> Scan() {
        return ScanSerialDevices(root_ / "sys/class/tty", root_ / "dev");
    }

    TempFolder root_;
};

TEST_F(SerialDiscoveryTest, FindsUsbAdaptersWithTheirMakerProductAndSocket) {
    const std::string adapter = "pci0/usb1/1-1.2";
    Attribute(adapter + "/idVendor", "0403");
    Attribute(adapter + "/idProduct", "6001");
    Attribute(adapter + "/serial", "A10K");
    Attribute(adapter + "/manufacturer", "Maker Ltd");
    Attribute(adapter + "/product", "FT232R USB UART");
    Attribute(adapter + "/1-1.2:1.0/bInterfaceNumber", "00");
    // ttyUSB0 hangs one folder below its USB interface, while ttyACM0 sits directly in its
    // interface folder. Both still report the USB device's location, 1-1.2 and 1-4.
    AddTty("ttyUSB0", adapter + "/1-1.2:1.0/ttyUSB0");
    const std::string modem = "pci0/usb1/1-4";
    Attribute(modem + "/idVendor", "2341");
    Attribute(modem + "/idProduct", "0043");
    AddTty("ttyACM0", modem + "/1-4:1.0");

    // Results come ordered by kernel name, so ttyACM0 comes before ttyUSB0.
    const std::vector<DiscoveredSerialDevice> devices = Scan();
    ASSERT_EQ(devices.size(), 2u);
    const SerialDeviceInfo& modemInfo = devices[0].info;
    EXPECT_EQ(devices[0].kernelName, "ttyACM0");
    EXPECT_EQ(modemInfo.description, "USB Serial Device") << "no product name: the kind";
    EXPECT_EQ(modemInfo.location, "1-4");
    EXPECT_TRUE(modemInfo.isUsb);
    // The expected identity ends in a space and must match exactly. This modem has no serial
    // attribute and no bInterfaceNumber.
    EXPECT_EQ(devices[0].identity, "usb-port 1-4 ") << "without a serial number, the socket";

    const SerialDeviceInfo& usb = devices[1].info;
    EXPECT_EQ(usb.devicePath, root_ / "dev/ttyUSB0");
    EXPECT_EQ(usb.description, "FT232R USB UART");
    EXPECT_EQ(usb.manufacturer, "Maker Ltd");
    EXPECT_EQ(usb.location, "1-1.2");
    EXPECT_TRUE(usb.isUsb);
    EXPECT_EQ(devices[1].kind, "USB Serial Port");
    // The identity is built from vendor:product, the serial attribute and the interface number
    // read from the interface folder.
    EXPECT_EQ(devices[1].identity, "usb 0403:6001 A10K 00");
}

// rfcomm0 is kept even though it has no hardware link. ttyUSB4 and tty1 also lack one and are
// dropped. ttyS ports count only with a nonzero type; ttyUSB3 is dropped for its missing /dev
// file.
TEST_F(SerialDiscoveryTest, TakesOnlySerialPortsThatArePresent) {
    AddTty("ttyS1", "platform/serial8250");
    root_.Write("sys/class/tty/ttyS1/type", "4\n");  // a known UART
    AddTty("ttyS10", "platform/serial8250");
    root_.Write("sys/class/tty/ttyS10/type", "4\n");
    AddTty("ttyS0", "platform/serial8250");
    root_.Write("sys/class/tty/ttyS0/type", "0\n");             // a placeholder without hardware
    AddTty("ttyS2", "platform/serial8250");                     // no type at all
    AddTty("ttyUSB3", "pci0/usb1/1-3/1-3:1.0/ttyUSB3", false);  // no device file
    AddTty("ttyUSB4", "");                                      // no hardware behind it
    AddTty("tty1", "");                                         // a console
    AddTty("rfcomm0", "");                                      // Bluetooth links are virtual

    std::vector<std::string> names;
    for (const DiscoveredSerialDevice& device : Scan()) {
        names.push_back(device.kernelName);
        EXPECT_FALSE(device.info.isUsb) << device.kernelName;
    }
    // The order is by string, so "ttyS10" follows "ttyS1".
    EXPECT_EQ(names, (std::vector<std::string>{"rfcomm0", "ttyS1", "ttyS10"}));
}

TEST_F(SerialDiscoveryTest, LeavesOutTheKernelConsole) {
    for (const char* name : {"ttyS0", "ttyS1"}) {
        AddTty(name, "platform/serial8250");
        root_.Write(std::string("sys/class/tty/") + name + "/type", "4\n");
    }
    // The active console list names ttyS0 among other entries. Only that port drops out, even
    // though its type marks real hardware.
    root_.Write("sys/class/tty/console/active", "tty0 ttyS0\n");
    const std::vector<DiscoveredSerialDevice> devices = Scan();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].kernelName, "ttyS1");
}

TEST_F(SerialDiscoveryTest, AMissingSysfsFindsNothing) {
    // A class folder that does not exist gives an empty result rather than a failure.
    EXPECT_TRUE(ScanSerialDevices(root_ / "nowhere", root_ / "dev").empty());
}

}  // namespace
