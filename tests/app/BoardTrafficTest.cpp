#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "PortLink.h"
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

    // The port page in front and the focus in the port box, where the window system sends keys.
    void FocusThePortBox() {
        ChoosePage("COM port selection and setup");
        Form1->ComboBoxCOMSelection->Widget()->setFocus();
    }
    static void Keys(std::initializer_list<QKeyCombination> keys) {
        for (QKeyCombination key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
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

// The worker chooses the piece test while the board has stopped reading: once it reads again, the
// page's command reaches it before the measurement requests.
TEST_F(BoardTrafficTest, APageChosenDuringAStallReachesTheBoardFirstOnceItReadsAgain) {
    TestSquare = 0x1C;
    ASSERT_TRUE(port.StopTakingBytes());
    ChoosePage("Piece Test");
    EXPECT_TRUE(LogLines().back().ends_with(",1")) << LogLines().back();
    Form1->Timer3Timer(nullptr);  // a request that finds the line full as well

    ASSERT_TRUE(port.TakeBytesAgain());
    Form1->Timer3Timer(nullptr);
    Form1->Timer3Timer(nullptr);
    ASSERT_TRUE(Board().WaitForReceived(3));
    EXPECT_EQ(Sent(), (Bytes{0x25, 0x1C, 0x1C}));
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
    FocusThePortBox();
    Sent();
    const bool timer2 = Form1->Timer2->GetEnabled(), timer3 = Form1->Timer3->GetEnabled();

    Keys({Qt::ControlModifier | Qt::Key_A, Qt::Key_Backspace});
    EXPECT_EQ(std::string(ComPort), "");
    EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0);
    EXPECT_EQ(Form1->Timer2->GetEnabled(), timer2) << "an empty name leaves the timers";
    EXPECT_EQ(Form1->Timer3->GetEnabled(), timer3);
    Form1->Timer2Timer(nullptr);
    EXPECT_EQ(Sent(), Bytes{}) << "the link stays closed";

    FocusThePortBox();
    Keys({Qt::Key_C});  // completed from the list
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

namespace {
// A second board on COM2, before COM7 in the port list: completing "COM" would reach it.
class PortBoxTest : public BoardTrafficTest {
protected:
    void SetUp() override {
        BoardTrafficTest::SetUp();
        ASSERT_EQ(Form1->ComboBoxCOMSelection->Items()->Items(),
                  (std::vector<std::string>{"COM2", "COM7"}));
    }
    BoardSimulator& BoardOn(const std::string& name) { return name == "COM2" ? other : Board(); }
    // Connected to the port again, with nothing sent since.
    void Connect(const std::string& name) {
        Form1->ComboBoxCOMSelection->SetText(name);
        Form1->ComboBoxCOMSelectionChange(Form1->ComboBoxCOMSelection);
        ASSERT_TRUE(BoardOn(name).WaitForReceived(2));
        Sent();
        SentToCOM2();
    }
    std::vector<std::uint8_t> SentToCOM2() {
        other.Pump(20);
        std::vector<std::uint8_t> sent = other.Received();
        other.ClearReceived();
        return sent;
    }
    std::vector<std::uint8_t> SentTo(const std::string& name) {
        return name == "COM2" ? SentToCOM2() : Sent();
    }

    BoardSimulator other;
    PortLink otherLink{port.LinkFolder(), "COM2", other.DevicePath()};
};
}  // namespace

// Only a character typed at the end completes: deleting leaves what is left, and a character typed
// inside the text would otherwise open a port the worker did not type.
TEST_F(PortBoxTest, EditingThatLeavesAPartialNameOpensNoOtherPort) {
    const struct {
        const char* way;
        const char* before;
        std::initializer_list<QKeyCombination> keys;
        const char* typed;
    } edits[] = {
        {"End, Backspace", "COM7", {Qt::Key_End, Qt::Key_Backspace}, ""},
        {"Delete", "COM7", {Qt::Key_End, Qt::ShiftModifier | Qt::Key_Left, Qt::Key_Delete}, ""},
        {"cut",
         "COM7",
         {Qt::Key_End, Qt::ShiftModifier | Qt::Key_Left, Qt::ControlModifier | Qt::Key_X},
         ""},
        {"typed between C and M", "CM", {Qt::Key_Home, Qt::Key_Right}, "O"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.way);
        Connect("COM7");
        Form1->ComboBoxCOMSelection->SetText(edit.before);
        FocusThePortBox();
        Keys(edit.keys);
        QTest::keyClicks(QApplication::focusWidget(), edit.typed);
        EXPECT_EQ(Form1->ComboBoxCOMSelection->GetText(), "COM");
        EXPECT_EQ(std::string(ComPort), "COM") << "the name as it stands is tried";
        Form1->Timer2Timer(nullptr);
        EXPECT_EQ(Sent(), Bytes{}) << "the link to COM7 is closed";
        EXPECT_EQ(SentToCOM2(), Bytes{});
    }
}

TEST_F(PortBoxTest, TypingCompletesToThePortItOpens) {
    FocusThePortBox();
    Keys({Qt::ControlModifier | Qt::Key_A, Qt::Key_Backspace});
    FocusThePortBox();
    Keys({Qt::ShiftModifier | Qt::Key_C});  // the port page goes with the first character
    EXPECT_EQ(Form1->ComboBoxCOMSelection->GetText(), "COM2");
    EXPECT_EQ(std::string(ComPort), "COM2");
    ASSERT_TRUE(other.WaitForReceived(2));
    EXPECT_EQ(SentToCOM2(), (Bytes{0x40, 0x90}));
    EXPECT_EQ(Sent(), Bytes{});
}

// The first item of the list as well as a later one: often the only port is the first.
TEST_F(PortBoxTest, ChoosingThePortShownOpensItAgain) {
    const struct {
        std::string port, otherPort;
        int item;
    } choices[] = {{"COM2", "COM7", 0}, {"COM7", "COM2", 1}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.port);
        Connect(choice.port);
        for (int round = 0; round < 2; ++round) {
            FocusThePortBox();
            Keys({Qt::Key_F4});
            auto* list = static_cast<QComboBox*>(Form1->ComboBoxCOMSelection->Widget())->view();
            EXPECT_EQ(list->currentIndex().row(), choice.item)
                << "the list opens on the port shown";
            Keys({Qt::Key_Return});
            EXPECT_EQ(std::string(ComPort), choice.port);
            EXPECT_EQ(Form1->PageControl1->GetActivePageIndex(), 0);
            ASSERT_TRUE(BoardOn(choice.port).WaitForReceived(2)) << round;
            EXPECT_EQ(SentTo(choice.port), (Bytes{0x40, 0x90})) << "closed and opened again";
            EXPECT_EQ(SentTo(choice.otherPort), Bytes{});
        }
    }
}
