#pragma once
// Ends the test program (SIGALRM) when the code under test hangs, instead of the whole test run;
// the run reports the test as failed.
#include <unistd.h>

class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 20) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
