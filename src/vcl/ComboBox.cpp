#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "Exceptions.h"
#include "QtText.h"
#include "StdCtrls.h"

namespace {
QComboBox* NewCombo() {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // completion is ours, in the item's own spelling
    return combo;
}

// Notes whether the key about to change the text deletes, since deleting must not complete.
class DeletionWatcher : public QObject {
public:
    DeletionWatcher(bool* deleting, QObject* parent) : QObject(parent), deleting_(deleting) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            *deleting_ = key == Qt::Key_Backspace || key == Qt::Key_Delete;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool* deleting_;
};
}  // namespace

TComboBox::TComboBox(TComponent* owner) : TControl(owner, NewCombo()) {
    combo_ = static_cast<QComboBox*>(Widget());
    combo_->setEditText(QString());
    items_.OnChange = [this] { ItemsChanged(); };
    QLineEdit* edit = combo_->lineEdit();
    edit->installEventFilter(new DeletionWatcher(&deleting_, edit));
    QObject::connect(edit, &QLineEdit::textEdited,
                     [this](const QString& text) { TextEdited(text); });
    QObject::connect(combo_, &QComboBox::activated, [this](int) { NotifyIfChanged(); });
}

std::string TComboBox::GetText() const {
    std::vector<std::string> shown = items_.Items();
    shown.push_back(notified_text_);
    return FromQString(combo_->currentText(), shown);
}

void TComboBox::SetText(const std::string& text) {
    notified_text_ = text;
    combo_->setEditText(ToQString(text));
}

int TComboBox::GetItemIndex() const {
    const int index = items_.IndexOf(GetText());
    return index;
}

void TComboBox::SetItemIndex(int index) {
    SetText(index >= 0 && index < items_.GetCount() ? items_.Get(index) : std::string());
}

void TComboBox::ItemsChanged() {
    // Qt would make the first item current and put it into the edit field; the text stays.
    const QString text = combo_->currentText();
    const QSignalBlocker blocker(combo_);
    combo_->clear();
    for (const std::string& item : items_.Items())
        combo_->addItem(ToQString(item));
    combo_->setCurrentIndex(-1);
    combo_->setEditText(text);
}

void TComboBox::TextEdited(const QString& text) {
    QLineEdit* edit = combo_->lineEdit();
    if (!deleting_ && !text.isEmpty() && edit->cursorPosition() == text.size()) {
        for (const std::string& item : items_.Items()) {
            const QString candidate = ToQString(item);
            if (!candidate.startsWith(text, Qt::CaseInsensitive))
                continue;
            if (candidate.size() > text.size()) {
                edit->setText(candidate);
                edit->setSelection(text.size(), candidate.size() - text.size());
            }
            break;
        }
    }
    deleting_ = false;
    NotifyIfChanged();
}

void TComboBox::NotifyIfChanged() {
    const std::string text = GetText();
    if (text == notified_text_)
        return;
    notified_text_ = text;
    if (OnChange)
        RunHandler([this] { OnChange(this); });
}
