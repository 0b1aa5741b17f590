/*
 * Implements TRegistry over the registry store functions. It keeps a root, whether a key is open
 * and that key's normalised path, and passes root and path to the store on every read or write.
 * Reads check the stored type and raise ERegistryException on a mismatch.
 */
#include "Registry.h"

#include <optional>

namespace {
[[noreturn]] void InvalidType(const std::string& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}
}  // namespace

void TRegistry::SetRootKey(RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    const bool absolute = !key.empty() && key.front() == '\\';
    // A relative name is appended to the open path, and with no key open it is taken from the
    // root. With Software\Tool open, "Options" becomes Software\Tool\Options before normalisation.
    const std::string path =
        NormalizedRegistryKey(absolute || !open_ ? key : current_path_ + "\\" + key);
    const bool exists = canCreate ? RegistryCreateKey(root_, path) : RegistryKeyExists(root_, path);
    if (!exists)
        return false;
    // Set only on success, so a failed open leaves the earlier key current.
    open_ = true;
    current_path_ = path;
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    current_path_.clear();
}

bool TRegistry::ValueExists(const std::string& name) const {
    return open_ && RegistryReadValue(root_, current_path_, name).has_value();
}

int TRegistry::ReadInteger(const std::string& name) const {
    const auto value = open_ ? RegistryReadValue(root_, current_path_, name) : std::nullopt;
    if (!value || value->type != RegistryValueType::Dword)
        InvalidType(name);
    // The DWORD is converted to int, so 0xFFFFFFFF reads as -1.
    return static_cast<int>(value->number);
}

bool TRegistry::ReadBool(const std::string& name) const {
    return ReadInteger(name) != 0;
}

std::string TRegistry::ReadString(const std::string& name) const {
    if (!open_)
        InvalidType(name);
    const auto value = RegistryReadValue(root_, current_path_, name);
    if (!value)
        return {};
    if (value->type != RegistryValueType::String && value->type != RegistryValueType::ExpandString)
        InvalidType(name);
    return value->text;
}

void TRegistry::Write(const std::string& name, const RegistryValue& value) {
    if (!open_ || !RegistryWriteValue(root_, current_path_, name, value))
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    // A negative value is stored as its DWORD bit pattern: -1 becomes 0xFFFFFFFF and reads back as
    // -1.
    Write(name, {RegistryValueType::Dword, static_cast<DWORD>(value), {}});
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Write(name, {RegistryValueType::String, 0, value});
}
