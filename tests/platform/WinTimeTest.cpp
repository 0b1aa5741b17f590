/*
 * Checks that a FakeClock answers GetTickCount and moves on Sleep and Advance, and that the real
 * clock returns once it is gone.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "WinTime.h"

TEST(Clock, FakeClockAnswersTicksAndAdvancesOnSleep) {
    FakeClock clock(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    Sleep(900);
    EXPECT_EQ(GetTickCount(), 5900u);
    clock.Advance(100);
    EXPECT_EQ(GetTickCount(), 6000u);
}

TEST(Clock, RealClockIsBackWhenTheFakeGoes) {
    { FakeClock clock(7); }
    const DWORD before = GetTickCount();
    Sleep(2);
    EXPECT_GE(GetTickCount() - before, 2u);
}
