#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "HangGuard.h"
#include "PrivateProfile.h"
#include "TempFolder.h"

namespace {
struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
};

const char* const kSettings =
    "; settings\r\n"
    "[Frequencies]\r\n"
    "FREQ00=250\r\n"
    "  Freq01  =   300  \r\n"
    "\r\n"
    "[ PieceTest ]\r\n"
    "MinPercentage=-5\r\n"
    "TestSquare=12abc\r\n"
    "Empty=\r\n"
    "Quoted=\"  two words  \"\r\n"
    "Single='x'\r\n"
    "Unmatched=\"x'\r\n"
    "Huge=4294967295\r\n"
    ";MaxPercentage=1\r\n"
    "[frequencies]\r\n"
    "FREQ00=999\r\n";

std::string ReadString(const std::string& file, const char* section, const char* key,
                       const char* fallback = "default", DWORD size = 255) {
    char buffer[256] = "untouched";
    const DWORD length =
        GetPrivateProfileStringA(section, key, fallback, buffer, size, file.c_str());
    EXPECT_EQ(length, std::string(buffer).size());
    return buffer;
}

mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::vector<std::string> Entries(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the file's modification time `seconds` into the past.
void Age(const std::string& path, int seconds) {
    const timespec times[2] = {{std::time(nullptr) - seconds, 0},
                               {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
}  // namespace

TEST(PrivateProfileRead, WindowsRulesForNamesValuesAndDefaults) {
    TempFolder folder;
    const std::string crlf = folder.Write("crlf.ini", kSettings);
    std::string lf = kSettings;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.replace(at, 2, "\n");
    const std::string lfFile = folder.Write("lf.ini", lf);

    const ReadCase cases[] = {
        {"plain", "Frequencies", "FREQ00", "250"},
        {"names ignore case, blanks around names and values go", "FREQUENCIES", "freq01", "300"},
        {"blanks inside the brackets", "piecetest", "MinPercentage", "-5"},
        {"empty value is not the default", "PieceTest", "Empty", ""},
        {"one pair of quotes goes, blanks inside stay", "PieceTest", "Quoted", "  two words  "},
        {"single quotes too", "PieceTest", "Single", "x"},
        {"quotes that do not match stay", "PieceTest", "Unmatched", "\"x'"},
        {"a commented-out key is missing", "PieceTest", "MaxPercentage", "default"},
        {"missing key", "PieceTest", "Nothing", "default"},
        {"missing section", "Rotated", "Rotate", "default"},
    };
    for (const std::string& file : {crlf, lfFile}) {
        for (const ReadCase& c : cases)
            EXPECT_EQ(ReadString(file, c.section, c.key), c.expected) << c.name << " in " << file;
    }
    EXPECT_EQ(ReadString(folder / "missing.ini", "Frequencies", "FREQ00"), "default");
    EXPECT_EQ(ReadString(folder / "missing.ini", "A", "B", "trailing   "), "trailing");
    EXPECT_EQ(ReadString(folder / "missing.ini", "A", "B", nullptr), "");
}

TEST(PrivateProfileRead, ValueIsCutToTheBuffer) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", "[RefSet]\nREFPOS=abcdefghij\n");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS", "", 5), "abcd");
    EXPECT_EQ(ReadString(folder / "none.ini", "RefSet", "REFPOS", "0123456789", 4), "012");
    char one[1] = {'x'};
    EXPECT_EQ(GetPrivateProfileStringA("RefSet", "REFPOS", "", one, 1, file.c_str()), 0u);
    EXPECT_EQ(one[0], '\0');
}

