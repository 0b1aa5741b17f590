#include "MessageBoxes.h"
#include "SimulatedBoardPort.h"
#include "WindowFixture.h"

using WorkLogTest = WindowTest;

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
