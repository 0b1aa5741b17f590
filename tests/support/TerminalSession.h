#pragma once
// A process that leads a session on a terminal, as a person's shell in a terminal window or on a
// serial console does: the terminal is its controlling terminal, set up for typing (echo, line
// editing, signals). The process ends with the object.
//
//   BoardSimulator terminal;                       // its master side shows what is written
//   TerminalSession person(terminal.DevicePath());
#include <sys/types.h>

#include <string>

class TerminalSession {
public:
    explicit TerminalSession(const std::string& terminalPath);  // throws when it cannot start
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};
