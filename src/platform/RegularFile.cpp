#include "RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool RegularFileStatus(const std::string& path, struct stat* info) {
    if (stat(path.c_str(), info) != 0)
        return false;
    if (!S_ISREG(info->st_mode)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

int OpenRegularFile(const std::string& path, int flags, mode_t mode, struct stat* info) {
    struct stat before;
    if (!RegularFileStatus(path, &before) && errno == EINVAL)
        return -1;
    // The path may have changed since: the open does not wait and the check is repeated on what
    // was opened.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (info)
        *info = opened;
    return fd;
}
