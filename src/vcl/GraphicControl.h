#pragma once
// A control without a window of its own that draws itself on a canvas. The canvas draws into a
// backing picture of the control's size, which the control's widget shows.
#include <QRegion>
#include <memory>

#include "Controls.h"
#include "Graphics.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    // Drawing on it outside Paint goes to the backing picture at once; the screen shows it when
    // the event loop next paints, or at once after Update.
    TCanvas* Canvas();

    // The next showing of the widget runs Paint; Repaint and Refresh run it now if the widget is
    // visible.
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    // Puts what was drawn since the screen last showed it on the screen now, without running the
    // event loop: nothing but painting happens meanwhile.
    void Update();

protected:
    // Draws the whole control. Runs when the control's area must be drawn: when it is first
    // shown, after a size change and after Invalidate or Repaint.
    virtual void Paint() {}
    void BoundsChanged() override;

private:
    friend class GraphicControlWidget;
    friend class GraphicControlCanvas;
    void PaintWidget(QWidget* widget, const QRect& area);
    void ShowArea(const TRect& area);

    std::unique_ptr<TCanvas> canvas_;
    HBITMAP backing_ = nullptr;
    QRegion unshown_;  // drawn on the backing picture, not yet on the screen
    bool needs_paint_ = true;
    bool in_paint_event_ = false;
};
