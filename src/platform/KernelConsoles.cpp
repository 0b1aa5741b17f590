/*
 * Finds the kernel's console devices by reading console/active and then each named device's dev
 * file under the tty class folder. It keeps both the names and the device numbers. The folder can
 * be replaced under a mutex. Contains is a linear search over the numbers, which always start with
 * 5:1 and 4:0.
 */
#include "KernelConsoles.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

fs::path& ReplacedFolder() {
    static fs::path folder;
    return folder;
}

}  // namespace

void SetTerminalClassFolder(const fs::path& folder) {
    std::lock_guard lock(FolderMutex());
    ReplacedFolder() = folder;
}

fs::path TerminalClassFolder() {
    std::lock_guard lock(FolderMutex());
    // A stored empty path means the machine's own folder.
    return ReplacedFolder().empty() ? fs::path("/sys/class/tty") : ReplacedFolder();
}

// /dev/console and /dev/tty0 (the virtual terminal in front) reach the console whichever devices
// are active.
KernelConsoles::KernelConsoles(const fs::path& ttyClassFolder)
    : devices_{makedev(5, 1), makedev(4, 0)} {
    std::ifstream active(ttyClassFolder / "console" / "active");
    // The active file lists names separated by blanks, e.g. "tty0 ttyS0".
    for (std::string name; active >> name;) {
        names_.push_back(name);
        std::ifstream numbers(ttyClassFolder / name / "dev");  // "4:64"
        std::string text;
        std::getline(numbers, text);
        unsigned majorNumber = 0, minorNumber = 0;
        // A missing or malformed dev file leaves the name listed but adds no device number.
        if (std::sscanf(text.c_str(), "%u:%u", &majorNumber, &minorNumber) == 2) {
            devices_.push_back(makedev(majorNumber, minorNumber));
        }
    }
}

bool KernelConsoles::Contains(dev_t device) const {
    return std::find(devices_.begin(), devices_.end(), device) != devices_.end();
}
