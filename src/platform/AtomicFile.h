#pragma once
// Reading a whole file, and replacing one so that readers only ever see the old or the new content.
#include <optional>
#include <string>

// The file's bytes; nullopt when it cannot be read. `missing` (when given) tells a file that does
// not exist apart from one that exists and cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// Writes `content` to a temporary file beside `path` (the target of a symbolic link, when it is
// one), flushes it to the disk and renames it over the file. A file that exists keeps its
// permissions; a new one gets `newFileMode`. On any failure the temporary file is removed, the old
// file stays whole, and the result is false.
// Creates the folder and the folders above it that are missing (mode 0700); errors are left to
// the writes that follow.
void CreateFolders(const std::string& path);

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         unsigned newFileMode = 0644);
