// Header control: a row of section buttons.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

struct THeaderSection {
    std::string Text;
    int Width = 50;
    int MinWidth = 0;
    TAlignment Alignment = TAlignment::taLeftJustify;
};

class THeaderControl;
using TSectionNotifyEvent = std::function<void(THeaderControl* HeaderControl, int Section)>;

// A row of section buttons; clicking one fires OnSectionClick with its index.
class THeaderControl : public TCustomControl {
public:
    explicit THeaderControl(TComponent* AOwner);
    std::vector<THeaderSection> Sections;
    void SectionsChanged() { Invalidate(); }
    // The section under a client x, or -1.
    int SectionAt(int X) const;
    TSectionNotifyEvent OnSectionClick;

protected:
    void Paint() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int pressed_ = -1;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

} // namespace vcl
