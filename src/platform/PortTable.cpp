/*
 * Builds the port table from two sources. The first is the symbolic links in the port link folder,
 * each judged by Judge and kept only when it reaches a terminal. The second is the devices from
 * discovery or from the test source set by SetDeviceSource. Each public call builds one Refused
 * snapshot of controlling terminals and console devices and passes it to every check it makes.
 * Links stand first in the table and take discovery's description when they reach a discovered
 * device; discovered devices follow under their own names.
 */
#include "PortTable.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "AsciiCase.h"
#include "ControllingTerminals.h"
#include "KernelConsoles.h"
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

constexpr unsigned kTerminalAliasMajor = 5;  // /dev/tty, /dev/console, /dev/ptmx

bool OnPseudoTerminalFileSystem(const fs::path& path) {
    struct statfs info {};
    // A failing statfs counts as not on devpts.
    return statfs(path.c_str(), &info) == 0 && info.f_type == DEVPTS_SUPER_MAGIC;
}

// The kernel's tty class, as sysfs files a character device under its numbers. Pseudo-terminals
// are not filed there.
bool InTerminalClass(dev_t device) {
    std::error_code error;
    // Device 4:64 reads /sys/dev/char/4:64/subsystem, a link whose last component names the
    // device's class.
    const fs::path subsystem = fs::read_symlink(
        fs::path("/sys/dev/char") /
            (std::to_string(major(device)) + ":" + std::to_string(minor(device))) / "subsystem",
        error);
    return !error && subsystem.filename() == "tty";
}

// Terminals that are never ports, as they are at the time of asking.
struct Refused {
    // Built when a Refused is made; every check that shares it sees the same state.
    ControllingTerminals inUse;
    KernelConsoles console;
};

