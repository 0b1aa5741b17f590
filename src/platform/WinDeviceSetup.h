#pragma once
// The device setup and configuration manager functions, over the machine's serial devices. Every
// port of the port table is one present device of the setup class "Ports": its hardware key holds
// the port name under "PortName", and its friendly name, description, maker and location come from
// the table. A USB adapter's location reads "USB " and its USB port path.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WinDeviceRegistry.h"
#include "WinTypes.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
bool operator==(const GUID& a, const GUID& b);

// The setup class of serial and parallel ports.
extern const GUID GUID_DEVCLASS_PORTS;

using HDEVINFO = void*;
using HWND = void*;
using DEVINST = DWORD;
using ULONG = std::uint32_t;
using REGSAM = DWORD;
using CONFIGRET = DWORD;
using REGDISPOSITION = ULONG;

// One device of a device set. The device's place in the set travels in Reserved.
struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DEVINST DevInst;
    DWORD Reserved;
};
static_assert(sizeof(SP_DEVINFO_DATA) == 28);

constexpr DWORD DIGCF_PRESENT = 0x00000002;

constexpr DWORD SPDRP_DEVICEDESC = 0x00000000;
constexpr DWORD SPDRP_MFG = 0x0000000B;
constexpr DWORD SPDRP_FRIENDLYNAME = 0x0000000C;
constexpr DWORD SPDRP_LOCATION_INFORMATION = 0x0000000D;

constexpr CONFIGRET CR_SUCCESS = 0x00;
constexpr CONFIGRET CR_INVALID_POINTER = 0x03;
constexpr CONFIGRET CR_INVALID_FLAG = 0x04;
constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;
constexpr CONFIGRET CR_NO_SUCH_REGISTRY_KEY = 0x2E;

constexpr REGDISPOSITION RegDisposition_OpenAlways = 0;
constexpr REGDISPOSITION RegDisposition_OpenExisting = 1;
constexpr ULONG CM_REGISTRY_HARDWARE = 0;
constexpr ULONG CM_REGISTRY_SOFTWARE = 1;

// Class GUIDs of the setup classes named `className` (ignoring case). `*requiredSize` gets their
// number; FALSE when `guidListSize` is smaller than that.
BOOL SetupDiClassGuidsFromNameA(LPCSTR className, GUID* guidList, DWORD guidListSize,
                                DWORD* requiredSize);

// A new set of the devices of one class (every device here is present, whatever `flags` say); an
// empty set for a class without devices, INVALID_HANDLE_VALUE without a class.
HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, LPCSTR enumerator, HWND parent, DWORD flags);

// The device at `memberIndex`, into `deviceInfoData`, whose cbSize must be sizeof(SP_DEVINFO_DATA).
// FALSE past the last device.
BOOL SetupDiEnumDeviceInfo(HDEVINFO deviceInfoSet, DWORD memberIndex,
                           SP_DEVINFO_DATA* deviceInfoData);

// A text property of a device of the set, as REG_SZ with its NUL. FALSE when the device lacks it
// or the buffer is too small (`*requiredSize` then gives the size needed).
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO deviceInfoSet, SP_DEVINFO_DATA* deviceInfoData,
                                       DWORD property, DWORD* propertyRegDataType,
                                       BYTE* propertyBuffer, DWORD propertyBufferSize,
                                       DWORD* requiredSize);

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet);

// Opens the hardware key of a device of a live set. Reached through
// LoadLibraryA("cfgmgr32") and GetProcAddress.
CONFIGRET CM_Open_DevNode_Key(DEVINST devNode, REGSAM samDesired, ULONG hardwareProfile,
                              REGDISPOSITION disposition, HKEY* key, ULONG flags);
using CM_Open_DevNode_Key_Function = CONFIGRET (*)(DEVINST, REGSAM, ULONG, REGDISPOSITION, HKEY*,
                                                   ULONG);

// One device of the class "Ports" as the device setup presents it. A text left out is a property
// the device lacks (for the port name: a hardware key without "PortName"); a device without a
// hardware key cannot have its key opened.
struct SetupDevice {
    bool hasHardwareKey = true;
    std::optional<std::string> portName;
    std::optional<std::string> friendlyName;
    std::optional<std::string> description;
    std::optional<std::string> manufacturer;
    std::optional<std::string> location;
};

// The devices of the port table, in its order.
std::vector<SetupDevice> PortTableSetupDevices();

// Replaces the devices that new sets are made of (tests); an empty source restores the port table.
using SetupDeviceSource = std::function<std::vector<SetupDevice>()>;
void SetSetupDeviceSource(SetupDeviceSource source);

// Device sets made and not destroyed yet (tests look for sets left behind).
std::size_t OpenDeviceInfoSetCount();
