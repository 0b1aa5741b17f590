/*
 * Reads and writes a file's content in one piece over descriptors. ReadWholeFile opens through
 * OpenRegularFile, so only regular files are read; it reserves room from the opened file's size
 * and then reads to the end with ReadAll.
 */
#include "WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "FileSizeSignal.h"
#include "RegularFile.h"

std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing) {
    if (missing)
        *missing = false;
    struct stat info;
    const int fd = OpenRegularFile(path, O_RDONLY, 0, &info);
    if (fd < 0) {
        if (missing)
            *missing = (errno == ENOENT || errno == ENOTDIR);
        return std::nullopt;
    }
    std::string content;
    // The reserve is only a hint, since the file may change size while it is read.
    content.reserve(static_cast<std::size_t>(info.st_size));
    const bool read = ReadAll(fd, content);
    close(fd);
    if (!read)
        return std::nullopt;
    return content;
}

bool ReadAll(int fd, std::string& content) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& content) {
    IgnoreFileSizeSignal();
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After a partial write the loop goes on from where the write stopped.
        done += static_cast<std::size_t>(written);
    }
    return true;
}
