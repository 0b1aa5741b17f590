/*
 * Builds a tabbed page control out of plain Qt widgets: checkable push buttons in an exclusive
 * button group act as the tabs in a row at the top, and an area below holds the pages' widgets. A
 * TTabSheet joins or leaves a control through SetPageControl, which calls AddPage and RemovePage.
 * Those keep pages_ and tabs_ in step index for index, renumber the button ids and choose the
 * active page. Tab clicks and the Ctrl+Tab shortcuts go through ChosenByWorker, which raises
 * OnChange only when the page really changes; SetActivePage from the program raises nothing.
 */
#include <QButtonGroup>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "ComCtrls.h"
#include "Exceptions.h"
#include "QtText.h"

class PageControlWidget : public QWidget {};

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner, new QWidget) {}

// Unhooks the sheet so that the control's lists keep no pointer to a destroyed page.
TTabSheet::~TTabSheet() {
    if (page_control_)
        page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (pageControl == page_control_)
        return;
    // Leaves the old control before the parent changes, so that its tab is removed from the old
    // control's lists.
    if (page_control_)
        page_control_->RemovePage(this);
    page_control_ = pageControl;
    SetParent(pageControl);
    if (page_control_)
        page_control_->AddPage(this);
}

int TTabSheet::GetPageIndex() const {
    if (!page_control_)
        return -1;
    const auto& pages = page_control_->pages_;
    // A sheet that its control does not list gives the page count here, not -1, so callers such as
    // UpdateTab check the range.
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::CaptionChanged() {
    if (page_control_)
        page_control_->UpdateTab(this);
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner, new PageControlWidget) {
    widget_ = static_cast<PageControlWidget*>(Widget());
    tab_row_ = new QWidget(widget_);
    page_area_ = new QWidget(widget_);
    buttons_ = new QButtonGroup(widget_);
    buttons_->setExclusive(true);
    QObject::connect(buttons_, &QButtonGroup::idClicked,
                     [this](int index) { ChosenByWorker(index); });
    // With WidgetWithChildrenShortcut, each control reacts only while the focus is inside it, so
    // two page controls on one form do not both switch.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), widget_);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), widget_);
    for (QShortcut* shortcut : {next, previous})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, [this] {
        // Wraps around: with 3 pages and page 2 active, (2 + 1) % 3 selects page 0.
        if (!pages_.empty())
            ChosenByWorker((GetActivePageIndex() + 1) % GetPageCount());
    });
    QObject::connect(previous, &QShortcut::activated, [this] {
        // The count is added so the operand stays non-negative, because % keeps a negative sign:
        // with page 0 of 3 active, (0 + 3 - 1) % 3 selects page 2.
        if (!pages_.empty())
            ChosenByWorker((GetActivePageIndex() + GetPageCount() - 1) % GetPageCount());
    });
    // Height 0 derives the tab height from the font, as SetTabHeight describes.
    SetTabHeight(0);
}

TPageControl::~TPageControl() {
    // Clears the sheets' back-pointers so that sheets destroyed later do not call RemovePage on
    // this control.
    for (TTabSheet* page : pages_)
        page->page_control_ = nullptr;
}

QWidget* TPageControl::ClientWidget() const {
    return page_area_;
}

int TPageControl::GetClientWidth() const {
    return GetWidth();
}

int TPageControl::GetClientHeight() const {
    // Clamped at zero when the control is shorter than the tab row.
    return std::max(0, GetHeight() - TabRowHeight());
}

void TPageControl::SetTabHeight(int height) {
    // Height 0: the height the tab font needs.
    tab_height_ = height > 0 ? height : QFontMetrics(Font()->ToQFont()).height() + 8;
    // Records whether the height was given, so FontChanged recomputes only a height that was
    // derived from the font. For example, a font 16 pixels high gives tabs 24 high.
    explicit_tab_height_ = height > 0;
    LayoutTabs();
    BoundsChanged();
}

