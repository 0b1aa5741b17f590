/*
 * Keeps registry keys and typed values in one private-profile text file per root. A key becomes a
 * section and a value name becomes an entry key, both passed through Escaped so that the file's
 * line rules cannot change their meaning. Reads load the whole file and decode the entry's
 * "type:data" text; writes go through Change, which edits the current content inside UpdateFile.
 */
#include "RegistryStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "AsciiCase.h"
#include "FileUpdate.h"
#include "Folders.h"
#include "PrivateProfileFile.h"
#include "WholeFile.h"
#include "WinPath.h"

namespace {

// Escapes what would break a line or the entry's syntax; `special` are further characters
// written as \xHH (']' in key names, '=' in value names). Key paths keep their backslashes.
std::string Escaped(const std::string& text, const char* special, bool isKeyPath = false) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Blanks at either end would be trimmed when the line is judged, so only those blanks are
        // escaped; a tab is already escaped below.
        const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
        // Backslashes separate the levels of a key path and stay plain, so that RegistryKeyExists
        // can find a parent by its '\\'.
        if (isKeyPath && (c == '\\' || c == '"')) {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // For example, the name "=a " with special "=" becomes \x3da\x20; a leading ';' or
                // '[' is escaped so that the line cannot turn into a comment or a header.
                if (c < 0x20 || c == 0x7F || edgeBlank || std::strchr(special, c) ||
                    (i == 0 && (c == ';' || c == '['))) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::optional<std::string> Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A lone backslash at the end is malformed.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
            case '\\':
            case '"':
                out += text[i];
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Two characters must follow the 'x', so \x4 at the end is refused.
                if (i + 2 >= text.size())
                    return std::nullopt;
                const std::string hex = text.substr(i + 1, 2);
                char* end = nullptr;
                const long code = std::strtol(hex.c_str(), &end, 16);
                if (hex.size() != 2 || *end != '\0')
                    return std::nullopt;
                out += static_cast<char>(code);
                i += 2;
                break;
            }
            // Escapes that Escaped never writes are refused, so the caller reports the raw line as
            // Unknown.
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string KeySection(const std::string& key) {
    return Escaped(NormalizedRegistryKey(key), "]", true);
}

std::string NameKey(const std::string& name) {
    return Escaped(name, "=");
}

// A file that ReadWholeFile cannot give reads as empty text, so every lookup in it finds nothing.
PrivateProfileFile Load(RegistryRoot root) {
    return PrivateProfileFile(ReadWholeFile(RegistryStorePath(root)).value_or(""));
}

// Changes the store as one step among all writers of ours.
bool Change(RegistryRoot root, const std::function<void(PrivateProfileFile&)>& change) {
    // The callback gets the file's current content and returns the whole edited text; 0600 is the
    // mode passed for the file.
    CreateFolders(RegistryStoreFolder());
    return UpdateFile(
        RegistryStorePath(root),
        [&](const std::string& content) {
            PrivateProfileFile file(content);
            change(file);
            return file.Text();
        },
        0600);
}

std::optional<RegistryValue> Decoded(const std::string& raw) {
    RegistryValue value;
    // The type tag ends at the first ':'. A raw " dword:1", written with a blank after '=', has
    // the tag " dword" and so is of no known type.
    const std::size_t colon = raw.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string tag = raw.substr(0, colon);
    const std::string data = raw.substr(colon + 1);
    if (tag == "dword") {
        // Allowing at most ten digits keeps strtoull from overflowing, and the range check then
        // refuses a value such as 4294967296; digits only means no sign and no blanks.
        if (data.empty() || data.size() > 10 || data.find_first_not_of("0123456789") != data.npos)
            return std::nullopt;
        const unsigned long long number = std::strtoull(data.c_str(), nullptr, 10);
        if (number > 0xFFFFFFFFull)
            return std::nullopt;
        value.type = RegistryValueType::Dword;
        value.number = static_cast<DWORD>(number);
        return value;
    }
    if (tag == "sz" || tag == "expand_sz") {
        if (data.size() < 2 || data.front() != '"' || data.back() != '"')
            return std::nullopt;
        const auto text = Unescaped(data.substr(1, data.size() - 2));
        if (!text)
            return std::nullopt;
        value.type = tag == "sz" ? RegistryValueType::String : RegistryValueType::ExpandString;
        value.text = *text;
        return value;
    }
    return std::nullopt;
}

std::string Encoded(const RegistryValue& value) {
    switch (value.type) {
        case RegistryValueType::Dword:
            return "dword:" + std::to_string(value.number);
        case RegistryValueType::ExpandString:
            return "expand_sz:\"" + Escaped(value.text, "") + "\"";
        // String and every other type, Unknown included, are written as sz.
        default:
            return "sz:\"" + Escaped(value.text, "") + "\"";
    }
}
}  // namespace

std::string RegistryStoreFolder() {
    const char* folder = std::getenv("TAMBERLOW_REGISTRY_DIR");
    if (folder && *folder)
        return folder;
    return ConfigHomeFolder() + "/tamberlow/registry";
}

std::string RegistryStorePath(RegistryRoot root) {
    return RegistryStoreFolder() +
           (root == RegistryRoot::CurrentUser ? "/current-user.txt" : "/local-machine.txt");
}

std::string NormalizedRegistryKey(const std::string& key) {
    std::string normalized;
    // Drops leading backslashes and collapses runs of them, and the step below drops a trailing
    // one; a key made only of backslashes becomes empty, which is the root.
    for (char c : key) {
        if (c == '\\' && (normalized.empty() || normalized.back() == '\\'))
            continue;
        normalized += c;
    }
    if (!normalized.empty() && normalized.back() == '\\')
        normalized.pop_back();
    return normalized;
}

bool RegistryKeyExists(RegistryRoot root, const std::string& key) {
    const std::string wanted = KeySection(key);
    if (wanted.empty())
        return true;  // the root itself
    for (const std::string& section : Load(root).SectionNames()) {
        // Matches the key itself or a key below it: "Software" matches "Software\A" but not
        // "SoftwareX", because the '\\' check keeps the prefix to a whole level. Both sides are
        // escaped forms, compared ignoring ASCII case.
        if (EqualIgnoringAsciiCase(section, wanted) ||
            (section.size() > wanted.size() && section[wanted.size()] == '\\' &&
             EqualIgnoringAsciiCase(section.substr(0, wanted.size()), wanted))) {
            return true;
        }
    }
    return false;
}

bool RegistryCreateKey(RegistryRoot root, const std::string& key) {
    // A key that already exists, even one that only has subkeys, needs no rewrite of the file.
    if (RegistryKeyExists(root, key))
        return true;
    return Change(root, [&](PrivateProfileFile& file) { file.AddSection(KeySection(key)); });
}

std::optional<RegistryValue> RegistryReadValue(RegistryRoot root, const std::string& key,
                                               const std::string& name) {
    const auto raw = Load(root).RawValue(KeySection(key), NameKey(name));
    if (!raw)
        return std::nullopt;
    if (auto value = Decoded(*raw))
        return value;
    // A line that no writer of ours makes: present, but of no type the readers accept.
    return RegistryValue{RegistryValueType::Unknown, 0, *raw};
}

bool RegistryWriteValue(RegistryRoot root, const std::string& key, const std::string& name,
                        const RegistryValue& value) {
    return Change(root, [&](PrivateProfileFile& file) {
        // SetValue adds the section when it is missing, which is how writing creates the key.
        file.SetValue(KeySection(key), NameKey(name), Encoded(value));
    });
}
