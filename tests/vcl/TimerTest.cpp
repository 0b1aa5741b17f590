#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <optional>
#include <thread>
#include <vector>

#include "Application.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "MessageBoxes.h"

namespace {
// Runs the event loop for `ms` milliseconds.
void RunLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}  // namespace

TEST(Timer, KeepsFiringWhileAModalBoxIsOpen) {
    Application->SetTitle("Tamberlow");
    TTimer timer(nullptr);
    timer.SetInterval(20);
    // The fifth tick with the box open closes it, however long the box takes to come up on a busy
    // machine. Should the ticks stop, the time-out closes the box and the test fails.
    int ticks = 0;
    std::optional<BoxDriver> driver;
    timer.OnTimer = [&](TObject*) {
        if (OpenMessageBox() && ++ticks == 5)
            driver.emplace(0, "Cancel");
    };
    QTimer timeOut;
    timeOut.setSingleShot(true);
    QObject::connect(&timeOut, &QTimer::timeout, [] {
        if (QMessageBox* box = OpenMessageBox())
            box->reject();
    });
    timeOut.start(5000);

    const int result = MessageDlg("Log file cannot be opened or created!", mtError,
                                  TMsgDlgButtons() << mbOK << mbCancel, 0);
    timeOut.stop();
    ASSERT_TRUE(driver) << "ticks while the box was open: " << ticks;
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(driver->Boxes().size(), 1u);
    EXPECT_EQ(driver->Boxes()[0].caption, "Error");
    EXPECT_EQ(driver->Boxes()[0].text, "Log file cannot be opened or created!");
    EXPECT_EQ(driver->Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(driver->Boxes()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));

    const int before = ticks;
    BoxDriver plain(200);
    ShowMessage("New reference stored.");
    EXPECT_GT(ticks, before);
    ASSERT_EQ(plain.Boxes().size(), 1u);
    EXPECT_EQ(plain.Boxes()[0].caption, "Tamberlow");
    EXPECT_EQ(plain.Boxes()[0].buttons, std::vector<std::string>{"OK"});
}

TEST(Timer, APeriodMissedWhileAHandlerBlocksFiresOnceAfterwards) {
    TTimer timer(nullptr);
    timer.SetInterval(50);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    QEventLoop loop;
    timer.OnTimer = [&](TObject*) {
        ticks.push_back(clock.elapsed());
        if (ticks.size() == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(330));  // six periods
        if (ticks.size() == 4)
            loop.quit();
    };
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.SetEnabled(false);

    ASSERT_GE(ticks.size(), 4u);
    // Once the blocking tick returns, the missed periods give a single tick, then the rhythm goes
    // on: a burst would bring the next two at once. (Two ticks may come close when a busy machine
    // delays one, so the check spans two periods.)
    EXPECT_GE(ticks[3] - ticks[1], 50) << "the ticks after the blocking one came in a burst";
}

TEST(Timer, EnabledAndIntervalControlTheTicks) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(10);
    timer.SetEnabled(false);
    RunLoopFor(60);
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    RunLoopFor(60);
    EXPECT_GT(ticks, 0);

    timer.SetInterval(0);  // no period: no ticks, though enabled
    const int before = ticks;
    RunLoopFor(40);
    EXPECT_EQ(ticks, before);
    EXPECT_TRUE(timer.GetEnabled());
}
