/*
 * Tests a registry store that keeps keys and typed values in one text file per root, inside the
 * folder named by the environment variable SetUp sets. Keys are bracketed sections, and values are
 * name=dword:N or name=sz:"text" lines with escapes. The tests check case-blind round trips and
 * the exact file text, and that lines of unknown types survive rewrites. They also check that a
 * blocked, read-only or FIFO store fails without its file being changed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "HangGuard.h"
#include "RegistryStore.h"
#include "TempFolder.h"

namespace {
class RegistryStoreTest : public ::testing::Test {
protected:
    // Each test gets its own store folder; the "reg" subfolder does not exist yet, so the first
    // write must create it.
    void SetUp() override { setenv("TAMBERLOW_REGISTRY_DIR", (folder_ / "reg").c_str(), 1); }
    TempFolder folder_;
};

// Fields in order: type, number, text; a text value leaves the number 0.
RegistryValue Text(const std::string& text) {
    return {RegistryValueType::String, 0, text};
}
RegistryValue Number(DWORD number) {
    return {RegistryValueType::Dword, number, {}};
}
}  // namespace

TEST_F(RegistryStoreTest, KeysAndValuesRoundTripIgnoringCase) {
    // The trailing backslash here and the leading one below, as well as case, all name the same
    // key.
    const std::string key = "Software\\Orvane\\Morvelin\\";
    EXPECT_FALSE(RegistryKeyExists(RegistryRoot::CurrentUser, key));
    ASSERT_TRUE(RegistryCreateKey(RegistryRoot::CurrentUser, key));
    EXPECT_TRUE(RegistryKeyExists(RegistryRoot::CurrentUser, "\\software\\orvane\\morvelin"));
    EXPECT_TRUE(RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Orvane"));
    // A parent key exists only at whole components: "Software\\Orv" cuts one in half and is not
    // found.
    EXPECT_FALSE(RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Orv"));
    EXPECT_FALSE(RegistryKeyExists(RegistryRoot::LocalMachine, key));

    // Holds blanks at both ends, a quote, a backslash, a line break, '=', ';', brackets, a tab and
    // a control byte, all of which must round-trip.
    const std::string awkward = " \"a\\b\"\n=;[x]\t\x01 ";
    ASSERT_TRUE(RegistryWriteValue(RegistryRoot::CurrentUser, key, "FormWidth", Number(800)));
    ASSERT_TRUE(RegistryWriteValue(RegistryRoot::CurrentUser, key, "Max", Number(0xFFFFFFFF)));
    ASSERT_TRUE(RegistryWriteValue(RegistryRoot::CurrentUser, key, "COMPort", Text("COM3")));
    ASSERT_TRUE(RegistryWriteValue(RegistryRoot::CurrentUser, key, "=odd name", Text(awkward)));
    // Writing under another case replaces the value, and the file keeps the first spelling
    // FormWidth.
    ASSERT_TRUE(RegistryWriteValue(RegistryRoot::CurrentUser, key, "formwidth", Number(801)));

    auto width = RegistryReadValue(RegistryRoot::CurrentUser, key, "FORMWIDTH");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->type, RegistryValueType::Dword);
    EXPECT_EQ(width->number, 801u);
    EXPECT_EQ(RegistryReadValue(RegistryRoot::CurrentUser, key, "Max")->number, 0xFFFFFFFFu);
    EXPECT_EQ(RegistryReadValue(RegistryRoot::CurrentUser, key, "comport")->text, "COM3");
    EXPECT_EQ(RegistryReadValue(RegistryRoot::CurrentUser, key, "=odd name")->text, awkward);
    EXPECT_FALSE(RegistryReadValue(RegistryRoot::CurrentUser, key, "Missing"));
    EXPECT_FALSE(RegistryReadValue(RegistryRoot::LocalMachine, key, "COMPort"));

    // The key is stored without its trailing backslash. A leading '=' in a name is written as
    // \x3d, and blanks at either end of text are written as \x20, with \", \\, \n and \t escaped.
    EXPECT_EQ(
        folder_.Read("reg/current-user.txt"),
        "[Software\\Orvane\\Morvelin]\nFormWidth=dword:801\nMax=dword:4294967295\n"
        "COMPort=sz:\"COM3\"\n\\x3dodd name=sz:\"\\x20\\\"a\\\\b\\\"\\n=;[x]\\t\\x01\\x20\"\n");
}

TEST_F(RegistryStoreTest, LinesOfNoKnownTypeReadAsUnknownAndSurviveWrites) {
    folder_.Write("reg/local-machine.txt",
                  "[Software\\A]\nBad=dword:12x\nOdd=binary:00ff\n# a note\nCOMPort=sz:\"COM1\"\n");
    EXPECT_EQ(RegistryReadValue(RegistryRoot::LocalMachine, "Software\\A", "Bad")->type,
              RegistryValueType::Unknown);
    EXPECT_EQ(RegistryReadValue(RegistryRoot::LocalMachine, "Software\\A", "Odd")->type,
              RegistryValueType::Unknown);
    ASSERT_TRUE(
        RegistryWriteValue(RegistryRoot::LocalMachine, "Software\\A", "COMPort", Text("COM7")));
    EXPECT_EQ(folder_.Read("reg/local-machine.txt"),
              "[Software\\A]\nBad=dword:12x\nOdd=binary:00ff\n# a note\nCOMPort=sz:\"COM7\"\n");
}

TEST_F(RegistryStoreTest, UnwritableStoreFailsWithoutLosingTheOldFile) {
    // A plain file sits where the store's folder would go, so creating the folder fails; both
    // calls return false and the file keeps its text.
    folder_.Write("blocker", "a file where the folder should be");
    setenv("TAMBERLOW_REGISTRY_DIR", (folder_ / "blocker/reg").c_str(), 1);
    EXPECT_FALSE(RegistryCreateKey(RegistryRoot::CurrentUser, "Software\\A"));
    EXPECT_FALSE(RegistryWriteValue(RegistryRoot::CurrentUser, "Software\\A", "X", Number(1)));
    EXPECT_EQ(folder_.Read("blocker"), "a file where the folder should be");
}

TEST_F(RegistryStoreTest, AReadOnlyStoreIsReadButNeverReplaced) {
    const std::string before = "[Software\\A]\nFormWidth=dword:800\n";
    const std::string path = folder_.Write("reg/current-user.txt", before);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    EXPECT_EQ(RegistryReadValue(RegistryRoot::CurrentUser, "Software\\A", "FormWidth")->number,
              800u);
    // Creating a key that already exists succeeds without writing, while a new key or a changed
    // value is refused.
    EXPECT_TRUE(RegistryCreateKey(RegistryRoot::CurrentUser, "Software\\A")) << "it exists";
    EXPECT_FALSE(RegistryCreateKey(RegistryRoot::CurrentUser, "Software\\B"));
    EXPECT_FALSE(
        RegistryWriteValue(RegistryRoot::CurrentUser, "Software\\A", "FormWidth", Number(900)));
    EXPECT_EQ(folder_.Read("reg/current-user.txt"), before);

    // Writable again, the store is replaced and keeps the mode it was given.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Once writable again the store is replaced, and its 0640 mode must come through unchanged.
    ASSERT_TRUE(
        RegistryWriteValue(RegistryRoot::CurrentUser, "Software\\A", "FormWidth", Number(900)));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder_.Read("reg/current-user.txt"), "[Software\\A]\nFormWidth=dword:900\n");
}

TEST_F(RegistryStoreTest, ANamedPipeAsTheStoreIsNeitherWaitedOnNorReplaced) {
    HangGuard guard;
    std::filesystem::create_directories(folder_ / "reg");
    const std::string path = folder_ / "reg/local-machine.txt";
    // A FIFO at the store's path must make every call fail at once instead of blocking, and must
    // stay a FIFO.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\A"));
    EXPECT_FALSE(RegistryReadValue(RegistryRoot::LocalMachine, "Software\\A", "COMPort"));
    EXPECT_FALSE(RegistryCreateKey(RegistryRoot::LocalMachine, "Software\\A"));
    EXPECT_FALSE(
        RegistryWriteValue(RegistryRoot::LocalMachine, "Software\\A", "COMPort", Text("COM3")));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
