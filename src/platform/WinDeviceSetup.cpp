/*
 * Emulates the device setup and configuration manager calls for the Ports class.
 * SetupDiGetClassDevsA builds a set from the replacement source or the port table, gives its
 * devices fresh device node numbers and keeps it in a live list. Enumeration fills an
 * SP_DEVINFO_DATA with a member's index and node number, and property queries and
 * CM_Open_DevNode_Key find the device again from those numbers. They therefore work only while the
 * set lives, and SetupDiDestroyDeviceInfoList ends it.
 */
#include "WinDeviceSetup.h"

#include <cstring>
#include <memory>
#include <utility>

#include "AsciiCase.h"
#include "PortTable.h"

const GUID GUID_DEVCLASS_PORTS = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// GUIDs compare byte for byte.
bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

namespace {
constexpr char kPortsClassName[] = "Ports";

struct DeviceInfoSet {
    std::vector<SetupDevice> devices;
    DEVINST firstInstance;  // devices[i] is the device node firstInstance + i
};

// Every set that is alive; a handle not in here is refused rather than followed.
std::vector<std::unique_ptr<DeviceInfoSet>>& LiveSets() {
    static std::vector<std::unique_ptr<DeviceInfoSet>> sets;
    return sets;
}

// An empty function here means the port table is used (see SetupDiGetClassDevsA).
SetupDeviceSource& ReplacedSource() {
    static SetupDeviceSource source;
    return source;
}

DeviceInfoSet* FindSet(HDEVINFO handle) {
    for (const auto& set : LiveSets()) {
        if (set.get() == handle) {
            return set.get();
        }
    }
    return nullptr;
}

// The device that `data` names in `set`, or null when it is none of the set's.
const SetupDevice* FindMember(const DeviceInfoSet& set, const SP_DEVINFO_DATA* data) {
    // Both the index and the node number must agree. For example, member 2 of a set starting at 5
    // must carry DevInst 7, so data from another set or from a destroyed set is refused.
    if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA) ||
        data->Reserved >= set.devices.size() ||
        data->DevInst != set.firstInstance + data->Reserved) {
        return nullptr;
    }
    return &set.devices[data->Reserved];
}

const SetupDevice* FindDeviceNode(DEVINST node) {
    for (const auto& set : LiveSets()) {
        // The node number ranges of live sets never overlap, because numbers are not reused, so at
        // most one set matches.
        if (node >= set->firstInstance && node - set->firstInstance < set->devices.size()) {
            return &set->devices[node - set->firstInstance];
        }
    }
    return nullptr;
}

const std::optional<std::string>* PropertyOf(const SetupDevice& device, DWORD property) {
    switch (property) {
        case SPDRP_DEVICEDESC:
            return &device.description;
        case SPDRP_MFG:
            return &device.manufacturer;
        case SPDRP_FRIENDLYNAME:
            return &device.friendlyName;
        case SPDRP_LOCATION_INFORMATION:
            return &device.location;
        default:
            // Any other property has no value, so the query fails.
            return nullptr;
    }
}

std::optional<std::string> TextOrNothing(const std::string& text) {
    // Empty text becomes absent, so the property query fails instead of returning "".
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}
}  // namespace

std::vector<SetupDevice> PortTableSetupDevices() {
    std::vector<SetupDevice> devices;
    for (const SerialDeviceInfo& port : ListPortTable()) {
        SetupDevice device;
        device.portName = port.portName;
        device.friendlyName = TextOrNothing(port.friendlyName);
        device.description = TextOrNothing(port.description);
        device.manufacturer = TextOrNothing(port.manufacturer);
        // Programs tell a USB adapter by a location that begins "USB".
        if (port.isUsb) {
            // Location "1-1.2" becomes "USB 1-1.2"; a USB port with no location becomes just
            // "USB".
            device.location = port.location.empty() ? "USB" : "USB " + port.location;
        } else {
            device.location = TextOrNothing(port.location);
        }
        devices.push_back(std::move(device));
    }
    return devices;
}

void SetSetupDeviceSource(SetupDeviceSource source) {
    // Passing an empty function restores the port table as the source.
    ReplacedSource() = std::move(source);
}

std::size_t OpenDeviceInfoSetCount() {
    return LiveSets().size();
}

