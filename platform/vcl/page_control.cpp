/*
 * Shows one of several pages below a tab bar of fixed height. TTabSheet::SetPageControl brings a
 * page in or out through InsertPage and RemovePage, which keep the page list, the active page and
 * the tabs in step. A tab has the same index as its page in pages_, and the code relies on this in
 * both directions. A click goes through SelectTab, which raises OnChanging and OnChange;
 * SetActivePage called from code raises neither.
 */
#include "vcl/page_control.h"

#include "vcl/control_widget.h"
#include "vcl/gdi.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace vcl {

namespace {

constexpr int kTabHeight = 24;

} // namespace

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
    // A page starts hidden; SetActivePage shows it when its turn comes.
    InitVisible(false);
    ControlStyle.Include(TControlStyleFlag::csAcceptsControls);
}

TTabSheet::~TTabSheet() {
    SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    if (pageControl_ == Value)
        return;
    if (pageControl_ != nullptr)
        pageControl_->RemovePage(this);
    // Set before InsertPage, because SetActivePage refuses a page that does not belong to the
    // control.
    pageControl_ = Value;
    SetParent(Value);
    if (Value != nullptr)
        Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (pageControl_ == nullptr)
        return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::WndProc(TMessage& Message) {
    // The base class goes first, so the tabs are rebuilt after it has handled the message.
    TCustomControl::WndProc(Message);
    if (Message.Msg == CM_TEXTCHANGED && pageControl_ != nullptr)
        pageControl_->UpdateTabs();
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl() {
    // With the link cleared, a page destroyed later does not call RemovePage on a control that is
    // already being torn down.
    for (TTabSheet* page : std::vector<TTabSheet*>(pages_))
        page->pageControl_ = nullptr; // the pages go with the control's children
    pages_.clear();
}

TRect TPageControl::ClientRect() const {
    // Bottom never lies above Top: a height of 10 gives an empty area at 24.
    return {0, kTabHeight, Width(), std::max(Height(), kTabHeight)};
}

void TPageControl::CreateWindowHandle(const TCreateParams&) {
    tabBar_ = new QTabBar(Widget());
    tabBar_->setFocusPolicy(Qt::NoFocus);
    // Tabs as narrow as the original's: a caption and a few pixels on each side.
    tabBar_->setStyleSheet("QTabBar::tab { padding: 3px 3px; }");
    tabBar_->setGeometry(0, 0, Width(), kTabHeight);
    tabBar_->show();
    // Qt deletes the bar along with its parent widget; the null pointer then makes the other
    // methods skip it.
    QObject::connect(tabBar_, &QObject::destroyed, [this] { tabBar_ = nullptr; });
    QObject::connect(tabBar_, &QTabBar::tabBarClicked, [this](int index) { SelectTab(index); });
    // Pages inserted before the window existed have no tabs yet, as UpdateTabs returns early
    // without a bar.
    UpdateTabs();
}

void TPageControl::BoundsChanged() {
    TCustomControl::BoundsChanged();
    if (tabBar_ != nullptr)
        tabBar_->setGeometry(0, 0, Width(), kTabHeight);
    PlacePages();
}

void TPageControl::InsertPage(TTabSheet* Page) {
    pages_.push_back(Page);
    PlacePages();
    if (active_ == nullptr)
        SetActivePage(Page);
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    std::erase(pages_, Page);
    if (active_ == Page) {
        // Cleared first, so that no removed page stays active when the list is now empty.
        active_ = nullptr;
        if (!pages_.empty())
            SetActivePage(pages_.front());
    }
    UpdateTabs();
}

void TPageControl::PlacePages() {
    const TRect r = ClientRect();
    for (TTabSheet* page : pages_)
        page->SetBoundsRect(r);
}

void TPageControl::UpdateTabs() {
    if (tabBar_ == nullptr)
        return;
    // Removing and adding tabs changes the bar's current index; no signal should go out for that.
    const QSignalBlocker quiet(tabBar_);
    // The tabs are written in the control's font, as the original draws them.
    tabBar_->setFont(Font()->QtFont());
    while (tabBar_->count() > 0)
        tabBar_->removeTab(0);
    for (TTabSheet* page : pages_) {
        const int index = tabBar_->addTab(QString::fromStdString(page->Caption()));
        // A hidden page still gets a tab, otherwise the indexes after it would no longer match
        // pages_.
        tabBar_->setTabVisible(index, page->TabVisible);
    }
    tabBar_->setCurrentIndex(ActivePageIndex());
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // A page of another control is ignored, while nullptr hides every page.
    if (Page != nullptr && Page->PageControl() != this)
        return;
    active_ = Page;
    for (TTabSheet* p : pages_)
        p->SetVisible(p == Page);
    if (tabBar_ != nullptr) {
        const QSignalBlocker quiet(tabBar_);
        tabBar_->setCurrentIndex(ActivePageIndex());
    }
}

int TPageControl::ActivePageIndex() const {
    const auto it = std::find(pages_.begin(), pages_.end(), active_);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int Index) {
    // An index out of range leaves no page active.
    SetActivePage(Index >= 0 && Index < PageCount() ? pages_[static_cast<size_t>(Index)] : nullptr);
}

void TPageControl::SelectTab(int Index) {
    if (Index < 0 || Index >= PageCount() || Index == ActivePageIndex())
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow) {
        UpdateTabs();
        return;
    }
    SetActivePageIndex(Index);
    if (OnChange)
        OnChange(this);
}

} // namespace vcl
