#pragma once
// What tells one version of a file from another without reading it.
#include <cstdint>
#include <optional>
#include <string>

// The file itself (device and inode), its size, the time its contents were last written and the
// time its status last changed. A program can put a size and a modification time back, but not
// the change time: a rewrite in place that restores both still gives another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `path` (the target of a symbolic link); nullopt when the
// path names nothing that can be examined, or something that is no regular file.
std::optional<FileIdentity> RegularFileIdentity(const std::string& path);
