#pragma once
// Panel, radio group, timer and image.
#include <memory>
#include <vector>

#include "Controls.h"
#include "Picture.h"
#include "StdCtrls.h"

class QTimer;
class QRadioButton;
class PanelFace;

enum class TBevelCut { bvNone, bvLowered, bvRaised };
using enum TBevelCut;
enum class TBorderStyle { bsNone, bsSingle };
using enum TBorderStyle;

// A coloured area with bevels and a centred caption in the panel's font and font colour. From
// the outside in: the single border line (a sunken edge of 2 pixels) when BorderStyle is
// bsSingle, the outer bevel, BorderWidth pixels of the panel's colour, the inner bevel. Children
// are placed inside the border line.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    QWidget* ClientWidget() const override;
    int GetClientWidth() const override;
    int GetClientHeight() const override;

    TBevelCut GetBevelOuter() const { return bevel_outer_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut GetBevelInner() const { return bevel_inner_; }
    void SetBevelInner(TBevelCut bevel);
    int GetBevelWidth() const { return bevel_width_; }
    void SetBevelWidth(int width);
    int GetBorderWidth() const { return border_width_; }
    void SetBorderWidth(int width);
    TBorderStyle GetBorderStyle() const { return border_style_; }
    void SetBorderStyle(TBorderStyle style);

protected:
    void BoundsChanged() override;
    void CaptionChanged() override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    friend class PanelFace;
    int EdgeWidth() const { return border_style_ == bsSingle ? 2 : 0; }
    void Relayout();

    PanelFace* face_;
    TBevelCut bevel_outer_ = bvRaised;
    TBevelCut bevel_inner_ = bvNone;
    int bevel_width_ = 1;
    int border_width_ = 0;
    TBorderStyle border_style_ = bsNone;
};

// A group box of radio buttons, one per item, in one column. ItemIndex is the checked item (-1:
// none). OnClick runs whenever the checked item changes, by a click or by setting ItemIndex
// from the program (then an exception from OnClick reaches the program).
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* owner);

    TStrings* Items() { return &items_; }
    int GetItemIndex() const { return item_index_; }
    void SetItemIndex(int index);

    TNotifyEvent OnClick;

protected:
    void BoundsChanged() override;
    void FontChanged() override;

private:
    void ItemsChanged();
    void ArrangeButtons();

    TStrings items_;
    std::vector<QRadioButton*> buttons_;
    int item_index_ = -1;
};

// Runs OnTimer every Interval milliseconds while Enabled. A period that ends while a handler
// blocks the loop gives one tick once the loop is free again, never a burst.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool GetEnabled() const { return enabled_; }
    // Enabling a running timer changes nothing; its period goes on.
    void SetEnabled(bool enabled);
    unsigned GetInterval() const { return interval_; }
    // Starts the period anew.
    void SetInterval(unsigned milliseconds);

    TNotifyEvent OnTimer;

private:
    void Update();

    std::unique_ptr<QTimer> timer_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
};

// Shows a picture: stretched to the control's size, or at its own size, centred or at the top
// left.
class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    TPicture* Picture() { return &picture_; }
    bool GetStretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool GetCenter() const { return center_; }
    void SetCenter(bool center);

private:
    friend class ImageView;
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
};
