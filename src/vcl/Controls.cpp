/*
 * Implements ownership, placement and font inheritance for components and controls. An owner keeps
 * the components created with it in a list and deletes them last first. A control keeps its
 * bounds, visibility and font and pushes them to its widget, while its parent windowed control
 * keeps the list of children and lays out the aligned ones in Realign. Changing a child's
 * visibility or alignment, or the bounds of an aligned child, makes the parent realign, and a font
 * change in a windowed control reaches the children that still follow the parent font. Mouse
 * presses and releases on a widget reach OnMouseDown and OnMouseUp through an event filter.
 */
#include "Controls.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

#include "Exceptions.h"
#include "QtText.h"

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // The owned components go first, while this object is still whole; then it leaves its owner's
    // list so the owner never deletes it a second time.
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    // The list is read afresh on each pass, so a component added to or removed from it while
    // another is being deleted is still handled.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // With its owner cleared, the deleted component's destructor does not call RemoveComponent
        // on this list, which it has already been popped from.
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::ForgetComponents() {
    // Clearing each owner keeps these components' destructors, whenever they run, from touching
    // this list.
    for (TComponent* component : components_)
        component->owner_ = nullptr;
    components_.clear();
}

void TComponent::RemoveComponent(TComponent* component) {
    std::erase(components_, component);
}

// ---- TControl ----

namespace {
TShiftState ShiftOf(const QMouseEvent* event) {
    TShiftState shift;
    shift.Shift = event->modifiers() & Qt::ShiftModifier;
    shift.Ctrl = event->modifiers() & Qt::ControlModifier;
    shift.Alt = event->modifiers() & Qt::AltModifier;
    shift.Left = event->buttons() & Qt::LeftButton;
    shift.Right = event->buttons() & Qt::RightButton;
    shift.Middle = event->buttons() & Qt::MiddleButton;
    return shift;
}

TMouseButton ButtonOf(const QMouseEvent* event) {
    switch (event->button()) {
        case Qt::RightButton:
            return mbRight;
        case Qt::MiddleButton:
            return mbMiddle;
        default:
            return mbLeft;
    }
}

// Turns the widget's mouse presses and releases into the control's mouse events.
class MouseForwarder : public QObject {
public:
    MouseForwarder(TControl* control, QObject* parent) : QObject(parent), control_(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool down = event->type() == QEvent::MouseButtonPress;
        const bool up = event->type() == QEvent::MouseButtonRelease;
        if (down || up) {
            // Only a press or release with a handler set is forwarded; the position is local to
            // the widget that got the event.
            const TMouseEvent& handler = down ? control_->OnMouseDown : control_->OnMouseUp;
            if (handler) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint at = mouse->position().toPoint();
                RunHandler(
                    [&] { handler(control_, ButtonOf(mouse), ShiftOf(mouse), at.x(), at.y()); });
            }
        }
        // The event is never swallowed: the base filter's answer lets the widget handle the press
        // or release as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    TControl* control_;
};
}  // namespace

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {
    // A font change made by the program turns ParentFont off; one made by TakeParentFont sets
    // applying_parent_font_ first, so following the parent's font survives it.
    font_.OnChange = [this] {
        if (!applying_parent_font_)
            parent_font_ = false;
        FontChanged();
    };
    if (widget_) {
        // The forwarder is a child of the widget, so Qt deletes it together with the widget.
        widget_->installEventFilter(new MouseForwarder(this, widget_));
        widget_->setFont(font_.ToQFont());
    }
}

TControl::~TControl() {
    // Owned components are destroyed here, before this control's widget is deleted below.
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    // widget_ is a QPointer: if Qt has already deleted the widget along with a parent widget,
    // data() is null and nothing is deleted twice.
    delete widget_.data();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (widget_) {
        widget_->setParent(parent_ ? parent_->ClientWidget() : nullptr);
        PlaceWidget();
        // Qt hides a widget whose parent changes, so the control's own visibility is applied again
        // once it has a parent.
        if (parent_)
            widget_->setVisible(visible_);
    }
    if (parent_) {
        parent_->InsertControl(this);
        // A control still following the parent font takes the new parent's font, and the parent
        // lays out its aligned children again with this one among them.
        if (parent_font_)
            TakeParentFont();
        parent_->Realign();
    }
}

