#pragma once
// Runs a piece of a test in a forked child process, for what must not touch the test program
// itself (a lowered file-size limit, another user id, a process that is to die). The child's
// checks report as usual; its end tells the parent whether they passed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

// Runs `body` in a child process and returns its wait status: exit code 0 when every check of
// the test passed, 1 when one failed; a signal that ended the child shows as WIFSIGNALED.
inline int RunInChildProcess(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) {
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        // No exit handlers: the parent's objects in this copy are the parent's to clean up.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Whether a child of RunInChildProcess lived to the end and its checks passed.
inline bool ChildPassed(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
