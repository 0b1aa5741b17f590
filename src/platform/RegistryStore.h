#pragma once
// The registry underneath the class library's registry class: per root, one text file of keys
// (sections "[Software\Maker\Tool]") holding typed values, one per line:
//     AutoLoadSettings=dword:1
//     COMPort=sz:"COM3"
// Key and value names compare ignoring case. Text values are quoted, with \\, \", \n, \r, \t and
// \xHH escapes for the characters that would break the line. The files live in
// $TAMBERLOW_REGISTRY_DIR when that is set (tests point it at a temporary folder), else in
// "tamberlow/registry" under the XDG configuration home; every change rewrites the file whole
// (see RewriteFile).
#include <optional>
#include <string>

#include "WinTypes.h"

enum class RegistryRoot { CurrentUser, LocalMachine };

enum class RegistryValueType { String, ExpandString, Dword, Unknown };

struct RegistryValue {
    RegistryValueType type = RegistryValueType::String;
    DWORD number = 0;
    std::string text;
};

std::string RegistryStoreFolder();
std::string RegistryStorePath(RegistryRoot root);

// "\Software\\A\" and "Software\A" name the same key.
std::string NormalizedRegistryKey(const std::string& key);

// A key exists when it was created or holds values, or when a key below it exists.
bool RegistryKeyExists(RegistryRoot root, const std::string& key);
// Creates the key (and so its parents); false when the store cannot be written.
bool RegistryCreateKey(RegistryRoot root, const std::string& key);
// nullopt when the key or the value does not exist.
std::optional<RegistryValue> RegistryReadValue(RegistryRoot root, const std::string& key,
                                               const std::string& name);
// Creates the key when missing; false when the store cannot be written (the old file stays).
bool RegistryWriteValue(RegistryRoot root, const std::string& key, const std::string& name,
                        const RegistryValue& value);
