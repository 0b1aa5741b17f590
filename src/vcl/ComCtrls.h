#pragma once
// Page control with tab sheets, and the rich edit.
#include <vector>

#include "Controls.h"
#include "StdCtrls.h"

class QPushButton;
class QButtonGroup;
class PageControlWidget;
class TPageControl;

enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };
using enum TTabStyle;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* GetPageControl() const { return page_control_; }
    void SetPageControl(TPageControl* pageControl);
    int GetPageIndex() const;

protected:
    void CaptionChanged() override;

private:
    friend class TPageControl;
    TPageControl* page_control_ = nullptr;
};

// Pages with a row of tabs above them. The tabs are drawn as buttons (the chosen one pressed),
// TabHeight pixels high and as wide as their text: the row is not stretched to the control's
// width. The tab font is the control's font. OnChange runs when the worker brings another page to
// the front (a click on its tab, Ctrl+Tab, Ctrl+Shift+Tab), never when the program does.
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    QWidget* ClientWidget() const override;
    int GetClientWidth() const override;
    int GetClientHeight() const override;

    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* GetPage(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    TTabSheet* GetActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);
    int GetActivePageIndex() const;
    void SetActivePageIndex(int index);

    int GetTabHeight() const { return tab_height_; }
    void SetTabHeight(int height);
    // Every style draws its tabs as buttons.
    TTabStyle GetStyle() const { return style_; }
    void SetStyle(TTabStyle style) { style_ = style; }

    TNotifyEvent OnChange;

protected:
    void BoundsChanged() override;
    void FontChanged() override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void UpdateTab(TTabSheet* page);
    void LayoutTabs();
    void ShowActive();
    void ChosenByWorker(int index);
    int TabRowHeight() const { return tab_height_ + 4; }

    PageControlWidget* widget_;
    QWidget* tab_row_;
    QWidget* page_area_;
    QButtonGroup* buttons_;
    std::vector<TTabSheet*> pages_;
    std::vector<QPushButton*> tabs_;
    TTabSheet* active_ = nullptr;
    int tab_height_ = 0;
    bool explicit_tab_height_ = false;
    TTabStyle style_ = tsTabs;
};

// Lines of text with a white background, here used read-only.
class TRichEdit : public TCustomMemo {
public:
    explicit TRichEdit(TComponent* owner);
};
