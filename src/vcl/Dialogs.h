#pragma once
// Modal message boxes. While one is open its own message loop runs, so timers keep firing.
#include <initializer_list>
#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using enum TMsgDlgBtn;

// A set of buttons: TMsgDlgButtons{mbOK, mbCancel} or TMsgDlgButtons() << mbOK << mbCancel.
class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn button : buttons)
            *this << button;
    }
    TMsgDlgButtons& operator<<(TMsgDlgBtn button) {
        bits_ |= 1u << static_cast<unsigned>(button);
        return *this;
    }
    bool Contains(TMsgDlgBtn button) const { return bits_ & (1u << static_cast<unsigned>(button)); }

private:
    unsigned bits_ = 0;
};

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// A box with the type's caption ("Error", "Warning", "Information", "Confirm"; the application's
// title for mtCustom) and icon, and the buttons in the order Yes, No, OK, Cancel. Returns the
// result of the button pressed; closing the box otherwise gives mrCancel. The help context is
// not used.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext);

// MessageDlg's box with a caption of the caller's.
int MessageBoxWithCaption(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons);

// A box with the application's title as caption, the message and an OK button.
void ShowMessage(const std::string& message);
