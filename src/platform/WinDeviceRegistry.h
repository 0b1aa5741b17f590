#pragma once
// Registry keys of devices, as the configuration manager opens them (CM_Open_DevNode_Key):
// read-only keys holding text values. Value names match ignoring case, as registry names do.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "WinTypes.h"

using HKEY = struct DeviceRegistryKey*;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_SZ = 1;
constexpr DWORD KEY_QUERY_VALUE = 0x0001;

// Reads the value `valueName` into `data`, with its terminating NUL. `*dataSize` gives the buffer's
// size and comes back as the value's size. A null `data` asks for the size alone. A buffer that is
// too small gives ERROR_MORE_DATA and leaves `data` untouched.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegCloseKey(HKEY key);

// An open key holding the given (name, text) values; RegCloseKey releases it.
HKEY OpenDeviceRegistryKey(std::vector<std::pair<std::string, std::string>> values);

// Keys opened and not closed yet (tests look for keys left open).
std::size_t OpenDeviceRegistryKeyCount();
