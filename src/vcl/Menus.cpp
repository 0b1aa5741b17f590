/*
 * Keeps a tree of menu items, whose root lives inside a main menu, and mirrors it in a Qt menu
 * bar. Every change to a caption, enabled flag or child list walks up to the root. When that root
 * belongs to a main menu with a bar, the whole bar is rebuilt from the tree. The bar exists only
 * after AttachTo, and a main menu serves one form at a time.
 */
#include "Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "Exceptions.h"
#include "Forms.h"
#include "QtText.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
    // Children are orphaned first, so none of them later calls Remove on this dying item.
    for (TMenuItem* item : items_)
        item->parent_ = nullptr;
    if (parent_)
        parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void TMenuItem::Add(TMenuItem* item) {
    // An item sits in at most one list. Adding it again to the same parent moves it to the end.
    if (item->parent_)
        item->parent_->Remove(item);
    item->parent_ = this;
    items_.push_back(item);
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    std::erase(items_, item);
    item->parent_ = nullptr;
    Changed();
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

void TMenuItem::Changed() {
    TMenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    if (root->menu_)
        root->menu_->Rebuild();
}

void TMenuItem::AddTo(QMenu* menu) {
    if (items_.empty()) {
        QAction* action = menu->addAction(ToQString(caption_));
        action->setEnabled(enabled_);
        QObject::connect(action, &QAction::triggered, [this] { RunHandler([this] { Click(); }); });
        return;
    }
    QMenu* submenu = menu->addMenu(ToQString(caption_));
    submenu->setEnabled(enabled_);
    for (TMenuItem* item : items_)
        item->AddTo(submenu);
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner) {
    root_.menu_ = this;
}

TMainMenu::~TMainMenu() {
    if (form_)
        form_->SetMenu(nullptr);
    delete bar_.data();
}

QMenuBar* TMainMenu::AttachTo(TForm* form, QWidget* window) {
    // The form that had the menu before is told to drop it.
    if (form_ && form_ != form)
        form_->SetMenu(nullptr);
    form_ = form;
    if (!bar_)
        bar_ = new QMenuBar;
    bar_->setParent(window);
    // Keeps the bar inside the window instead of a platform-wide menu bar.
    bar_->setNativeMenuBar(false);
    bar_->show();
    Rebuild();
    return bar_;
}

void TMainMenu::DetachFrom(TForm* form) {
    if (form_ != form)
        return;
    form_ = nullptr;
    if (bar_) {
        bar_->hide();
        bar_->setParent(nullptr);
    }
}

int TMainMenu::BarHeight() const {
    if (!bar_)
        return 0;
    // A throwaway bar with the same font and one item gives a height that does not depend on the
    // bar's current items.
    QMenuBar probe;
    probe.setNativeMenuBar(false);
    probe.setFont(bar_->font());
    probe.addAction(QStringLiteral("X"));
    return probe.sizeHint().height();
}

void TMainMenu::Rebuild() {
    if (!bar_)
        return;
    // clear() removes only the actions. The menus made by addMenu are children of the bar, so they
    // are deleted here to stop rebuilds piling them up.
    for (QMenu* menu : bar_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete menu;
    bar_->clear();
    for (TMenuItem* item : root_.items_) {
        if (item->items_.empty()) {
            QAction* action = bar_->addAction(ToQString(item->caption_));
            action->setEnabled(item->enabled_);
            QObject::connect(action, &QAction::triggered,
                             [item] { RunHandler([item] { item->Click(); }); });
        } else {
            QMenu* menu = bar_->addMenu(ToQString(item->caption_));
            menu->setEnabled(item->enabled_);
            for (TMenuItem* child : item->items_)
                child->AddTo(menu);
        }
    }
}
