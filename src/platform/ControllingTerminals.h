#pragma once
// The terminals people work on: every terminal that is some process's controlling terminal (a
// terminal window, a login on a console or a serial line). Told by /proc/PID/stat, without
// opening any terminal.
#include <sys/types.h>

#include <filesystem>
#include <vector>

class ControllingTerminals {
public:
    // The controlling terminals of the processes in `processFolder` as they are now.
    explicit ControllingTerminals(const std::filesystem::path& processFolder = "/proc");

    bool Contains(dev_t device) const;

private:
    std::vector<dev_t> devices_;
};
