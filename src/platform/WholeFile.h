#pragma once
// A file's content as one piece: read whole, written whole.
#include <optional>
#include <string>

// The file's bytes; nullopt when it cannot be read or is no regular file (a named pipe, a device
// or a folder is refused at once, never waited on). `missing` (when given) tells a file that does
// not exist apart from one that exists and cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// Reads from the descriptor's position to its end into `content`, going on after interruptions;
// false when a read fails.
bool ReadAll(int fd, std::string& content);

// Writes all of `content`, going on after interruptions and partial writes; false when a write
// fails (a full disk, a file-size limit: part of the content may be in the file).
bool WriteAll(int fd, const std::string& content);
