#pragma once
// The standard controls: label, button, check box, combo box, memo, group box.
#include <functional>
#include <string>

#include "Controls.h"
#include "Strings.h"

class QLabel;
class QPushButton;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QGroupBox;

// Text on the parent's background. With AutoSize (the default) the label takes the size of its
// text: the width of its longest line and the height of its lines, or, with WordWrap, the height
// of the text wrapped to the label's width. Without AutoSize it keeps the size it is given.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    bool GetAutoSize() const { return auto_size_; }
    void SetAutoSize(bool autoSize);
    bool GetWordWrap() const { return word_wrap_; }
    void SetWordWrap(bool wordWrap);

    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();

    QLabel* label_;
    bool auto_size_ = true;
    bool word_wrap_ = false;
};

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    // Runs OnClick, as a click does; an exception from it reaches the caller.
    void Click();
    TNotifyEvent OnClick;

protected:
    void CaptionChanged() override;

private:
    QPushButton* button_;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TComponent* owner);
    bool GetChecked() const;
    void SetChecked(bool checked);

protected:
    void CaptionChanged() override;

private:
    QCheckBox* box_;
};

// An editable drop-down list: the worker types a text or picks an item. Typed text is completed
// from the items (the first item that starts with it, ignoring case; the completed part selected).
// The list is unsorted. OnChange runs for every change of the text by the worker, typed or picked,
// and never for the program's own changes of Text, ItemIndex or Items.
class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    std::string GetText() const;
    void SetText(const std::string& text);
    TStrings* Items() { return &items_; }
    int GetItemIndex() const;
    void SetItemIndex(int index);

    // Runs once for every change of the text by the worker: each edit, and each name chosen from
    // the list, also the one already shown. Typed characters are completed from the list.
    TNotifyEvent OnChange;

private:
    void ItemsChanged();
    void TextEdited(const QString& text);
    void ItemActivated();
    void NotifyIfChanged();
    void Notify();

    QComboBox* combo_;
    TStrings items_;
    std::string notified_text_;
    QMetaObject::Connection edited_, activated_;
};

// Lines of plain text; the worker may edit them unless ReadOnly.
class TCustomMemo : public TControl {
public:
    TCustomMemo(TComponent* owner, QPlainTextEdit* editor);
    TStrings* Lines() { return &lines_; }
    bool GetReadOnly() const { return read_only_; }
    void SetReadOnly(bool readOnly);

protected:
    void ColorChanged() override;

private:
    void LinesChanged();
    void EditorChanged();

    QPlainTextEdit* editor_;
    TStrings lines_;
    bool read_only_ = false;
    bool updating_ = false;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* owner);
};

// A captioned frame that holds other controls.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);

protected:
    TGroupBox(TComponent* owner, QGroupBox* box);
    void CaptionChanged() override;
    QGroupBox* Box() const { return box_; }

private:
    QGroupBox* box_;
};
