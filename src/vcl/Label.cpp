/*
 * Makes a label whose size follows its text when auto-sizing is on. Every change of caption, font,
 * wrapping, the auto-size flag or bounds ends in AdjustSize, which measures the plain text with
 * the label's font and resizes the control.
 */
#include <QFontMetrics>
#include <QLabel>
#include <climits>

#include "QtText.h"
#include "StdCtrls.h"

namespace {
QLabel* NewLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}
}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner, NewLabel()) {
    label_ = static_cast<QLabel*>(Widget());
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
    auto_size_ = autoSize;
    AdjustSize();
}

void TLabel::SetWordWrap(bool wordWrap) {
    word_wrap_ = wordWrap;
    label_->setWordWrap(wordWrap);
    AdjustSize();
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    AdjustSize();
}

void TLabel::CaptionChanged() {
    label_->setText(ToQString(GetCaption()));
    AdjustSize();
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!auto_size_)
        return;
    const QFontMetrics metrics(label_->font());
    const QString text = label_->text();
    int width = GetWidth();
    int height;
    if (word_wrap_) {
        // With wrapping, the width stays as set and only the height follows the text. A width of 0
        // is measured as 1.
        height = metrics
                     .boundingRect(QRect(0, 0, std::max(1, width), INT_MAX),
                                   Qt::TextWordWrap | Qt::TextExpandTabs, text)
                     .height();
    } else {
        const QRect extent =
            metrics.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), Qt::TextExpandTabs, text);
        width = extent.width();
        height = extent.height();
    }
    // At least one line high, so an empty caption still keeps a line's height.
    height = std::max(height, metrics.height());
    // Calls the base SetBounds, because TLabel::SetBounds would call AdjustSize again.
    TControl::SetBounds(GetLeft(), GetTop(), width, height);
}
