// Which device paths open a port: "\\.\" and a name in the port table, and nothing else.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "PortTable.h"
#include "SimulatedBoardPort.h"
#include "WinSerial.h"

namespace {

HANDLE OpenPath(const char* path) {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(DevicePath, OnlyBackslashBackslashDotBackslashAndATableNameOpens) {
    SimulatedBoardPort port("COM7");
    // A file that "..\x" or "C:\x" could reach from the working folder, were paths taken as files.
    TempFolder work;
    work.Write("x", "");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());

    const char* const refused[] = {
        R"(\\.\COM99)",  // not in the table
        R"(\\.\..\x)",   // climbing out
        R"(C:\x)",       // a drive path
        R"(\\.\CO/M7)",  // a name holding '/'
        R"(\\.\COM7\..\COM7)",
        R"(\\.\COM7\)",
        R"(\\.\)",
        R"(\\.\x)",
        R"(\\?\COM7)",
        "//./COM7",
        "COM7",
        "x",
        "",
    };
    for (const char* path : refused) {
        errno = 0;
        EXPECT_EQ(OpenPath(path), INVALID_HANDLE_VALUE) << path;
        EXPECT_EQ(errno, ENOENT) << path << ": fails as a missing device does";
        EXPECT_FALSE(DevicePathForWindowsPath(path)) << path;
    }
    EXPECT_EQ(OpenPath(nullptr), INVALID_HANDLE_VALUE);
    std::filesystem::current_path(before);

    // None of them opened the port on the way: it is free for the proper path, in any case.
    HANDLE handle = OpenPath(R"(\\.\com7)");
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(handle));
}

TEST(DevicePath, ALinkWhoseDeviceIsGoneFailsAsAMissingDevice) {
    SimulatedBoardPort port("COM7");
    TempFolder gone;
    std::filesystem::create_symlink(gone / "ttyUSB9", port.LinkFolder() / "COM8");
    errno = 0;
    EXPECT_EQ(OpenPath(R"(\\.\COM8)"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(errno, ENOENT);
}

TEST(DevicePath, ALinkToSomethingOtherThanATerminalIsNeitherListedNorOpened) {
    SimulatedBoardPort port("COM7");
    // A node of its own for /dev/null, so that nobody else's opening of it is seen.
    TempFolder devices;
    const std::string null = devices / "null";
    const bool ownNode = mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    if (ownNode) {
        ASSERT_GE(inotify_add_watch(watch, null.c_str(), IN_OPEN), 0);
    }
    std::filesystem::create_symlink(ownNode ? null : "/dev/null", port.LinkFolder() / "COM9");

    EXPECT_EQ(ListPortTable().size(), 1u);
    EXPECT_EQ(DevicePathForWindowsPath(R"(\\.\COM9)"), std::nullopt);
    errno = 0;
    EXPECT_EQ(OpenPath(R"(\\.\COM9)"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(errno, ENOENT);
    char event[sizeof(inotify_event) + 256];
    EXPECT_LT(read(watch, event, sizeof event), 0) << "the device was opened";
    close(watch);
    if (!ownNode)
        GTEST_SKIP() << "no device node of our own (mknod needs root): opening was not watched";
}

}  // namespace
