/*
 * Emulates registry key handles as heap objects recorded in one set for the whole process. A
 * handle is used only after it is found in that set, so a closed or made-up handle gives
 * ERROR_INVALID_HANDLE instead of being followed.
 */
#include "WinDeviceRegistry.h"

#include <cstring>
#include <set>
#include <string_view>

#include "AsciiCase.h"

struct DeviceRegistryKey {
    std::vector<std::pair<std::string, std::string>> values;
};

namespace {
// Every key that is open; a handle not in here is refused rather than followed.
std::set<HKEY>& OpenKeys() {
    static std::set<HKEY> keys;
    return keys;
}
}  // namespace

HKEY OpenDeviceRegistryKey(std::vector<std::pair<std::string, std::string>> values) {
    // The key belongs to the caller until RegCloseKey deletes it.
    HKEY key = new DeviceRegistryKey{std::move(values)};
    OpenKeys().insert(key);
    return key;
}

std::size_t OpenDeviceRegistryKeyCount() {
    return OpenKeys().size();
}

LONG RegCloseKey(HKEY key) {
    // Erasing comes before deleting, so closing the same handle twice gives ERROR_INVALID_HANDLE
    // the second time.
    if (OpenKeys().erase(key) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
    if (OpenKeys().count(key) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    // A null name matches only a value whose name is empty.
    const std::string_view name = valueName == nullptr ? "" : valueName;
    for (const auto& [valueNameHere, text] : key->values) {
        if (!EqualIgnoringAsciiCase(valueNameHere, name)) {
            continue;
        }
        if (type != nullptr) {
            *type = REG_SZ;
        }
        // The size counts the terminating NUL, so "COM3" needs 5 bytes.
        const DWORD size = static_cast<DWORD>(text.size() + 1);
        if (dataSize == nullptr) {
            return ERROR_SUCCESS;
        }
        const DWORD room = *dataSize;
        *dataSize = size;
        if (data == nullptr) {
            return ERROR_SUCCESS;
        }
        if (room < size) {
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, text.c_str(), size);
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}
