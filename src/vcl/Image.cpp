#include <QPainter>

#include "ExtCtrls.h"
#include "ScreenArea.h"

class ImageView : public QWidget {
public:
    explicit ImageView(const TImage* image) : image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const TPicture& picture = image_->picture_;
        if (picture.Image().isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture at its own size, which the decoded image may hold at a reduced scale.
        const QSize size(picture.GetWidth(), picture.GetHeight());
        if (image_->stretch_) {
            painter.drawImage(rect(), picture.Image());
        } else if (image_->center_) {
            const QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
            painter.drawImage(QRect(at, size), picture.Image());
        } else {
            painter.drawImage(QRect(QPoint(0, 0), size), picture.Image());
        }
    }

private:
    const TImage* image_;
};

TImage::TImage(TComponent* owner) : TControl(owner, new ImageView(this)) {
    picture_.OnChange = [this] { Invalidate(); };
}

void TImage::SetStretch(bool stretch) {
    stretch_ = stretch;
    // A stretched picture is never shown larger than a window's inside can be.
    picture_.SetLargestShownSize(stretch ? LargestWindowInside().value_or(QSize()) : QSize());
    Invalidate();
}

void TImage::SetCenter(bool center) {
    center_ = center;
    Invalidate();
}
