#pragma once
// Closes the modal box that code under test opens, from a timer of the box's own loop, after
// noting what it showed. Every wait has a time-out, so a box that never comes fails the test
// instead of hanging it.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

struct ShownBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class BoxDriver {
public:
    // After `delayMs`, the box open then is noted and its button `press` is clicked (the first
    // button when `press` is empty). Polls until a box is open, for at most 5 seconds.
    explicit BoxDriver(int delayMs = 0, std::string press = {}) : press_(std::move(press)) {
        QTimer::singleShot(delayMs, [this] { Poll(); });
    }

    const std::vector<ShownBox>& Boxes() const { return boxes_; }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++polls_ < 500)
                QTimer::singleShot(10, [this] { Poll(); });
            return;
        }
        ShownBox shown{
            box->windowTitle().toStdString(), box->text().toStdString(), {}, box->icon()};
        QAbstractButton* toPress = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            shown.buttons.push_back(button->text().toStdString());
            const bool wanted = press_.empty() ? !toPress : button->text().toStdString() == press_;
            if (wanted)
                toPress = button;
        }
        boxes_.push_back(shown);
        if (toPress)
            toPress->click();
        else
            box->reject();
    }

    std::string press_;
    std::vector<ShownBox> boxes_;
    int polls_ = 0;
};
