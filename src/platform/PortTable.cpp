#include "PortTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "AsciiCase.h"
#include "NaturalOrder.h"
#include "SerialDiscovery.h"
#include "WinPath.h"

namespace fs = std::filesystem;

namespace {

std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

DeviceSource& ReplacedSource() {
    static DeviceSource source;
    return source;
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(a, b);
}

bool IsCharacterDevice(const fs::path& path) {
    std::error_code error;
    return fs::is_character_file(path, error);
}

// The symbolic links of the folder whose names may be port names and whose targets are present
// devices, in natural order of their names. Of names that differ only in case, the first counts.
std::vector<SerialDeviceInfo> LinkedPorts() {
    std::vector<SerialDeviceInfo> ports;
    std::error_code error;
    for (fs::directory_iterator it(PortLinkFolder(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code entryError;
        if (!IsSafePortName(name) || !it->is_symlink(entryError)) {
            continue;
        }
        const fs::path target = fs::canonical(it->path(), entryError);
        if (entryError || !IsCharacterDevice(target)) {
            continue;
        }
        SerialDeviceInfo port;
        port.portName = name;
        port.devicePath = target.string();
        port.description = "Serial Port";
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(),
              [](const auto& a, const auto& b) { return NaturalLess(a.portName, b.portName); });
    auto duplicate = std::unique(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return SameName(a.portName, b.portName);
    });
    ports.erase(duplicate, ports.end());
    return ports;
}

std::vector<SerialDeviceInfo> DiscoveredPorts(const std::vector<SerialDeviceInfo>& linked) {
    DeviceSource source;
    {
        std::lock_guard lock(SourceMutex());
        source = ReplacedSource();
    }
    if (source) {
        return source();
    }
    std::vector<std::string> linkNames;
    for (const SerialDeviceInfo& port : linked) {
        linkNames.push_back(port.portName);
    }
    return DiscoverMachineSerialDevices(linkNames);
}

bool NameIn(const std::vector<SerialDeviceInfo>& ports, std::string_view name) {
    return std::any_of(ports.begin(), ports.end(),
                       [&](const auto& port) { return SameName(port.portName, name); });
}

}  // namespace

bool IsSafePortName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPortNameLength) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

fs::path PortLinkFolder() {
    const char* links = std::getenv("TAMBERLOW_PORT_LINKS");
    if (links != nullptr && *links != '\0') {
        return links;
    }
    return fs::path(ConfigHomeFolder()) / "tamberlow" / "ports";
}

std::vector<SerialDeviceInfo> ListPortTable() {
    std::vector<SerialDeviceInfo> table = LinkedPorts();
    const std::size_t linkCount = table.size();
    for (SerialDeviceInfo& device : DiscoveredPorts(table)) {
        auto linkToIt = std::find_if(table.begin(), table.begin() + linkCount, [&](const auto& p) {
            return p.devicePath == device.devicePath;
        });
        if (linkToIt != table.begin() + linkCount) {
            // A link to a discovered device describes it as discovery does, under the link's name.
            linkToIt->description = device.description;
            linkToIt->manufacturer = device.manufacturer;
            linkToIt->location = device.location;
            linkToIt->isUsb = device.isUsb;
            continue;
        }
        if (IsSafePortName(device.portName) && !NameIn(table, device.portName)) {
            table.push_back(std::move(device));
        }
    }
    for (std::size_t i = 0; i < linkCount; ++i) {
        table[i].friendlyName = table[i].description + " (" + table[i].portName + ")";
    }
    return table;
}

std::optional<std::string> DevicePathForWindowsPath(std::string_view path) {
    constexpr std::string_view prefix = R"(\\.\)";
    if (path.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::string_view name = path.substr(prefix.size());
    if (!IsSafePortName(name)) {
        return std::nullopt;
    }
    auto find = [&](const std::vector<SerialDeviceInfo>& ports) -> std::optional<std::string> {
        for (const SerialDeviceInfo& port : ports) {
            if (SameName(port.portName, name)) {
                return port.devicePath;
            }
        }
        return std::nullopt;
    };
    // Links first, so that opening a linked port does not walk the machine's devices.
    if (std::optional<std::string> linked = find(LinkedPorts())) {
        return linked;
    }
    return find(ListPortTable());
}

void SetDeviceSource(DeviceSource source) {
    std::lock_guard lock(SourceMutex());
    ReplacedSource() = std::move(source);
}
