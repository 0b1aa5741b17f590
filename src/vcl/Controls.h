#pragma once
// Components and controls. Every control is shown by one Qt widget that it owns; a control's
// parent is a windowed control whose widget holds the children's widgets.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Font.h"
#include "Types.h"

// Owns the components created with it as owner and destroys them with itself, last first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return owner_; }
    // Destroys the owned components now, last created first.
    void DestroyComponents();
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int Tag = 0;

protected:
    // Gives up the owned components without destroying them (at the end of the process, when the
    // toolkit they stand on is gone).
    void ForgetComponents();

private:
    void RemoveComponent(TComponent* component);

    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};

class TWinControl;

class TControl : public TComponent {
public:
    // Takes ownership of the widget that shows this control.
    TControl(TComponent* owner, QWidget* widget);
    ~TControl() override;

    QWidget* Widget() const { return widget_; }

    TWinControl* GetParent() const { return parent_; }
    void SetParent(TWinControl* parent);

    int GetLeft() const { return left_; }
    int GetTop() const { return top_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int GetClientWidth() const { return width_; }
    virtual int GetClientHeight() const { return height_; }

    TAlign GetAlign() const { return align_; }
    void SetAlign(TAlign align);

    bool GetVisible() const { return visible_; }
    void SetVisible(bool visible);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const std::string& GetCaption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const std::string& GetHint() const { return hint_; }
    void SetHint(const std::string& hint);

    TColor GetColor() const { return color_; }
    void SetColor(TColor color);

    // Setting any font property turns ParentFont off, as an explicit font in a form does.
    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    bool GetParentFont() const { return parent_font_; }
    void SetParentFont(bool parent_font);

    // Schedules a paint / paints at once / the same as Repaint.
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    // Hooks for subclasses; the base applies bounds, font and visibility to the widget.
    virtual void BoundsChanged() {}
    virtual void CaptionChanged() {}
    virtual void ColorChanged() {}
    virtual void FontChanged();
    // Puts the widget at the control's bounds; a window places its frame instead.
    virtual void PlaceWidget();
    // For a control whose bounds the window system changed (a window moved or sized by the
    // worker): takes them over without placing the widget again.
    void TakeBoundsFromWidget(int left, int top, int width, int height);
    // A window has no parent: it is shown and hidden through Visible, and starts hidden.
    void MakeTopLevel();

private:
    friend class TWinControl;
    void TakeParentFont();
    // False when the bounds are the ones the control has.
    bool StoreBounds(int left, int top, int width, int height);

    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    std::string caption_;
    std::string hint_;
    TColor color_ = clBtnFace;
    TFont font_;
    bool parent_font_ = true;
    bool applying_parent_font_ = false;
    bool top_level_ = false;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    TWinControl(TComponent* owner, QWidget* widget);
    ~TWinControl() override;

    // The widget that children's widgets are placed in (the page of a page control, the inside
    // of a group box); the control's own widget unless a subclass says otherwise.
    virtual QWidget* ClientWidget() const { return Widget(); }

    const std::vector<TControl*>& Controls() const { return controls_; }

    // Places the aligned children (alTop, alClient, ...) in the client area again.
    void Realign();

protected:
    void BoundsChanged() override;
    void FontChanged() override;

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> controls_;
    bool realigning_ = false;
};
