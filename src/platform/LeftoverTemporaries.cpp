/*
 * Names temporary files with a fixed pattern that carries the writer's process id, and removes
 * those that a vanished writer left behind. TemporaryFilePattern builds the mkstemp pattern from
 * this process's id. RemoveLeftoverTemporaries scans the folder, parses each name back into a
 * process id with WriterOf, and removes an entry only after both the process check and the file
 * checks pass.
 */
#include "LeftoverTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <ctime>
#include <optional>
#include <string_view>

namespace {
constexpr std::string_view kMarker = ".tamberlow-";
constexpr std::size_t kRandomLength = 6;
// A temporary changed within this many seconds is kept, even when its writer is gone.
constexpr std::time_t kYoungSeconds = 60;

std::string Prefix(const std::string& name) {
    return "." + name + std::string(kMarker);
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The process id in the name of a temporary file for `name`; nothing when `entry` is not named
// exactly as one.
std::optional<pid_t> WriterOf(std::string_view entry, const std::string& name) {
    const std::string prefix = Prefix(name);
    if (!entry.starts_with(prefix))
        return std::nullopt;
    entry.remove_prefix(prefix.size());
    const std::size_t dash = entry.find('-');
    // For name "a.ini", the entry ".a.ini.tamberlow-1234-Ab3xYz" leaves "1234-Ab3xYz" once the
    // prefix is removed; the dash is at 4, and 11 - 4 - 1 = 6 characters follow it.
    if (dash == std::string_view::npos || entry.size() - dash - 1 != kRandomLength)
        return std::nullopt;
    for (char c : entry.substr(dash + 1)) {
        if (!IsLetterOrDigit(c))
            return std::nullopt;
    }
    const std::string_view digits = entry.substr(0, dash);
    // An empty id or one with a leading zero is refused, so each id has one spelling and "0" is
    // never taken as a process.
    if (digits.empty() || digits.front() < '1' || digits.front() > '9')
        return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // from_chars reports an error on overflow, and the INT_MAX bound keeps the cast to pid_t from
    // wrapping.
    if (error != std::errc() || end != digits.data() + digits.size() || pid > INT_MAX)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool WriterIsGone(pid_t pid) {
    // Signal 0 only tests whether the process exists. EPERM means it lives under another user, so
    // only ESRCH counts as gone. This process's own files are never counted as left over.
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}
}  // namespace

std::string TemporaryFilePattern(const std::string& folder, const std::string& name) {
    // An empty folder gives a name relative to the working folder, the same place opendir(".")
    // scans below.
    const std::string separator = folder.empty() || folder.back() == '/' ? "" : "/";
    return folder + separator + Prefix(name) + std::to_string(getpid()) + "-XXXXXX";
}

void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        const auto writer = WriterOf(entry->d_name, name);
        if (!writer || !WriterIsGone(*writer))
            continue;
        struct stat info;
        // With AT_SYMLINK_NOFOLLOW a link named like a temporary is judged itself, not its target.
        // A link count of 1 keeps files that have other names.
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1 &&
            info.st_mtime <= now - kYoungSeconds) {
            // Flag 0 removes only a non-folder entry.
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}
