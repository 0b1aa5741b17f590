#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "RegularFile.h"

namespace {
// The file a path finally names, following symbolic links, so that writing through a link
// replaces its target and not the link.
std::string ResolvedTarget(const std::string& path) {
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

// Whether the mode bits let this process's user write the file. Root passes the kernel's checks
// whatever the bits say, so for root a file counts as writable while any write bit is set: a file
// marked read-only stays read-only for everybody.
bool ModeAllowsWriting(const struct stat& info) {
    const uid_t user = geteuid();
    if (user == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid == user)
        return (info.st_mode & S_IWUSR) != 0;
    if (info.st_gid == getegid())
        return (info.st_mode & S_IWGRP) != 0;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, getgroups(0, nullptr))));
    groups.resize(static_cast<std::size_t>(
        std::max(0, getgroups(static_cast<int>(groups.size()), groups.data()))));
    if (std::find(groups.begin(), groups.end(), info.st_gid) != groups.end())
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

constexpr std::string_view TemporarySuffix = "XXXXXX";

// The temporary file of a write to `name`: "." name "." and mkstemp's six letters or digits.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::size_t stem = name.size() + 2;
    if (entry.size() != stem + TemporarySuffix.size() || entry[0] != '.' ||
        entry.compare(1, name.size(), name) != 0 || entry[stem - 1] != '.') {
        return false;
    }
    for (std::size_t i = stem; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes temporary files of earlier writes to `name` that a killed process left behind. One
// that changed within the last minute may belong to a write going on now and stays.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && now - info.st_mtime > 60) {
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}
}  // namespace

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
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return content;
}

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         unsigned newFileMode) {
    const std::string target = ResolvedTarget(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveLeftoverTemporaries(folder, name);

    // The file's own protection decides, not the folder's: renaming over a file needs only the
    // folder to be writable.
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && (!S_ISREG(existing.st_mode) || !ModeAllowsWriting(existing))) {
        errno = EACCES;
        return false;
    }

    std::string temporary = folder + (folder.back() == '/' ? "" : "/") + "." + name + "." +
                            std::string(TemporarySuffix);
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    if (exists && (existing.st_uid != geteuid() || existing.st_gid != getegid())) {
        // Only root can give the file back to its owner; anyone else writes it as their own.
        [[maybe_unused]] const int ignored = fchown(fd, existing.st_uid, existing.st_gid);
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode;
    const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

void CreateFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0700);
    }
}
