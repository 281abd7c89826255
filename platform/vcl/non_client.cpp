// The non-client area of windowed controls: the frame their window styles ask for, the
// client area inside it (WM_NCCALCSIZE), its painting (WM_NCPAINT), the whole-window
// canvas, and the z-order among siblings.
#include "vcl/gdi.h"
#include "vcl/win_control.h"

#include <QWidget>

#include <algorithm>

namespace vcl {

// In client coordinates, so it starts at 0,0. With insets of 2 on both sides a width of 100 gives
// 96, and a width of 3 gives 0 instead of -1.
TRect TWinControl::ClientRect() const {
    return {0, 0, std::max(Width() - clientInset_.Left - clientInset_.Right, 0),
            std::max(Height() - clientInset_.Top - clientInset_.Bottom, 0)};
}

// The two styles add up: border and client edge together take 3 pixels on each side.
TRect TWinControl::FrameWidths() const {
    int width = 0;
    if (style_ & WS_BORDER)
        width += 1;
    if (exStyle_ & WS_EX_CLIENTEDGE)
        width += 2;
    return {width, width, width, width};
}

void TWinControl::UpdateNonClient() {
    TRect inset;
    if (paintedByFramework_ && (style_ & WS_CHILD) != 0 && Parent() != nullptr) {
        TNCCalcSizeParams params;
        // The handler gets the bounds in the parent's coordinates and shrinks them in place; the
        // inset is what it took off. With Left 10 and Width 100, a client.Right of 107 gives a
        // right inset of 3. Negative differences count as 0.
        params.Rgrc[0] = BoundsRect();
        Perform(WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
        const TRect& client = params.Rgrc[0];
        inset = {std::max(client.Left - Left(), 0), std::max(client.Top - Top(), 0),
                 std::max(Left() + Width() - client.Right, 0), std::max(Top() + Height() - client.Bottom, 0)};
    }
    // The inset stays empty for a control without a parent or one the framework does not paint. An
    // unchanged inset ends here, sparing the layout and repaint below.
    if (inset == clientInset_)
        return;
    // Stored before the steps below, as ClientRect works from it.
    clientInset_ = inset;
    PlaceChildWidgets();
    Realign();
    Invalidate();
}

// Left and Top are moved by the parent's ClientOffset to get the widget's position; negative sizes
// become 0.
QRect TWinControl::WidgetGeometry() const {
    const TPoint offset = Parent() != nullptr ? Parent()->ClientOffset() : TPoint{};
    return {Left() + offset.X, Top() + offset.Y, std::max(Width(), 0), std::max(Height(), 0)};
}

void TWinControl::PlaceChildWidgets() {
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c); win != nullptr && win->widget_ != nullptr)
            win->widget_->setGeometry(win->WidgetGeometry());
}

TCanvas* TWinControl::WholeWindowCanvas() {
    if (!wholeWindowCanvas_)
        wholeWindowCanvas_ = std::make_unique<TControlCanvas>(this, true);
    return wholeWindowCanvas_.get();
}

// The default handling of WM_NCPAINT: what WM_NCCALCSIZE took beyond the frame gets the
// control's colour, then the frame is drawn (border outside, sunken edge inside).
void TWinControl::PaintFrame() {
    // Without an inset no frame is drawn, whatever the styles say.
    if (clientInset_ == TRect{})
        return;
    TCanvas& canvas = *WholeWindowCanvas();
    const int w = Width();
    const int h = Height();
    const TRect& in = clientInset_;
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(Color());
    // Top and bottom strips run the full width and the side strips fit between them, so no corner
    // is filled twice.
    canvas.FillRect({0, 0, w, in.Top});
    canvas.FillRect({0, h - in.Bottom, w, h});
    canvas.FillRect({0, in.Top, in.Left, h - in.Bottom});
    canvas.FillRect({w - in.Right, in.Top, w, h - in.Bottom});
    TRect r{0, 0, w, h};
    if (style_ & WS_BORDER) {
        canvas.Brush()->SetColor(clWindowFrame);
        canvas.FrameRect(r);
        // Moves in past the one-pixel border, so that the sunken edge does not paint over it.
        InflateRect(r, -1, -1);
    }
    if (exStyle_ & WS_EX_CLIENTEDGE)
        DrawEdge(&canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

void TWinControl::ChangeZOrder(TControl* Child, bool Top) {
    const auto it = std::find(controls_.begin(), controls_.end(), Child);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    // The end of controls_ is the front. A windowed child's widget is raised or lowered as well,
    // to keep Qt's stacking in step with the list.
    controls_.insert(Top ? controls_.end() : controls_.begin(), Child);
    if (auto* win = dynamic_cast<TWinControl*>(Child); win != nullptr && win->widget_ != nullptr)
        Top ? win->widget_->raise() : win->widget_->lower();
    Invalidate();
}

void TControl::BringToFront() {
    if (parent_ != nullptr)
        parent_->ChangeZOrder(this, true);
}

void TControl::SendToBack() {
    if (parent_ != nullptr)
        parent_->ChangeZOrder(this, false);
}

} // namespace vcl
