#include "PortTable.h"

std::vector<SerialDeviceInfo> ListPortTable() {
    return {};
}
std::optional<std::string> DevicePathForWindowsPath(std::string_view) {
    return std::nullopt;
}
void SetDeviceSource(DeviceSource) {}
bool IsSafePortName(std::string_view) {
    return false;
}
