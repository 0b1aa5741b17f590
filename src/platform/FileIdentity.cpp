/*
 * Builds a FileIdentity from one stat of a regular file, with each timestamp as nanoseconds, so 2
 * s and 5 ns give 2000000005.
 */
#include "FileIdentity.h"

#include "RegularFile.h"

std::optional<FileIdentity> RegularFileIdentity(const std::string& path) {
    struct stat info;
    if (!RegularFileStatus(path, &info))
        return std::nullopt;
    const auto nanoseconds = [](const timespec& time) {
        return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
    };
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                        nanoseconds(info.st_ctim)};
}
