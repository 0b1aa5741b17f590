#pragma once
// Opening a file that must be a plain file. A named pipe, a device or a folder at the path would
// block the caller in open() or read(), or have side effects when opened, so those are refused
// without being opened where the path shows them, and the open itself never waits.
#include <sys/stat.h>

#include <string>

// The status of the file at `path` (the target of a symbolic link) when it is a regular file; false
// with errno set otherwise: ENOENT and the like from stat(), EINVAL for a path that is no regular
// file. Nothing is opened.
bool RegularFileStatus(const std::string& path, struct stat* info);

// Opens `path` with `flags` (O_CREAT makes a missing file with `mode`, less the umask) and returns
// the descriptor, or -1 with errno set: ENOENT and the like from open(), EINVAL for a path that is
// no regular file. `info`, when given, receives the open file's status.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0666,
                    struct stat* info = nullptr);
