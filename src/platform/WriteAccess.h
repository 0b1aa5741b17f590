#pragma once
// Who may change a file. Root passes the kernel's permission checks whatever the mode says, so
// for root a file marked read-only (no write bit at all) stays read-only, as it does for
// everybody else; anyone else may write what the kernel lets them write.
#include <sys/stat.h>

#include <string>

// Whether this process may change the regular file at `path`, whose status is `info`.
bool MayWriteFile(const std::string& path, const struct stat& info);
