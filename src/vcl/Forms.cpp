#include "Forms.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <vector>

#include "Application.h"
#include "Exceptions.h"
#include "Menus.h"
#include "QtText.h"
#include "ScreenArea.h"

class FormWindow : public QWidget {
public:
    FormWindow() { setAttribute(Qt::WA_DeleteOnClose, false); }
    TForm* form = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (form)
            form->WindowGeometryChanged();
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (form)
            form->WindowGeometryChanged();
    }
    void closeEvent(QCloseEvent* event) override {
        if (form && !form->WindowCloseRequested())
            event->ignore();
        else
            event->accept();
    }
};

namespace {
FormWindow* NewWindow() {
    return new FormWindow;
}

// The smallest window a worker can still take by its title bar and make larger.
constexpr long long kMinimumWidth = 240;
constexpr long long kMinimumHeight = 160;
// A title bar is within reach when this much of its top strip lies on a screen's free area.
constexpr long long kTitleBarHeight = 24;
constexpr long long kTitleBarGrip = 64;

// A window's frame in 64 bits, so that stored extremes cannot overflow.
struct Frame {
    long long left, top, width, height;
};

bool TitleBarOn(const Frame& frame, const QRect& area) {
    const long long overlap = std::min(frame.left + frame.width, 0ll + area.x() + area.width()) -
                              std::max(frame.left, 0ll + area.x());
    return frame.top >= area.y() && frame.top + kTitleBarHeight <= 0ll + area.y() + area.height() &&
           overlap >= std::min(frame.width, kTitleBarGrip);
}

// The free area of the screen that holds the frame's title bar, or of the primary screen when
// none does; empty without screens.
QRect AreaForTitleBar(const Frame& frame) {
    const std::vector<QRect> areas = FreeScreenAreas();
    for (const QRect& area : areas) {
        if (TitleBarOn(frame, area))
            return area;
    }
    return areas.empty() ? QRect() : areas.front();
}
}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, NewWindow()) {
    window_ = static_cast<FormWindow*>(Widget());
    window_->form = this;
    window_->setAutoFillBackground(true);
    client_ = new QWidget(window_);
    client_->setAutoFillBackground(true);
    MakeTopLevel();
    ColorChanged();
    FontChanged();
}

TForm::~TForm() {
    // The controls go while the window they stand in is still whole.
    DestroyComponents();
    Application->FormDestroyed(this);
    if (window_)
        window_->form = nullptr;
    if (menu_)
        menu_->DetachFrom(this);
}

QWidget* TForm::ClientWidget() const {
    return client_;
}

int TForm::MenuHeight() const {
    return menu_ && bar_ ? menu_->BarHeight() : 0;
}

int TForm::GetClientWidth() const {
    return GetWidth();
}

int TForm::GetClientHeight() const {
    return std::max(0, GetHeight() - MenuHeight());
}

void TForm::SetClientWidth(int width) {
    SetWidth(width);
}

void TForm::SetClientHeight(int height) {
    SetHeight(static_cast<int>(std::min(0ll + height + MenuHeight(), 0ll + INT_MAX)));
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_)
        return;
    const int clientHeight = GetClientHeight();
    if (menu_)
        menu_->DetachFrom(this);
    menu_ = menu;
    bar_ = menu_ ? menu_->AttachTo(this, window_) : nullptr;
    SetClientHeight(clientHeight);
    LayoutWindow();
}

void TForm::LayoutWindow() {
    const int menuHeight = MenuHeight();
    if (bar_)
        bar_->setGeometry(0, 0, GetWidth(), menuHeight);
    client_->setGeometry(0, menuHeight, GetWidth(), GetClientHeight());
}

void TForm::PlaceWidget() {
    // move() places the frame and resize() the inside, matching what pos() and size() report,
    // so bounds read from a window and written back do not drift by the frame.
    window_->move(GetLeft(), GetTop());
    window_->resize(GetWidth(), GetHeight());
}

void TForm::WindowGeometryChanged() {
    const QPoint at = window_->pos();
    TakeBoundsFromWidget(at.x(), at.y(), window_->width(), window_->height());
}

void TForm::BoundsChanged() {
    LayoutWindow();
    TWinControl::BoundsChanged();
    if (GetClientWidth() != last_client_width_ || GetClientHeight() != last_client_height_) {
        last_client_width_ = GetClientWidth();
        last_client_height_ = GetClientHeight();
        if (OnResize)
            RunHandler([this] { OnResize(this); });
    }
}

void TForm::CaptionChanged() {
    window_->setWindowTitle(ToQString(GetCaption()));
}

void TForm::ColorChanged() {
    for (QWidget* widget : {static_cast<QWidget*>(window_), client_}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, ToQColor(GetColor()));
        widget->setPalette(palette);
    }
}

QMargins TForm::FrameMargins() const {
    return window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // Bounds may come from any stored 32-bit value. As the desktop does, no window is made larger
    // than a screen can show, so that no size beyond it reaches the layout of the controls, and
    // no position lies so far off that adding a size or a frame to it overflows.
    const QSize largest =
        LargestWindowInside(FrameMargins()).value_or(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    TWinControl::SetBounds(std::clamp(left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                           std::clamp(top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                           std::clamp(width, 0, largest.width()),
                           std::clamp(height, 0, largest.height()));
}

void TForm::FitToScreen() {
    window_->winId();  // the frame the desktop adds is known once the window exists
    const QMargins margins = FrameMargins();
    const long long frameWidth = margins.left() + margins.right();
    const long long frameHeight = margins.top() + margins.bottom();
    Frame frame{GetLeft(), GetTop(), GetWidth() + frameWidth, GetHeight() + frameHeight};
    const QRect area = AreaForTitleBar(frame);
    if (area.isEmpty())
        return;
    // At most the free area, at least the usable minimum (unless the area is smaller still).
    auto fit = [](long long size, long long room, long long minimum) {
        return std::clamp(size, std::min(minimum, room), room);
    };
    const long long width = fit(frame.width, area.width(), kMinimumWidth + frameWidth);
    const long long height = fit(frame.height, area.height(), kMinimumHeight + frameHeight);
    const bool resized = width != frame.width || height != frame.height;
    frame.width = width;
    frame.height = height;
    if (resized || !TitleBarOn(frame, area)) {
        frame.left = std::clamp(frame.left, 0ll + area.x(), area.x() + area.width() - width);
        frame.top = std::clamp(frame.top, 0ll + area.y(), area.y() + area.height() - height);
    }
    SetBounds(static_cast<int>(frame.left), static_cast<int>(frame.top),
              static_cast<int>(width - frameWidth), static_cast<int>(height - frameHeight));
}

void TForm::Show() {
    if (!GetVisible())
        FitToScreen();
    SetVisible(true);
    window_->raise();
    if (!shown_once_) {
        // The first sizing of a shown window, which a handler sizing controls to it relies on.
        shown_once_ = true;
        if (OnResize)
            RunHandler([this] { OnResize(this); });
    }
}

void TForm::Close() {
    if (WindowCloseRequested())
        window_->hide();
}

bool TForm::WindowCloseRequested() {
    TCloseAction action = caHide;
    if (OnClose)
        RunHandler([&] { OnClose(this, action); });
    if (action == caNone)
        return false;
    SetVisible(false);
    if (Application->GetMainForm() == this)
        Application->Terminate();
    return true;
}

void TForm::AfterConstruction() {
    if (created_)
        return;
    created_ = true;
    if (OnCreate)
        RunHandler([this] { OnCreate(this); });
}