void TPageControl::AddPage(TTabSheet* page) {
    pages_.push_back(page);
    auto* tab = new QPushButton(ToQString(page->GetCaption()), tab_row_);
    tab->setCheckable(true);
    tab->setFocusPolicy(Qt::TabFocus);
    tab->setFont(Font()->ToQFont());
    tab->show();
    tabs_.push_back(tab);
    // Ids are set to positions before the new button joins, because ChosenByWorker takes the
    // clicked id as the page index.
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        buttons_->setId(tabs_[i], static_cast<int>(i));
    buttons_->addButton(tab, static_cast<int>(tabs_.size() - 1));
    // The first page added becomes the active one.
    if (!active_)
        active_ = page;
    LayoutTabs();
    BoundsChanged();
    ShowActive();
}

void TPageControl::RemovePage(TTabSheet* page) {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end())
        return;
    const std::size_t index = static_cast<std::size_t>(found - pages_.begin());
    pages_.erase(found);
    buttons_->removeButton(tabs_[index]);
    delete tabs_[index];
    tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(index));
    // Renumbers after the removal: removing tab 1 of 3 gives the former tab 2 the id 1.
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        buttons_->setId(tabs_[i], static_cast<int>(i));
    if (active_ == page)
        active_ = pages_.empty() ? nullptr : pages_[std::min(index, pages_.size() - 1)];
    LayoutTabs();
    ShowActive();
}

void TPageControl::UpdateTab(TTabSheet* page) {
    const int index = page->GetPageIndex();
    if (index >= 0 && index < static_cast<int>(tabs_.size()))
        tabs_[static_cast<std::size_t>(index)]->setText(ToQString(page->GetCaption()));
    LayoutTabs();
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A page of another control is ignored. Null clears the active page, so ShowActive hides every
    // page.
    if (page && page->page_control_ != this)
        return;
    active_ = page;
    ShowActive();
}

int TPageControl::GetActivePageIndex() const {
    return active_ ? active_->GetPageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
    if (index >= 0 && index < GetPageCount())
        SetActivePage(pages_[static_cast<std::size_t>(index)]);
}

void TPageControl::ChosenByWorker(int index) {
    if (index < 0 || index >= GetPageCount())
        return;
    TTabSheet* chosen = pages_[static_cast<std::size_t>(index)];
    // Taken before SetActivePage, which makes active_ equal chosen.
    const bool changed = chosen != active_;
    SetActivePage(chosen);
    if (changed && OnChange)
        RunHandler([this] { OnChange(this); });
}

void TPageControl::ShowActive() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const bool active = pages_[i] == active_;
        if (QWidget* page = pages_[i]->Widget())
            page->setVisible(active);
        // Relies on tabs_ matching pages_ index for index.
        tabs_[i]->setChecked(active);
    }
}

// Each tab as wide as its text with a margin, side by side from the left.
void TPageControl::LayoutTabs() {
    const QFontMetrics metrics(Font()->ToQFont());
    int left = 2;
    for (QPushButton* tab : tabs_) {
        // '&' characters are left out of the measured text, and 24 pixels are added as margin. A
        // 50-pixel text gives a 74-pixel tab, and the next tab starts 3 pixels after it.
        const int width = metrics.horizontalAdvance(tab->text().remove(QLatin1Char('&'))) + 24;
        tab->setGeometry(left, 2, width, tab_height_);
        left += width + 3;
    }
}

void TPageControl::BoundsChanged() {
    tab_row_->setGeometry(0, 0, GetWidth(), TabRowHeight());
    page_area_->setGeometry(0, TabRowHeight(), GetClientWidth(), GetClientHeight());
    // Pages are placed at 0,0 because their positions are relative to the page area below the tab
    // row.
    for (TTabSheet* page : pages_)
        page->SetBounds(0, 0, GetClientWidth(), GetClientHeight());
    TWinControl::BoundsChanged();
}

void TPageControl::FontChanged() {
    TWinControl::FontChanged();
    for (QPushButton* tab : tabs_)
        tab->setFont(Font()->ToQFont());
    // SetTabHeight lays out the tabs and bounds itself. An explicit height still needs LayoutTabs
    // below, since the new font changes the tab widths.
    if (!explicit_tab_height_)
        SetTabHeight(0);
    LayoutTabs();
}

// ---- TRichEdit ----

TRichEdit::TRichEdit(TComponent* owner) : TCustomMemo(owner, new QPlainTextEdit) {}
