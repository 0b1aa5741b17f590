#pragma once
// The main menu of a form: a tree of items whose captions mark their access key with '&'.
#include <QPointer>
#include <string>
#include <vector>

#include "Controls.h"

class TForm;
class TMainMenu;
class QMenuBar;
class QMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& GetCaption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int GetCount() const { return static_cast<int>(items_.size()); }
    TMenuItem* GetItem(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    TMenuItem* GetParent() const { return parent_; }

    // Runs OnClick, as choosing the item does; an exception from it reaches the caller.
    void Click();

    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    void Changed();
    void AddTo(QMenu* menu);

    std::string caption_;
    bool enabled_ = true;
    TMenuItem* parent_ = nullptr;
    TMainMenu* menu_ = nullptr;  // set on the root item only
    std::vector<TMenuItem*> items_;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    // The root item; its items are the menu bar's entries.
    TMenuItem* Items() { return &root_; }

private:
    friend class TForm;
    friend class TMenuItem;
    QMenuBar* AttachTo(TForm* form, QWidget* window);
    void DetachFrom(TForm* form);
    void Rebuild();
    // The height of the bar, the same whether it holds entries yet or not.
    int BarHeight() const;

    TMenuItem root_{nullptr};
    TForm* form_ = nullptr;
    QPointer<QMenuBar> bar_;
};
