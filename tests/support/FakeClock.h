#pragma once
// A clock that stands still until a test (or a Sleep of the code under test) moves it.
#include "WinTime.h"

class FakeClock {
public:
    explicit FakeClock(DWORD start = 1000) : now_(start) {
        SetClockOverride({[this] { return now_; }, [this](DWORD ms) { now_ += ms; }});
    }
    ~FakeClock() { SetClockOverride({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    DWORD Now() const { return now_; }
    void Advance(DWORD ms) { now_ += ms; }
    void Set(DWORD now) { now_ = now; }

private:
    DWORD now_;
};
