// Page control with its tab sheets.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTabBar;

namespace vcl {

class TPageControl;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TCustomControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* Value);
    int PageIndex() const;
    bool TabVisible = true;
    void WndProc(TMessage& Message) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int Index) const { return pages_.at(static_cast<size_t>(Index)); }
    TTabSheet* ActivePage() const { return active_; }
    // Shows the page (the others are hidden); the user's tab clicks ask OnChanging first.
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Index);
    // The page area below the tabs.
    TRect ClientRect() const override;
    // Selects a tab as the user would: OnChanging may refuse, OnChange follows.
    void SelectTab(int Index);
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void CreateWindowHandle(const TCreateParams& Params) override;
    void BoundsChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void UpdateTabs();
    void PlacePages();
    QTabBar* tabBar_ = nullptr;
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

} // namespace vcl
