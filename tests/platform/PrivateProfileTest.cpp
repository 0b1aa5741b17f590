/*
 * Exercises the INI-style profile calls GetPrivateProfileStringA, GetPrivateProfileIntA and
 * WritePrivateProfileStringA on real files in a fresh TempFolder per test. Read tests cover
 * trimming, case, quotes, defaults, buffer cutting and odd lines, on both CRLF and LF files. Write
 * tests cover keeping untouched lines, refusing text that would add entries, obeying the file's
 * mode bits, and keeping attributes, links and modes. They also cover replacing the file whole or
 * writing in place when a second hard link exists. Several tests run the writer in a child process
 * under RLIMIT_FSIZE, or kill it, and then check that only the old or the new content is left and
 * which leftover temporaries a later write removes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "FileRewrite.h"
#include "FileSizeSignal.h"
#include "HangGuard.h"
#include "PrivateProfile.h"
#include "TempFolder.h"

namespace {
// One row of the read table: the section and key to look up, the string expected back, and a name
// printed when the row fails.
struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
};

// Shared sample file. The lower-case [frequencies] section repeats FREQ00 with 999, and the
// "plain" row expects 250, so the first matching section wins. Huge, TestSquare and Single feed
// the integer test.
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

// Reads through a 256-byte buffer with a default size of 255. It checks that the returned count
// equals the length up to the terminator, so the call must report the characters it wrote, without
// the terminator.
std::string ReadString(const std::string& file, const char* section, const char* key,
                       const char* fallback = "default", DWORD size = 255) {
    // Prefilled so that a call that writes nothing, or leaves the buffer unterminated, shows up as
    // a wrong string instead of passing by luck.
    char buffer[256] = "untouched";
    const DWORD length =
        GetPrivateProfileStringA(section, key, fallback, buffer, size, file.c_str());
    EXPECT_EQ(length, std::string(buffer).size());
    return buffer;
}

// Keeps the permission and special bits only (07777). A failed stat gives 0, which matches none of
// the modes the tests set.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sorted so that two listings compare equal whatever order the directory returns; tests use it to
// prove that no temporary file stayed behind.
std::vector<std::string> Entries(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the file's modification time `seconds` into the past.
void Age(const std::string& path, int seconds, int flags = 0) {
    // Both access and modification time are set. Passing AT_SYMLINK_NOFOLLOW in flags ages a link
    // itself instead of its target.
    const timespec times[2] = {{std::time(nullptr) - seconds, 0},
                               {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, flags), 0);
}
}  // namespace

TEST(PrivateProfileRead, WindowsRulesForNamesValuesAndDefaults) {
    TempFolder folder;
    const std::string crlf = folder.Write("crlf.ini", kSettings);
    // LF copy of the same text, made by replacing every CRLF, so each row below is checked under
    // both line-end styles.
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
    // A file that does not exist gives the fallback. Trailing blanks of the fallback are cut
    // ("trailing   " becomes "trailing"), and a null fallback gives an empty string.
    EXPECT_EQ(ReadString(folder / "missing.ini", "Frequencies", "FREQ00"), "default");
    EXPECT_EQ(ReadString(folder / "missing.ini", "A", "B", "trailing   "), "trailing");
    EXPECT_EQ(ReadString(folder / "missing.ini", "A", "B", nullptr), "");
}

TEST(PrivateProfileRead, ValueIsCutToTheBuffer) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", "[RefSet]\nREFPOS=abcdefghij\n");
    // With size 5 only four characters fit next to the terminator: "abcdefghij" becomes "abcd".
    // The fallback is cut the same way: size 4 gives "012".
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS", "", 5), "abcd");
    EXPECT_EQ(ReadString(folder / "none.ini", "RefSet", "REFPOS", "0123456789", 4), "012");
    char one[1] = {'x'};
    // With room for the terminator only, the count is 0 and the single byte becomes '\0'.
    EXPECT_EQ(GetPrivateProfileStringA("RefSet", "REFPOS", "", one, 1, file.c_str()), 0u);
    EXPECT_EQ(one[0], '\0');
}

TEST(PrivateProfileRead, Integers) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", kSettings);
    // Only leading digits count ("12abc" gives 12). Single's value x starts with no digit and
    // gives 0, not the default 7. -5 comes back as its unsigned bit pattern, so it is cast back to
    // int. An empty value gives the default 90, unlike the string read, which returns "".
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

    // The section and key are matched ignoring case and blanks. The line is rewritten as Key=value
    // without blanks, keeping the file's own spelling "RefPos" and its CRLF line ends.
    ASSERT_TRUE(WritePrivateProfileStringA("refset", "REFPOS", "new", file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"),
              "; keep me\r\n[RefSet]\r\nother = 1\r\nRefPos=new\r\n\r\n[PieceTest]\r\nA=1");

    // A new key goes after the last key of its section, before the blank line. [PieceTest] ended
    // without a line end, so one is added before B=3. The unknown section [New] is appended at the
    // end.
    ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "Added", "2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("PieceTest", "B", "3", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "C", "4", file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"),
              "; keep me\r\n[RefSet]\r\nother = 1\r\nRefPos=new\r\nAdded=2\r\n\r\n"
              "[PieceTest]\r\nA=1\r\nB=3\r\n[New]\r\nC=4");

    // A null value removes only that key and leaves the [New] header. A null key removes the whole
    // [PieceTest] section with all its lines.
    ASSERT_TRUE(WritePrivateProfileStringA("New", "C", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("PieceTest", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"),
              "; keep me\r\n[RefSet]\r\nother = 1\r\nRefPos=new\r\nAdded=2\r\n\r\n[New]\r\n");
}

TEST(PrivateProfileWrite, CreatesAMissingFileAndReadsBackWhatItWrote) {
    TempFolder folder;
    const std::string file = folder / "ZRstandaard.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "REFPOS", "ijkmlkji", file.c_str()));
    // A file created from nothing gets LF line ends and a final line end.
    EXPECT_EQ(folder.Read("ZRstandaard.ini"), "[RefSet]\nREFPOS=ijkmlkji\n");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "ijkmlkji");
    // Removing from a file that does not exist creates nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, (folder / "n.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(folder / "n.ini"));
}

TEST(PrivateProfileWrite, RefusesTextThatWouldChangeOtherEntries) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", "[A]\nk=1\n");
    // Each call is refused: a line break in a value, '=' in a key and ']' in a section name would
    // each make the file read back as other entries.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2\n[B]\nx=1", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k=j", "2", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("A]", "k", "2", file.c_str()));
    EXPECT_EQ(folder.Read("s.ini"), "[A]\nk=1\n");
}

TEST(PrivateProfileWrite, AWritePastTheFileSizeLimitIsRefusedAndTheProgramLives) {
    // Replaced through a temporary file, and written in place because of a second name.
    for (const bool secondName : {false, true}) {
        TempFolder folder;
        const std::string before = "[RefSet]\nREFPOS=abc\n";
        const std::string file = folder.Write("s.ini", before);
        if (secondName) {
            // The hard link gives the file a second name, which makes the write go in place
            // instead of through a temporary file.
            ASSERT_EQ(link(file.c_str(), (folder / "second.ini").c_str()), 0);
        }
        const auto entries = Entries(folder);

        const int status = RunInChildProcess([&] {
            // The limit is set inside the child so the test process keeps its own. The new content
            // is over 200 bytes against a 64-byte limit, so the write must fail. The child must
            // still finish and pass, which means the call returned false instead of the process
            // being ended.
            const rlimit limit{64, 64};
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            EXPECT_FALSE(WritePrivateProfileStringA("RefSet", "REFPOS",
                                                    std::string(200, 'b').c_str(), file.c_str()));
        });
        EXPECT_TRUE(ChildPassed(status)) << "second name: " << secondName << ", status " << status;
        // Both paths must leave the old bytes, and the listing equal to the one taken before, so
        // no temporary survives.
        EXPECT_EQ(folder.Read("s.ini"), before) << "second name: " << secondName;
        EXPECT_EQ(Entries(folder), entries) << "no temporary file stays";
    }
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
    // After writing through the symlink, link.ini is still a link and real.ini holds the new
    // value, so the target is what gets replaced.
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
    // The line splits at the first '=' only, and blanks around the value go: " a=b " becomes
    // "a=b".
    EXPECT_EQ(ReadString(file, "Standard", "SETNAAM"), "a=b");
    EXPECT_EQ(ReadString(file, "Standard", "Note"), "see [RefSet] below");
    EXPECT_EQ(ReadString(file, "Standard", "WPAWN"), "default");
    EXPECT_EQ(ReadString(file, "Standard", ""), "no key");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "abc") << "a header without its ']'";
    EXPECT_EQ(ReadString(file, "RefSet", "last"), "no line end");
    // SETNAAM is not found under RefSet, so " x [RefSet]" did not open a section: only a line
    // whose first non-blank character is '[' does.
    EXPECT_EQ(ReadString(file, "RefSet", "SETNAAM"), "default");
}

TEST(PrivateProfileRead, EveryReadSeesTheFileAsItIsNow) {
    TempFolder folder;
    const std::string file = folder.Write("s.ini", "[RefSet]\nREFPOS=abc\n");
    EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "abc");
    // Rewritten in place at once: the same file, the same size, most likely the same time stamp.
    folder.Write("s.ini", "[RefSet]\nREFPOS=xyz\n");
    // abc and xyz have the same length, so only a read that really reopens the file can see the
    // change.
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

        // The result is compared with exactly 1 or 0, not just truthiness. The mode is printed in
        // octal on failure.
        EXPECT_EQ(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()),
                  c.written ? 1 : 0)
            << std::oct << c.mode;
        EXPECT_EQ(folder.Read("ZRstandaard.ini"),
                  c.written ? "; keep\r\n[RefSet]\r\nREFPOS=xyz\r\n" : before)
            << std::oct << c.mode;
        // Even when the file was replaced, its mode must come out exactly as it was set.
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
    // The target's mode decides, not the link's own, so writing through the link to a 0444 file
    // fails and leaves it unchanged.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", (folder / "link.ini").c_str()));
    EXPECT_EQ(folder.Read("real.ini"), "[A]\nk=1\n");
}

TEST(PrivateProfileFiles, PipesDevicesAndFoldersAreNeitherWaitedOnNorReplaced) {
    HangGuard guard;
    TempFolder folder;
    const std::string fifo = folder / "fifo.ini";
    // Opening a FIFO for reading blocks until a writer appears, which is why the test holds a
    // HangGuard.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.ini");
    std::filesystem::create_symlink("/dev/null", folder / "device.ini");
    for (const std::string name : {"fifo.ini", "folder.ini", "device.ini"}) {
        const std::string file = folder / name;
        EXPECT_EQ(ReadString(file, "RefSet", "REFPOS"), "default") << name;
        EXPECT_EQ(GetPrivateProfileIntA("Rotated", "Rotate", 7, file.c_str()), 7u) << name;
        // For the FIFO, the folder and the link to /dev/null alike, reads give the defaults and
        // writes return false.
        EXPECT_FALSE(WritePrivateProfileStringA("RefSet", "REFPOS", "abc", file.c_str())) << name;
    }
    struct stat info;
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "device.ini"));
    // Nothing was replaced: the FIFO is still a FIFO, device.ini is still a link, and no temporary
    // file was added.
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"device.ini", "fifo.ini", "folder.ini"}));
}

namespace {
// A write to `file` killed part of the way: the file-size limit ends the child process that
// writes it, as SIGXFSZ does when nothing ignores it. Returns the gone writer's process id.
pid_t KillAWriteOf(const std::string& file) {
    pid_t writer = 0;
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const int status = RunInChildProcess([&] {
        // SIGXFSZ is put back to its default action after IgnoreFileSizeSignal, so that going past
        // the limit ends the child.
        IgnoreFileSizeSignal();
        signal(SIGXFSZ, SIG_DFL);
        const pid_t self = getpid();
        // The child's pid goes back through the pipe before the write starts, because the caller
        // gets only the exit status. The pipe holds these few bytes without a reader.
        EXPECT_EQ(write(pipeEnds[1], &self, sizeof self), static_cast<ssize_t>(sizeof self));
        const rlimit noCore{0, 0}, limit{16, 16};
        // No core file is left by the killing signal. A 16-byte limit is far below the 200-byte
        // value, so the write is ended part of the way.
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &limit);
        WritePrivateProfileStringA("RefSet", "REFPOS", std::string(200, 'k').c_str(), file.c_str());
    });
    // The child must have ended from SIGXFSZ itself, not by returning.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(read(pipeEnds[0], &writer, sizeof writer), static_cast<ssize_t>(sizeof writer));
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return writer;
}

// A process that lives until the object goes.
class LiveProcess {
public:
    // The child pauses until the destructor's SIGKILL. Reaping it in the destructor keeps its pid
    // from being reused while the object lives, so its pid names a running process.
    LiveProcess() {
        pid_ = fork();
        if (pid_ == 0) {
            pause();
            _exit(0);
        }
    }
    ~LiveProcess() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_;
};
}  // namespace

TEST(PrivateProfileWrite, OnlyTheTemporaryOfAGoneWriterIsRemoved) {
    TempFolder folder;
    const std::string file = folder.Write("ZRstandaard.ini", "[RefSet]\nREFPOS=abc\n");
    const pid_t gone = KillAWriteOf(file);
    // A temporary name is the file's name behind a dot, the marker, the writer's pid and '-', then
    // a suffix. This prefix matches only the killed writer's files.
    const std::string leftoverPrefix = ".ZRstandaard.ini.tamberlow-" + std::to_string(gone) + "-";
    std::string leftover;
    for (const std::string& name : Entries(folder)) {
        if (name.starts_with(leftoverPrefix))
            leftover = name;
    }
    ASSERT_FALSE(leftover.empty()) << "the killed write left its temporary file";
    // Aged 120 seconds. It is removed below while ofGone + "young1", at age 0, is kept, so the
    // cut-off lies between 0 and 120 seconds.
    Age(folder / leftover, 120);

    LiveProcess live;
    const std::string ofGone = leftoverPrefix;
    const std::string ofLive = ".ZRstandaard.ini.tamberlow-" + std::to_string(live.Pid()) + "-";
    // Every entry of kept must survive a later successful write: other names, a young file, a live
    // writer's file, another user's file, a second name of the backup, links, a folder and another
    // file's temporary.
    enum class Kind { File, OtherUsersFile, SecondName, Link, LinkToOurFile, Folder };
    const struct {
        std::string name;
        Kind kind;
        int age;
    } kept[] = {
        {".ZRstandaard.ini.backup", Kind::File, 7200},
        {".ZRstandaard.ini.orig01", Kind::File, 7200},
        {ofGone + "young1", Kind::File, 0},
        {ofLive + "Live01", Kind::File, 7200},
        {ofGone + "Other1", Kind::OtherUsersFile, 7200},
        {ofGone + "Link02", Kind::SecondName, 7200},  // of the backup
        {ofGone + "Sym001", Kind::Link, 7200},
        {ofGone + "Sym002", Kind::LinkToOurFile, 7200},  // to a single-name file of ours
        {ofGone + "abcdefg", Kind::File, 7200},          // seven letters: a person's name
        {ofGone + "Dir001", Kind::Folder, 7200},
        {".other.ini.tamberlow-" + std::to_string(gone) + "-abcdef", Kind::File, 7200},
    };
    for (const auto& entry : kept) {
        const std::string path = folder / entry.name;
        switch (entry.kind) {
            case Kind::File:
                folder.Write(entry.name, "someone's");
                break;
            case Kind::OtherUsersFile:
                if (geteuid() != 0)
                    continue;  // only root can make it
                folder.Write(entry.name, "someone's");
                ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
                break;
            case Kind::SecondName:
                ASSERT_EQ(link((folder / ".ZRstandaard.ini.backup").c_str(), path.c_str()), 0);
                break;
            case Kind::Link:
                std::filesystem::create_symlink(folder / ".ZRstandaard.ini.backup", path);
                break;
            case Kind::LinkToOurFile:
                folder.Write("notes.txt", "someone's");
                Age(folder / "notes.txt", 7200);
                std::filesystem::create_symlink(folder / "notes.txt", path);
                break;
            case Kind::Folder:
                std::filesystem::create_directory(path);
                break;
        }
        // AT_SYMLINK_NOFOLLOW ages the links themselves, so they look old while their targets keep
        // their own times.
        Age(path, entry.age, AT_SYMLINK_NOFOLLOW);
    }

    auto everything = Entries(folder);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    // With the file at 0444 the write is refused, and the listing must match exactly: a refused
    // write removes no leftover.
    EXPECT_FALSE(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()));
    EXPECT_EQ(Entries(folder), everything) << "a refused write clears nothing";

    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()));
    // A successful write removes exactly the one leftover of the killed writer, and the files
    // behind the backup's second name and the link keep their content.
    std::erase(everything, leftover);
    EXPECT_EQ(Entries(folder), everything);
    EXPECT_EQ(folder.Read(".ZRstandaard.ini.backup"), "someone's");
    EXPECT_EQ(folder.Read("notes.txt"), "someone's");
}

namespace {
// An access list in the form the kernel takes as an attribute: owner, group and others from
// `mode`, and read-write for `user`.
std::string AccessList(mode_t mode, uid_t user) {
    std::string list;
    auto add = [&](std::uint32_t value, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i)
            list += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    add(2, 4);  // version
    const std::uint32_t none = 0xFFFFFFFF;
    const struct {
        std::uint32_t tag, permissions, id;
    } entries[] = {{0x01, (mode >> 6) & 7, none},
                   {0x02, 6, user},
                   {0x04, (mode >> 3) & 7, none},
                   {0x10, 6 | ((mode >> 3) & 7), none},
                   {0x20, mode & 7, none}};
    for (const auto& entry : entries) {
        add(entry.tag, 2);
        add(entry.permissions, 2);
        add(entry.id, 4);
    }
    return list;
}

// Every extended attribute of the file: names and values.
std::map<std::string, std::string> Attributes(const std::string& path) {
    // listxattr fills names with NUL-terminated names back to back, so each step moves past one
    // name and its terminator. A failing listxattr gives -1 and an empty map, and a failing
    // getxattr stores an empty value.
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t length = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = getxattr(path.c_str(), names + at, value, sizeof value);
        attributes[names + at] = std::string(value, size > 0 ? size : 0);
    }
    return attributes;
}

ino_t InodeOf(const std::string& path) {
    // Zero-initialized so that a failed stat returns inode 0.
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

// Names of the attributes that hold a file's access list and a folder's default access list.
const char* const kAccessList = "system.posix_acl_access";
const char* const kDefaultAccessList = "system.posix_acl_default";

// Gives the file a user attribute and an access list; false when its file system takes neither.
bool GiveAttributes(const std::string& file) {
    // The user attribute is set first, and both must succeed; the access list uses mode 0644 and
    // user id 65534.
    const std::string list = AccessList(0644, 65534);
    return setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0 &&
           setxattr(file.c_str(), kAccessList, list.data(), list.size(), 0) == 0;
}
}  // namespace

// Attributes and access lists are given to the new file, so such a file is still replaced whole.
// A folder's default access list, which the file does not have, is not given to it.
TEST(PrivateProfileWrite, AttributesAndAccessListsAreKeptAndTheFileIsReplacedWhole) {
    const struct {
        const char* what;
        std::function<bool(const std::string& folder, const std::string& file)> give;
    } cases[] = {
        {"a user attribute",
         [](const std::string&, const std::string& file) {
             return setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0;
         }},
        {"an access list",
         [](const std::string&, const std::string& file) {
             const std::string list = AccessList(0640, 65534);
             return setxattr(file.c_str(), kAccessList, list.data(), list.size(), 0) == 0;
         }},
        {"both", [](const std::string&, const std::string& file) { return GiveAttributes(file); }},
        {"a folder's default access list the file lacks",
         [](const std::string& folder, const std::string&) {
             const std::string list = AccessList(0755, 65534);
             return setxattr(folder.c_str(), kDefaultAccessList, list.data(), list.size(), 0) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.Write("ZRstandaard.ini", "[RefSet]\nREFPOS=abc\n");
        // Each case gives its attribute to the file or the folder. The case is skipped with a note
        // when the file system refuses it.
        if (!c.give(folder.Path(), file)) {
            std::cout << "the file system takes no such attributes: " << c.what << "\n";
            continue;
        }
        const auto attributes = Attributes(file);
        const mode_t mode = ModeOf(file);
        const ino_t inode = InodeOf(file);

        ASSERT_TRUE(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()));
        EXPECT_EQ(folder.Read("ZRstandaard.ini"), "[RefSet]\nREFPOS=xyz\n");
        // A new inode proves the file was replaced, not rewritten. Attributes and mode must still
        // equal those taken before, and no temporary may remain.
        EXPECT_NE(InodeOf(file), inode) << "replaced whole";
        EXPECT_EQ(Attributes(file), attributes);
        EXPECT_EQ(ModeOf(file), mode);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"ZRstandaard.ini"});
    }
}

// A writer killed at any moment of its write leaves the old file or the new one, never a mix:
// here a large file with a user attribute and an access list, killed as soon as the file's first
// bytes read differently, or while the new content is on its way to the disk.
TEST(PrivateProfileWrite, AWriterKilledInTheMiddleLeavesTheOldOrTheNewFile) {
    HangGuard guard(100);
    TempFolder folder;
    // Large enough that a write takes many milliseconds, so that a kill lands in the middle.
    constexpr std::size_t kSize = 16u << 20;
    std::string before = "[RefSet]\r\nREFPOS=" + std::string(64, 'a') + "\r\n[Notes]\r\n";
    for (int line = 0; before.size() < kSize; ++line)
        before += "Note" + std::to_string(line) + "=" + std::string(90, 'n') + "\r\n";
    std::string after = before;
    after.replace(after.find("REFPOS=") + 7, 64, std::string(80, 'b'));
    const std::string file = folder.Write("ZRstandaard.ini", before);
    if (!GiveAttributes(file))
        GTEST_SKIP() << "the file system takes no user attributes or access lists";
    const auto attributes = Attributes(file);

    // Opens the name afresh each time, so it reads whichever file currently carries it, and
    // returns its first 40 bytes.
    auto firstBytes = [&] {
        char head[40] = {};
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = pread(fd, head, sizeof head, 0);
        close(fd);
        return std::string(head, got > 0 ? got : 0);
    };
    const std::string oldHead = firstBytes();
    // True once a temporary of the settings file holds more than half of kSize (8 MiB), that is,
    // while new content is being written out.
    auto temporaryGrew = [&] {
        for (const std::string& name : Entries(folder)) {
            struct stat info {};
            if (name.starts_with(".ZRstandaard.ini.tamberlow-") &&
                stat((folder / name).c_str(), &info) == 0 &&
                static_cast<std::size_t>(info.st_size) > kSize / 2) {
                return true;
            }
        }
        return false;
    };
    // Kill moments: as soon as the visible file's first bytes change, and while the temporary is
    // half written.
    const std::function<bool()> moments[] = {[&] { return firstBytes() != oldHead; },
                                             temporaryGrew};
    for (std::size_t moment = 0; moment < std::size(moments); ++moment) {
        SCOPED_TRACE("moment " + std::to_string(moment));
        // Removes the temporary left by the previous moment's kill, so that temporaryGrew sees
        // only this round's writer.
        for (const std::string& name : Entries(folder)) {
            if (name != "ZRstandaard.ini")
                std::filesystem::remove(folder / name);  // a killed writer's temporary
        }
        folder.Write("ZRstandaard.ini", before);  // the same file again, attributes and all
        const pid_t writer = fork();
        if (writer == 0) {
            WritePrivateProfileStringA("RefSet", "REFPOS", std::string(80, 'b').c_str(),
                                       file.c_str());
            _exit(0);
        }
        int status = 0;
        // Polls without blocking until the writer ends. A writer that finishes before the moment
        // is not killed, and must then leave the new file.
        while (waitpid(writer, &status, WNOHANG) == 0) {
            if (moments[moment]()) {
                kill(writer, SIGKILL);
                waitpid(writer, &status, 0);
                break;
            }
        }
        const std::string left = folder.Read("ZRstandaard.ini");
        // Besides old-or-new content, the attributes must equal those of the original file
        // whichever way the round ended.
        EXPECT_TRUE(left == before || left == after)
            << "neither the old nor the new file, " << left.size() << " bytes";
        EXPECT_EQ(Attributes(file), attributes);
    }
}

// A write in place (a second name keeps the file) that fails part of the way puts the old bytes
// back: a file that grows, after its room was reserved, and one that shrinks, past the file-size
// limit.
TEST(PrivateProfileWrite, AnInPlaceWriteThatFailsPartWayPutsTheOldBytesBack) {
    // The file is 11 + 10 + 7 + 180 + 2 = 210 bytes. "grows" makes the value 300 long, and
    // "shrinks" makes it 100 long (130 bytes in all), which still runs past the 64-byte limit.
    const std::string before = "; bench 3\r\n[RefSet]\r\nREFPOS=" + std::string(180, 'a') + "\r\n";
    const struct {
        const char* what;
        std::string value;
        std::function<void(const std::function<void()>& write)> failing;
    } cases[] = {
        {"grows", std::string(300, 'g'),
         [](const std::function<void()>& write) {
             // Armed just before the call, so that only this write fails, part of the way through.
             FailNextInPlaceWriteAfter(40);
             write();
         }},
        {"shrinks", std::string(100, 's'),
         [](const std::function<void()>& write) {
             EXPECT_TRUE(ChildPassed(RunInChildProcess([&] {
                 const rlimit limit{64, 64};
                 ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                 write();
             })));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.Write("s.ini", before);
        // The second name makes the write go in place, and both names must show the old bytes
        // afterwards.
        ASSERT_EQ(link(file.c_str(), (folder / "second.ini").c_str()), 0);
        c.failing([&] {
            EXPECT_FALSE(
                WritePrivateProfileStringA("RefSet", "REFPOS", c.value.c_str(), file.c_str()));
        });
        EXPECT_EQ(folder.Read("s.ini"), before);
        EXPECT_EQ(folder.Read("second.ini"), before);
    }
}
