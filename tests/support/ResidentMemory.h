#pragma once
// The memory this process holds in RAM (its resident set), from /proc.
#include <fstream>
#include <string>

// A field of /proc/self/status in KiB (VmRSS: the resident set now; VmHWM: its peak since the
// last reset); -1 when there is none.
inline long ProcessStatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Sets the peak to the resident set now; false where the kernel does not allow it.
inline bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}
