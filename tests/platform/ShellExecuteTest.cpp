/*
 * Checks ShellExecuteA's "open" verb, which starts xdg-open as found on PATH with the file path as
 * its single argument. It also checks that missing files and other verbs start nothing. The
 * fixture writes a shell-script xdg-open into a temporary bin folder, puts that folder first on
 * PATH and restores the old PATH in TearDown. The script writes each argument in brackets to
 * args.tmp and only then renames it to args. As a result WaitForArguments, which polls for args
 * for up to ten seconds, never sees a half-written list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TempFolder.h"
#include "WinShell.h"

namespace {
// Converts the HINSTANCE result to a number. In Win32 terms, values above 32 mean success and 2
// means the file was not found.
std::intptr_t Code(HINSTANCE result) {
    return reinterpret_cast<std::intptr_t>(result);
}

// Puts a stand-in opener first on the PATH that records the arguments it was given.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script = folder_.Write(
            "bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" +
                                (folder_ / "args.tmp") + "\"\nmv \"" + (folder_ / "args.tmp") +
                                "\" \"" + (folder_ / "args") + "\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        previousPath_ = std::getenv("PATH");
        setenv("PATH", (folder_.Path() + "/bin:" + previousPath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", previousPath_.c_str(), 1); }

    std::string WaitForArguments() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(folder_ / "args") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return folder_.Read("args");
    }

    TempFolder folder_;
    std::string previousPath_;
};
}  // namespace

TEST_F(FakeOpener, OpenPassesThePathAsOneArgumentWithoutAShell) {
    // The name holds a space and $(touch pwned). Going through a shell would split it or run
    // touch, creating a pwned file.
    const std::string log = folder_.Write("log $(touch pwned); x.txt", "line\n");
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", log.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    EXPECT_EQ(WaitForArguments(), "[" + log + "]");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
}

TEST_F(FakeOpener, MissingFileOrOtherVerbStartsNothing) {
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", (folder_ / "none.txt").c_str(), nullptr, nullptr,
                                 SW_SHOWNORMAL)),
              2);
    const std::string file = folder_.Write("f.txt", "x");
    EXPECT_LE(Code(ShellExecuteA(nullptr, "print", file.c_str(), nullptr, nullptr, 1)), 32);
    // Gives any opener that was wrongly started time to write args before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "args"));
}
