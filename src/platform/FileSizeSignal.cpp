/*
 * Sets SIGXFSZ to ignored once per process, and only while its disposition is still the default.
 */
#include "FileSizeSignal.h"

#include <signal.h>

void IgnoreFileSizeSignal() {
    static const bool done = [] {
        struct sigaction current {};
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL) {
            signal(SIGXFSZ, SIG_IGN);
        }
        return true;
    }();
    static_cast<void>(done);
}