TEST(PrivateProfileRead, Integers) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", kSettings);
    EXPECT_EQ(GetPrivateProfileIntA("Frequencies", "FREQ01", 10, file.c_str()), 300u);
    EXPECT_EQ(
        static_cast<int>(GetPrivateProfileIntA("PieceTest", "MinPercentage", 10, file.c_str())),
        -5);
    EXPECT_EQ(GetPrivateProfileIntA("PieceTest", "TestSquare", 0, file.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("PieceTest", "Single", 7, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("PieceTest", "Huge", 0, file.c_str()), 4294967295u);
    EXPECT_EQ(GetPrivateProfileIntA("PieceTest", "Empty", 90, file.c_str()), 90u);
    EXPECT_EQ(GetPrivateProfileIntA("PieceTest", "Missing", 90, file.c_str()), 90u);
    EXPECT_EQ(GetPrivateProfileIntA("X", "Y", 10, (folder / "missing.ini").c_str()), 10u);
}

TEST(PrivateProfileWrite, ChangesOnlyTheKeyAndAddsWhatIsMissing) {
    TempFolder folder;
    const std::string before =
        "; keep me\r\n[RefSet]\r\nother = 1\r\n  RefPos = old \r\n\r\n[PieceTest]\r\nA=1";
    const std::string file = folder.Write("s.ini", before);

    ASSERT_TRUE(WritePrivateProfileStringA("refset", "REFPOS", "new", file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"),
              "; keep me\r\n[RefSet]\r\nother = 1\r\nRefPos=new\r\n\r\n[PieceTest]\r\nA=1");

    ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "Added", "2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("PieceTest", "B", "3", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "C", "4", file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"),
              "; keep me\r\n[RefSet]\r\nother = 1\r\nRefPos=new\r\nAdded=2\r\n\r\n"
              "[PieceTest]\r\nA=1\r\nB=3\r\n[New]\r\nC=4");

    ASSERT_TRUE(WritePrivateProfileStringA("New", "C", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("PieceTest", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"),
              "; keep me\r\n[RefSet]\r\nother = 1\r\nRefPos=new\r\nAdded=2\r\n\r\n[New]\r\n");
}

TEST(PrivateProfileWrite, CreatesAMissingFileAndReadsBackWhatItWrote) {
    TempFolder folder;
    const std::string file = folder / "ZRstandaard.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "REFPOS", "ijkmlkji", file.c_str()));
    EXPECT_EQ(folder.Read("ZRstandaard.ini"), "[RefSet]\nREFPOS=ijkmlkji\n");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "ijkmlkji");
    // Removing from a file that does not exist creates nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, (folder / "n.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(folder / "n.ini"));
}

TEST(PrivateProfileWrite, RefusesTextThatWouldChangeOtherEntries) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", "[A]\nk=1\n");
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2\n[B]\nx=1", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k=j", "2", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("A]", "k", "2", file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"), "[A]\nk=1\n");
}

TEST(PrivateProfileWrite, FailedWriteLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string before = "[RefSet]\nREFPOS=abc\n";
    const std::string file = folder.Write("s.ini", before);

    // The file-size limit makes the write of the new file fail part of the way through.
    signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    const BOOL written =
        WritePrivateProfileStringA("RefSet", "REFPOS", std::string(200, 'b').c_str(), file.c_str());
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(folder.Read("s.ini"), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "the temporary file is left behind";
}

TEST(PrivateProfileWrite, WriteIntoAMissingFolderFails) {
    TempFolder folder;
    EXPECT_FALSE(
        WritePrivateProfileStringA("RefSet", "REFPOS", "a", (folder / "no/such/s.ini").c_str()));
}

TEST(PrivateProfileWrite, WritingThroughALinkReplacesItsTarget) {
    TempFolder folder;
    folder.Write("real.ini", "[A]\nk=1\n");
    std::filesystem::create_symlink(folder / "real.ini", folder / "link.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "2", (folder / "link.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(folder.Read("real.ini"), "[A]\nk=2\n");
}

TEST(PrivateProfileRead, LinesCountNotBracketsOrEqualSignsInside) {
    TempFolder folder;
    const std::string file =
        folder.Write("s.ini",
                     "\xEF\xBB\xBF [Standard]\r\nNote=see [RefSet] below\r\n x [RefSet]\r\n"
                     "SETNAAM = a=b \r\n;WPAWN=commented\r\n=no key\r\n\r\n\r\n\t[RefSet\r\n"
                     "REFPOS=abc\r\nlast=no line end");
    EXPECT_EQ(ReadString(file, "Standard", "SETNAAM"), "a=b");
    EXPECT_EQ(ReadString(file, "Standard", "Note"), "see [RefSet] below");
    EXPECT_EQ(ReadString(file, "Standard", "WPAWN"), "default");
    EXPECT_EQ(ReadString(file, "Standard", ""), "no key");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "abc") << "a header without its ']'";
    EXPECT_EQ(ReadString(file, "RefSet", "last"), "no line end");
    EXPECT_EQ(ReadString(file, "RefSet", "SETNAAM"), "default");
}

TEST(PrivateProfileRead, EveryReadSeesTheFileAsItIsNow) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", "[RefSet]\nREFPOS=abc\n");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "abc");
    // Rewritten in place at once: the same file, the same size, most likely the same time stamp.
    folder.Write("s.ini", "[RefSet]\nREFPOS=xyz\n");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "xyz");
}

