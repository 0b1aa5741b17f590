// Two tools at one bench write the same settings file and registry store at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "PrivateProfile.h"
#include "RegistryStore.h"
#include "TempFolder.h"
#include "WinTime.h"

namespace {
constexpr int kWritesEach = 200;
constexpr int kLines = 3000;

// One of the program's writers: the file it writes, the file's many lines, the line of a key
// holding a value, and the write of that value.
struct Writer {
    const char* name;
    const char* fileName;
    std::function<std::string(int line)> fillerLine;
    std::function<std::string(const std::string& key, int value)> keyLine;
    std::function<bool(const std::string& folder, const std::string& key, int value)> write;
};

const Writer kWriters[] = {
    {"settings", "ZRstandaard.ini",
     [](int line) {
         return line % 50 == 0
                    ? "[Sort" + std::to_string(line) + "]\r\n"
                    : "NAME" + std::to_string(line) + "=Piece " + std::to_string(line) + "\r\n";
     },
     [](const std::string& key, int value) {
         // Values of changing length, so that the file grows and shrinks.
         return key + "=" + std::string(value % 23, 'v') + std::to_string(value) + "\r\n";
     },
     [](const std::string& folder, const std::string& key, int value) {
         const std::string text = std::string(value % 23, 'v') + std::to_string(value);
         return WritePrivateProfileStringA("Writers", key.c_str(), text.c_str(),
                                           (folder + "/ZRstandaard.ini").c_str()) != 0;
     }},
    {"registry", "current-user.txt",
     [](int line) {
         return line % 50 == 0
                    ? "[Software\\Bench\\Key" + std::to_string(line) + "]\n"
                    : "Value" + std::to_string(line) + "=dword:" + std::to_string(line) + "\n";
     },
     [](const std::string& key, int value) {
         return key + "=dword:" + std::to_string(value * 7919 % 100003) + "\n";
     },
     [](const std::string& folder, const std::string& key, int value) {
         setenv("TAMBERLOW_REGISTRY_DIR", folder.c_str(), 1);
         return RegistryWriteValue(RegistryRoot::CurrentUser, "Writers", key,
                                   {RegistryValueType::Dword, DWORD(value * 7919 % 100003), {}});
     }},
};

std::string SectionHeader(const Writer& w) {
    return std::string(w.name) == "registry" ? "[Writers]\n" : "[Writers]\r\n";
}

// The file with the two writers' keys at `first` and `second`, in the middle of its lines.
std::string FileWith(const Writer& w, int first, int second) {
    std::string text;
    for (int line = 0; line < kLines; ++line) {
        if (line == kLines / 2)
            text += SectionHeader(w) + w.keyLine("KeyA", first) + w.keyLine("KeyB", second);
        text += w.fillerLine(line);
    }
    return text;
}

// Starts a process that writes its key kWritesEach times, once `start` can be read.
pid_t StartWriter(const Writer& w, const std::string& folder, const std::string& key, int start) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    char go;
    bool all = read(start, &go, 1) == 1;
    for (int value = 1; value <= kWritesEach; ++value)
        all = w.write(folder, key, value) && all;
    _exit(all ? 0 : 1);
}
}  // namespace

