#pragma once
// The port table: port names ("COM3") and the device files behind them. Explicit entries come from
// a folder of symbolic links named after ports (TAMBERLOW_PORT_LINKS, else
// $XDG_CONFIG_HOME/tamberlow/ports) whose targets are terminals; then the serial devices found on
// the machine, each under a COMn name that stays the same from run to run. A terminal that is
// some process's controlling terminal is a person's and never stands in the table, nor does the
// kernel's console under any name.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SerialDeviceInfo {
    std::string portName;      // "COM3"
    std::string devicePath;    // "/dev/ttyUSB0" or a pty path
    std::string friendlyName;  // e.g. "USB Serial Port (COM3)"
    std::string description;   // device description (a USB adapter's product)
    std::string manufacturer;  // a USB adapter's maker, when known
    std::string location;      // location information (a USB device's port path), "" when none
    bool isUsb = false;
};

// Explicit entries first, then discovered devices.
std::vector<SerialDeviceInfo> ListPortTable();

// "\\.\COM3" -> the device file of COM3 (names match ignoring case); nothing for any other path.
std::optional<std::string> DevicePathForWindowsPath(std::string_view path);

// Replaces the discovery of the machine's devices (tests); an empty source restores the machine's.
using DeviceSource = std::function<std::vector<SerialDeviceInfo>()>;
void SetDeviceSource(DeviceSource source);

// A name that may stand in the table: 1 to kMaxPortNameLength letters, digits, '_' or '-'.
// Port lists keep a name in 7 bytes with its terminator, so longer names are left out.
constexpr std::size_t kMaxPortNameLength = 6;
bool IsSafePortName(std::string_view name);

// The folder of explicit entries: TAMBERLOW_PORT_LINKS, else $XDG_CONFIG_HOME/tamberlow/ports
// (~/.config/tamberlow/ports).
std::filesystem::path PortLinkFolder();

// What an entry of the link folder stands for, judged from the file system and the process table
// alone: nothing behind the link is opened.
enum class PortLinkState {
    // A symbolic link to a terminal device: a serial line, a USB adapter, a pseudo-terminal.
    Terminal,
    // A link to a pseudo-terminal that is gone: its program (a simulated board killed without a
    // chance to remove its link) has ended.
    Stale,
    // A link to a terminal that is some process's controlling terminal: somebody's terminal
    // window or login, which a link left behind may reach once the number is handed on.
    InUse,
    // Anything else: not a symbolic link, a device that is not there or no terminal (/dev/null),
    // a terminal that is no line of its own (/dev/tty, /dev/ptmx), or the kernel's console (its
    // active devices, /dev/console, /dev/tty0).
    NotAPort,
};
PortLinkState JudgePortLink(const std::filesystem::path& link);
