#pragma once
// Closing the modal message boxes that code under test opens, after noting what each showed.
// Every wait has a time-out, so a box that never comes fails the test instead of hanging it.
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

struct ShownBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::string face;  // the face the message is drawn in, as resolved
};

// The message box open now, if any.
inline QMessageBox* OpenMessageBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

inline ShownBox NoteBox(const QMessageBox& box) {
    const auto* message = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ShownBox shown{box.windowTitle().toStdString(),
                   box.text().toStdString(),
                   {},
                   box.icon(),
                   QFontInfo(message ? message->font() : box.font()).family().toStdString()};
    for (QAbstractButton* button : box.buttons())
        shown.buttons.push_back(button->text().toStdString());
    return shown;
}

// Closes one box: after `delayMs`, the box open then is noted and its button `press` is clicked
// (the first button when `press` is empty). Polls until a box is open, for at most 5 seconds.
class BoxDriver {
public:
    explicit BoxDriver(int delayMs = 0, std::string press = {}) : press_(std::move(press)) {
        QTimer::singleShot(delayMs, [this] { Poll(); });
    }

    const std::vector<ShownBox>& Boxes() const { return boxes_; }

private:
    void Poll() {
        QMessageBox* box = OpenMessageBox();
        if (!box) {
            if (++polls_ < 500)
                QTimer::singleShot(10, [this] { Poll(); });
            return;
        }
        boxes_.push_back(NoteBox(*box));
        QAbstractButton* toPress = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            const bool wanted = press_.empty() ? !toPress : button->text().toStdString() == press_;
            if (wanted)
                toPress = button;
        }
        if (toPress)
            toPress->click();
        else
            box->reject();
    }

    std::string press_;
    std::vector<ShownBox> boxes_;
    int polls_ = 0;
};

// Closes every box that opens while it lives, pressing the first button. For code that may open
// several boxes one after another.
class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { CloseOpenBox(); });
        timer_.start(5);
    }

    const std::vector<ShownBox>& Boxes() const { return boxes_; }

private:
    void CloseOpenBox() {
        QMessageBox* box = OpenMessageBox();
        if (!box)
            return;
        boxes_.push_back(NoteBox(*box));
        box->buttons().first()->click();
    }

    QTimer timer_;
    std::vector<ShownBox> boxes_;
};
