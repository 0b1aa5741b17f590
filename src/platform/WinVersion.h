#pragma once
// The operating system's version in the Windows form. The numbers are the running kernel's
// (major.minor.patch of its release).
#include "WinTypes.h"

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Fills `info`. Fails (FALSE) when `info` is null or its size field does not hold
// sizeof(OSVERSIONINFOA).
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Tests: while `fails` is set, every GetVersionExA fails.
void SetVersionQueryFails(bool fails);
