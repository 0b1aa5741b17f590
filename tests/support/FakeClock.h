#pragma once
// A clock that stands still until a test (or a Sleep of the code under test) moves it.
#include <functional>

#include "WinTime.h"

class FakeClock {
public:
    explicit FakeClock(DWORD start = 1000) : now_(start) {
        SetClockOverride({[this] { return now_; },
                          [this](DWORD ms) {
                              if (onSleep)
                                  onSleep(ms);
                              now_ += ms;
                          }});
    }
    ~FakeClock() { SetClockOverride({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    DWORD Now() const { return now_; }
    void Advance(DWORD ms) { now_ += ms; }
    void Set(DWORD now) { now_ = now; }

    // Runs at every Sleep of the code under test, before the clock moves on: a test can look at
    // what the code has done so far.
    std::function<void(DWORD ms)> onSleep;

private:
    DWORD now_;
};
