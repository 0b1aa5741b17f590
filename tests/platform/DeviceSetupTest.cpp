/*
 * Tests the device-setup, configuration-manager, library-loading and version calls that mirror the
 * Windows API. Each fixture test installs a device source, opens the ports class set, walks its
 * members and reads their properties or hardware keys, then destroys the set. TearDown clears the
 * sources and checks that no set or key handle is still open, so every test must destroy its sets
 * and close its keys. Two plain tests cover loading libraries by name and the version query.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KernelConsoles.h"
#include "PortTable.h"
#include "TempFolder.h"
#include "WinDeviceRegistry.h"
#include "WinDeviceSetup.h"
#include "WinLibrary.h"
#include "WinVersion.h"

namespace {
class DeviceSetupTest : public ::testing::Test {
protected:
    // Resets the sources and folder that the tests change, then fails the test if it left any
    // device set or registry key open.
    void TearDown() override {
        SetSetupDeviceSource(nullptr);
        SetDeviceSource(nullptr);
        SetTerminalClassFolder({});
        EXPECT_EQ(OpenDeviceInfoSetCount(), 0u);
        EXPECT_EQ(OpenDeviceRegistryKeyCount(), 0u);
    }

    // Looks up the class by name in lower case, so the test also shows that class names match in
    // any case. Exactly one GUID is expected.
    HDEVINFO PortsSet() {
        GUID ports{};
        DWORD count = 0;
        EXPECT_TRUE(SetupDiClassGuidsFromNameA("ports", &ports, 1, &count));
        EXPECT_EQ(count, 1u);
        return SetupDiGetClassDevsA(&ports, nullptr, nullptr, DIGCF_PRESENT);
    }

    // cbSize must be set before enumerating: a wrong size is refused, as the last fixture test
    // shows.
    static SP_DEVINFO_DATA Member(HDEVINFO set, DWORD index) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        EXPECT_TRUE(SetupDiEnumDeviceInfo(set, index, &device));
        return device;
    }

    // The property's text, or "(none)" when the device does not give it.
    static std::string Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
        char text[256];
        if (!SetupDiGetDeviceRegistryPropertyA(set, &device, property, nullptr,
                                               reinterpret_cast<BYTE*>(text), sizeof text,
                                               nullptr)) {
            return "(none)";
        }
        return text;
    }

    // Closes the key before returning so TearDown's open-key count stays at zero. The buffer is
    // zeroed so a failed query still leaves a valid empty string.
    static std::string PortNameOf(DEVINST node) {
        HKEY key = nullptr;
        EXPECT_EQ(CM_Open_DevNode_Key(node, KEY_QUERY_VALUE, 0, RegDisposition_OpenExisting, &key,
                                      CM_REGISTRY_HARDWARE),
                  CR_SUCCESS);
        char name[32] = {};
        DWORD size = sizeof name;
        const LONG result = RegQueryValueExA(key, "PORTNAME", nullptr, nullptr,
                                             reinterpret_cast<BYTE*>(name), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? name : "(none)";
    }
};
}  // namespace

TEST_F(DeviceSetupTest, PresentsEveryPortOfThePortTableAsAPortsDevice) {
    // The empty link folder and the terminal class folder with no active console leave only the
    // two made-up devices in the table.
    TempFolder emptyLinks, noConsole;  // so that /dev/ttyS0 is a port whatever the console is
    setenv("TAMBERLOW_PORT_LINKS", emptyLinks.Path().c_str(), 1);
    SetTerminalClassFolder(noConsole.Path());
    SetDeviceSource([] {
        SerialDeviceInfo usb;
        usb.portName = "COM3";
        usb.devicePath = "/dev/ttyUSB0";
        usb.friendlyName = "USB Serial Port (COM3)";
        usb.description = "FT232R USB UART";
        usb.manufacturer = "Maker Ltd";
        usb.location = "1-1.2";
        usb.isUsb = true;
        SerialDeviceInfo onboard;
        onboard.portName = "COM1";
        onboard.devicePath = "/dev/ttyS0";
        return std::vector<SerialDeviceInfo>{usb, onboard};
    });
    // The table is read while the link folder variable is set, and the variable is cleared right
    // after so later tests do not see it.
    const std::vector<SerialDeviceInfo> table = ListPortTable();
    unsetenv("TAMBERLOW_PORT_LINKS");
    ASSERT_EQ(table.size(), 2u);

    HDEVINFO set = PortsSet();
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    // Set members come in the same order as the port table, index by index.
    for (DWORD index = 0; index < table.size(); ++index) {
        const SerialDeviceInfo& port = table[index];
        SP_DEVINFO_DATA device = Member(set, index);
        EXPECT_EQ(device.ClassGuid, GUID_DEVCLASS_PORTS);
        EXPECT_EQ(PortNameOf(device.DevInst), port.portName);
        // An empty field is not reported at all, so the property query fails and Property gives
        // "(none)".
        const auto orNone = [](const std::string& text) { return text.empty() ? "(none)" : text; };
        EXPECT_EQ(Property(set, device, SPDRP_FRIENDLYNAME), orNone(port.friendlyName));
        EXPECT_EQ(Property(set, device, SPDRP_DEVICEDESC), orNone(port.description));
        EXPECT_EQ(Property(set, device, SPDRP_MFG), orNone(port.manufacturer));
        // A USB port's location gets a "USB " prefix, e.g. "USB 1-1.2". The onboard port has no
        // location, so it expects "(none)".
        EXPECT_EQ(Property(set, device, SPDRP_LOCATION_INFORMATION),
                  port.isUsb ? "USB " + port.location : orNone(port.location));
    }
    SP_DEVINFO_DATA past{};
    past.cbSize = sizeof past;
    // Index 2 is one past the two members, so enumeration fails.
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 2, &past));
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(DeviceSetupTest, TooSmallBuffersAreRefusedWithTheSizeNeeded) {
    SetupDevice device;
    device.portName = "COM1234";
    device.friendlyName = "Communications Port";
    // Devices are fed to the set directly here, without the port table.
    SetSetupDeviceSource([device] { return std::vector<SetupDevice>{device}; });
    HDEVINFO set = PortsSet();
    SP_DEVINFO_DATA member = Member(set, 0);

    // The marker byte shows whether a refused call wrote into the buffer.
    BYTE text[8] = {'x'};
    DWORD needed = 0;
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(set, &member, SPDRP_FRIENDLYNAME, nullptr, text,
                                                   sizeof text, &needed));
    // The friendly name has 19 characters, plus its terminating NUL, so 20 bytes are needed.
    EXPECT_EQ(needed, 20u);
    EXPECT_EQ(text[0], 'x');

    HKEY key = nullptr;
    ASSERT_EQ(CM_Open_DevNode_Key(member.DevInst, KEY_QUERY_VALUE, 0, RegDisposition_OpenExisting,
                                  &key, CM_REGISTRY_HARDWARE),
              CR_SUCCESS);
    // "COM1234" needs 8 bytes with its NUL, one more than this buffer holds. The value name is
    // looked up in lower case, so value names match in any case.
    char name[7] = {'x'};
    DWORD size = sizeof name;
    EXPECT_EQ(
        RegQueryValueExA(key, "portname", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(name[0], 'x');
    EXPECT_EQ(RegQueryValueExA(key, "other", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close of the same key is refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(DeviceSetupTest, HandlesOfADestroyedSetLeadNowhere) {
    SetupDevice device;
    device.portName = "COM2";
    SetSetupDeviceSource([device] { return std::vector<SetupDevice>{device}; });
    HDEVINFO set = PortsSet();
    SP_DEVINFO_DATA member = Member(set, 0);
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));

    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, &member));
    HKEY key = nullptr;
    EXPECT_EQ(CM_Open_DevNode_Key(member.DevInst, KEY_QUERY_VALUE, 0, RegDisposition_OpenExisting,
                                  &key, CM_REGISTRY_HARDWARE),
              CR_NO_SUCH_DEVNODE);

    // Destroying the first set retired its device numbers, and a new set does not reuse them.
    HDEVINFO again = PortsSet();  // a new set does not take over the old device numbers
    EXPECT_EQ(CM_Open_DevNode_Key(member.DevInst, KEY_QUERY_VALUE, 0, RegDisposition_OpenExisting,
                                  &key, CM_REGISTRY_HARDWARE),
              CR_NO_SUCH_DEVNODE);
    SP_DEVINFO_DATA wrongSize = Member(again, 0);
    // After a good enumeration, a record size other than sizeof SP_DEVINFO_DATA is refused.
    wrongSize.cbSize = 32;
    EXPECT_FALSE(SetupDiEnumDeviceInfo(again, 0, &wrongSize));
    // A member from the destroyed set has no property in the new set.
    EXPECT_EQ(Property(again, member, SPDRP_FRIENDLYNAME), "(none)");
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(again));
    EXPECT_EQ(SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
}

TEST_F(DeviceSetupTest, OnlyThePortsClassExists) {
    // The count starts at 7 so the test can see it being overwritten with 0.
    DWORD count = 7;
    EXPECT_TRUE(SetupDiClassGuidsFromNameA("Printer", nullptr, 0, &count));
    EXPECT_EQ(count, 0u);
    // With no room for the GUID the call fails but still reports the one GUID the caller needs.
    EXPECT_FALSE(SetupDiClassGuidsFromNameA("Ports", nullptr, 0, &count));
    EXPECT_EQ(count, 1u);
}

TEST(RunTimeLibraries, ConfigurationManagerLoadsByItsNameInAnyCase) {
    // Names match with or without the ".dll" suffix, in any case.
    for (const char* name : {"cfgmgr32", "CFGMGR32.DLL", "CfgMgr32.dll"}) {
        HMODULE library = LoadLibraryA(name);
        ASSERT_NE(library, nullptr) << name;
        EXPECT_EQ(reinterpret_cast<CM_Open_DevNode_Key_Function>(
                      GetProcAddress(library, "CM_Open_DevNode_Key")),
                  &CM_Open_DevNode_Key);
        EXPECT_EQ(GetProcAddress(library, "CM_Get_Parent"), nullptr);
        // Lookup by ordinal is not supported.
        EXPECT_EQ(GetProcAddress(library, reinterpret_cast<LPCSTR>(1)), nullptr);
    }
    // A prefix of the name is not enough, and other library names are not offered.
    EXPECT_EQ(LoadLibraryA("cfgmgr"), nullptr);
    EXPECT_EQ(LoadLibraryA("setupapi"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);

    SetLibraryAvailable("cfgmgr32", false);
    EXPECT_EQ(LoadLibraryA("cfgmgr32"), nullptr);
    SetLibraryAvailable("cfgmgr32", true);
    EXPECT_NE(LoadLibraryA("cfgmgr32"), nullptr);
}

TEST(SystemVersion, GivesTheKernelsVersionForTheRightRecordSize) {
    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA(&version));
    // atoi reads only the leading number of the release, e.g. "6.8.0" gives 6.
    EXPECT_EQ(version.dwMajorVersion, static_cast<DWORD>(std::atoi(system.release)));
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);

    // Only the exact record size is accepted, and a null record is refused.
    version.dwOSVersionInfoSize = 156;
    EXPECT_FALSE(GetVersionExA(&version));
    EXPECT_FALSE(GetVersionExA(nullptr));
    version.dwOSVersionInfoSize = sizeof version;
    SetVersionQueryFails(true);
    EXPECT_FALSE(GetVersionExA(&version));
    SetVersionQueryFails(false);
    EXPECT_TRUE(GetVersionExA(&version));
}
