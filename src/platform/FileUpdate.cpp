#include "FileUpdate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileRewrite.h"
#include "RegularFile.h"
#include "WholeFile.h"
#include "WinTime.h"

namespace {
constexpr DWORD kRetryMs = 5;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The lock every writer of ours takes on a file for its read, change and write. A missing file
// has nothing to lock, so its folder stands in for it until the file is there.
class WriterLock {
public:
    enum class Result { Held, NoLocking, Busy };

    explicit WriterLock(const std::string& target) : target_(target) {}
    ~WriterLock() { Release(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    Result Take() {
        const DWORD start = GetTickCount();
        for (;;) {
            missing_ = false;
            fd_ = OpenRegularFile(target_, O_RDONLY);
            if (fd_ < 0 && errno == ENOENT) {
                missing_ = true;
                fd_ = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            if (fd_ < 0)
                return Result::NoLocking;  // the write meets the same failure on its own
            while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EWOULDBLOCK) {
                    Release();
                    return Result::NoLocking;
                }
                if (GetTickCount() - start >= kFileUpdateWaitMs) {
                    Release();
                    return Result::Busy;
                }
                Sleep(kRetryMs);
            }
            if (StandsForTheFile())
                return Result::Held;
            // The writer before us renamed a new file over the one we waited for, or made the
            // missing file: lock what the name names now.
            Release();
        }
    }

private:
    bool StandsForTheFile() const {
        struct stat now;
        if (stat(target_.c_str(), &now) != 0)
            return missing_ && errno == ENOENT;
        struct stat locked;
        return !missing_ && fstat(fd_, &locked) == 0 && locked.st_dev == now.st_dev &&
               locked.st_ino == now.st_ino;
    }
    void Release() {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    const std::string target_;
    int fd_ = -1;
    bool missing_ = false;
};
}  // namespace

bool UpdateFile(const std::string& path,
                const std::function<std::string(const std::string& content)>& change,
                unsigned newFileMode) {
    const std::string target = RewriteTarget(path);
    WriterLock lock(target);
    if (lock.Take() == WriterLock::Result::Busy) {
        errno = EBUSY;
        return false;
    }
    bool missing = false;
    auto content = ReadWholeFile(target, &missing);
    // A file that exists but cannot be read is never replaced: its content would be lost.
    if (!content && !missing)
        return false;
    const std::string old = content ? std::move(*content) : std::string();
    const std::string changed = change(old);
    if (changed == old)
        return true;  // nothing to write (also: a missing file that stays missing)
    return RewriteFile(target, changed, newFileMode);
}
