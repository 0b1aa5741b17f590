/*
 * Lets a control without a window of its own draw on a canvas whose target is a 32-bit backing
 * picture. The widget's paint events copy that picture to the screen. Drawing outside Paint adds
 * the touched area to unshown_ and schedules an update. Invalidate, Repaint and size changes set
 * needs_paint_, so the next paint event runs Paint before it copies. Update pushes the pending
 * region to the screen at once.
 */
#include "GraphicControl.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

class GraphicControlWidget : public QWidget {
public:
    // PaintWidget draws the pixels itself, so Qt does not erase the background before each paint
    // event.
    GraphicControlWidget() { setAttribute(Qt::WA_OpaquePaintEvent); }
    TGraphicControl* control = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The destructor clears control, so paint events that arrive after it do nothing.
        if (control)
            control->PaintWidget(this, event->rect());
    }
};

// Draws into the control's backing picture and shows each step on the widget.
class GraphicControlCanvas : public TCanvas {
public:
    explicit GraphicControlCanvas(TGraphicControl* control) : control_(control) {}
    using TCanvas::ReleasePicture;

    void Changed(const TRect& area) override {
        control_->ShowArea(area);
        TCanvas::Changed(area);
    }

protected:
    // The backing picture is selected again before each drawing call, because BoundsChanged and
    // the destructor take it out of the context.
    void RequireTarget() override { SelectPicture(control_->backing_); }

private:
    TGraphicControl* control_;
};

namespace {
GraphicControlWidget* NewWidget() {
    return new GraphicControlWidget;
}
}  // namespace

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner, NewWidget()), canvas_(std::make_unique<GraphicControlCanvas>(this)) {
    static_cast<GraphicControlWidget*>(Widget())->control = this;
}

TGraphicControl::~TGraphicControl() {
    if (auto* widget = static_cast<GraphicControlWidget*>(Widget()))
        widget->control = nullptr;
    // The picture leaves the canvas's context before it is deleted, so the context never holds a
    // deleted picture.
    static_cast<GraphicControlCanvas*>(canvas_.get())->ReleasePicture();
    DeleteObject(backing_);
}

TCanvas* TGraphicControl::Canvas() {
    return canvas_.get();
}

void TGraphicControl::Invalidate() {
    needs_paint_ = true;
    TControl::Invalidate();
}

void TGraphicControl::Repaint() {
    needs_paint_ = true;
    TControl::Repaint();
}

void TGraphicControl::BoundsChanged() {
    const int width = GetWidth(), height = GetHeight();
    if (backing_ && backing_->width == width && backing_->height == height)
        return;
    // The new picture keeps what fits of the old one until Paint draws it.
    HBITMAP resized = CreateBitmap(width, height, 1, 32, nullptr);
    if (resized && backing_) {
        // Only the overlap is copied: going from 100x50 to 80x60 copies 80 pixels from each of 50
        // rows, 320 bytes per row.
        const int w = std::min(width, backing_->width), h = std::min(height, backing_->height);
        for (int y = 0; y < h; ++y)
            std::memcpy(resized->Row(y), backing_->Row(y), size_t(w) * 4);
    }
    static_cast<GraphicControlCanvas*>(canvas_.get())->ReleasePicture();
    DeleteObject(backing_);
    backing_ = resized;
    needs_paint_ = true;
    TControl::Invalidate();
}

void TGraphicControl::ShowArea(const TRect& area) {
    // A hidden widget shows its whole picture when it is shown.
    if (in_paint_event_ || !Widget() || !Widget()->isVisible())
        return;
    const QRect changed =
        QRect(area.Left, area.Top, area.Width(), area.Height()).intersected(Widget()->rect());
    if (changed.isEmpty())
        return;
    unshown_ += changed;
    Widget()->update(changed);
}

void TGraphicControl::Update() {
    if (in_paint_event_ || !Widget() || unshown_.isEmpty())
        return;
    // Paints the region and flushes it to the screen before returning.
    Widget()->repaint(unshown_);
    unshown_ = QRegion();
}

void TGraphicControl::PaintWidget(QWidget* widget, const QRect& area) {
    unshown_ -= area;
    if (needs_paint_) {
        needs_paint_ = false;
        in_paint_event_ = true;
        // The flag stops ShowArea and Update from queuing or forcing repaints in the middle of
        // Paint; RunHandler reports any exception from Paint, so the flag is still cleared.
        RunHandler([this] { Paint(); });
        in_paint_event_ = false;
    }
    // Only the part of the area that lies inside the backing picture is copied; the widget's area
    // beyond the picture is not drawn.
    const QRect shown = area.intersected(
        QRect(0, 0, backing_ ? backing_->width : 0, backing_ ? backing_->height : 0));
    if (shown.isEmpty())
        return;
    QImage part(shown.size(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(part.scanLine(y));
        const std::uint32_t* row = backing_->Row(shown.y() + y) + shown.x();
        for (int x = 0; x < shown.width(); ++x)
            line[x] = 0xFF000000u | row[x];
    }
    QPainter(widget).drawImage(shown.topLeft(), part);
}
