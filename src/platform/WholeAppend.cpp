#include "WholeAppend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "FileSizeSignal.h"
#include "RegularFile.h"
#include "WholeFile.h"
#include "WriteAccess.h"

bool AppendWhole(const std::string& path, const std::string& text) {
    IgnoreFileSizeSignal();
    struct stat before;
    // Made only when missing: opening another user's file with O_CREAT in a sticky shared folder
    // is refused where the system protects such files.
    int fd = OpenRegularFile(path, O_WRONLY | O_APPEND, 0, &before);
    if (fd < 0 && errno == ENOENT)
        fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, 0666, &before);
    if (fd < 0)
        return false;
    if (!MayWriteFile(path, before)) {
        close(fd);
        errno = EACCES;
        return false;
    }
    bool appended = WriteAll(fd, text);
    if (!appended) {
        const int error = errno;
        [[maybe_unused]] const int ignored = ftruncate(fd, before.st_size);
        errno = error;
    }
    return close(fd) == 0 && appended;
}
