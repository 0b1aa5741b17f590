#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "LeftBehindLink.h"
#include "MessageBoxes.h"
#include "SimulatedBoardPort.h"
#include "SysUtils.h"
#include "WinVersion.h"
#include "WindowFixture.h"

using StartupTest = WindowTest;

namespace {
std::vector<std::string> Events(const std::vector<std::string>& lines) {
    std::vector<std::string> events;
    for (const std::string& line : lines)
        events.push_back(EventOf(line));
    return events;
}

// The line with its date-time field replaced by "<now>". Each line reads the clock itself, so
// two lines written in one go may straddle a second; any second from `from` to `to` is taken.
std::string Undated(std::string line, TDateTime from, TDateTime to) {
    constexpr double second = 1.0 / (24 * 60 * 60);
    std::vector<std::string> moments{DateTimeToStr(to)};
    for (double t = from.Val; t <= to.Val; t += second)
        moments.push_back(DateTimeToStr({t}));
    for (const std::string& moment : moments) {
        const std::size_t at = line.find(moment);
        if (at != std::string::npos)
            return line.replace(at, moment.size(), "<now>");
    }
    return line;
}

// The line settings of a terminal, as one who opens it finds them.
std::string LineSettings(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    tcgetattr(fd, &settings);
    close(fd);
    return std::to_string(cfgetospeed(&settings)) + " " + std::to_string(settings.c_iflag) + " " +
           std::to_string(settings.c_oflag) + " " + std::to_string(settings.c_cflag) + " " +
           std::to_string(settings.c_lflag);
}
}  // namespace

TEST_F(StartupTest, WithoutAPortTheWindowOpensOnSetAssemblyWithEveryTimerRunning) {
    SimulatedBoardPort port("COM7");
    const TDateTime before = Now();
    Start();
    const TDateTime after = Now();

    std::vector<std::string> lines;
    for (const std::string& line : LogLines())
        lines.push_back(Undated(line, before, after));
    EXPECT_EQ(lines, (std::vector<std::string>{"Changes/Start,<now> Standaard",
                                               "Changes/Start,<now> Standaard", "Run,<now>"}));

    EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0);
    for (TTimer* timer : {Form1->Timer1, Form1->Timer2, Form1->Timer3})
        EXPECT_TRUE(timer->GetEnabled());
    EXPECT_EQ(Form1->Timer1->GetInterval(), 50u);
    EXPECT_EQ(Form1->Timer2->GetInterval(), 500u);
    EXPECT_EQ(Form1->Timer3->GetInterval(), 500u);
    EXPECT_EQ(Form1->SetSelectGroup1->GetItemIndex(), 0);
    EXPECT_EQ(Form1->ChessDiagram1->GetSelectColorDark(), 0x8080FF);
    EXPECT_EQ(Form1->ChessDiagram1->GetSelectColorLight(), 0x8080FF);
    EXPECT_EQ(Form1->ComboBoxCOMSelection->Items()->Items(), std::vector<std::string>{"COM7"});
    EXPECT_EQ(Form1->ComboBoxCOMSelection->GetText(), "");
    EXPECT_FALSE(Form1->ReconnectAtStart->GetChecked());
    EXPECT_EQ(Form1->GetLeft(), 425);
    EXPECT_EQ(Form1->GetTop(), 210);
    EXPECT_EQ(Form1->GetClientWidth(), 784);
    EXPECT_EQ(Form1->GetClientHeight(), 578);

    port.Board().Pump(20);
    EXPECT_TRUE(port.Board().Received().empty()) << "no port was opened";
}

TEST_F(StartupTest, AStoredPortIsConnectedAndAskedForBoardReports) {
    SimulatedBoardPort port("COM7");
    StoreConnection("COM7");
    Start();

    ASSERT_TRUE(port.Board().WaitForReceived(2));
    EXPECT_EQ(port.Board().Received(), (std::vector<std::uint8_t>{0x40, 0x90}));
    EXPECT_TRUE(Form1->Timer1->GetEnabled());
    EXPECT_TRUE(Form1->Timer2->GetEnabled());
    EXPECT_FALSE(Form1->Timer3->GetEnabled());
    EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0);
    EXPECT_EQ(Form1->ComboBoxCOMSelection->GetText(), "COM7");
    EXPECT_EQ(Form1->GetLeft(), 60);
    EXPECT_EQ(Form1->GetTop(), 50);
    EXPECT_EQ(Form1->GetWidth(), 800);
    EXPECT_EQ(Form1->GetHeight(), 620);

    Form1->Timer2Timer(nullptr);
    ASSERT_TRUE(port.Board().WaitForReceived(3));
    EXPECT_EQ(port.Board().Received().back(), 0x42);
}

