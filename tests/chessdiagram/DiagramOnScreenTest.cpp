// The diagram in a shown window, as the worker sees it: a slide's frames reach the screen while
// the slide runs, and no BorderWidth makes the diagram fail or draw outside its area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "DiagramProbe.h"
#include "Exceptions.h"
#include "FakeClock.h"

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A diagram at an offset in a shown window of another colour, painted.
class DiagramInWindow {
public:
    // Offset of the diagram inside the host window. The window is made 2*kLeft wider and 2*kTop
    // taller than the diagram, so a magenta margin surrounds the control on every side, and the
    // border test looks for changed pixels in that margin.
    static constexpr int kLeft = 20, kTop = 10;

    // The steps are: size the window with room for the margin, fill it with magenta, place the
    // diagram at the offset, parent it to the host, then show the window.
    DiagramInWindow(int width, int height) {
        QWidget* window = host.Widget();
        window->resize(width + 2 * kLeft, height + 2 * kTop);
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::magenta);
        window->setPalette(palette);
        diagram.SetBounds(kLeft, kTop, width, height);
        diagram.SetParent(&host);
        window->show();
        // Events are processed only if the window was exposed in time. This lets the first paint
        // land on the screen before any grab compares it.
        if (QTest::qWaitForWindowExposed(window))
            QApplication::processEvents();
    }

    // What the window shows on the screen now.
    QImage Window() {
        // The native window is grabbed from the primary screen and converted to RGB32. This is the
        // same format Backing converts to, so the two images compare pixel for pixel.
        return QApplication::primaryScreen()
            ->grabWindow(host.Widget()->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The diagram's part of it.
    QImage OnScreen() {
        // The diagram sits at (kLeft, kTop) in the window, so copying its width and height from
        // that point cuts out exactly the control's area.
        return Window().copy(kLeft, kTop, diagram.GetWidth(), diagram.GetHeight());
    }
    // This is the diagram's own bitmap. OnScreen equals it only once the latest drawing has
    // reached the screen.
    QImage Backing() { return diagram.Picture().convertToFormat(QImage::Format_RGB32); }

    // Members are destroyed in reverse order, so the diagram goes before the host widget it was
    // parented to.
    TWinControl host{nullptr, new QWidget};
    DiagramProbe diagram{nullptr};
};

// This builds the reference picture for the end of a slide: a freshly painted diagram of the same
// size. Only square sq is set; every other square keeps the value-initialized code.
QImage PictureShowing(int width, int height, int sq, PieceCode code) {
    Position position = {};
    position[sq] = code;
    auto diagram = DiagramProbe::Painted(width, height);
    diagram->SetPosition(position);
    return diagram->Picture().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

TEST(DiagramOnScreen, EveryFrameOfASlideReachesTheScreenWhileItRuns) {
    DiagramInWindow shown(362, 356);
    DiagramProbe& diagram = shown.diagram;
    Position position = {};
    position[62] = WKNIGHT;
    diagram.SetPosition(position);
    diagram.SetAnimationSpeed(400);
    // This lets the repaint caused by SetPosition reach the screen, so the starting picture
    // already matches the backing before frames are counted.
    QApplication::processEvents();
    ASSERT_TRUE(shown.OnScreen() == shown.Backing());

    PaintCounter counter(diagram.Widget());
    bool other_work_ran = false;
    // A zero-delay single shot waits for the next event-loop pass. If the slide ran the loop for
    // anything but painting, this flag would flip during the slide.
    QTimer::singleShot(0, [&] { other_work_ran = true; });
    FakeClock clock;
    int frames = 0, new_frames_on_screen = 0, paints_at_last_frame = 0;
    QImage last_frame;
    // The fake clock hands every requested pause to this hook instead of sleeping, so each frame
    // can be checked at the moment it was drawn.
    clock.onSleep = [&](DWORD ms) {
        if (ms != 12)  // the pause after a frame
            return;
        ++frames;
        const QImage screen = shown.OnScreen();
        // A frame counts only if the screen equals the backing and differs from the previous
        // frame. A stale or repeated screen therefore lowers the count below frames.
        new_frames_on_screen += screen == shown.Backing() && screen != last_frame;
        last_frame = screen;
        paints_at_last_frame = counter.paints;
        EXPECT_FALSE(other_work_ran) << "nothing but painting runs during the slide";
    };
    diagram.AnimateMoveTimed(62, 45, WKNIGHT);
    const int paints_in_slide = counter.paints;

    EXPECT_GT(frames, 10);
    EXPECT_EQ(new_frames_on_screen, frames) << "each frame on the screen as drawn";
    EXPECT_GE(paints_at_last_frame, frames) << "the paint events came during the slide";
    EXPECT_GT(paints_in_slide, paints_at_last_frame) << "and for its end";
    EXPECT_TRUE(shown.OnScreen() == PictureShowing(362, 356, 45, WKNIGHT))
        << "the knight on its square before the slide returns";

    // Only after the slide has returned does the event loop get to run the queued timer.
    QApplication::processEvents();
    EXPECT_TRUE(other_work_ran);
}

TEST(DiagramOnScreen, AnyBorderWidthPaintsAndSlidesWithinTheControl) {
    struct Size {
        int width, height;
        int under_a_pixel;  // a frame that leaves squares of half a pixel or so
    };
    for (const Size size : {Size{255, 268, 118}, Size{362, 356, 165}}) {
        // The widths include negative and extreme int values. These check that the geometry
        // neither overflows nor throws, and that it never paints outside the control.
        for (const int border : {-1, -8000, -40000, INT_MIN, INT_MAX, size.under_a_pixel}) {
            SCOPED_TRACE(testing::Message()
                         << size.width << " x " << size.height << ", border " << border);
            std::vector<std::string> shown_errors;
            // Errors that are reported through the sink rather than thrown are collected here, so
            // the test can fail on them.
            SetExceptionSink([&](const std::exception& e) { shown_errors.push_back(e.what()); });
            DiagramInWindow shown(size.width, size.height);
            DiagramProbe& diagram = shown.diagram;
            diagram.SetPosition(TChessDiagram::InitialPosition);
            FakeClock clock;
            // The window is captured before the border changes, so the scan below can find any
            // pixel the change touched.
            const QImage window_before = shown.Window();

            diagram.SetBorderWidth(border);  // repaints in a paint event
            EXPECT_EQ(diagram.GetBorderWidth(), border);
            EXPECT_NO_THROW(diagram.Paint());
            // When any images were built, a piece image must fit within the smaller side of the
            // control.
            if (diagram.FImageList->GetCount() > 0) {
                EXPECT_LE(diagram.FImageList->GetWidth(), std::min(size.width, size.height));
            }
            EXPECT_NO_THROW(diagram.AnimateMoveTimed(57, 42, WKNIGHT));
            QApplication::processEvents();
            // The sink is cleared before the checks, so a later case or test does not write into
            // this case's vector.
            SetExceptionSink({});
            // The message is built only when the expectation fails, that is, when the list is
            // non-empty, so front() has an element.
            EXPECT_TRUE(shown_errors.empty()) << shown_errors.front();
            EXPECT_TRUE(shown.OnScreen() == shown.Backing());

            const QImage window_after = shown.Window();
            const QRect control(DiagramInWindow::kLeft, DiagramInWindow::kTop, size.width,
                                size.height);
            // Every window pixel outside the control's rectangle is counted if it differs from the
            // capture taken before the border change.
            int changed_outside = 0;
            for (int y = 0; y < window_after.height(); ++y) {
                for (int x = 0; x < window_after.width(); ++x) {
                    changed_outside += !control.contains(x, y) &&
                                       window_after.pixel(x, y) != window_before.pixel(x, y);
                }
            }
            EXPECT_EQ(changed_outside, 0);
        }
    }
}
