#pragma once
// Looking one entry up in a private-profile file as it is on the disk now, in one pass that stops
// once the answer is known. Memory does not grow with the file: one read buffer, plus the name of
// the line being judged and the value found. The lines are judged as ProfileLine.h says.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t ProfileReadBufferSize = 65536;

// The text after the first '=' of the key's line in the first section of that name, exactly as
// written; nullopt when the file, the section or the key is missing, the path is no regular file
// (refused at once, never waited on) or the file cannot be read. `bufferSize` (at least 2) is for
// tests that put the buffer's boundaries everywhere.
std::optional<std::string> ReadPrivateProfileValue(const std::string& path,
                                                   std::string_view section, std::string_view key,
                                                   std::size_t bufferSize = ProfileReadBufferSize);
