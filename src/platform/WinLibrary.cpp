/*
 * Resolves library and function names against a table built into the program: an HMODULE is a
 * pointer to a table entry, so GetProcAddress answers only for that pointer and an export name
 * matching exactly, case included. Entries are never freed; SetLibraryAvailable flips the flag
 * LoadLibraryA checks.
 */
#include "WinLibrary.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "AsciiCase.h"
#include "WinDeviceSetup.h"

struct BuiltInLibrary {
    const char* name;
    const char* exportName;
    FARPROC function;
    bool available;
};

namespace {
std::array<BuiltInLibrary, 1>& Libraries() {
    static std::array<BuiltInLibrary, 1> libraries = {{
        {"cfgmgr32", "CM_Open_DevNode_Key", reinterpret_cast<FARPROC>(&CM_Open_DevNode_Key), true},
    }};
    return libraries;
}

// One ".dll" suffix in any case is dropped only when something precedes it, so "CFGMGR32.DLL"
// finds "cfgmgr32".
BuiltInLibrary* FindLibrary(LPCSTR fileName) {
    if (fileName == nullptr) {
        return nullptr;
    }
    std::string_view name = fileName;
    constexpr std::string_view kExtension = ".dll";
    if (name.size() > kExtension.size() &&
        EqualIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension)) {
        name.remove_suffix(kExtension.size());
    }
    for (BuiltInLibrary& library : Libraries()) {
        if (EqualIgnoringAsciiCase(library.name, name)) {
            return &library;
        }
    }
    return nullptr;
}
}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
    BuiltInLibrary* library = FindLibrary(fileName);
    return library != nullptr && library->available ? library : nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    // A "name" below 0x10000 is an export number; no library here exports by number.
    if (reinterpret_cast<std::uintptr_t>(procName) <= 0xFFFF) {
        return nullptr;
    }
    for (BuiltInLibrary& library : Libraries()) {
        // GetProcAddress does not check `available`, so a module already loaded still resolves.
        if (&library == module && std::strcmp(library.exportName, procName) == 0) {
            return library.function;
        }
    }
    return nullptr;
}

void SetLibraryAvailable(LPCSTR fileName, bool available) {
    if (BuiltInLibrary* library = FindLibrary(fileName)) {
        library->available = available;
    }
}
