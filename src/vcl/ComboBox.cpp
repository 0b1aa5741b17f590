#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

#include "Exceptions.h"
#include "QtText.h"
#include "StdCtrls.h"

namespace {
// What the worker's last input to the box was: it decides whether an edit completes and whether
// Qt's activation of an item is a choice from the list.
enum class Input {
    Other,
    Character,  // a typed character
    Choice,     // an item taken from the open list, or stepped to with the arrow keys or wheel
};

Input InputOf(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            const bool command =
                key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            switch (key.key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                    return command ? Input::Other : Input::Choice;
                default:
                    break;
            }
            // Backspace, Delete and the command keys (cut, undo) type nothing.
            const QString text = key.text();
            return !command && !text.isEmpty() && text.at(0).isPrint() ? Input::Character
                                                                       : Input::Other;
        }
        case QEvent::InputMethod:
            return static_cast<const QInputMethodEvent&>(event).commitString().isEmpty()
                       ? Input::Other
                       : Input::Character;
        case QEvent::Wheel:
            return Input::Choice;
        default:
            return Input::Other;
    }
}

// Input, and the focus leaving (which makes Qt activate an item matching the text).
bool Noted(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::FocusOut:
            return true;
        default:
            return false;
    }
}

// Notes the worker's last input to the box. It watches the box as well as its edit field: the
// window system gives keys to the box, which hands them on to the field directly, so a watch on
// the field alone never sees them.
class InputWatcher : public QObject {
public:
    using QObject::QObject;

    Input last = Input::Other;
    // The last input, which counts for one change only.
    Input Take() { return std::exchange(last, Input::Other); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Noted(event->type()))
            last = InputOf(*event);
        return QObject::eventFilter(watched, event);
    }
};

class ComboWidget : public QComboBox {
public:
    ComboWidget() {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);  // completion is ours, in the item's own spelling
        installEventFilter(input);
        lineEdit()->installEventFilter(input);
    }

    // The list opens on the item that the text names.
    void showPopup() override {
        QComboBox::showPopup();
        const int match = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        view()->setCurrentIndex(match >= 0 ? model()->index(match, modelColumn(), rootModelIndex())
                                           : QModelIndex());
    }

    // The list closes just before the item taken from it is activated.
    void hidePopup() override {
        QComboBox::hidePopup();
        input->last = Input::Choice;
    }

    InputWatcher* input = new InputWatcher(this);
};

Input TakeInput(QComboBox* combo) {
    return static_cast<ComboWidget*>(combo)->input->Take();
}

}  // namespace

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new ComboWidget) {
    combo_ = static_cast<QComboBox*>(Widget());
    combo_->setEditText(QString());
    items_.OnChange = [this] { ItemsChanged(); };
    edited_ = QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited,
                               [this](const QString& text) { TextEdited(text); });
    activated_ = QObject::connect(combo_, &QComboBox::activated, [this](int) { ItemActivated(); });
}

// Destroying the widget takes the focus from it, on which Qt activates an item.
TComboBox::~TComboBox() {
    QObject::disconnect(edited_);
    QObject::disconnect(activated_);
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

// Only typed characters complete; deleting (Backspace, Delete, cutting) leaves what is left.
void TComboBox::TextEdited(const QString& text) {
    QLineEdit* edit = combo_->lineEdit();
    if (TakeInput(combo_) == Input::Character && !text.isEmpty() &&
        edit->cursorPosition() == text.size()) {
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
    NotifyIfChanged();
}

// A name chosen from the list is a change even when the box shows it already. Qt also activates
// the item matching the text when Enter is pressed in the field or the focus leaves it; that
// chooses nothing, and only a changed spelling counts.
void TComboBox::ItemActivated() {
    if (TakeInput(combo_) != Input::Choice) {
        NotifyIfChanged();
        return;
    }
    notified_text_ = GetText();
    Notify();
}

void TComboBox::NotifyIfChanged() {
    const std::string text = GetText();
    if (text == notified_text_)
        return;
    notified_text_ = text;
    Notify();
}

void TComboBox::Notify() {
    if (OnChange)
        RunHandler([this] { OnChange(this); });
}
