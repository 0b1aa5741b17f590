/*
 * Starts a child that makes a terminal its controlling terminal with typing settings and then
 * waits until it is killed. The parent blocks on a pipe until the child reports ready, and the
 * destructor kills and reaps the child.
 */
#include "TerminalSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// In the child: only calls that are safe after fork.
[[noreturn]] void LeadSession(const char* terminalPath, int readyPipe) {
    // The new session has no controlling terminal, which TIOCSCTTY needs before it can attach this
    // one.
    const int fd = setsid() < 0 ? -1 : open(terminalPath, O_RDWR | O_NOCTTY);
    termios tio{};
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0 || tcgetattr(fd, &tio) != 0)
        _exit(1);
    tio.c_lflag |= ECHO | ECHOE | ICANON | ISIG | IEXTEN;
    tio.c_iflag |= ICRNL;
    tio.c_oflag |= OPOST | ONLCR;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        _exit(1);
    const char ready = 1;
    if (write(readyPipe, &ready, 1) != 1)
        _exit(1);
    for (;;)
        pause();
}

}  // namespace

TerminalSession::TerminalSession(const std::string& terminalPath) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for a terminal session");
    pid_ = fork();
    if (pid_ == 0)
        LeadSession(terminalPath.c_str(), ready[1]);
    // With the parent's write end closed, the read sees end of file when the child exits without
    // writing, instead of blocking.
    close(ready[1]);
    char byte = 0;
    const bool started = pid_ > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!started) {
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        throw std::runtime_error("no session on " + terminalPath);
    }
}

TerminalSession::~TerminalSession() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}
