#include <QPainter>

#include "ExtCtrls.h"

class ImageView : public QWidget {
public:
    explicit ImageView(const TImage* image) : image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage& picture = image_->picture_.Image();
        if (picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (image_->stretch_) {
            painter.drawImage(rect(), picture);
        } else if (image_->center_) {
            painter.drawImage((width() - picture.width()) / 2, (height() - picture.height()) / 2,
                              picture);
        } else {
            painter.drawImage(0, 0, picture);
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
    Invalidate();
}

void TImage::SetCenter(bool center) {
    center_ = center;
    Invalidate();
}
