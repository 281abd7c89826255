/*
 * Works out where a dialog goes and how a window's caption bar is divided. For placement,
 * DialogAreaRect turns a reference into a rectangle and PlaceWindow moves a window within such an
 * area. For captions, CaptionGeometry takes the frame off the caption bar and calls
 * CaptionTextRect to take off the buttons and the icon. The two caption routines share Flags,
 * which carries the caller's wishes in and the findings out, so the steps in CaptionGeometry
 * depend on their order.
 */
#include "vesk_window_utils.h"

#include "vesk_rect_utils.h"
#include "vesk_sys_in.h"

#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/system_metrics.h"
#include "vcl/window_functions.h"

#include <algorithm>

namespace widgets {

namespace {

// Asks for all of Bits, not just one: a mask such as WS_POPUP | WS_BORDER | WS_SYSMENU matches
// only when the three are set together.
bool Has(uint32_t Style, uint32_t Bits) {
    return (Style & Bits) == Bits;
}

vcl::TRect FormBounds(vcl::TCustomForm* Form) {
    return Form != nullptr ? Form->BoundsRect() : ScreenRect();
}

} // namespace

vcl::TRect ScreenRect() {
    return {0, 0, vcl::GetSystemMetrics(vcl::SM_CXSCREEN), vcl::GetSystemMetrics(vcl::SM_CYSCREEN)};
}

// A main form that is hidden or has no width sets no limit. On a screen 1920 wide, a form of 800
// gives 800 and one of 2500 gives 1920.
int32_t DialogWidthLimit() {
    const int32_t screen = ScreenRect().Width();
    const auto* main = dynamic_cast<vcl::TCustomForm*>(vcl::Application->MainForm);
    if (main == nullptr || !main->Visible() || main->Width() <= 0)
        return screen;
    return std::min(screen, main->Width());
}

void DialogAreaRect(TVeskDlgPosRel Rel, vcl::TRect& Rect) {
    switch (Rel) {
    case brScreenWorkArea: {
        const vcl::TRect area = vcl::Screen->WorkAreaRect();
        Rect = vcl::Bounds(area.Left, area.Top, area.Width(), area.Height());
        return;
    }
    case brMainForm:
        // The cast yields null both without a main form and for one that is no TCustomForm;
        // FormBounds then falls back to the screen.
        Rect = FormBounds(dynamic_cast<vcl::TCustomForm*>(vcl::Application->MainForm));
        return;
    case brActiveWindow:
        Rect = FormBounds(vcl::Screen->ActiveForm());
        return;
    case brScreen:
        Rect = ScreenRect();
        return;
    }
}

void PlaceWindow(vcl::HWND Wnd, const vcl::TRect& Area, TVeskDlgPosition Position) {
    vcl::TRect bounds;
    vcl::GetWindowRect(Wnd, bounds);
    const int32_t w = bounds.Width();
    const int32_t h = bounds.Height();
    // Centred and far-edge positions are offsets from Area's own edges: for an Area from 100 to
    // 1100 and a window 400 wide, centreX is 100 + 600 / 2 = 400 and right is 700.
    const int32_t centreX = Area.Left + (Area.Width() - w) / 2;
    const int32_t centreY = Area.Top + (Area.Height() - h) / 2;
    const int32_t right = Area.Right - w;
    const int32_t bottom = Area.Bottom - h;
    int32_t x = Area.Left;
    int32_t y = Area.Top;
    switch (Position) {
    // bpCustom has no coordinates of its own here and ends up at Area's top left corner, like
    // bpTopLeft.
    case bpCustom:
    case bpTopLeft:
        break;
    case bpTopCenter:
        x = centreX;
        break;
    case bpTopRight:
        x = right;
        break;
    case bpCenterLeft:
        y = centreY;
        break;
    case bpCenter:
        x = centreX;
        y = centreY;
        break;
    case bpCenterRight:
        x = right;
        y = centreY;
        break;
    case bpBottomLeft:
        y = bottom;
        break;
    case bpBottomCenter:
        x = centreX;
        y = bottom;
        break;
    case bpBottomRight:
        x = right;
        y = bottom;
        break;
    }
    const vcl::TRect desktop = ScreenRect();
    // Bottom and right are corrected first so that top and left have the last word: on a screen
    // 1024 wide, a window of 1200 gets x = -176 and then 0, which keeps its left edge visible. The
    // limit is the screen, not Area.
    if (y + h > desktop.Bottom)
        y = desktop.Bottom - h;
    if (x + w > desktop.Right)
        x = desktop.Right - w;
    if (x < desktop.Left)
        x = desktop.Left;
    if (y < desktop.Top)
        y = desktop.Top;
    // SWP_NOSIZE and SWP_NOZORDER make the call ignore the zero size and HWND_TOP.
    vcl::SetWindowPos(Wnd, vcl::HWND_TOP, x, y, 0, 0,
                      vcl::SWP_NOACTIVATE | vcl::SWP_NOSIZE | vcl::SWP_NOZORDER);
}

// Flags is only added to, so a caller that reuses the variable for another window must clear the
// output bits first.
void CaptionGeometry(vcl::HWND Wnd, vcl::TRect& CaptionRect, vcl::TRect& TextRect, uint16_t& Flags) {
    const bool newStyle = vcl::NewStyleControls;
    const auto style = static_cast<uint32_t>(vcl::GetWindowLong(Wnd, vcl::GWL_STYLE));
    const auto exStyle = static_cast<uint32_t>(vcl::GetWindowLong(Wnd, vcl::GWL_EXSTYLE));
    vcl::TRect window;
    vcl::GetWindowRect(Wnd, window);
    const int32_t bw = SysBorderWidth();
    const int32_t bh = SysBorderHeight();

    CaptionRect = {0, 0, window.Width(), CaptionHeight()};
    if (Has(exStyle, vcl::WS_EX_TOOLWINDOW) && newStyle) {
        CaptionRect = {0, 0, window.Width(), SmallCaptionHeight()};
        // Must be set before CaptionTextRect runs, which picks the width of the caption buttons by
        // it.
        Flags |= cfSmallCaption;
    }
    // Gives TextRect a value for a hidden window, where CaptionTextRect returns without writing
    // one.
    TextRect = CaptionRect;

    if (!newStyle && (Flags & cfThinBorder) != 0) {
        OffsetEdges(CaptionRect, bw, bh, -bw, -bw);
    } else if (Has(style, vcl::WS_THICKFRAME)) {
        // The order of the tests decides for windows with several styles: a sizable frame wins
        // over a dialog frame, and a window with neither falls through to the fixed widths below.
        OffsetEdges(CaptionRect, FrameWidth(), FrameHeight(), -FrameWidth(), FrameHeight() - bh);
        if (!newStyle)
            CaptionRect.Bottom -= bw;
    } else if (Has(exStyle, vcl::WS_EX_DLGMODALFRAME)) {
        OffsetEdges(CaptionRect, DialogFrameWidth(), DialogFrameHeight(), -DialogFrameWidth(),
                    DialogFrameHeight() - bh);
    } else if (!newStyle && Has(exStyle, vcl::WS_EX_TOOLWINDOW)) {
        OffsetEdges(CaptionRect, bw, bh, -bw, -bw);
    } else {
        OffsetEdges(CaptionRect, 3 * bw, 3 * bh, -3 * bw, 2 * bh);
    }

    // Needs CaptionRect with the frame already taken off, and sets the cfIconic and cfSystemIcon
    // bits that are tested below.
    CaptionTextRect(Wnd, CaptionRect, style, TextRect, Flags, exStyle);

    if ((Flags & cfIconic) != 0)
        CaptionRect.Bottom -= bh;
    // Comes after the cfIconic correction so that the text area ends at the same height as the
    // caption.
    TextRect.Bottom = CaptionRect.Bottom;
    if ((Flags & cfTextEnd) != 0)
        CaptionRect.Right = TextRect.Right;
    if ((Flags & cfSystemIcon) != 0 && ((Flags & cfNoIcon) != 0 || !newStyle)) {
        // Leaves the icon out of the caption and indents the text again. With a border of 1, a
        // text area that began at 25 makes the caption start at 25 and the text at 27.
        CaptionRect.Left = TextRect.Left;
        TextRect.Left += 2 * bw;
    }
}

void CaptionTextRect(vcl::HWND Wnd, const vcl::TRect& CaptionRect, uint32_t Style, vcl::TRect& TextRect,
                     uint16_t& Flags, uint32_t ExStyle) {
    if (!vcl::IsWindow(Wnd) || !vcl::IsWindowVisible(Wnd))
        return;
    const bool newStyle = vcl::NewStyleControls;
    const bool iconic = vcl::IsIconic(Wnd);
    const int32_t b = (Flags & cfSmallCaption) != 0 ? SmallCaptionButtonWidth() : CaptionButtonWidth();
    const int32_t bw = SysBorderWidth();
    // Old-style captions give up room for each box present, while new-style ones reserve two
    // buttons as soon as either box is there.
    const int boxes = (Has(Style, vcl::WS_MINIMIZEBOX) ? 1 : 0) + (Has(Style, vcl::WS_MAXIMIZEBOX) ? 1 : 0);
    TextRect = CaptionRect;

    if (Has(Style, vcl::WS_SYSMENU)) {
        if (!newStyle)
            TextRect.Right -= 2 * bw;
        else if (!iconic)
            TextRect.Right -= 3 * bw + b;

        // A small caption shows no icon just for being sizable, but cfThinBorder counts as showing
        // one in either style.
        const bool showsIcon = (Has(Style, vcl::WS_THICKFRAME) && (Flags & cfSmallCaption) == 0) ||
                               (Flags & cfThinBorder) != 0 ||
                               (!newStyle && (Has(Style, vcl::WS_POPUP | vcl::WS_BORDER | vcl::WS_SYSMENU) ||
                                              Has(ExStyle, vcl::WS_EX_TOOLWINDOW)));
        if (showsIcon) {
            Flags |= cfSystemIcon;
            if (newStyle) {
                TextRect.Left += SmallIconWidth() + FrameWidth();
                if (iconic)
                    Flags |= cfIconic;
                else
                    TextRect.Left += bw;
            } else {
                TextRect.Left += SmallIconWidth() + 2 * bw;
            }
        }

        // The help button is considered only when there is neither a minimise nor a maximise box.
        if (boxes > 0)
            TextRect.Right -= newStyle ? 2 * b : boxes * b;
        else if (Has(ExStyle, vcl::WS_EX_CONTEXTHELP))
            TextRect.Right -= b + (newStyle ? bw : 0);

        if (newStyle && Has(ExStyle, vcl::WS_EX_TOOLWINDOW)) {
            TextRect.Left += 4 * bw;
            TextRect.Top += 3 * bw;
            TextRect.Right -= 2 * bw;
        }
    } else {
        TextRect.Left += 2 * bw;
        if (!newStyle)
            TextRect.Right -= bw + boxes * b;
    }

    // Keeps the text off the caption's left edge when nothing above moved it; after an icon or the
    // indent for a missing system menu, no second gap is added.
    if (TextRect.Left == CaptionRect.Left)
        TextRect.Left += 2 * bw;
}

} // namespace widgets
