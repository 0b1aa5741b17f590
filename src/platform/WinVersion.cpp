/*
 * Reports the kernel's release as a Windows version, with a test flag that forces every query to
 * fail.
 */
#include "WinVersion.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

namespace {
bool& QueryFails() {
    static bool fails = false;
    return fails;
}
}  // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (QueryFails() || info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        return 0;
    }
    utsname system{};
    if (uname(&system) != 0) {
        return 0;
    }
    unsigned major = 0, minor = 0, patch = 0;
    // Numbers that are not matched stay 0, and scanning stops at the first non-digit, so a release
    // of 6.8.0-31 gives 6, 8 and 0.
    std::sscanf(system.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return 1;
}

void SetVersionQueryFails(bool fails) {
    QueryFails() = fails;
}