BOOL SetupDiClassGuidsFromNameA(LPCSTR className, GUID* guidList, DWORD guidListSize,
                                DWORD* requiredSize) {
    if (className == nullptr) {
        return 0;
    }
    // Only "Ports", in any case, has a class; any other name succeeds with zero GUIDs.
    const DWORD found = EqualIgnoringAsciiCase(className, kPortsClassName) ? 1 : 0;
    if (requiredSize != nullptr) {
        *requiredSize = found;
    }
    // A list that is too small, such as size 0 for "ports", fails after the required size has been
    // reported.
    if (guidListSize < found || (found > 0 && guidList == nullptr)) {
        return 0;
    }
    if (found > 0) {
        guidList[0] = GUID_DEVCLASS_PORTS;
    }
    return 1;
}

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, LPCSTR, HWND, DWORD) {
    if (classGuid == nullptr) {
        // A null GUID fails, while any other unknown GUID gives a valid handle to an empty set
        // that must still be destroyed.
        return INVALID_HANDLE_VALUE;
    }
    // Device node numbers are not reused while the program runs, so a stale one finds nothing.
    static DEVINST nextInstance = 1;
    auto set = std::make_unique<DeviceInfoSet>();
    if (*classGuid == GUID_DEVCLASS_PORTS) {
        set->devices = ReplacedSource() ? ReplacedSource()() : PortTableSetupDevices();
    }
    set->firstInstance = nextInstance;
    // For example, a first set of 3 devices takes nodes 1 to 3 and the next set starts at 4.
    nextInstance += static_cast<DEVINST>(set->devices.size());
    LiveSets().push_back(std::move(set));
    // The handle is a plain pointer to a set the live list owns.
    return LiveSets().back().get();
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO deviceInfoSet, DWORD memberIndex,
                           SP_DEVINFO_DATA* deviceInfoData) {
    const DeviceInfoSet* set = FindSet(deviceInfoSet);
    // The caller must set cbSize, and an index past the end fails, which is how enumeration ends.
    if (set == nullptr || deviceInfoData == nullptr ||
        deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA) || memberIndex >= set->devices.size()) {
        return 0;
    }
    deviceInfoData->ClassGuid = GUID_DEVCLASS_PORTS;
    deviceInfoData->DevInst = set->firstInstance + memberIndex;
    deviceInfoData->Reserved = memberIndex;
    return 1;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData,
                                       DWORD property, DWORD* propertyRegDataType,
                                       BYTE* propertyBuffer, DWORD propertyBufferSize,
                                       DWORD* requiredSize) {
    const DeviceInfoSet* set = FindSet(deviceInfoSet);
    const SetupDevice* device = set == nullptr ? nullptr : FindMember(*set, deviceInfoData);
    const std::optional<std::string>* text =
        device == nullptr ? nullptr : PropertyOf(*device, property);
    if (text == nullptr || !text->has_value()) {
        return 0;
    }
    const DWORD size = static_cast<DWORD>((*text)->size() + 1);
    if (requiredSize != nullptr) {
        *requiredSize = size;
    }
    if (propertyRegDataType != nullptr) {
        *propertyRegDataType = REG_SZ;
    }
    // A null or short buffer fails after the size has been reported, so callers can ask for the
    // size first.
    if (propertyBuffer == nullptr || propertyBufferSize < size) {
        return 0;
    }
    std::memcpy(propertyBuffer, (*text)->c_str(), size);
    return 1;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet) {
    auto& sets = LiveSets();
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        // Erasing frees the set, and from then on its enumeration data and node numbers find
        // nothing.
        if (it->get() == deviceInfoSet) {
            sets.erase(it);
            return 1;
        }
    }
    return 0;
}

// The access mask, disposition and the other unnamed parameters are ignored.
CONFIGRET CM_Open_DevNode_Key(DEVINST devNode, REGSAM, ULONG hardwareProfile, REGDISPOSITION,
                              HKEY* key, ULONG flags) {
    if (key == nullptr) {
        return CR_INVALID_POINTER;
    }
    if (flags != CM_REGISTRY_HARDWARE && flags != CM_REGISTRY_SOFTWARE) {
        return CR_INVALID_FLAG;
    }
    const SetupDevice* device = FindDeviceNode(devNode);
    if (device == nullptr) {
        return CR_NO_SUCH_DEVNODE;
    }
    // Only the current hardware profile's hardware key exists here.
    if (flags != CM_REGISTRY_HARDWARE || hardwareProfile != 0 || !device->hasHardwareKey) {
        return CR_NO_SUCH_REGISTRY_KEY;
    }
    std::vector<std::pair<std::string, std::string>> values;
    // A device without a port name gives a key with no values, so reading PortName gives
    // ERROR_FILE_NOT_FOUND.
    if (device->portName) {
        values.emplace_back("PortName", *device->portName);
    }
    *key = OpenDeviceRegistryKey(std::move(values));
    return CR_SUCCESS;
}
