#pragma once
// The kernel's console: the devices it writes its messages to (named in the tty class's
// console/active), /dev/console and /dev/tty0. Board commands must never go there, whatever name
// or link reaches them. Told by device numbers from sysfs, without opening any terminal.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// The tty class folder (/sys/class/tty); tests put a copy of their own in its place. An empty
// path restores the machine's.
void SetTerminalClassFolder(const std::filesystem::path& folder);
std::filesystem::path TerminalClassFolder();

class KernelConsoles {
public:
    // The console as `ttyClassFolder` describes it now.
    explicit KernelConsoles(const std::filesystem::path& ttyClassFolder = TerminalClassFolder());

    // The kernel names of the active console devices ("tty0", "ttyS0").
    const std::vector<std::string>& ActiveNames() const { return names_; }
    bool Contains(dev_t device) const;

private:
    std::vector<std::string> names_;
    std::vector<dev_t> devices_;
};
