#pragma once
// The port names of a port list, walked as the main window walks it.
#include <string>
#include <vector>

#include "Scancoms.h"

inline std::vector<std::string> Names(TScanComs& ports) {
    std::vector<std::string> names;
    for (TSerialPortInfo* port = ports.First(); port != nullptr; port = ports.Next(port)) {
        names.emplace_back(port->PortName);
    }
    return names;
}

inline const std::vector<std::string> kFixedNames = {"COM1", "COM2", "COM3", "COM4",
                                                     "COM5", "COM6", "COM7", "COM8"};