// With one name the file is replaced through a temporary, with a second name it is written in
// place, and a missing file is made by whichever comes first: in every case each writer's last
// value is in the file, no line is lost and nothing is mixed.
TEST(ConcurrentWriters, TwoProcessesWritingOneFileLoseNothing) {
    enum class Start { OneName, SecondName, Missing };
    for (const Writer& w : kWriters) {
        for (const Start start : {Start::OneName, Start::SecondName, Start::Missing}) {
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(std::string(w.name) + ", start " + std::to_string(int(start)) +
                             ", round " + std::to_string(round));
                TempFolder folder;
                const std::string file = folder / w.fileName;
                if (start != Start::Missing)
                    folder.Write(w.fileName, FileWith(w, 0, 0));
                if (start == Start::SecondName) {
                    ASSERT_EQ(link(file.c_str(), (folder / "second").c_str()), 0);
                }

                int gate[2];
                ASSERT_EQ(pipe(gate), 0);
                const pid_t a = StartWriter(w, folder.Path(), "KeyA", gate[0]);
                const pid_t b = StartWriter(w, folder.Path(), "KeyB", gate[0]);
                ASSERT_EQ(write(gate[1], "go", 2), 2);
                close(gate[0]);
                close(gate[1]);
                int statusA = 0, statusB = 0;
                waitpid(a, &statusA, 0);
                waitpid(b, &statusB, 0);
                EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << "every write TRUE";
                EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << "every write TRUE";

                const std::string text = folder.Read(w.fileName);
                EXPECT_EQ(text.find('\0'), std::string::npos) << "no NUL byte";
                if (start == Start::Missing) {
                    // Either writer's section may come first; each key holds its last value.
                    for (const char* key : {"KeyA", "KeyB"}) {
                        std::string line = w.keyLine(key, kWritesEach);
                        line.erase(line.find_last_not_of("\r\n") + 1);  // a new file's line ends
                        EXPECT_NE(text.find(line + "\n"), std::string::npos) << key;
                    }
                    EXPECT_LT(text.size(), 200u);
                } else {
                    EXPECT_TRUE(text == FileWith(w, kWritesEach, kWritesEach))
                        << "the file is the old one with both last values; " << text.size()
                        << " bytes";
                }
                if (start == Start::SecondName) {
                    EXPECT_TRUE(folder.Read("second") == text) << "both names, one content";
                }
            }
        }
    }
}

// A writer that holds the file far longer than a write takes (a stopped process) makes the write
// fail after a bounded wait; the file stays as it was, and the next write goes ahead.
TEST(ConcurrentWriters, AWriterHoldingTheFileTooLongFailsTheWriteNotTheFile) {
    TempFolder folder;
    const std::string file = folder.Write("ZRstandaard.ini", "[RefSet]\nREFPOS=abc\n");
    FakeClock clock;
    const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()));
    EXPECT_GE(clock.Now(), 1000u + 10000u) << "it waited for the other writer";
    EXPECT_EQ(folder.Read("ZRstandaard.ini"), "[RefSet]\nREFPOS=abc\n");
    close(holder);
    EXPECT_TRUE(WritePrivateProfileStringA("RefSet", "REFPOS", "xyz", file.c_str()));
    EXPECT_EQ(folder.Read("ZRstandaard.ini"), "[RefSet]\nREFPOS=xyz\n");
}

// A writer that waited for the file must write the file that the name names once it may go on:
// not the one another writer renamed a new file over, nor the folder of a file made meanwhile.
// The other writer here is the test, which signals when the waiting writer waits: every pause of
// the writer's wait sends a byte.
TEST(ConcurrentWriters, AWriterThatWaitedWritesTheFileTheNameNamesNow) {
    const struct {
        const char* what;
        bool missing;
    } cases[] = {{"renamed over", false}, {"made meanwhile", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder / "s.ini";
        if (!c.missing)
            folder.Write("s.ini", "[A]\nold=1\n");
        const int held =
            open(c.missing ? folder.Path().c_str() : file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(held, LOCK_EX), 0);

        int pauses[2];
        ASSERT_EQ(pipe(pauses), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            close(pauses[0]);
            close(held);  // the lock belongs to the test's open file, which the fork shares
            SetClockOverride({{}, [&](DWORD) {
                                  (void)!::write(pauses[1], "p", 1);
                                  usleep(1000);
                              }});
            _exit(WritePrivateProfileStringA("A", "waiter", "1", file.c_str()) ? 0 : 1);
        }
        close(pauses[1]);
        char pause;
        ASSERT_EQ(read(pauses[0], &pause, 1), 1) << "the writer waits";

        // Another writer's turn: a new file under the name, held while it is being changed.
        folder.Write("new.ini", "[A]\nother=2\n");
        ASSERT_EQ(rename((folder / "new.ini").c_str(), file.c_str()), 0);
        const int heldNow = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(heldNow, LOCK_EX), 0);
        close(held);
        int waits = 0;
        while (waits < 300 && read(pauses[0], &pause, 1) == 1)
            ++waits;
        EXPECT_EQ(waits, 300) << "the writer went on while the file was held";
        folder.Write("s.ini", "[A]\nother=3\n");  // the change made while it was held
        close(heldNow);

        int status = 0;
        waitpid(writer, &status, 0);
        close(pauses[0]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(folder.Read("s.ini"), "[A]\nother=3\nwaiter=1\n");
    }
}
