/*
 * Builds a form laid out like the main window: a menu, a page control whose tabs are buttons with
 * two pages, and on the first page a red panel, a label and a timer that renames the label. The
 * test shows the form and waits in a local event loop until the timer has ticked three times. It
 * then checks the font faces and the new caption, saves a grab of the window as a PNG, and checks
 * pixels of the panel and the label in that picture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFontInfo>
#include <QTimer>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

// A small window built as the program's main window is, rendered to a PNG to be looked at.

namespace {
QString OutputFolder() {
    // The output folder comes from TAMBERLOW_TEST_OUTPUT, or is the current folder when that
    // variable is empty or unset. mkpath creates the folder when it is missing.
    const QByteArray folder = qgetenv("TAMBERLOW_TEST_OUTPUT");
    const QString path = folder.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(folder);
    QDir().mkpath(path);
    return path;
}

class TDemoForm : public TForm {
public:
    explicit TDemoForm(TComponent* owner) : TForm(owner) {
        SetCaption("Tamberlow Orvane");
        SetColor(clBtnFace);
        MainMenu1 = new TMainMenu(this);
        File1 = new TMenuItem(this);
        File1->SetCaption("&File");
        MainMenu1->Items()->Add(File1);
        SetMenu(MainMenu1);
        SetClientWidth(480);
        SetClientHeight(300);

        PageControl1 = new TPageControl(this);
        PageControl1->SetParent(this);
        PageControl1->SetAlign(alClient);
        // Button-style tabs 60 pixels high, in a bold Arial that each sheet then overrides in
        // AddPage.
        PageControl1->SetStyle(tsButtons);
        PageControl1->SetTabHeight(60);
        PageControl1->Font()->SetName("Arial");
        PageControl1->Font()->SetHeight(-16);
        PageControl1->Font()->SetStyle({.Bold = true});
        TabPTest = AddPage("Piece Test");
        AddPage("Instruction");

        PanelAlarm = new TPanel(this);
        PanelAlarm->SetParent(TabPTest);
        PanelAlarm->SetBounds(20, 20, 226, 120);
        PanelAlarm->SetCaption("Alarm! ");
        PanelAlarm->SetColor(clRed);
        PanelAlarm->Font()->SetHeight(-40);
        PanelAlarm->Font()->SetColor(clGreen);

        PieceName = new TLabel(this);
        PieceName->SetParent(TabPTest);
        PieceName->SetBounds(260, 30, 0, 0);
        PieceName->Font()->SetName("Arial");
        PieceName->Font()->SetHeight(-27);
        PieceName->SetCaption("Piece Name");

        Timer1 = new TTimer(this);
        Timer1->SetInterval(20);
        Timer1->OnTimer = [this](TObject*) {
            // Only the third tick changes the caption, so seeing "White Knight" proves the timer
            // ran at least three times while the form was shown.
            if (++ticks == 3)
                PieceName->SetCaption("White Knight");
        };
    }

    // Each sheet gets a plain, small font of its own, so the page control's bold font stays on the
    // tab buttons.
    TTabSheet* AddPage(const char* caption) {
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(PageControl1);
        sheet->SetCaption(caption);
        sheet->Font()->SetName("MS Sans Serif");
        sheet->Font()->SetHeight(-11);
        sheet->Font()->SetStyle({});
        return sheet;
    }

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TPageControl* PageControl1;
    TTabSheet* TabPTest;
    TPanel* PanelAlarm;
    TLabel* PieceName;
    TTimer* Timer1;
    int ticks = 0;
};
}  // namespace

TEST(DemoForm, RendersPagesPanelLabelWithRealFaces) {
    TDemoForm form(nullptr);
    form.Show();
    // Until the form's timer has ticked three times, however long showing takes on a busy machine.
    QEventLoop loop;
    // Polls every 10 ms instead of waiting a fixed time; the 5-second single shot ends the loop if
    // the ticks never come.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form.ticks >= 3)
            loop.quit();
    });
    watch.start(10);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // time-out
    loop.exec();
    ASSERT_GE(form.ticks, 3);

    // Design faces resolve to installed faces with the same metrics.
    EXPECT_EQ(QFontInfo(form.PieceName->Widget()->font()).family(), "Liberation Sans");
    // The panel's face is read from its Font object, on which only the height and colour were set.
    EXPECT_EQ(QFontInfo(form.PanelAlarm->Font()->ToQFont()).family(), "Liberation Sans");
    EXPECT_EQ(form.PieceName->GetCaption(), "White Knight");

    const QImage picture = form.Widget()->grab().toImage();
    const QString file = OutputFolder() + "/vcl-demo-form.png";
    ASSERT_TRUE(picture.save(file)) << file.toStdString();

    // The red panel on the front page, below the tab row and the menu.
    const QPoint panel = form.PanelAlarm->Widget()->mapTo(form.Widget(), QPoint(5, 5));
    EXPECT_EQ(picture.pixelColor(panel), QColor(255, 0, 0));
    // Some of the label's text is drawn: dark pixels inside its bounds.
    const QRect label(form.PieceName->Widget()->mapTo(form.Widget(), QPoint(0, 0)),
                      form.PieceName->Widget()->size());
    int dark = 0;
    // Counts the pixels in the label's rectangle whose grey level is below 80. More than 50 of
    // them means text was drawn, not just the background.
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 80;
    }
    EXPECT_GT(dark, 50);
}
