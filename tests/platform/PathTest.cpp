#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"
#include "WinPath.h"

namespace {
// Runs the test inside a folder of its own, as the program runs in its working folder.
class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(folder_.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous_), 0); }

    TempFolder folder_;
    char previous_[PATH_MAX];
};
}  // namespace

TEST_F(WorkingFolder, WindowsFormPathsFindFilesIgnoringCase) {
    folder_.Write("standard/wpawn.JPG", "x");
    folder_.Write("Standard2/EMPTY.jpg", "x");
    folder_.Write("Standard2/Empty.jpg", "x");
    folder_.Write("Announcements/Hello.wav", "x");

    struct Case {
        const char* windowsPath;
        const char* expected;
    } cases[] = {
        {".\\Standard\\WPawn.jpg", "standard/wpawn.JPG"},
        {"Standard/WPAWN.jpg", "standard/wpawn.JPG"},
        {"\\Announcements\\hello.WAV", "Announcements/Hello.wav"},
        // An exact spelling wins over another that differs only in case.
        {".\\standard2\\Empty.jpg", "Standard2/Empty.jpg"},
        {".\\standard2\\EMPTY.jpg", "Standard2/EMPTY.jpg"},
        // From the first missing component on, the rest stays as written.
        {".\\Missing\\WPawn.jpg", "Missing/WPawn.jpg"},
        {".\\Standard\\Nothing.jpg", "standard/Nothing.jpg"},
        {".", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativePath(c.windowsPath), c.expected) << c.windowsPath;
}

TEST_F(WorkingFolder, NativeAbsolutePathWithWindowsFileNameIsMatched) {
    folder_.Write("zrstandaard.INI", "x");
    EXPECT_EQ(NativePath(folder_.Path() + "\\ZRstandaard.ini"), folder_ / "zrstandaard.INI");
    EXPECT_EQ(NativePath(folder_.Path() + "\\new.ini"), folder_ / "new.ini");
}

TEST(AppData, ComesFromTheEnvironmentElseAFolderOfOurOwn) {
    TempFolder home;
    setenv("APPDATA", "/some/where", 1);
    EXPECT_EQ(AppDataFolder(), "/some/where");

    unsetenv("APPDATA");
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    EXPECT_EQ(AppDataFolder(), home / "tamberlow");
    EXPECT_TRUE(std::filesystem::is_directory(home / "tamberlow"));

    setenv("APPDATA", "", 1);  // set but empty counts as unset
    EXPECT_EQ(AppDataFolder(), home / "tamberlow");
}
