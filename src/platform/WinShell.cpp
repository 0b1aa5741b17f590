#include "WinShell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "WinPath.h"

namespace {
HINSTANCE Result(std::intptr_t code) {
    return reinterpret_cast<HINSTANCE>(code);
}

constexpr std::intptr_t kStarted = 42;
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kCouldNotStart = 5;
constexpr std::intptr_t kNoSuchVerb = 31;
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
    if (verb && std::strcmp(verb, "open") != 0)
        return Result(kNoSuchVerb);
    if (!file)
        return Result(kFileNotFound);
    const std::string path = NativePath(file);
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return Result(kFileNotFound);

    // A pipe tells whether the opener started: the grandchild closes it on exec (close-on-exec) or
    // writes its errno when exec fails. The middle child exits at once, so the opener is adopted
    // by init and never left as a zombie of this process.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return Result(kCouldNotStart);
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return Result(kCouldNotStart);
    }
    if (child == 0) {
        close(report[0]);
        if (fork() == 0) {
            setsid();
            signal(SIGXFSZ, SIG_DFL);  // ignored for this program's own writes only
            const char* argv[] = {"xdg-open", path.c_str(), nullptr};
            execvp(argv[0], const_cast<char* const*>(argv));
            const int error = errno;
            [[maybe_unused]] ssize_t ignored = write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return Result(got == static_cast<ssize_t>(sizeof error) ? kCouldNotStart : kStarted);
}
