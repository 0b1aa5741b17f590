#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "SimulatedBoardPort.h"
#include "WindowFixture.h"

namespace {
// The window connected to a simulated board, shown, with the connection's bytes taken.
class BoardTrafficTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StoreConnection("COM7");
        Start();
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        EXPECT_TRUE(Board().WaitForReceived(2));
        Board().ClearReceived();
    }

    BoardSimulator& Board() { return port.Board(); }
    // What reached the board so far, taking it.
    std::vector<std::uint8_t> Sent() {
        Board().Pump(20);
        std::vector<std::uint8_t> sent = Board().Received();
        Board().ClearReceived();
        return sent;
    }

    void ChoosePage(const char* caption) {
        for (QPushButton* tab : Form1->PageControl1->Widget()->findChildren<QPushButton*>()) {
            if (tab->text() == caption)
                QTest::mouseClick(tab, Qt::LeftButton);
        }
    }

    QLineEdit* PortEdit() {
        return static_cast<QComboBox*>(Form1->ComboBoxCOMSelection->Widget())->lineEdit();
    }

    SimulatedBoardPort port{"COM7"};
};

using Bytes = std::vector<std::uint8_t>;
}  // namespace

TEST_F(BoardTrafficTest, PageChangesSwitchTheRequestsResetTheCountersAndLog) {
    struct Step {
        const char* page;
        int index;
        Bytes sent;
        bool timer2, timer3;
    };
    const Step steps[] = {
        {"Piece Test", 1, {0x25}, false, true},
        {"Instruction", 3, {}, false, true},
        {"COM port selection and setup", 2, {}, false, true},
        {"Creating Piece Sets", 0, {0x90}, true, false},
        {"Instruction", 3, {}, true, false},
    };
    CountCode = WROOK;
    Form1->ButtonTelDeze->SetCaption("Stop counting");
    for (const Step& step : steps) {
        SetCount = 3;
        OKCount = 2;
        ErrorCount = 1;
        Form1->LabelAantalSets->SetCaption("3");
        Form1->LabelAantalStukkenOK->SetCaption("2");
        Form1->LabelAantalStukkenFout->SetCaption("1");
        ChoosePage(step.page);

        EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), step.index);
        EXPECT_EQ(Sent(), step.sent) << step.page;
        EXPECT_TRUE(Form1->Timer1->GetEnabled());
        EXPECT_EQ(Form1->Timer2->GetEnabled(), step.timer2) << step.page;
        EXPECT_EQ(Form1->Timer3->GetEnabled(), step.timer3) << step.page;
        EXPECT_EQ(SetCount + OKCount + ErrorCount, 0);
        EXPECT_EQ(Form1->LabelAantalSets->GetCaption(), "0");
        EXPECT_EQ(Form1->LabelAantalStukkenOK->GetCaption(), "0");
        EXPECT_EQ(Form1->LabelAantalStukkenFout->GetCaption(), "0");
        const std::string line = LogLines().back();
        EXPECT_TRUE(line.starts_with("Change Type,")) << line;
        EXPECT_TRUE(line.ends_with("," + std::to_string(step.index))) << line;
    }
    EXPECT_EQ(CountCode, WROOK) << "counting goes on";
    EXPECT_EQ(Form1->ButtonTelDeze->GetCaption(), "Stop counting");
}

TEST_F(BoardTrafficTest, TimersRequestReportsAndMeasurementsButNotDuringALinkCall) {
    TestSquare = 0x1C1;
    Form1->Timer2Timer(nullptr);
    Form1->Timer3Timer(nullptr);
    EXPECT_EQ(Sent(), (Bytes{0x42, 0xC1}));

    LinkBusy = true;  // a box opened inside a board event is running the message loop
    Form1->Timer2Timer(nullptr);
    Form1->Timer3Timer(nullptr);
    LinkBusy = false;
    EXPECT_EQ(Sent(), Bytes{});
}

TEST_F(BoardTrafficTest, EditingThePortClosesTheLinkAndTriesTheNewName) {
    ChoosePage("COM port selection and setup");
    Sent();
    const bool timer2 = Form1->Timer2->GetEnabled(), timer3 = Form1->Timer3->GetEnabled();

    PortEdit()->setFocus();
    PortEdit()->selectAll();
    QTest::keyClick(PortEdit(), Qt::Key_Backspace);
    EXPECT_EQ(std::string(ComPort), "");
    EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0);
    EXPECT_EQ(Form1->Timer2->GetEnabled(), timer2) << "an empty name leaves the timers";
    EXPECT_EQ(Form1->Timer3->GetEnabled(), timer3);
    Form1->Timer2Timer(nullptr);
    EXPECT_EQ(Sent(), Bytes{}) << "the link stays closed";

    QTest::keyClicks(PortEdit(), "c");  // completed from the list
    EXPECT_EQ(std::string(ComPort), "COM7");
    ASSERT_TRUE(Board().WaitForReceived(2));
    EXPECT_EQ(Sent(), (Bytes{0x40, 0x90}));
    EXPECT_TRUE(Form1->Timer2->GetEnabled());
    EXPECT_FALSE(Form1->Timer3->GetEnabled());

    // A name longer than a port name can be is not taken.
    Form1->ComboBoxCOMSelection->SetText("COM77777");
    Form1->ComboBoxCOMSelectionChange(Form1->ComboBoxCOMSelection);
    EXPECT_EQ(std::string(ComPort), "");
    Form1->Timer2Timer(nullptr);
    EXPECT_EQ(Sent(), Bytes{});
}

TEST_F(BoardTrafficTest, ThePhotographIsAThirdAsWideAsItIsHigh) {
    const int grow = 508 - Form1->Image1->GetHeight();
    Form1->SetHeight(Form1->GetHeight() + grow);
    EXPECT_EQ(Form1->Image1->GetHeight(), 508);
    EXPECT_EQ(Form1->Image1->GetWidth(), 169);
    EXPECT_EQ(Form1->Image1->GetLeft() + 169, Form1->TabPTest->GetClientWidth())
        << "it stays at the right edge";
}
