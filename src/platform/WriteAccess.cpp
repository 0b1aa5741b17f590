/*
 * Root may write only when some write bit is set; anyone else asks the kernel, using effective
 * IDs.
 */
#include "WriteAccess.h"

#include <fcntl.h>
#include <unistd.h>

bool MayWriteFile(const std::string& path, const struct stat& info) {
    if (geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}
