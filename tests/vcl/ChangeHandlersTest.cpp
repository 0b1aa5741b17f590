#include <gtest/gtest.h>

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
        QApplication::setActiveWindow(form_.Widget());
    }
    TForm form_{nullptr};
};

// A click where the radio button takes clicks: its mark and text, at the left.
QPoint OnTheText(QWidget* button) {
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
    pages->SetActivePageIndex(1);
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->GetActivePageIndex(), 2);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(sheets[2]->Widget()->isVisible());
    EXPECT_FALSE(sheets[0]->Widget()->isVisible());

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
    QTest::keyClick(pieceTest, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

TEST_F(ShownForm, ComboBoxRunsOnChangeOnlyForTheWorkersEdits) {
    auto* combo = new TComboBox(&form_);
    combo->SetParent(&form_);
    combo->SetBounds(10, 10, 120, 21);
    std::vector<std::string> changes;
    combo->OnChange = [&](TObject*) { changes.push_back(combo->GetText()); };

    combo->SetText("ComboBoxCOMSelection");
    combo->Items()->Clear();
    for (const char* port : {"COM1", "COM3", "COM10"})
        combo->Items()->Add(port);
    EXPECT_EQ(combo->GetText(), "ComboBoxCOMSelection") << "adding items keeps the text";
    combo->SetText("COM3");
    combo->SetItemIndex(0);
    EXPECT_TRUE(changes.empty());

    QLineEdit* edit = static_cast<QComboBox*>(combo->Widget())->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "c");  // completed from the list in the item's spelling
    EXPECT_EQ(combo->GetText(), "COM1");
    EXPECT_EQ(edit->selectedText(), "OM1");
    QTest::keyClicks(edit, "om1");  // "COM1" itself is the first match: nothing longer is added
    EXPECT_EQ(combo->GetText(), "COM1");
    QTest::keyClick(edit, Qt::Key_Backspace);  // deleting does not complete again
    EXPECT_EQ(combo->GetText(), "COM");
    EXPECT_EQ(changes, (std::vector<std::string>{"", "COM1", "COM"}));

    changes.clear();
    QTest::keyClick(edit, Qt::Key_Down);  // choosing from the list
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), combo->GetText());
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
    EXPECT_EQ(group->GetItemIndex(), -1);

    group->SetItemIndex(0);  // from the program: runs OnClick as a click does
    group->SetItemIndex(0);  // no change, no click
    EXPECT_EQ(clicks, std::vector<int>{0});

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
    EXPECT_THROW(group->SetItemIndex(0), Exception);
    std::vector<std::string> shown;
    SetExceptionSink([&](const std::exception& e) { shown.push_back(e.what()); });
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, OnTheText(buttons[1]));
    SetExceptionSink(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"no settings"});
}
