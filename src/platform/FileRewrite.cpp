#include "FileRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "ExtendedAttributes.h"
#include "FileSizeSignal.h"
#include "LeftoverTemporaries.h"
#include "RegularFile.h"
#include "WholeFile.h"
#include "WriteAccess.h"

namespace {
enum class Outcome { Written, Failed, NotThisWay };

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Gives the new file the old one's owner, group, extended attributes and mode, as far as the
// process may; true when they are then all the old file's.
bool CarryOver(int fd, const struct stat& old, const ExtendedAttributes& oldAttributes) {
    struct stat made;
    if (fstat(fd, &made) != 0)
        return false;
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0)
            return false;
    }
    SetAttributes(fd, oldAttributes);
    // The mode last: a change of owner clears the set-id bits, and an access list sets mode bits.
    if (fchmod(fd, old.st_mode & 07777) != 0 || fstat(fd, &made) != 0)
        return false;
    // The kernel drops the set-group-id bit silently for a group the process is not in, and
    // attributes such as a security label may be beyond what the process may set.
    return made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
           (made.st_mode & 07777) == (old.st_mode & 07777) && AttributesOf(fd) == oldAttributes;
}

// Temporary file and rename. NotThisWay when the new file could not take the old one's place
// unchanged; nothing is changed then.
Outcome ReplaceAtomically(const std::string& target, const std::string& folder,
                          const std::string& name, const struct stat* old,
                          const std::string& content, mode_t newFileMode) {
    const Outcome cannot = old ? Outcome::NotThisWay : Outcome::Failed;
    // Other names would keep the old content.
    if (old && old->st_nlink != 1)
        return Outcome::NotThisWay;
    const std::optional<ExtendedAttributes> oldAttributes =
        old ? AttributesOf(target) : ExtendedAttributes{};
    if (!oldAttributes)
        return Outcome::NotThisWay;
    std::string temporary = TemporaryFilePattern(folder, name);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return cannot;
    auto discard = [&](Outcome outcome) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return outcome;
    };
    if (old ? !CarryOver(fd, *old, *oldAttributes) : fchmod(fd, newFileMode) != 0)
        return discard(cannot);
    if (!WriteAll(fd, content))
        return discard(Outcome::Failed);
    // Writing clears set-id bits and file capabilities for some writers: they are given again.
    if (old && !CarryOver(fd, *old, *oldAttributes))
        return discard(Outcome::NotThisWay);
    if (fsync(fd) != 0)
        return discard(Outcome::Failed);
    const bool closed = close(fd) == 0;
    if (!closed || rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return Outcome::Failed;
    }
    // The rename itself reaches the disk with the folder's entry.
    SyncFolder(folder);
    return Outcome::Written;
}

std::optional<std::size_t>& InPlaceWriteFault() {
    static std::optional<std::size_t> bytes;
    return bytes;
}

bool WriteFrom(int fd, off_t at, const std::string& content) {
    return lseek(fd, at, SEEK_SET) == at && WriteAll(fd, content);
}

bool WriteNewContent(int fd, const std::string& content) {
    const std::optional<std::size_t> fault = std::exchange(InPlaceWriteFault(), std::nullopt);
    if (!fault)
        return WriteFrom(fd, 0, content);
    WriteFrom(fd, 0, content.substr(0, std::min(*fault, content.size())));
    errno = ENOSPC;
    return false;
}

// Makes room for the file to grow from `oldLength` to `newLength` before anything is written, so
// that a full disk or a file-size limit shows now. The length is as before when this fails.
bool Reserve(int fd, off_t oldLength, off_t newLength) {
    if (newLength <= oldLength)
        return true;
    int result = fallocate(fd, 0, oldLength, newLength - oldLength);
    if (result != 0 && (errno == EOPNOTSUPP || errno == ENOSYS))
        result = ftruncate(fd, newLength);  // the file-size limit at least
    if (result == 0)
        return true;
    const int error = errno;
    [[maybe_unused]] const int ignored = ftruncate(fd, oldLength);
    errno = error;
    return false;
}

// The way careful editors write a file they cannot replace: the same file, changed in place.
bool WriteInPlace(const std::string& target, const std::string& content) {
    const int fd = OpenRegularFile(target, O_RDWR);
    if (fd < 0)
        return false;
    std::string old;
    const off_t newLength = static_cast<off_t>(content.size());
    bool written = ReadAll(fd, old);
    const off_t oldLength = static_cast<off_t>(old.size());
    if (written && Reserve(fd, oldLength, newLength)) {
        written = WriteNewContent(fd, content) && ftruncate(fd, newLength) == 0 && fsync(fd) == 0;
        if (!written) {
            const int error = errno;
            WriteFrom(fd, 0, old);
            [[maybe_unused]] const int truncated = ftruncate(fd, oldLength);
            fsync(fd);
            errno = error;
        }
    } else {
        written = false;
    }
    return close(fd) == 0 && written;
}
}  // namespace

bool RewriteFile(const std::string& path, const std::string& content, unsigned newFileMode) {
    IgnoreFileSizeSignal();
    const std::string target = RewriteTarget(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !S_ISREG(old.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (exists && !MayWriteFile(target, old)) {
        errno = EACCES;
        return false;
    }
    RemoveLeftoverTemporaries(folder, name);
    const Outcome outcome =
        ReplaceAtomically(target, folder, name, exists ? &old : nullptr, content, newFileMode);
    if (outcome != Outcome::NotThisWay)
        return outcome == Outcome::Written;
    return WriteInPlace(target, content);
}

std::string RewriteTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return current;
        target[length] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
            const std::size_t slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                      target;
        }
    }
    return current;
}

void FailNextInPlaceWriteAfter(std::size_t bytes) {
    InPlaceWriteFault() = bytes;
}
