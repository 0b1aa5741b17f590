#pragma once
// Closes every message box that opens while it lives, pressing the first button, and keeps what
// each showed. For code that may open several boxes one after another.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

class BoxCloser {
public:
    struct Box {
        std::string caption;
        std::string text;
        std::vector<std::string> buttons;
    };

    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { CloseOpenBox(); });
        timer_.start(5);
    }

    const std::vector<Box>& Boxes() const { return boxes_; }

private:
    void CloseOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Box shown{box->windowTitle().toStdString(), box->text().toStdString(), {}};
        for (QAbstractButton* button : box->buttons())
            shown.buttons.push_back(button->text().toStdString());
        boxes_.push_back(shown);
        box->buttons().first()->click();
    }

    QTimer timer_;
    std::vector<Box> boxes_;
};
