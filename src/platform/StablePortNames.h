#pragma once
// COMn names that stay with a device from run to run, kept in a small file of "COMn identity"
// lines. A device seen for the first time gets the lowest number that no device has had.
#include <filesystem>
#include <string>
#include <vector>

#include "SerialDiscovery.h"

constexpr int kMaxStablePortNumber = 999;  // keeps "COMn" within kMaxPortNameLength

// Sets each device's portName and friendlyName. `reservedNames` (ignoring case) are not given to
// new devices. The file is rewritten when a number was added, under the lock its other writers
// take (UpdateFile), numbering the new devices from the file as it is then; without a file (empty
// path, or one that cannot be written) numbering still works for this run.
void AssignStablePortNames(std::vector<DiscoveredSerialDevice>& devices,
                           const std::filesystem::path& mapFile,
                           const std::vector<std::string>& reservedNames);
