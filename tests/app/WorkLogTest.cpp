/*
 * Checks AppendLog, which adds a line to ZRlogfile.txt in the APPDATA folder, writes its final LF
 * as CR LF and keeps every other byte as it is. A line can fail to go in because the folder is
 * missing, the file is read-only, the file-size limit is reached or the disk is full. Each such
 * line shows one Error box with OK and Cancel, which BoxCloser collects, and the file keeps only
 * whole lines. SmallDisk gives the full-disk case a 64 KB tmpfs in a mount namespace of its own.
 */
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "MessageBoxes.h"
#include "SimulatedBoardPort.h"
#include "WindowFixture.h"

using WorkLogTest = WindowTest;

// A "%s %d" in the text is written as it stands, and a line without LF gets no CR LF added.
TEST_F(WorkLogTest, LinesAreAppendedUnchangedWithCarriageReturnLineFeed) {
    appData.Write("ZRlogfile.txt", "Run,1-12-2011 14:05:09\r\n");
    AppendLog("Piece Rejected,1234,1-12-2011 14:05:09\n");
    AppendLog("Changes/Start,1-12-2011 14:05:10 Walnut 100%s %d\n");
    AppendLog("no line end");
    EXPECT_EQ(LogText(),
              "Run,1-12-2011 14:05:09\r\n"
              "Piece Rejected,1234,1-12-2011 14:05:09\r\n"
              "Changes/Start,1-12-2011 14:05:10 Walnut 100%s %d\r\n"
              "no line end");
}

TEST_F(WorkLogTest, FirstLineCreatesTheFile) {
    AppendLog("Run,x\n");
    EXPECT_EQ(LogText(), "Run,x\r\n");
}

// APPDATA names a folder that does not exist. Start-up's own three lines and the Set line make
// four boxes, and the COM7 entry shows that the boxes did not stop start-up.
TEST_F(WorkLogTest, EveryLineThatCannotBeWrittenShowsTheBoxAndTheToolGoesOn) {
    const std::string missing = appData / "missing";
    setenv("APPDATA", missing.c_str(), 1);
    SimulatedBoardPort port("COM7");
    BoxCloser closer;
    Start();  // two "Changes/Start," lines and "Run,"
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->ComboBoxCOMSelection->Items()->Items(), std::vector<std::string>{"COM7"})
        << "start-up went on to the end";
    AppendLog("Set,x\n");

    ASSERT_EQ(closer.Boxes().size(), 4u);
    for (const ShownBox& box : closer.Boxes()) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.text, "Log file cannot be opened or created!");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Root gets past mode bits when it opens a file, so under root this expects the 0444 mark by
// itself to keep the line out.
TEST_F(WorkLogTest, ALogMarkedReadOnlyGetsNoLineEvenFromRoot) {
    const std::string log = appData.Write("ZRlogfile.txt", "Run,1-12-2011 14:05:09\r\n");
    ASSERT_EQ(chmod(log.c_str(), 0444), 0);
    BoxCloser closer;
    AppendLog("Set,1-12-2011 14:05:10\n");
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "Log file cannot be opened or created!");
    EXPECT_EQ(LogText(), "Run,1-12-2011 14:05:09\r\n");
}

TEST_F(WorkLogTest, PastTheFileSizeLimitALineIsReportedAndLeftOut) {
    const std::string before = "Run,1-12-2011 14:05:09\r\n";
    appData.Write("ZRlogfile.txt", before);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limit = previous;
    // The file holds 24 bytes and the limit is 29, so only 5 bytes of the 24-byte "Set,...\r\n"
    // line would fit.
    limit.rlim_cur = before.size() + 5;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    BoxCloser closer;
    AppendLog("Set,1-12-2011 14:05:10\n");  // without SIGXFSZ ignored, the test program ends here
    // The limit is put back before the assertions, which may return early and would otherwise
    // leave it in force for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "Log file cannot be opened or created!");
    EXPECT_EQ(LogText(), before);
}

namespace {
// A file system of 64 KB mounted for the test alone (in a mount namespace of its own, so that
// nothing outside sees it or keeps it after the test). Needs root; Mounted() tells whether it is,
// and WhyNotMounted() why not.
class SmallDisk {
public:
    // Each step runs only if the one before it succeeded, and the reason for the first failure is
    // kept in whyNot_.
    explicit SmallDisk(const std::string& folder) : folder_(folder) {
        if (geteuid() != 0) {
            whyNot_ = "mounting a small file system needs root (CI runs as root)";
        } else if (unshare(CLONE_NEWNS) != 0) {
            whyNot_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
        } else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            // In a chroot "/" is a plain folder, and only a mount point can be made private.
            whyNot_ = errno == EINVAL
                          ? "/ is not a mount point (a chroot?), so mounts cannot be made private"
                          : std::string("mounts cannot be made private: ") + std::strerror(errno);
        } else if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            whyNot_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
    }
    // MNT_DETACH takes the mount away even if a file on it is still open.
    ~SmallDisk() {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string& WhyNotMounted() const { return whyNot_; }

    // Takes all the space that is left.
    void Fill() const {
        // Writes 4 KB chunks until write returns 0 or -1, as it does once the tmpfs is full. If
        // open failed, fd is -1 and the loop ends at once.
        const int fd = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string chunk(4096, 'x');
        while (write(fd, chunk.data(), chunk.size()) > 0) {
        }
        close(fd);
    }
    void Free() const { unlink((folder_ + "/filler").c_str()); }

private:
    std::string folder_;
    // Set only when every step of the constructor succeeded, so the destructor unmounts only what
    // was mounted.
    bool mounted_ = false;
    std::string whyNot_;
};
}  // namespace

TEST_F(WorkLogTest, OnAFullDiskALineIsWrittenWholeOrNotAtAll) {
    const std::string folder = appData / "disk";
    // mount needs an existing folder to mount over.
    std::filesystem::create_directory(folder);
    SmallDisk disk(folder);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNotMounted();
    setenv("APPDATA", folder.c_str(), 1);

    // Whole lines up to a few bytes before the end of the file's first block, so that the next
    // line needs a block the full disk does not have and only its first bytes fit.
    std::string before;
    // The 24-byte lines stop at 4080 bytes (170 lines), 16 bytes short of the first 4096-byte
    // block. The 41-byte Changes/Start line and the 24-byte Set line both need more than those 16.
    while (before.size() + 24 <= 4090)
        before += "Run,1-12-2011 14:05:09\r\n";
    std::filesystem::path log = std::filesystem::path(folder) / "ZRlogfile.txt";
    std::ofstream(log, std::ios::binary) << before;
    // The log's block is taken before the filler is written, so only the bytes left in that block
    // stay writable.
    disk.Fill();

    BoxCloser closer;
    AppendLog("Changes/Start,1-12-2011 14:05:10 Walnut\n");
    AppendLog("Set,1-12-2011 14:05:11\n");
    ASSERT_EQ(closer.Boxes().size(), 2u);
    for (const ShownBox& box : closer.Boxes()) {
        EXPECT_EQ(box.text, "Log file cannot be opened or created!");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    }
    std::ifstream in(log, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before)
        << "only whole lines, none of them changed";

    // Once the space is back, the next line goes in whole and raises no box, so the earlier
    // failures do not stop later lines.
    disk.Free();
    AppendLog("Set,1-12-2011 14:05:12\n");
    EXPECT_EQ(closer.Boxes().size(), 2u);
    in = std::ifstream(log, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              before + "Set,1-12-2011 14:05:12\r\n");
}
