/*
 * Lists the machine's serial devices by walking the terminal class folder and keeping names with a
 * known prefix. Each kept name also needs a node in the device folder, a device link unless it is
 * a Bluetooth link, and a known port type if it is a board port; the console's devices are
 * skipped. For USB ones it climbs the sysfs tree to the USB device and reads vendor, product,
 * serial and interface number into a description and an identity that lasts from run to run. The
 * scan is sorted by kernel name, and DiscoverMachineSerialDevices passes it through the
 * stable-name assignment before returning only the info records.
 */
#include "SerialDiscovery.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "KernelConsoles.h"
#include "NaturalOrder.h"
#include "StablePortNames.h"
#include "WinPath.h"

namespace fs = std::filesystem;

namespace {

// Only the first line is kept, with trailing whitespace such as the newline cut off. A file that
// cannot be opened gives an empty string, so callers treat empty as absent.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.pop_back();
    }
    return line;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

struct UsbParent {
    fs::path device;     // the USB device: ".../1-1.2"
    fs::path interface;  // its interface the tty hangs off: ".../1-1.2:1.0", or empty
};

// Walks up from the tty's device to the USB device that carries it.
std::optional<UsbParent> FindUsbParent(const fs::path& ttyDevice) {
    std::error_code error;
    // Resolving the "device" link gives the real place in the device tree, so parent_path climbs
    // actual parents; a broken link gives nothing.
    fs::path current = fs::canonical(ttyDevice, error);
    if (error) {
        return std::nullopt;
    }
    fs::path below;
    // At most eight levels are climbed, stopping at the root. `below` ends as the folder one level
    // under the USB device, and stays empty when the tty's own device holds idVendor.
    for (int level = 0; level < 8 && current.has_relative_path(); ++level) {
        // A folder whose check fails counts as having no idVendor, and the walk goes on upward.
        if (fs::exists(current / "idVendor", error)) {
            return UsbParent{current, below};
        }
        below = current;
        current = current.parent_path();
    }
    return std::nullopt;
}

// A serial port on the machine's own board is real when its driver knows the port's type.
bool IsPresentOnboardPort(const fs::path& ttyFolder) {
    // A missing or unreadable attribute reads as empty and is refused like "0".
    const std::string type = ReadAttribute(ttyFolder / "type");
    return !type.empty() && type != "0";
}

// Control characters from the device become underscores, so a newline in a serial number cannot
// split a line of the names file.
std::string Printable(std::string text) {
    for (char& c : text) {
        if (std::iscntrl(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return text;
}

void DescribeUsb(DiscoveredSerialDevice& found, const UsbParent& usb) {
    const std::string vendor = ReadAttribute(usb.device / "idVendor");
    const std::string product = ReadAttribute(usb.device / "idProduct");
    const std::string serial = ReadAttribute(usb.device / "serial");
    // Without an interface folder the number is empty and the identity ends in a bare space.
    const std::string interface =
        usb.interface.empty() ? "" : ReadAttribute(usb.interface / "bInterfaceNumber");
    found.info.isUsb = true;
    found.info.location = usb.device.filename().string();
    found.info.manufacturer = Printable(ReadAttribute(usb.device / "manufacturer"));
    const std::string productName = Printable(ReadAttribute(usb.device / "product"));
    if (!productName.empty()) {
        found.info.description = productName;
    }
    // A serial number follows the adapter to any socket; without one, the socket names it.
    found.identity = serial.empty()
                         ? "usb-port " + found.info.location + " " + interface
                         : "usb " + vendor + ":" + product + " " + Printable(serial) + " " + interface;
}

}  // namespace

std::vector<DiscoveredSerialDevice> ScanSerialDevices(const fs::path& ttyClassFolder,
                                                      const fs::path& deviceFolder) {
    std::vector<DiscoveredSerialDevice> devices;
    // Board commands must not go to the console.
    const KernelConsoles console(ttyClassFolder);
    const std::vector<std::string>& consoles = console.ActiveNames();
    std::error_code error;
    // An error while listing ends the loop quietly, keeping the devices found so far.
    for (fs::directory_iterator it(ttyClassFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (std::find(consoles.begin(), consoles.end(), name) != consoles.end()) {
            continue;
        }
        const bool usbSerial = StartsWith(name, "ttyUSB");
        const bool usbModem = StartsWith(name, "ttyACM");
        const bool bluetooth = StartsWith(name, "rfcomm");
        const bool onboard = StartsWith(name, "ttyS") || StartsWith(name, "ttyAMA");
        if (!usbSerial && !usbModem && !bluetooth && !onboard) {
            continue;
        }
        std::error_code missing;
        const fs::path devicePath = deviceFolder / name;
        // A tty with no node in the device folder could not be opened, so it is left out.
        if (!fs::exists(devicePath, missing)) {
            continue;
        }
        const fs::path ttyDevice = it->path() / "device";
        const bool hasDevice = fs::exists(ttyDevice, missing);
        // Bluetooth links are kept without a device link; every other kind needs one.
        if ((usbSerial || usbModem || onboard) && !hasDevice) {
            continue;
        }
        if (onboard && !IsPresentOnboardPort(it->path())) {
            continue;
        }
        DiscoveredSerialDevice found;
        found.kernelName = name;
        found.info.devicePath = devicePath.string();
        found.kind = usbSerial   ? "USB Serial Port"
                     : usbModem  ? "USB Serial Device"
                     : bluetooth ? "Bluetooth Serial Port"
                                 : "Communications Port";
        found.info.description = found.kind;
        // The kernel name is the identity unless USB details replace it below.
        found.identity = "tty " + name;
        if (hasDevice && (usbSerial || usbModem)) {
            if (const std::optional<UsbParent> usb = FindUsbParent(ttyDevice)) {
                DescribeUsb(found, *usb);
            } else {
                // A USB tty whose USB device is not found is still marked USB but keeps the "tty"
                // identity.
                found.info.isUsb = true;
            }
        }
        devices.push_back(std::move(found));
    }
    std::sort(devices.begin(), devices.end(),
              [](const auto& a, const auto& b) { return NaturalLess(a.kernelName, b.kernelName); });
    return devices;
}

std::vector<SerialDeviceInfo> DiscoverMachineSerialDevices(
    const std::vector<std::string>& reservedNames) {
    // The assignment drops devices it cannot number, so fewer ports may come back than were
    // scanned.
    std::vector<DiscoveredSerialDevice> devices = ScanSerialDevices();
    AssignStablePortNames(devices, fs::path(ConfigHomeFolder()) / "tamberlow" / "serial-port-names",
                          reservedNames);
    std::vector<SerialDeviceInfo> ports;
    for (DiscoveredSerialDevice& device : devices) {
        // The info is moved out, leaving the scanned records hollow; they are not used afterwards.
        ports.push_back(std::move(device.info));
    }
    return ports;
}
