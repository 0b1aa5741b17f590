#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>

#include "Exceptions.h"
#include "ExtCtrls.h"
#include "QtText.h"

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner) {
    items_.OnChange = [this] { ItemsChanged(); };
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < -1 || index >= items_.GetCount())
        index = -1;
    if (index == item_index_)
        return;
    item_index_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const QSignalBlocker blocker(buttons_[i]);
        buttons_[i]->setChecked(static_cast<int>(i) == index);
    }
    // Called by the program, the handler's exception goes to the program, as any call's does.
    if (index >= 0 && OnClick)
        OnClick(this);
}

void TRadioGroup::ItemsChanged() {
    for (QRadioButton* button : buttons_)
        delete button;
    buttons_.clear();
    for (int i = 0; i < items_.GetCount(); ++i) {
        auto* button = new QRadioButton(ToQString(items_.Get(i)), Box());
        // The group box's style sheet stops Qt from handing its font down to new children.
        button->setFont(Box()->font());
        button->setPalette(Box()->palette());
        button->setAutoExclusive(false);  // the group keeps exactly one checked itself
        button->setChecked(i == item_index_);
        QObject::connect(button, &QRadioButton::clicked, [this, i] {
            buttons_[static_cast<std::size_t>(i)]->setChecked(true);
            RunHandler([this, i] { SetItemIndex(i); });
        });
        button->show();
        buttons_.push_back(button);
    }
    if (item_index_ >= items_.GetCount())
        item_index_ = -1;
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged() {
    TGroupBox::BoundsChanged();
    ArrangeButtons();
}

void TRadioGroup::FontChanged() {
    TGroupBox::FontChanged();
    for (QRadioButton* button : buttons_)
        button->setFont(Box()->font());
    ArrangeButtons();
}

// The items share the height below the caption evenly, one row each, in the order of the list.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty())
        return;
    const int captionHeight = QFontMetrics(Box()->font()).height();
    const int top = captionHeight + 2;
    const int available = std::max(0, GetHeight() - top - 4);
    const int rowHeight = available / static_cast<int>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setGeometry(8, top + static_cast<int>(i) * rowHeight,
                                 std::max(0, GetWidth() - 16), std::max(rowHeight, 1));
    }
}
