// Telling people's terminals from the process table, on a small copy of its layout.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "ControllingTerminals.h"
#include "TempFolder.h"

namespace {

TEST(ControllingTerminals, AreReadFromEveryProcessWhateverItsName) {
    TempFolder processes;
    processes.Write("1/stat", "1 (init) S 0 1 1 0 -1 4194560 1 2\n");
    processes.Write("20/stat", "20 (bash) S 1 20 20 34816 20 4194304\n");  // /dev/pts/0
    // A name that looks like the fields behind it; the terminal is /dev/pts/300, whose minor
    // number needs the packed number's high bits.
    processes.Write("30/stat", "30 (x) S 1 1 1 0 y) S 1 30 30 1083436 30 4194304\n");
    processes.Write("40/stat", "40 (agetty) S 1 40 40 1088 40 4194560\n");  // /dev/ttyS0
    processes.Write("50/status", "");  // gone before its stat was read
    processes.Write("self/stat", "60 (reader) S 1 60 60 34817 60 0\n");  // not a process folder

    const ControllingTerminals terminals(processes.Path());
    EXPECT_TRUE(terminals.Contains(makedev(136, 0)));
    EXPECT_TRUE(terminals.Contains(makedev(136, 300)));
    EXPECT_TRUE(terminals.Contains(makedev(4, 64)));
    EXPECT_FALSE(terminals.Contains(makedev(136, 1)));
    EXPECT_FALSE(terminals.Contains(makedev(0, 0))) << "no terminal is no device";
}

}  // namespace
