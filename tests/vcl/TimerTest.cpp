#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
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
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };

    BoxDriver driver(300, "Cancel");
    const int result = MessageDlg("Log file cannot be opened or created!", mtError,
                                  TMsgDlgButtons() << mbOK << mbCancel, 0);
    EXPECT_EQ(result, mrCancel);
    EXPECT_GE(ticks, 5) << "ticks while the box was open";
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].caption, "Error");
    EXPECT_EQ(driver.Boxes()[0].text, "Log file cannot be opened or created!");
    EXPECT_EQ(driver.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(driver.Boxes()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));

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
    timer.OnTimer = [&](TObject*) {
        ticks.push_back(clock.elapsed());
        if (ticks.size() == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(330));  // six periods
    };
    RunLoopFor(600);
    timer.SetEnabled(false);

    ASSERT_GE(ticks.size(), 3u);
    // Once the blocking tick returns, the missed periods give a single tick, not a burst.
    for (std::size_t i = 2; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], 25) << "tick " << i << " came in a burst";
    EXPECT_LE(ticks.size(), 8u);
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
