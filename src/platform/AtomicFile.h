#pragma once
// Reading a whole file, and replacing one so that readers only ever see the old or the new content.
#include <optional>
#include <string>

// The file's bytes; nullopt when it cannot be read or is no regular file (a named pipe, a device
// or a folder is refused at once, never waited on). `missing` (when given) tells a file that does
// not exist apart from one that exists and cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// Writes `content` to a temporary file beside `path` (the target of a symbolic link, when it is
// one), flushes it to the disk and renames it over the file. A file that exists keeps its
// permissions and, where the process may give it, its owner; a new one gets `newFileMode`. A file
// whose mode bits deny writing to this process's user (root included), or that is no regular
// file, is not replaced. On any failure the temporary file is removed, the old file stays whole,
// and the result is false. Temporary files of earlier writes that a killed process left beside
// the file (older than a minute) are removed.
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         unsigned newFileMode = 0644);

// Creates the folder and the folders above it that are missing (mode 0700); errors are left to
// the writes that follow.
void CreateFolders(const std::string& path);
