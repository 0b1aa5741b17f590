/*
 * Tests form geometry and simple controls: the client area below a menu bar, sizes kept within the
 * screen's free area, menu entries' access keys and OnClick, realignment before OnResize, labels
 * that size to their text or wrap, and a panel's border. MenuForm builds a form with a File menu
 * of two entries, all owned by the form, but does not attach the menu, so each test decides when
 * SetMenu runs relative to sizing.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <climits>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace {
struct MenuForm {
    MenuForm() {
        File->SetCaption("&File");
        OpenLogFile->SetCaption("Open Log File");
        Exit->SetCaption("E&xit");
        menu->Items()->Add(File);
        File->Add(OpenLogFile);
        File->Add(Exit);
    }
    TForm form{nullptr};
    // Members are initialised in declaration order, so form exists before the menu and items that
    // it owns.
    TMainMenu* menu = new TMainMenu(&form);
    TMenuItem* File = new TMenuItem(&form);
    TMenuItem* OpenLogFile = new TMenuItem(&form);
    TMenuItem* Exit = new TMenuItem(&form);
};
}  // namespace

TEST(Form, ClientAreaLiesBelowTheMenuWhicheverIsSetFirst) {
    MenuForm menuFirst;
    menuFirst.form.SetMenu(menuFirst.menu);
    menuFirst.form.SetClientWidth(784);
    menuFirst.form.SetClientHeight(578);

    MenuForm sizeFirst;
    sizeFirst.form.SetClientWidth(784);
    sizeFirst.form.SetClientHeight(578);
    sizeFirst.form.SetMenu(sizeFirst.menu);

    for (TForm* form : {&menuFirst.form, &sizeFirst.form}) {
        EXPECT_EQ(form->GetClientWidth(), 784);
        EXPECT_EQ(form->GetClientHeight(), 578);
        EXPECT_GT(form->GetHeight(), 578) << "the window holds the menu bar too";
        // The client widget fills the bottom of the window; its top is the window height minus
        // 578, the height of the menu bar.
        EXPECT_EQ(form->ClientWidget()->geometry(), QRect(0, form->GetHeight() - 578, 784, 578));
    }
}

// Bounds may come from any 32-bit value. The window, frame included, is never larger than the
// free area of a screen, and no size goes below 0; the client area's height never does either.
TEST(Form, AnySizeIsKeptWithinTheFreeAreaOfTheScreen) {
    MenuForm shown;
    shown.form.SetMenu(shown.menu);
    shown.form.Show();
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case {
        int left, top, width, height;
    } cases[] = {
        {0, 0, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX, -1, -1},
        {10, 10, 100000, 300},
    };
    for (const Case& c : cases) {
        shown.form.SetBounds(c.left, c.top, c.width, c.height);
        const QSize frame = shown.form.Widget()->frameGeometry().size();
        EXPECT_LE(frame.width(), area.width()) << c.width;
        EXPECT_LE(frame.height(), area.height()) << c.height;
        // GetWidth must report the widget's real, clamped width, not the value that was asked for.
        EXPECT_EQ(shown.form.GetWidth(), shown.form.Widget()->width());
        EXPECT_GE(shown.form.GetClientHeight(), 0);
        EXPECT_EQ(shown.form.GetClientHeight(), shown.form.ClientWidget()->height());
    }
    // Setting only the client height to INT_MAX must also be clamped once the menu bar and frame
    // are added.
    shown.form.SetClientHeight(INT_MAX);
    EXPECT_LE(shown.form.Widget()->frameGeometry().height(), area.height());
}

TEST(Form, MenuEntriesCarryTheirAccessKeysAndRunTheirHandlers) {
    MenuForm window;
    window.form.SetMenu(window.menu);
    int opened = 0;
    // The handler receives the menu item itself as sender.
    window.OpenLogFile->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, window.OpenLogFile);
        ++opened;
    };
    auto* bar = window.form.Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_EQ(file->actions()[1]->text(), "E&xit");
    // Triggering the QAction stands in for a menu click and runs the item's OnClick.
    file->actions()[0]->trigger();
    EXPECT_EQ(opened, 1);
}

TEST(Form, ResizingRealignsThenRunsOnResize) {
    TForm form(nullptr);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetAlign(alClient);
    pages->SetTabHeight(60);
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
    auto* image = new TImage(&form);
    image->SetParent(sheet);
    image->SetWidth(300);
    image->SetAlign(alRight);
    int resizes = 0;
    // OnResize runs after alignment, so the image's height is already the sheet's and its width
    // becomes a third of that.
    form.OnResize = [&](TObject*) {
        ++resizes;
        image->SetWidth(image->GetHeight() / 3);
    };

    form.SetBounds(425, 210, 784, 578);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(pages->GetHeight(), 578);
    // The sheet is 64 pixels shorter than the page control: 578 - 64 = 514. The right-aligned
    // image is then 514 / 3 = 171 wide at left 784 - 171 = 613.
    EXPECT_EQ(sheet->GetHeight(), 578 - 64);
    EXPECT_EQ(image->GetHeight(), 514);
    EXPECT_EQ(image->GetWidth(), 514 / 3);
    EXPECT_EQ(image->GetLeft(), 784 - 514 / 3);

    form.Show();  // the first sizing of the shown window
    EXPECT_EQ(resizes, 2);
    form.Widget()->resize(900, 700);  // as the desktop does when the worker drags the frame
    EXPECT_EQ(form.GetWidth(), 900);
    EXPECT_EQ(form.GetHeight(), 700);
    EXPECT_EQ(resizes, 3);
    // At 700 high the sheet is 636 and the image 212 wide; alignment was redone before OnResize
    // ran.
    EXPECT_EQ(image->GetWidth(), (700 - 64) / 3);
    // Resizing keeps the position set by SetBounds.
    EXPECT_EQ(form.GetLeft(), 425);
    EXPECT_EQ(form.GetTop(), 210);
}

TEST(Label, SizesToItsTextUnlessFixed) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-27);
    label->SetBounds(228, 315, 10, 10);
    label->SetCaption("White Knight");
    const int oneLine = label->GetHeight();
    EXPECT_GT(label->GetWidth(), 100);
    EXPECT_GE(oneLine, 27);

    label->SetCaption("Black Knight\nWhite Knight");
    // Two lines must be at least twice one line's height, with 2 pixels allowed for rounding.
    EXPECT_GE(label->GetHeight(), 2 * oneLine - 2);

    auto* fixed = new TLabel(&form);
    fixed->SetParent(&form);
    // With AutoSize off, the 277 x 128 given by SetBounds stays, whatever the text would need.
    fixed->SetAutoSize(false);
    fixed->SetWordWrap(true);
    fixed->SetBounds(408, 285, 277, 128);
    fixed->SetCaption("Set of Pieces Complete! Check the color and put it in a box!");
    EXPECT_EQ(fixed->GetWidth(), 277);
    EXPECT_EQ(fixed->GetHeight(), 128);

    auto* wrapping = new TLabel(&form);
    wrapping->SetParent(&form);
    // The same 27-pixel Arial as the first label, so oneLine is a fair unit for counting lines.
    wrapping->Font()->Assign(*label->Font());
    wrapping->SetWordWrap(true);
    wrapping->SetBounds(0, 0, 150, 10);
    wrapping->SetCaption("Set of Pieces Complete! Check the color and put it in a box!");
    EXPECT_EQ(wrapping->GetWidth(), 150);
    EXPECT_GE(wrapping->GetHeight(), 3 * oneLine - 3) << "wrapped into several lines";
}

TEST(Panel, ChildrenSitInsideTheBorderLine) {
    TForm form(nullptr);
    auto* bar = new TPanel(&form);
    bar->SetParent(&form);
    bar->SetBounds(35, 19, 317, 40);
    // The client area is 2 pixels in from each side (317 - 4 = 313, 40 - 4 = 36), so neither
    // BorderWidth 6 nor a bevel width of 5 with no outer bevel shrinks it. The child placed at
    // (51, -2) lands at (53, 0) inside the line.
    bar->SetBevelOuter(bvNone);
    bar->SetBevelWidth(5);
    bar->SetBorderWidth(6);
    bar->SetBorderStyle(bsSingle);
    auto* window = new TPanel(&form);
    window->SetParent(bar);
    window->SetBounds(51, -2, 210, 40);
    EXPECT_EQ(bar->GetClientWidth(), 313);
    EXPECT_EQ(bar->GetClientHeight(), 36);
    EXPECT_EQ(window->Widget()->mapTo(bar->Widget(), QPoint(0, 0)), QPoint(53, 0));
}
