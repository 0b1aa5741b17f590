#include <QDir>
#include <QPixmap>

#include "WindowFixture.h"

// The main window on each of its pages, rendered to PNGs to be looked at.

TEST_F(WindowTest, RendersEveryPage) {
    Start();
    Form1->Show();
    const QByteArray folder = qgetenv("TAMBERLOW_TEST_OUTPUT");
    const QString path = folder.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(folder);
    QDir().mkpath(path);
    for (int page = 0; page < Form1->PageControl1->GetPageCount(); ++page) {
        Form1->PageControl1->SetActivePageIndex(page);
        QApplication::processEvents();
        const QPixmap picture = Form1->Widget()->grab();
        EXPECT_EQ(picture.width(), Form1->GetWidth());
        EXPECT_EQ(picture.height(), Form1->GetHeight());
        EXPECT_TRUE(picture.save(path + QString("/main-window-page%1.png").arg(page)));
    }
}
