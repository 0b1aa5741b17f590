/*
 * Checks that AppendWhole, under a lowered file-size limit in a child process, leaves out a line
 * that would cross the limit and still appends one that fits.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "WholeAppend.h"

TEST(WholeAppend, PastTheFileSizeLimitTheLineIsLeftOutAndTheProgramLives) {
    TempFolder folder;
    std::string before;
    while (before.size() < 90)
        before += "Run,1-12-2011 14:05:09\r\n";
    const std::string log = folder.Write("ZRlogfile.txt", before);

    // The limit falls inside the next line, so its first bytes would fit.
    const int status = RunInChildProcess([&] {
        // Both limits sit 10 bytes past the 96 bytes already there: the 24-byte Set line would end
        // at 120, past 106, while the 3-byte line ends at 99.
        const rlimit limit{before.size() + 10, before.size() + 10};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_FALSE(AppendWhole(log, "Set,1-12-2011 14:05:10\r\n"));
        EXPECT_TRUE(AppendWhole(log, "x\r\n")) << "a line that fits still goes in";
    });
    // Exceeding the limit raises SIGXFSZ, which ends a process by default, and a child ended by a
    // signal fails ChildPassed.
    EXPECT_TRUE(ChildPassed(status)) << "status " << status;
    EXPECT_EQ(folder.Read("ZRlogfile.txt"), before + "x\r\n");
}
