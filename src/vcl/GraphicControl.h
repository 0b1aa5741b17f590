#pragma once
// A control without a window of its own that draws itself on a canvas. The canvas draws into a
// backing picture of the control's size, which the control's widget shows.
#include <memory>

#include "Controls.h"
#include "Graphics.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    // Drawing on it outside Paint shows at once.
    TCanvas* Canvas();

    // The next showing of the widget runs Paint; Repaint and Refresh run it now if the widget is
    // visible.
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }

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
    bool needs_paint_ = true;
    bool in_paint_event_ = false;
};
