/*
 * Routes GetTickCount and Sleep through a shared, replaceable clock. Each call checks its own
 * member, so a test may replace either one or both; an empty member falls back to the steady clock
 * or a real sleep.
 */
#include "WinTime.h"

#include <chrono>
#include <thread>

namespace {
ClockOverride& Override() {
    static ClockOverride clock;
    return clock;
}
}  // namespace

DWORD GetTickCount() {
    if (Override().now)
        return Override().now();
    using namespace std::chrono;
    // Wraps after 49.7 days, as the caller expects of a 32-bit tick count.
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(DWORD milliseconds) {
    if (Override().sleep) {
        Override().sleep(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetClockOverride(ClockOverride clock) {
    Override() = std::move(clock);
}
