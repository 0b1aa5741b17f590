#pragma once
// The registry class over the registry store: a root, one open key at a time, typed values.
#include <string>

#include "Exceptions.h"
#include "RegistryStore.h"
#include "Types.h"

inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry : public TObject {
public:
    // The root starts as HKEY_CURRENT_USER; no key is open.
    TRegistry() = default;

    RegistryRoot GetRootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(RegistryRoot root);

    // Opens the key, relative to the open key unless it starts with a backslash, creating it
    // when `canCreate` is set. False when it does not exist (or cannot be created); the key open
    // before stays open then.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool HasOpenKey() const { return open_; }
    const std::string& GetCurrentPath() const { return current_path_; }

    bool ValueExists(const std::string& name) const;

    // Raise ERegistryException when no key is open, the value is missing or of another type.
    int ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const;  // any value other than 0 is true
    // A missing value reads as the empty text; a value of another type raises.
    std::string ReadString(const std::string& name) const;

    // Raise ERegistryException when no key is open or the store cannot be written.
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteString(const std::string& name, const std::string& value);

private:
    void Write(const std::string& name, const RegistryValue& value);

    RegistryRoot root_ = RegistryRoot::CurrentUser;
    bool open_ = false;
    std::string current_path_;
};