PortLinkState Judge(const fs::path& link, const Refused& refused) {
    struct stat linkInfo {};
    // lstat examines the entry itself, so a regular file or folder in the link folder is never a
    // port.
    if (lstat(link.c_str(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode)) {
        return PortLinkState::NotAPort;
    }
    std::error_code error;
    // canonical fails when the target, or any link on the way to it, is missing.
    const fs::path target = fs::canonical(link, error);
    if (error) {
        // A pseudo-terminal goes when its program ends; any other missing device may come back.
        fs::path written = fs::read_symlink(link, error);
        if (error) {
            return PortLinkState::NotAPort;
        }
        // A relative target is resolved from the link's folder, as the kernel resolves it.
        written = link.parent_path() / written;  // an absolute target stays as it is
        // The device itself is gone, so its folder is examined instead: /dev/pts for /dev/pts/7.
        return OnPseudoTerminalFileSystem(written.parent_path()) ? PortLinkState::Stale
                                                                 : PortLinkState::NotAPort;
    }
    struct stat targetInfo {};
    if (stat(target.c_str(), &targetInfo) != 0 || !S_ISCHR(targetInfo.st_mode) ||
        major(targetInfo.st_rdev) == kTerminalAliasMajor ||
        refused.console.Contains(targetInfo.st_rdev)) {
        return PortLinkState::NotAPort;
    }
    // A character device must be a pseudo-terminal or in the tty class, so /dev/null is not a
    // port.
    if (!OnPseudoTerminalFileSystem(target) && !InTerminalClass(targetInfo.st_rdev)) {
        return PortLinkState::NotAPort;
    }
    // Aliases and consoles are refused before this point, so a controlled console is NotAPort
    // rather than InUse.
    return refused.inUse.Contains(targetInfo.st_rdev) ? PortLinkState::InUse
                                                      : PortLinkState::Terminal;
}

// A discovered device that is somebody's terminal (a serial console someone is logged in on) or
// the kernel's console, whatever name it is found under.
bool IsRefused(const SerialDeviceInfo& device, const Refused& refused) {
    struct stat info {};
    return stat(device.devicePath.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
           (refused.inUse.Contains(info.st_rdev) || refused.console.Contains(info.st_rdev));
}

// The symbolic links of the folder whose names may be port names and whose targets are terminals,
// in natural order of their names. Of names that differ only in case, the first counts.
std::vector<SerialDeviceInfo> LinkedPorts(const Refused& refused) {
    std::vector<SerialDeviceInfo> ports;
    std::error_code error;
    // An unreadable or missing folder stops the loop and gives no links.
    for (fs::directory_iterator it(PortLinkFolder(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsSafePortName(name) || Judge(it->path(), refused) != PortLinkState::Terminal) {
            continue;
        }
        std::error_code entryError;
        const fs::path target = fs::canonical(it->path(), entryError);
        // A link that changes after Judge and no longer resolves is skipped.
        if (entryError) {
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
    // Sorting puts names that differ only in case next to each other in most cases; std::unique
    // then drops each entry matching the one before it. Of "COM1" and "com1", "COM1" stays because
    // 'C' sorts before 'c'.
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
        // The source is copied under the lock and called outside it, so a source that calls
        // SetDeviceSource does not block on the mutex.
        source = ReplacedSource();
    }
    // A test source's devices pass the same name and refusal checks in TableOf as discovered ones.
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

std::vector<SerialDeviceInfo> TableOf(const Refused& refused) {
    std::vector<SerialDeviceInfo> table = LinkedPorts(refused);
    // Only the first linkCount entries are links; discovered devices are matched by path against
    // these alone.
    const std::size_t linkCount = table.size();
    for (SerialDeviceInfo& device : DiscoveredPorts(table)) {
        auto linkToIt = std::find_if(table.begin(), table.begin() + linkCount, [&](const auto& p) {
            return p.devicePath == device.devicePath;
        });
        // The device is already listed under the link's name, so it is not added a second time.
        if (linkToIt != table.begin() + linkCount) {
            // A link to a discovered device describes it as discovery does, under the link's name.
            linkToIt->description = device.description;
            linkToIt->manufacturer = device.manufacturer;
            linkToIt->location = device.location;
            linkToIt->isUsb = device.isUsb;
            continue;
        }
        // A device is dropped when its name is unsafe, is already taken by a link or an earlier
        // device, or is refused.
        if (IsSafePortName(device.portName) && !NameIn(table, device.portName) &&
            !IsRefused(device, refused)) {
            table.push_back(std::move(device));
        }
    }
    // Only links get a friendly name here, e.g. "Serial Port (COM9)", or "USB Serial Port (COM3)"
    // after discovery's description; discovered entries keep their own.
    for (std::size_t i = 0; i < linkCount; ++i) {
        table[i].friendlyName = table[i].description + " (" + table[i].portName + ")";
    }
    return table;
}

}  // namespace

bool IsSafePortName(std::string_view name) {
    // With a limit of 6, "COM123" passes and "COM1234" does not.
    if (name.empty() || name.size() > kMaxPortNameLength) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

fs::path PortLinkFolder() {
    const char* links = std::getenv("TAMBERLOW_PORT_LINKS");
    // An empty variable counts as unset.
    if (links != nullptr && *links != '\0') {
        return links;
    }
    return fs::path(ConfigHomeFolder()) / "tamberlow" / "ports";
}

PortLinkState JudgePortLink(const fs::path& link) {
    // Each call takes a fresh snapshot of controlling terminals and consoles.
    return Judge(link, Refused());
}

std::vector<SerialDeviceInfo> ListPortTable() {
    return TableOf(Refused());
}

std::optional<std::string> DevicePathForWindowsPath(std::string_view path) {
    constexpr std::string_view prefix = R"(\\.\)";
    // A path shorter than the prefix gives a shorter substring, which fails the comparison.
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
    const Refused refused;
    // When no link matches, TableOf lists the links again along with discovery, using the same
    // snapshot.
    if (std::optional<std::string> linked = find(LinkedPorts(refused))) {
        return linked;
    }
    return find(TableOf(refused));
}

void SetDeviceSource(DeviceSource source) {
    std::lock_guard lock(SourceMutex());
    // An empty function makes DiscoveredPorts use machine discovery again.
    ReplacedSource() = std::move(source);
}
