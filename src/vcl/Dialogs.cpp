/*
 * Runs the message boxes. Each entry point picks a caption and an icon and hands them to RunBox,
 * which builds a modal Qt message box with the buttons asked for, added in the fixed order of the
 * button table, and maps the clicked button back to its result code. The box is parented to the
 * active modal window, else to the active window, else to the main form when it is visible.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "Application.h"
#include "QtText.h"

namespace {
struct ButtonInfo {
    TMsgDlgBtn button;
    const char* caption;
    int result;
};
// The order of this table is the order of the buttons in the box, and the first one present
// becomes the default: for Yes and No, Yes is the default.
constexpr ButtonInfo kButtons[] = {{mbYes, "&Yes", mrYes},
                                   {mbNo, "&No", mrNo},
                                   {mbOK, "OK", mrOk},
                                   {mbCancel, "Cancel", mrCancel}};

QWidget* BoxParent() {
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    // When no window qualifies the result is null and the box has no parent.
    if (!active && Application->GetMainForm() && Application->GetMainForm()->GetVisible())
        active = Application->GetMainForm()->Widget();
    return active;
}

int RunBox(const std::string& caption, const std::string& message, QMessageBox::Icon icon,
           TMsgDlgButtons buttons) {
    QMessageBox box(icon, ToQString(caption), ToQString(message), QMessageBox::NoButton,
                    BoxParent());
    // Plain text keeps the message from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const ButtonInfo& info : kButtons) {
        if (!buttons.Contains(info.button))
            continue;
        // Cancel and No take the reject role; only Cancel is made the escape button.
        const auto role = info.result == mrCancel || info.result == mrNo ? QMessageBox::RejectRole
                                                                         : QMessageBox::AcceptRole;
        QPushButton* button = box.addButton(QString::fromLatin1(info.caption), role);
        if (results.empty())
            box.setDefaultButton(button);
        results.emplace_back(button, info.result);
        if (info.result == mrCancel)
            box.setEscapeButton(button);
    }
    // An empty button set still gets an OK button, so the box can always be closed.
    if (results.empty())
        results.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
    box.exec();
    for (const auto& [button, result] : results) {
        if (box.clickedButton() == button)
            return result;
    }
    // A clicked button that is none of those added gives mrCancel.
    return mrCancel;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return QMessageBox::Warning;
        case mtError:
            return QMessageBox::Critical;
        case mtInformation:
            return QMessageBox::Information;
        case mtConfirmation:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

std::string CaptionOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "Warning";
        case mtError:
            return "Error";
        case mtInformation:
            return "Information";
        case mtConfirmation:
            return "Confirm";
        default:
            // A type with no caption of its own takes the application title.
            return Application->GetTitle();
    }
}
}  // namespace

int MessageBoxWithCaption(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons) {
    return RunBox(caption, message, IconOf(type), buttons);
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    return RunBox(CaptionOf(type), message, IconOf(type), buttons);
}

void ShowMessage(const std::string& message) {
    RunBox(Application->GetTitle(), message, QMessageBox::NoIcon, TMsgDlgButtons{mbOK});
}