bool TControl::StoreBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return false;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Bounds equal to the current ones change nothing: no placing, no hook and no realign.
    if (!StoreBounds(left, top, width, height))
        return;
    PlaceWidget();
    BoundsChanged();
    // Only an aligned child makes its parent realign; Realign itself calls SetBounds on such
    // children, and its realigning_ guard stops the recursion.
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::PlaceWidget() {
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::TakeBoundsFromWidget(int left, int top, int width, int height) {
    // Unlike SetBounds it neither places the widget nor asks a parent to realign.
    if (StoreBounds(left, top, width, height))
        BoundsChanged();
}

void TControl::MakeTopLevel() {
    top_level_ = true;
    visible_ = false;
    if (widget_)
        widget_->hide();
}

void TControl::SetAlign(TAlign align) {
    if (align == align_)
        return;
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    // A widget with no parent would show as a window of its own, so the widget follows Visible
    // only once the control has a parent or is a window.
    if (widget_ && (parent_ || top_level_))
        widget_->setVisible(visible_);
    if (parent_)
        parent_->Realign();
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    CaptionChanged();
}

void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    if (widget_)
        widget_->setToolTip(ToQString(hint));
}

void TControl::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    ColorChanged();
}

void TControl::SetParentFont(bool parent_font) {
    parent_font_ = parent_font;
    if (parent_font_ && parent_)
        TakeParentFont();
}

void TControl::Invalidate() {
    if (widget_)
        widget_->update();
}

void TControl::Repaint() {
    if (widget_)
        widget_->repaint();
}

void TControl::FontChanged() {
    if (!widget_)
        return;
    widget_->setFont(font_.ToQFont());
    // The font colour is applied to the palette's text roles for plain, input and button text.
    QPalette palette = widget_->palette();
    const QColor text = ToQColor(font_.GetColor());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget_->setPalette(palette);
}

void TControl::TakeParentFont() {
    applying_parent_font_ = true;
    // Assign fires the font's OnChange, which sees applying_parent_font_ and so leaves
    // parent_font_ on.
    font_.Assign(*parent_->Font());
    applying_parent_font_ = false;
    parent_font_ = true;
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl() {
    // Children outlive this part of the destruction; with their parent cleared they never call
    // RemoveControl on this control while it is being destroyed.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl* control) {
    std::erase(controls_, control);
}

void TWinControl::BoundsChanged() {
    Realign();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    // Only the children still following the parent font take the new one; each windowed child
    // passes it on to its own children in turn.
    for (TControl* child : controls_) {
        if (child->parent_font_)
            child->TakeParentFont();
    }
}

// Each alignment claims a strip of what remains, in the order top, bottom, left, right, client.
// With a 200 by 100 client area, an alTop child 20 high, an alLeft child 50 wide and an alClient
// child, they get (0,0,200,20), (0,20,50,80) and (50,20,150,80). Hidden children take no space.
void TWinControl::Realign() {
    // SetBounds on an aligned child calls this parent's Realign again; the flag turns that inner
    // call into nothing.
    if (realigning_)
        return;
    realigning_ = true;
    int left = 0, top = 0, right = GetClientWidth(), bottom = GetClientHeight();
    auto place = [&](TAlign which) {
        for (TControl* child : controls_) {
            if (child->align_ != which || !child->visible_)
                continue;
            switch (which) {
                case alTop:
                    child->SetBounds(left, top, right - left, child->height_);
                    top += child->height_;
                    break;
                case alBottom:
                    child->SetBounds(left, bottom - child->height_, right - left, child->height_);
                    bottom -= child->height_;
                    break;
                case alLeft:
                    child->SetBounds(left, top, child->width_, bottom - top);
                    left += child->width_;
                    break;
                case alRight:
                    child->SetBounds(right - child->width_, top, child->width_, bottom - top);
                    right -= child->width_;
                    break;
                case alClient:
                    // Only the client child is kept from a negative size when the strips already
                    // fill the area.
                    child->SetBounds(left, top, std::max(0, right - left),
                                     std::max(0, bottom - top));
                    break;
                case alNone:
                    break;
            }
        }
    };
    for (TAlign which : {alTop, alBottom, alLeft, alRight, alClient})
        place(which);
    realigning_ = false;
}
