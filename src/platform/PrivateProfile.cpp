/*
 * Implements the Windows private-profile calls. Reads go through ReadPrivateProfileValue, and the
 * raw value is trimmed and unquoted before use. Writes check the names and the value first, then
 * edit the content with PrivateProfileFile inside UpdateFile, which holds the lock from the read
 * to the write.
 */
#include "PrivateProfile.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "FileUpdate.h"
#include "PrivateProfileFile.h"
#include "PrivateProfileReader.h"
#include "WinPath.h"

namespace {
std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
    // A null name gives no value, so the callers fall back to their defaults.
    if (!section || !key || !fileName)
        return std::nullopt;
    return ReadPrivateProfileValue(NativePath(fileName), section, key);
}

std::string WithoutBlanksAndQuotes(std::string value) {
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // "  'a b' \t" becomes "'a b'", then "a b" once the quotes go.
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    // Quotes go only in matching pairs; a value such as 'x" keeps both characters.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

DWORD CopyCut(const std::string& text, LPSTR buffer, DWORD size) {
    // A null buffer or zero size copies nothing and returns 0.
    if (!buffer || size == 0)
        return 0;
    // size - 1 leaves room for the NUL: with size 4, "COM10" copies "COM" and returns 3.
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}
}  // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    const auto raw = ReadValue(section, key, fileName);
    const std::string value = raw ? WithoutBlanksAndQuotes(*raw) : std::string();
    // A value such as "-" or "abc" is not empty, so it gives 0 rather than the default.
    if (value.empty())
        return static_cast<UINT>(defaultValue);
    std::size_t at = 0;
    const bool negative = value[0] == '-';
    if (value[0] == '-' || value[0] == '+')
        ++at;
    // Wraps like the 32-bit result it goes into.
    UINT result = 0;
    // "12abc" gives 1, then 12, and stops at 'a'.
    while (at < value.size() && value[at] >= '0' && value[at] <= '9')
        result = result * 10u + static_cast<UINT>(value[at++] - '0');
    // Unsigned subtraction: "-5" returns the value that reads back as -5 when converted to int.
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName) {
    if (!section || !key)
        return CopyCut("", buffer, size);
    if (const auto raw = ReadValue(section, key, fileName))
        return CopyCut(WithoutBlanksAndQuotes(*raw), buffer, size);
    std::string fallback = defaultValue ? defaultValue : "";
    // An all-blank default gives npos + 1 = 0, which erases everything. Only spaces are trimmed,
    // not tabs.
    fallback.erase(fallback.find_last_not_of(' ') + 1);
    return CopyCut(fallback, buffer, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section || !fileName)
        return 0;
    // A null key is checked as "", the case that removes the section.
    if (!IsWritableProfileName(section, key ? key : "") ||
        (value && !IsWritableProfileValue(value))) {
        return 0;
    }
    return UpdateFile(NativePath(fileName),
                      [&](const std::string& content) {
                          PrivateProfileFile file(content);
                          if (!key)
                              file.RemoveSection(section);
                          else if (!value)
                              file.RemoveKey(section, key);
                          else
                              file.SetValue(section, key, value);
                          return file.Text();
                      })
               ? 1
               : 0;
}
