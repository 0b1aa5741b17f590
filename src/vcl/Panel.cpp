/*
 * Draws a bevelled panel with two nested widgets. PanelEdge, the control's own widget, paints a
 * two-line sunken border only for bsSingle. PanelFace sits inside it and paints the colour, the
 * outer bevel, the border gap, the inner bevel and the centred caption. Each setter stores its
 * value and calls Relayout, which insets the face by EdgeWidth on every side and repaints both
 * widgets. The client size the panel reports is the face's size.
 */
#include <QPainter>

#include "ExtCtrls.h"
#include "QtText.h"

namespace {
const QColor kHighlight(255, 255, 255);
const QColor kShadow(160, 160, 160);
const QColor kDarkShadow(105, 105, 105);
const QColor kLight(227, 227, 227);

// Draws `width` rings of a raised or lowered bevel and shrinks `rect` by them.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width) {
    if (cut == bvNone)
        return;
    // Raised bevels are light at the top left and dark at the bottom right; lowered bevels swap
    // the two colours.
    const QColor topLeft = cut == bvRaised ? kHighlight : kShadow;
    const QColor bottomRight = cut == bvRaised ? kShadow : kHighlight;
    // Stops once the rectangle is used up, so a bevel wider than half the panel draws nothing
    // outside it.
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
        // Each ring moves in one pixel per side: two rings on a 100x40 rectangle leave 96x36.
        rect.adjust(1, 1, -1, -1);
    }
}

// The sunken edge of the single border line.
class PanelEdge : public QWidget {
public:
    explicit PanelEdge(const TPanel* panel) : panel_(panel) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (panel_->GetBorderStyle() != bsSingle)
            return;
        QPainter painter(this);
        QRect rect = this->rect();
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, kShadow);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), kShadow);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, kHighlight);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), kHighlight);
        rect.adjust(1, 1, -1, -1);
        // The second ring is darker and lighter than the first, which gives the edge its two-step
        // sunken look.
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, kDarkShadow);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), kDarkShadow);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, kLight);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), kLight);
    }

private:
    const TPanel* panel_;
};
}  // namespace

// The inside of the panel: bevels, colour and caption; the children's widgets live here.
class PanelFace : public QWidget {
public:
    PanelFace(const TPanel* panel, QWidget* parent) : QWidget(parent), panel_(panel) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect rect = this->rect();
        // The whole face is filled first, so the bevels and the border gap draw over the panel
        // colour.
        painter.fillRect(rect, ToQColor(panel_->GetColor()));
        DrawBevel(painter, rect, panel_->bevel_outer_, panel_->bevel_width_);
        // The border width is the gap between the outer and inner bevels, left in the panel
        // colour.
        rect.adjust(panel_->border_width_, panel_->border_width_, -panel_->border_width_,
                    -panel_->border_width_);
        DrawBevel(painter, rect, panel_->bevel_inner_, panel_->bevel_width_);
        if (!panel_->GetCaption().empty()) {
            painter.setFont(panel_->Font()->ToQFont());
            painter.setPen(ToQColor(panel_->Font()->GetColor()));
            // The caption is centred on one line in what remains inside both bevels.
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                             ToQString(panel_->GetCaption()));
        }
    }

private:
    const TPanel* panel_;
};

// The edge widget only stores the pointer while the panel is still being built; it reads the panel
// only when painting.
TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelEdge(this)) {
    face_ = new PanelFace(this, Widget());
    Relayout();
}

QWidget* TPanel::ClientWidget() const {
    return face_;
}

int TPanel::GetClientWidth() const {
    // For example, a width of 100 with an EdgeWidth of 2 gives 96. The result is clamped at zero
    // for tiny panels.
    return std::max(0, GetWidth() - 2 * EdgeWidth());
}

int TPanel::GetClientHeight() const {
    return std::max(0, GetHeight() - 2 * EdgeWidth());
}

void TPanel::Relayout() {
    face_->setGeometry(EdgeWidth(), EdgeWidth(), GetClientWidth(), GetClientHeight());
    Widget()->update();
    face_->update();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    bevel_outer_ = bevel;
    Relayout();
}

void TPanel::SetBevelInner(TBevelCut bevel) {
    bevel_inner_ = bevel;
    Relayout();
}

void TPanel::SetBevelWidth(int width) {
    // Bevels are at least one pixel wide, and border widths are never negative.
    bevel_width_ = std::max(1, width);
    Relayout();
}

void TPanel::SetBorderWidth(int width) {
    border_width_ = std::max(0, width);
    Relayout();
}

void TPanel::SetBorderStyle(TBorderStyle style) {
    border_style_ = style;
    Relayout();
    // The face may have moved and the client size changed, so children are aligned again after
    // Relayout.
    Realign();
}

void TPanel::BoundsChanged() {
    Relayout();
    TWinControl::BoundsChanged();
}

void TPanel::CaptionChanged() {
    // Only the face draws the caption and colour, so only it repaints.
    face_->update();
}

void TPanel::ColorChanged() {
    face_->update();
}

void TPanel::FontChanged() {
    TWinControl::FontChanged();
    face_->update();
}
