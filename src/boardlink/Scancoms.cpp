/*
 * Lists the machine's serial ports for TScanComs. While the list is empty, First and Next run
 * FillList, which asks device setup for the present devices of the Ports class. For each device it
 * reads the port name from the hardware key and, for COM names, the friendly name, description and
 * location. Each distinct name gets one TSerialPortInfo. When the scan finds none, COM1 to COM8
 * are listed instead. Every entry owns its strings, allocated with new[].
 */
#include "Scancoms.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "AsciiCase.h"
#include "WinDeviceRegistry.h"
#include "WinDeviceSetup.h"
#include "WinLibrary.h"
#include "WinVersion.h"

namespace {
// The caller owns the copy and frees it with delete[].
char* CopyText(const char* text) {
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// The field must be null or come from new[]; the old text is freed before the new copy is stored.
void ReplaceText(char*& field, const char* text) {
    delete[] field;
    field = CopyText(text);
}

bool BeginsCom(const char* name) {
    // A name shorter than three characters gives a shorter view and never matches, and case is
    // ignored, so "com3" counts.
    return EqualIgnoringAsciiCase(std::string_view(name).substr(0, 3), "COM");
}

bool IsPortName(const char* name) {
    // At least four characters are required, so a bare "COM" and null are rejected.
    return name != nullptr && std::strlen(name) >= 4 && BeginsCom(name);
}

// What the scan keeps of one device. Sized as the device setup hands them out; a property that
// cannot be read stays empty.
struct DeviceTexts {
    char friendlyName[256] = {};
    char description[256] = {};
    char location[256] = {};
    bool isUsb = false;
};

// On failure the text is emptied; the last byte is always zeroed, since the property may fill the
// buffer with no terminator.
bool ReadProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property, char (&text)[256]) {
    if (!SetupDiGetDeviceRegistryPropertyA(devices, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(text), sizeof text, nullptr)) {
        text[0] = '\0';
        return false;
    }
    text[sizeof text - 1] = '\0';
    return true;
}

// A port counts as USB by its location ("USB..."), failing that by "USB" anywhere in its friendly
// name or description.
DeviceTexts ReadDeviceTexts(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    DeviceTexts texts;
    const bool friendlyRead = ReadProperty(devices, device, SPDRP_FRIENDLYNAME, texts.friendlyName);
    // The description is read only when the friendly name was.
    const bool descriptionRead =
        friendlyRead && ReadProperty(devices, device, SPDRP_DEVICEDESC, texts.description);
    const bool locationRead =
        ReadProperty(devices, device, SPDRP_LOCATION_INFORMATION, texts.location);
    // This prefix test is case-sensitive, unlike the name tests.
    if (locationRead && std::strncmp(texts.location, "USB", 3) == 0) {
        texts.isUsb = true;
    } else if (friendlyRead && descriptionRead) {
        texts.isUsb = std::strstr(texts.friendlyName, "USB") != nullptr ||
                      std::strstr(texts.description, "USB") != nullptr;
    }
    return texts;
}

// Adds the ports of the device set, in its order. Stops at the first device whose key cannot be
// opened or whose port name cannot be read.
void AddPortsOfDevices(TScanComs& ports, HDEVINFO devices) {
    HMODULE configManager = LoadLibraryA("cfgmgr32");
    if (configManager == nullptr) {
        return;
    }
    // The function is looked up at run time; without it no port is added.
    auto openDevNodeKey = reinterpret_cast<CM_Open_DevNode_Key_Function>(
        GetProcAddress(configManager, "CM_Open_DevNode_Key"));
    if (openDevNodeKey == nullptr) {
        return;
    }
    // The index runs until SetupDiEnumDeviceInfo fails, which marks the end of the set.
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        if (!SetupDiEnumDeviceInfo(devices, index, &device)) {
            return;
        }
        HKEY key = nullptr;
        if (openDevNodeKey(device.DevInst, KEY_QUERY_VALUE, 0, RegDisposition_OpenExisting, &key,
                           CM_REGISTRY_HARDWARE) != CR_SUCCESS) {
            return;
        }
        // Seven bytes hold up to "COM999" and a terminator; a longer value makes RegQueryValueExA
        // fail, which ends the scan.
        char name[7] = {};
        DWORD nameSize = sizeof name;
        const bool nameRead =
            RegQueryValueExA(key, "portname", nullptr, nullptr, reinterpret_cast<BYTE*>(name),
                             &nameSize) == ERROR_SUCCESS;
        name[sizeof name - 1] = '\0';
        DeviceTexts texts;
        // The texts are read before the key is closed, and only for COM names.
        if (nameRead && BeginsCom(name)) {
            texts = ReadDeviceTexts(devices, device);
        }
        RegCloseKey(key);
        if (!nameRead) {
            return;
        }
        // The number after COM must parse as positive: "COM3" gives 3, while "COM0" or "COMX" are
        // skipped.
        if (!BeginsCom(name) || std::strtol(name + 3, nullptr, 10) <= 0) {
            continue;
        }
        // A name already listed returns its existing entry, so a later device overwrites that
        // entry's texts.
        if (TSerialPortInfo* port = ports.AddPort(name)) {
            ReplaceText(port->DeviceDesc, texts.description);
            ReplaceText(port->LocationInfo, texts.location);
            ReplaceText(port->FriendlyName, texts.friendlyName);
            port->IsUSB = texts.isUsb;
        }
    }
}
}  // namespace