TEST(PrivateProfileWrite, TheFilesOwnModeDecidesAndIsKept) {
    // Judged from the mode bits, so that it holds for root as well.
    const struct {
        mode_t mode;
        bool written;
    } cases[] = {{0444, false}, {0400, false}, {0555, false}, {0644, true},
                 {0600, true},  {0640, true},  {0664, true}};
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string before = "; keep\r\n[RefSet]\r\nREFPOS=abc\r\n";
        const std::string file = folder.Write("ZRstandaard.ini", before);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);

        EXPECT_EQ(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()),
                  c.written ? 1 : 0)
            << std::oct << c.mode;
        EXPECT_EQ(folder.Read("ZRstandaard.ini"),
                  c.written ? "; keep\r\n[RefSet]\r\nREFPOS=xyz\r\n" : before)
            << std::oct << c.mode;
        EXPECT_EQ(ModeOf(file), c.mode) << std::oct << c.mode;
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"ZRstandaard.ini"})
            << "no temporary file stays";
    }
}

TEST(PrivateProfileWrite, ALinkToAReadOnlyFileIsRefusedToo) {
    TempFolder folder;
    const std::string real = folder.Write("real.ini", "[A]\nk=1\n");
    chmod(real.c_str(), 0444);
    std::filesystem::create_symlink(real, folder / "link.ini");
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", (folder / "link.ini").c_str()));
    EXPECT_EQ(folder.Read("real.ini"), "[A]\nk=1\n");
}

TEST(PrivateProfileFiles, PipesDevicesAndFoldersAreNeitherWaitedOnNorReplaced) {
    HangGuard guard;
    TempFolder folder;
    const std::string fifo = folder / "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.ini");
    std::filesystem::create_symlink("/dev/null", folder / "device.ini");
    for (const std::string name : {"fifo.ini", "folder.ini", "device.ini"}) {
        const std::string file = folder / name;
        EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "default") << name;
        EXPECT_EQ(GetPrivateProfileIntA("Rotated", "Rotate", 7, file.c_str()), 7u) << name;
        EXPECT_FALSE(WritePrivateProfileStringA("RefSet", "REFPOS", "abc", file.c_str())) << name;
    }
    struct stat info;
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "device.ini"));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"device.ini", "fifo.ini", "folder.ini"}));
}

TEST(PrivateProfileWrite, TemporaryFilesThatAKilledWriteLeftAreRemoved) {
    TempFolder folder;
    const std::string file = folder.Write("ZRstandaard.ini", "[RefSet]\nREFPOS=abc\n");
    struct Leftover {
        const char* name;
        int age;
        bool removed;
    };
    const Leftover leftovers[] = {
        {".ZRstandaard.ini.a1B2c3", 120, true},   {".ZRstandaard.ini.Zz9900", 3600, true},
        {".ZRstandaard.ini.x7Y8z9", 10, false},  // may be a write going on now
        {".ZRstandaard.ini.bak", 120, false},     {".ZRstandaard.ini.a1B2c", 120, false},
        {".ZRstandaard.ini.a1B2c3d", 120, false}, {".ZRstandaard.ini.a-B2c3", 120, false},
        {".other.ini.a1B2c3", 120, false},        {"ZRstandaard.ini.a1B2c3", 120, false},
    };
    for (const Leftover& leftover : leftovers)
        Age(folder.Write(leftover.name, "half a file"), leftover.age);
    std::filesystem::create_directory(folder / ".ZRstandaard.ini.Dir123");
    Age(folder / ".ZRstandaard.ini.Dir123", 120);

    ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()));
    std::vector<std::string> expected{".ZRstandaard.ini.Dir123", "ZRstandaard.ini"};
    for (const Leftover& leftover : leftovers) {
        if (!leftover.removed)
            expected.push_back(leftover.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder), expected);
}
