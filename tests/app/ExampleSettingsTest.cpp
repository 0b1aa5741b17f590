// The example settings file with the simulated board, as the README's walk-through uses them:
// the tool started on examples/ZRstandaard.ini, connected to the board, on its piece-test page,
// measuring the pieces at the frequencies that boardsim offers for them.
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "MessageBoxes.h"
#include "PieceFrequencies.h"
#include "PieceTestFixture.h"
#include "SimulatedBoardPort.h"

namespace {
std::string ExampleSettings() {
    std::ifstream file(EXAMPLE_SETTINGS);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ExampleSettingsTest : public PieceTestWindow {
protected:
    void SetUp() override {
        PieceTestWindow::SetUp();
        StoreConnection("COM7");
        const std::string settings = ExampleSettings();
        ASSERT_FALSE(settings.empty()) << EXAMPLE_SETTINGS;
        StartWith(settings);
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        for (QPushButton* tab : Form1->PageControl1->Widget()->findChildren<QPushButton*>()) {
            if (tab->text() == "Piece Test")
                QTest::mouseClick(tab, Qt::LeftButton);
        }
        ASSERT_TRUE(Form1->Timer3->GetEnabled());
        linesAtStart = LogLines().size();
    }

    // One measurement on the board's road: Timer3's request, the board's answer, Timer1's poll.
    void Measure(int code, double frequency) {
        BoardSimulator& board = port.Board();
        board.SetTestPiece(static_cast<std::uint8_t>(code), frequency);
        board.Pump(20);
        board.ClearReceived();
        Form1->Timer3Timer(nullptr);
        ASSERT_TRUE(board.WaitForReceived(1));
        Form1->Timer1Timer(nullptr);
        ASSERT_EQ(PT_pcode, code) << "the answer reached the window";
    }
    // The square emptied, then the piece put on it: a new placement to judge.
    void Place(int code, double frequency) {
        Measure(EMPTY, 0);
        Measure(code, frequency);
    }

    SimulatedBoardPort port{"COM7"};
    BoxCloser closer;  // a missing photograph's box fails the test instead of holding it
};
}  // namespace

TEST_F(ExampleSettingsTest, EveryKindAtItsFrequencyIsJudgedInsideItsWindow) {
    for (int code = WPAWN; code <= PIECE3; ++code) {
        SCOPED_TRACE(code);
        Place(code, kExampleFrequencies[code]);  // a change of kind raises the alarm
        Place(code, kExampleFrequencies[code]);
        const std::vector<std::string> events = NewEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "Piece OK,");
        EXPECT_EQ(std::count(events.begin(), events.end(), "Piece Rejected,"), 0);
    }
    EXPECT_TRUE(closer.Boxes().empty()) << "every photograph is found in Standard/";
}

TEST_F(ExampleSettingsTest, AKindAtTheFrequencyOfANeighbouringBandIsRejected) {
    int codeOfBand[16];
    for (int code = EMPTY; code <= PIECE3; ++code)
        codeOfBand[BandOfCode[code]] = code;
    for (int code = WPAWN; code <= PIECE3; ++code) {
        SCOPED_TRACE(code);
        const int band = BandOfCode[code];
        Place(code, kExampleFrequencies[codeOfBand[band == 15 ? 14 : band + 1]]);
        const std::vector<std::string> lines = NewLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(EventOf(lines[lines.size() - 2]), "Piece Rejected,");
    }
}
