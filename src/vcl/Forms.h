#pragma once
// A top-level window with an optional main menu above its client area.
#include <QMargins>
#include <QPointer>
#include <functional>
#include <string>

#include "Controls.h"

class TMainMenu;
class QMenuBar;
class FormWindow;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// Left and Top are the window frame's position, Width and Height the window's size inside the
// frame that the desktop draws, menu bar included. ClientWidth and ClientHeight are the area
// below the menu bar that holds the controls.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // The size is kept within the largest free area of a screen, less the window's frame, as the
    // desktop keeps it; a negative size counts as 0, and a position lies within QWIDGETSIZE_MAX of
    // the origin, so that any 32-bit values may be given.
    void SetBounds(int left, int top, int width, int height) override;

    QWidget* ClientWidget() const override;
    int GetClientWidth() const override;
    int GetClientHeight() const override;
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    // Attaching a menu keeps the client height: the window grows by the menu bar.
    TMainMenu* GetMenu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    // Shows the window. One that is not shown yet is first brought within the free area of a
    // screen: no larger than that area, not smaller than a usable minimum, and, when it was
    // resized or its title bar lies off every screen, wholly on the screen. Bounds that fit are
    // left as they are.
    void Show();
    void Hide() { SetVisible(false); }
    // Asks to close the window, as its close box does: OnClose decides.
    void Close();

    // The window for calls that take a window handle.
    void* GetHandle() const { return Widget(); }

    // Runs OnCreate once; TApplication::CreateForm calls it after the constructor.
    void AfterConstruction();

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TNotifyEvent OnResize;

protected:
    void BoundsChanged() override;
    void CaptionChanged() override;
    void ColorChanged() override;
    void PlaceWidget() override;

private:
    friend class FormWindow;
    friend class TMainMenu;
    // From the window: the desktop moved or sized it, or asked to close it.
    void WindowGeometryChanged();
    bool WindowCloseRequested();
    void LayoutWindow();
    void FitToScreen();
    int MenuHeight() const;
    QMargins FrameMargins() const;

    FormWindow* window_;
    QWidget* client_;
    TMainMenu* menu_ = nullptr;
    QPointer<QMenuBar> bar_;
    bool created_ = false;
    bool shown_once_ = false;
    int last_client_width_ = -1, last_client_height_ = -1;
};
