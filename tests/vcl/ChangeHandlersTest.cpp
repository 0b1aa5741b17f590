/*
 * Tests that change handlers run for the worker's actions and not for the program's, on a page
 * control, a combo box and a radio group. ShownForm shows a 500 x 400 form and makes it the active
 * window, so QTest key and mouse events reach its focus widget. ShownComboBox adds a combo box
 * holding three port names and puts the focus in it. Show resets the text and clears the recorded
 * changes, so each expectation counts only the keys that follow. The radio group is the exception
 * to the rule: setting its item from the program runs OnClick, and that handler's exception
 * reaches the caller.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ComCtrls.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

// Program changes run no change handlers; the worker's changes (driven through Qt's test tools,
// as mouse clicks and key presses) do.

namespace {
class ShownForm : public ::testing::Test {
protected:
    void SetUp() override {
        form_.SetBounds(100, 100, 500, 400);
        form_.Show();
        // Without an active window, QApplication::focusWidget gives no target for the key events
        // the tests send.
        QApplication::setActiveWindow(form_.Widget());
    }
    // The form has no owner and is destroyed with the fixture, along with the controls it owns.
    TForm form_{nullptr};
};

// A click where the radio button takes clicks: its mark and text, at the left.
QPoint OnTheText(QWidget* button) {
    // Half the height keeps the click vertically inside the button, whatever its height.
    return QPoint(8, button->height() / 2);
}
}  // namespace

TEST_F(ShownForm, PageControlRunsOnChangeOnlyForTheWorkersChoice) {
    auto* pages = new TPageControl(&form_);
    pages->SetParent(&form_);
    pages->SetAlign(alClient);
    std::vector<TTabSheet*> sheets;
    for (const char* caption : {"Creating Piece Sets", "Piece Test", "Instruction"}) {
        auto* sheet = new TTabSheet(&form_);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
        sheets.push_back(sheet);
    }
    std::vector<int> changes;
    pages->OnChange = [&](TObject*) { changes.push_back(pages->GetActivePageIndex()); };

    EXPECT_EQ(pages->GetActivePage(), sheets[0]) << "the first page comes first";
    // Both program changes, one by index and one by sheet, move the front page without running
    // OnChange.
    pages->SetActivePageIndex(1);
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->GetActivePageIndex(), 2);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(sheets[2]->Widget()->isVisible());
    EXPECT_FALSE(sheets[0]->Widget()->isVisible());

    // The tabs are QPushButtons inside the page control's widget, one for each sheet. The test
    // finds the one it wants by its text.
    const auto tabs = pages->Widget()->findChildren<QPushButton*>();
    ASSERT_EQ(tabs.size(), 3);
    QPushButton* pieceTest = nullptr;
    for (QPushButton* tab : tabs) {
        if (tab->text() == "Piece Test")
            pieceTest = tab;
    }
    ASSERT_NE(pieceTest, nullptr);
    QTest::mouseClick(pieceTest, Qt::LeftButton);
    QTest::mouseClick(pieceTest, Qt::LeftButton);  // the page already in front: no change
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_TRUE(sheets[1]->Widget()->isVisible());

    pieceTest->setFocus();
    // Ctrl+Tab from the focused tab brings the next page, 2, to the front, and this worker's
    // change is recorded as well.
    QTest::keyClick(pieceTest, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

namespace {
// The port box of the main window: the text set by the program, the focus in the box, and the
// keys going where the window system sends them.
class ShownComboBox : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        combo_ = new TComboBox(&form_);
        combo_->SetParent(&form_);
        combo_->SetBounds(10, 10, 120, 21);
        combo_->OnChange = [this](TObject*) { changes_.push_back(combo_->GetText()); };
        // The handler is already attached when the text is set, so ProgramChangesRunNoHandler can
        // check both that no change was recorded and that adding items keeps this text.
        combo_->SetText("ComboBoxCOMSelection");
        for (const char* port : {"COM2", "COM3", "COM1"})
            combo_->Items()->Add(port);
        combo_->Widget()->setFocus();
    }

    void Show(const char* text) {
        combo_->SetText(text);
        // Clearing after SetText means each check counts only the keys sent afterwards.
        changes_.clear();
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static void Keys(std::initializer_list<QKeyCombination> keys) {
        // Each key goes to whichever widget has the focus at that moment, so a key that moves the
        // focus sends the next key elsewhere.
        for (QKeyCombination key : keys)
            QTest::keyClick(Focus(), key.key(), key.keyboardModifiers());
    }
    // The edit field of the editable QComboBox behind the TComboBox.
    QLineEdit* Edit() const { return static_cast<QComboBox*>(combo_->Widget())->lineEdit(); }

    TComboBox* combo_ = nullptr;
    std::vector<std::string> changes_;
};

using Strings = std::vector<std::string>;
}  // namespace

TEST_F(ShownComboBox, ProgramChangesRunNoHandler) {
    EXPECT_EQ(combo_->GetText(), "ComboBoxCOMSelection") << "adding items keeps the text";
    combo_->SetText("COM3");
    combo_->SetItemIndex(0);
    EXPECT_EQ(combo_->GetText(), "COM2");
    // Clearing the list keeps the text that was shown.
    combo_->Items()->Clear();
    EXPECT_EQ(combo_->GetText(), "COM2");
    EXPECT_TRUE(changes_.empty());
}

TEST_F(ShownComboBox, DeletingNeverCompletes) {
    ASSERT_EQ(Focus(), combo_->Widget()) << "keys go to the box itself";
    // Completion could turn "COM" back into an item such as "COM2". Each way of deleting must
    // instead leave "COM", with exactly one change.
    const struct {
        const char* way;
        std::initializer_list<QKeyCombination> keys;
    } deletions[] = {
        {"End, Backspace", {Qt::Key_End, Qt::Key_Backspace}},
        {"the last character selected, Delete",
         {Qt::Key_End, Qt::ShiftModifier | Qt::Key_Left, Qt::Key_Delete}},
        {"the last character selected, cut",
         {Qt::Key_End, Qt::ShiftModifier | Qt::Key_Left, Qt::ControlModifier | Qt::Key_X}},
    };
    for (const auto& deletion : deletions) {
        SCOPED_TRACE(deletion.way);
        Show("COM3");
        Keys(deletion.keys);
        EXPECT_EQ(combo_->GetText(), "COM");
        EXPECT_EQ(changes_, Strings{"COM"});
    }
    // After the loop the text is "COM" and the changes hold only "COM", from the last round. Two
    // more Backspaces add "CO" and "C", with no completion.
    Keys({Qt::Key_Backspace, Qt::Key_Backspace});
    EXPECT_EQ(combo_->GetText(), "C") << "every Backspace shortens the text";
    EXPECT_EQ(changes_, (Strings{"COM", "CO", "C"}));

    // The same keys given to the edit field itself.
    Show("COM3");
    // The focus now goes to the line edit rather than the box, and the same keys must give the
    // same single change.
    Edit()->setFocus();
    Keys({Qt::Key_End, Qt::Key_Backspace});
    EXPECT_EQ(changes_, Strings{"COM"});
}

TEST_F(ShownComboBox, TypingCompletesFromTheListInTheItemsSpelling) {
    Show("");
    // "c" completes, ignoring case, to COM2, the first item in list order that starts so, and
    // selects the completed part. "o" replaces the selection and completes to the same COM2, so it
    // records no second change.
    QTest::keyClicks(Focus(), "co");
    EXPECT_EQ(combo_->GetText(), "COM2") << "the first item that starts so";
    EXPECT_EQ(Edit()->selectedText(), "M2");
    EXPECT_EQ(changes_, (Strings{"COM2"})) << "\"c\" became COM2, \"o\" kept it";
    // "m" leaves the completion at COM2. "1" replaces the selected "2", giving COM1, and that is
    // the second change.
    QTest::keyClicks(Focus(), "m1");
    EXPECT_EQ(combo_->GetText(), "COM1");
    EXPECT_EQ(changes_, (Strings{"COM2", "COM1"}));
    Keys({Qt::Key_Return});
    EXPECT_EQ(changes_.size(), 2u) << "Enter changes nothing";
}

TEST_F(ShownComboBox, ChoosingFromTheListIsOneChangeAlsoForTheNameShown) {
    auto* next = new TButton(&form_);  // where Tab takes the focus
    next->SetParent(&form_);
    next->SetBounds(10, 40, 80, 25);
    Show("COM3");
    for (int round = 1; round <= 2; ++round) {
        Keys({Qt::Key_F4});  // opens the list on the name shown
        ASSERT_TRUE(static_cast<QComboBox*>(combo_->Widget())->view()->isVisible());
        Keys({Qt::Key_Return});
        // Strings(round, "COM3") holds round copies. Choosing the item already shown still counts
        // as one change each time: one "COM3", then two.
        EXPECT_EQ(changes_, Strings(round, "COM3"));
    }
    Keys({Qt::Key_F4});
    // In list order (COM2, COM3, COM1), Up from COM3 moves to COM2.
    Keys({Qt::Key_Up, Qt::Key_Return});
    EXPECT_EQ(changes_, (Strings{"COM3", "COM3", "COM2"}));

    // Neither a list closed without a choice nor the focus leaving the box is a change.
    Keys({Qt::Key_F4});
    Keys({Qt::Key_Escape});
    Keys({Qt::Key_Tab});
    EXPECT_EQ(Focus(), next->Widget());
    EXPECT_EQ(changes_.size(), 3u);
}

TEST_F(ShownForm, RadioGroupRunsOnClickForEveryChangeOfItsItem) {
    auto* group = new TRadioGroup(&form_);
    group->SetParent(&form_);
    group->SetBounds(9, 116, 202, 176);
    group->SetCaption("Select Piece Sort: ");
    std::vector<int> clicks;
    group->OnClick = [&](TObject*) { clicks.push_back(group->GetItemIndex()); };
    group->Items()->Add("Standaard");
    group->Items()->Add("Trelan2");
    // No button is checked until an item is chosen, so the index starts at -1.
    EXPECT_EQ(group->GetItemIndex(), -1);

    group->SetItemIndex(0);  // from the program: runs OnClick as a click does
    group->SetItemIndex(0);  // no change, no click
    EXPECT_EQ(clicks, std::vector<int>{0});

    // One QRadioButton for each item, in item order.
    const auto buttons = group->Widget()->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, OnTheText(buttons[1]));
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_FALSE(buttons[0]->isChecked());
    // Clicking the checked one changes nothing.
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, OnTheText(buttons[1]));
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_TRUE(buttons[1]->isChecked());

    // The handler's exception reaches the program that set the item; a click's goes to the box.
    group->OnClick = [](TObject*) { throw Exception("no settings"); };
    // A program change runs the handler synchronously, so its exception propagates out of
    // SetItemIndex.
    EXPECT_THROW(group->SetItemIndex(0), Exception);
    std::vector<std::string> shown;
    // The sink receives the exception from the click's handler instead of a message box. It is
    // cleared at once because this fixture has no TearDown that would clear it.
    SetExceptionSink([&](const std::exception& e) { shown.push_back(e.what()); });
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, OnTheText(buttons[1]));
    SetExceptionSink(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"no settings"});
}
