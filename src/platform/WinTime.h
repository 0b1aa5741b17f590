#pragma once
// Milliseconds since an arbitrary start, and pausing. Tests replace the clock so that seconds of
// link timing run in no real time.
#include <functional>

#include "WinTypes.h"

DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// A replacement clock: `now` answers GetTickCount, `sleep` is called instead of a real pause
// (a fake clock advances its time there). Passing empty functions restores the real clock.
struct ClockOverride {
    std::function<DWORD()> now;
    std::function<void(DWORD)> sleep;
};
void SetClockOverride(ClockOverride clock);