TEST_F(StartupTest, AStoredPortThatCannotBeOpenedSwitchesTheTimersSilently) {
    SimulatedBoardPort port("COM7");
    StoreConnection("COM9");
    Start();

    EXPECT_EQ(ComPort, std::string("COM9"));
    EXPECT_TRUE(Form1->Timer2->GetEnabled());
    EXPECT_FALSE(Form1->Timer3->GetEnabled());
    EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    port.Board().Pump(20);
    EXPECT_TRUE(port.Board().Received().empty());
}

// A simulated board killed with SIGKILL left its link behind, and its number now belongs to a new
// terminal: the stored port is neither offered nor opened, and that terminal is left alone.
TEST_F(StartupTest, AStoredPortWhoseLinkWasLeftBehindOpensNothing) {
    SimulatedBoardPort port("COM7");
    LeftBehindLink left(port.LinkFolder(), "COM8");
    const std::string settings = LineSettings(left.NewTerminal().DevicePath());
    StoreConnection("COM8");
    Start();

    EXPECT_EQ(left.NewTerminal().Pump(20), 0u) << "bytes were written to somebody else's terminal";
    EXPECT_EQ(LineSettings(left.NewTerminal().DevicePath()), settings);
    EXPECT_EQ(Form1->ComboBoxCOMSelection->Items()->Items(), std::vector<std::string>{"COM7"});
    EXPECT_EQ(Form1->ComboBoxCOMSelection->GetText(), "COM8");
}

// The port list cannot be filled: start-up ends there with the exception box, the window opens
// with the port box as designed, and no "Run," line is written.
TEST_F(StartupTest, APortListThatCannotBeFilledEndsTheStartUpBeforeThePortBox) {
    SimulatedBoardPort port("COM7");
    BoxCloser closer;
    SetVersionQueryFails(true);
    Start();
    SetVersionQueryFails(false);

    ASSERT_NE(Form1, nullptr);
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "could not get OS version.");
    EXPECT_EQ(Form1->ComboBoxCOMSelection->GetText(), "ComboBoxCOMSelection");
    EXPECT_TRUE(Form1->ComboBoxCOMSelection->Items()->Items().empty());
    EXPECT_EQ(Events(LogLines()), (std::vector<std::string>{"Changes/Start,", "Changes/Start,"}));
    EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0) << "the steps before it ran";
}

// A board that stopped taking bytes (its side of the line unread, the line's queue full): the
// writes of the start-up and of the request ticks give up, the window opens, and once the board
// reads again the opening byte and the start-up's page command and then the requests reach it
// and its answers are shown.
TEST_F(StartupTest, ABoardThatStoppedReadingHoldsNeitherTheStartUpNorTheTicks) {
    SimulatedBoardPort port("COM7");
    StoreConnection("COM7");
    ASSERT_TRUE(port.StopTakingBytes());
    Start();
    Form1->Show();

    EXPECT_TRUE(Form1->Widget()->isVisible());
    EXPECT_EQ(EventOf(LogLines().back()), "Run,");
    TestSquare = 0x1C;
    for (int tick = 0; tick < 3; ++tick) {
        Form1->Timer2Timer(nullptr);
        Form1->Timer3Timer(nullptr);
        Form1->Timer1Timer(nullptr);
    }

    ASSERT_TRUE(port.TakeBytesAgain());
    port.Board().PutFullSet();
    Form1->Timer2Timer(nullptr);
    ASSERT_TRUE(port.Board().WaitForReceived(3));
    EXPECT_EQ(port.Board().Received(), (std::vector<std::uint8_t>{0x40, 0x90, 0x42}));
    Form1->Timer1Timer(nullptr);
    EXPECT_TRUE(
        std::equal(port.Board().Position().begin(), port.Board().Position().end(), BoardSquares))
        << "the board's answer came in";
}