TSerialPortInfo::~TSerialPortInfo() {
    delete[] PortName;
    delete[] FriendlyName;
    delete[] DeviceDesc;
    delete[] LocationInfo;
}

// An empty list starts a scan on every call, not only the first.
TSerialPortInfo* TScanComs::First() {
    if (List.Count == 0) {
        FillList();
    }
    return List.First();
}

TSerialPortInfo* TScanComs::Next(const TSerialPortInfo* item) {
    if (List.Count == 0) {
        FillList();
    }
    return List.Next(item);
}

void TScanComs::FillList() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // A failed version query throws before any scan.
    if (!GetVersionExA(&version)) {
        throw std::runtime_error("could not get OS version");
    }
    ScanComPorts();
    if (List.Count == 0) {
        // The fallback names pass through AddPort like scanned ones.
        for (const char* name : {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}) {
            AddPort(name);
        }
    }
}

// Names are matched ignoring case, so each port appears once; an invalid name adds nothing and
// returns null.
TSerialPortInfo* TScanComs::AddPort(const char* name) {
    if (!IsPortName(name)) {
        return nullptr;
    }
    if (TSerialPortInfo* existing = FindPort(name)) {
        return existing;
    }
    auto* port = new TSerialPortInfo;
    port->PortName = CopyText(name);
    List.Append(port);
    return port;
}

TSerialPortInfo* TScanComs::FindPort(const char* name) {
    if (!IsPortName(name)) {
        return nullptr;
    }
    for (TSerialPortInfo* port = List.First(); port != nullptr; port = List.Next(port)) {
        if (EqualIgnoringAsciiCase(port->PortName, name)) {
            return port;
        }
    }
    return nullptr;
}

void TScanComs::ScanComPorts() {
    DWORD classCount = 0;
    // Called with no buffer, it only reports how many class GUIDs exist.
    SetupDiClassGuidsFromNameA("Ports", nullptr, 0, &classCount);
    if (classCount == 0) {
        return;
    }
    std::vector<GUID> classes(classCount);
    if (!SetupDiClassGuidsFromNameA("Ports", classes.data(), classCount, &classCount)) {
        return;
    }
    // Only the first class GUID is used, limited to devices now present.
    HDEVINFO devices = SetupDiGetClassDevsA(&classes[0], nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE || devices == nullptr) {
        return;
    }
    AddPortsOfDevices(*this, devices);
    // The device set is freed on every path out of AddPortsOfDevices.
    SetupDiDestroyDeviceInfoList(devices);
}
