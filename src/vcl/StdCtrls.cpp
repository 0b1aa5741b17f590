/*
 * Wraps Qt widgets as a button, a check box, memos and a group box. Each constructor keeps a typed
 * pointer to the widget it hands to the base class, and caption or colour changes are pushed into
 * that widget. The memo keeps its line list and the editor's text in step in both directions,
 * using updating_ to stop each side echoing the other.
 */
#include "StdCtrls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Exceptions.h"
#include "QtText.h"

// ---- TButton ----

TButton::TButton(TComponent* owner) : TControl(owner, new QPushButton) {
    button_ = static_cast<QPushButton*>(Widget());
    // Keeps the button from becoming a dialog's default button when it gets focus.
    button_->setAutoDefault(false);
    // User clicks run through RunHandler, while a program call to Click runs OnClick directly.
    QObject::connect(button_, &QPushButton::clicked, [this] { RunHandler([this] { Click(); }); });
}

void TButton::Click() {
    if (OnClick)
        OnClick(this);
}

void TButton::CaptionChanged() {
    button_->setText(ToQString(GetCaption()));
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner, new QCheckBox) {
    box_ = static_cast<QCheckBox*>(Widget());
}

bool TCheckBox::GetChecked() const {
    return box_->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    box_->setChecked(checked);
}

void TCheckBox::CaptionChanged() {
    box_->setText(ToQString(GetCaption()));
}

// ---- TCustomMemo, TMemo ----

TCustomMemo::TCustomMemo(TComponent* owner, QPlainTextEdit* editor)
    : TControl(owner, editor), editor_(editor) {
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lines_.OnChange = [this] { LinesChanged(); };
    QObject::connect(editor_, &QPlainTextEdit::textChanged, [this] { EditorChanged(); });
    SetColor(clWindow);
}

void TCustomMemo::SetReadOnly(bool readOnly) {
    read_only_ = readOnly;
    editor_->setReadOnly(readOnly);
}

void TCustomMemo::ColorChanged() {
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, ToQColor(GetColor()));
    editor_->setPalette(palette);
}

void TCustomMemo::LinesChanged() {
    // Set during the replacement so the textChanged signal it fires does not rebuild lines_ from
    // the editor.
    updating_ = true;
    QStringList lines;
    for (const std::string& line : lines_.Items())
        lines << ToQString(line);
    editor_->setPlainText(lines.join(QLatin1Char('\n')));
    updating_ = false;
}

void TCustomMemo::EditorChanged() {
    if (updating_)
        return;
    std::vector<std::string> lines;
    const QString text = editor_->toPlainText();
    // An empty editor gives no lines rather than one empty line, which splitting would produce.
    if (!text.isEmpty()) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines.push_back(FromQString(line, lines_.Items()));
    }
    lines_.Reset(std::move(lines));
}

TMemo::TMemo(TComponent* owner) : TCustomMemo(owner, new QPlainTextEdit) {}

// ---- TGroupBox ----

TGroupBox::TGroupBox(TComponent* owner) : TGroupBox(owner, new QGroupBox) {}

// The group box is taken as a parameter so that a derived class can supply its own.
TGroupBox::TGroupBox(TComponent* owner, QGroupBox* box) : TWinControl(owner, box), box_(box) {
    // The caption sits on the frame's top line, and the frame spans the whole control, so that
    // children placed near the top stay inside the frame as the form lays them out.
    box_->setStyleSheet(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 8px; padding: 0 2px; background-color: palette(window); }");
}

void TGroupBox::CaptionChanged() {
    box_->setTitle(ToQString(GetCaption()));
}
