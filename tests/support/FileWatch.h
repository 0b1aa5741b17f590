#pragma once
// Watching a file from a test: the opens and reads it gets, and the clock that stamps its changes.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Counts the opens and reads of one file from its construction on.
class FileAccessWatch {
public:
    explicit FileAccessWatch(const std::string& path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_ACCESS) < 0)
            std::abort();
    }
    ~FileAccessWatch() { close(fd_); }
    FileAccessWatch(const FileAccessWatch&) = delete;
    FileAccessWatch& operator=(const FileAccessWatch&) = delete;

    // The opens and reads since the last call. The kernel notes them before the call that made
    // them returns, so nothing is still on its way.
    int TakeAccesses() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                ++count;
                at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len;
            }
        }
        return count;
    }

private:
    int fd_;
};

// Returns once the file system's clock has moved past the status change time of `path`, so that
// its next change shows in that time however coarse the clock is (a few milliseconds on many
// kernels). It writes a scratch file beside it until that file's time differs.
inline void WaitForNextChangeTime(const std::string& path) {
    const auto changed = [](const std::string& file) {
        struct stat info {};
        if (stat(file.c_str(), &info) != 0)
            std::abort();
        return std::pair(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    };
    const auto before = changed(path);
    const std::string scratch = path + ".clock";
    do {
        std::ofstream(scratch) << 'x';
    } while (changed(scratch) <= before);
    std::filesystem::remove(scratch);
}
