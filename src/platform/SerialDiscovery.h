#pragma once
// The serial devices of the machine, as sysfs describes them.
#include <filesystem>
#include <string>
#include <vector>

#include "KernelConsoles.h"
#include "PortTable.h"

struct DiscoveredSerialDevice {
    SerialDeviceInfo info;   // everything but the port name and the friendly name
    std::string identity;    // stays the same for the same device from run to run
    std::string kernelName;  // "ttyUSB0"
    std::string kind;        // "USB Serial Port", the friendly name without the port name
};

// USB adapters (ttyUSB*, ttyACM*), Bluetooth links (rfcomm*) and the serial ports present on the
// board (ttyS*, ttyAMA* whose port type is known), ordered by kernel name. The devices of the
// kernel's console are left out.
std::vector<DiscoveredSerialDevice> ScanSerialDevices(
    const std::filesystem::path& ttyClassFolder = TerminalClassFolder(),
    const std::filesystem::path& deviceFolder = "/dev");

// The machine's devices with their COMn names; `reservedNames` are not handed to new devices.
std::vector<SerialDeviceInfo> DiscoverMachineSerialDevices(
    const std::vector<std::string>& reservedNames);
