/*
 * Gives the bevel panel a one-pixel themed frame in its non-client area. WndProc lets the base
 * handle a message first, then takes the ring from the client area on WM_NCCALCSIZE, paints it on
 * WM_NCPAINT and paints it again after WM_SIZE. The three steps share the test in
 * ThemedWindowBorder and must agree on the width of one pixel.
 */
#include "vesk_simple_panel.h"

#include "widgets/foundation/stream_properties.h"

#include "vcl/gdi.h"
#include "vcl/system_metrics.h"

namespace widgets {

bool TVeskSimplePanel::ThemedWindowBorder() {
    return Bevel()->Mode() == bmWindows && UseThemes();
}

void TVeskSimplePanel::AdjustClientRect(vcl::TRect& Rect) {
    if (SizeGrip())
        Rect.Bottom -= 16;
    TVeskCustomBevelPanel::AdjustClientRect(Rect);
}

void TVeskSimplePanel::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::CM_CTL3DCHANGED:
        // Only an existing window is recreated; the message still goes on to the base below.
        if (vcl::NewStyleControls && Bevel()->Mode() == bmWindows && HandleAllocated())
            RecreateWnd();
        break;
    case vcl::WM_NCCALCSIZE:
        TVeskCustomBevelPanel::WndProc(Message);
        if (ThemedWindowBorder()) {
            // The base has already put the client rectangle into Rgrc[0]; 0,0,100,50 becomes
            // 1,1,99,49.
            vcl::TRect& r = reinterpret_cast<vcl::TNCCalcSizeParams*>(Message.LParam)->Rgrc[0];
            r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        }
        return;
    case vcl::WM_NCPAINT:
        TVeskCustomBevelPanel::WndProc(Message);
        if (ThemedWindowBorder() && !IsLoading() && Visible())
            PaintThemedBorder();
        return;
    case vcl::WM_SIZE:
        TVeskCustomBevelPanel::WndProc(Message);
        if (ThemedWindowBorder())
            Perform(vcl::WM_NCPAINT);
        return;
    default:
        break;
    }
    TVeskCustomBevelPanel::WndProc(Message);
}

void TVeskSimplePanel::PaintThemedBorder() {
    // The window DC has its origin at the window's corner, which is why the rectangles start at
    // 0,0. It must be paired with ReleaseDC.
    vcl::HDC dc = vcl::GetWindowDC(Handle());
    const vcl::TRect whole = WindowRectAtOrigin();
    vcl::HRGN outer = vcl::CreateRectRgn(whole.Left, whole.Top, whole.Right, whole.Bottom);
    vcl::HRGN inner = vcl::CreateRectRgn(1, 1, whole.Right - 1, whole.Bottom - 1);
    // Leaves just the ring, so the theme's frame cannot paint over the client area.
    vcl::CombineRgn(outer, outer, inner, vcl::RGN_DIFF);
    // The DC works with a copy of the region, so both regions remain ours to delete.
    vcl::SelectClipRgn(dc, outer);
    DrawThemeFrame(dc, whole);
    vcl::SelectClipRgn(dc, nullptr);
    vcl::DeleteObject(inner);
    vcl::DeleteObject(outer);
    vcl::ReleaseDC(Handle(), dc);
}

void TVeskSimplePanel::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomBevelPanel::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    DefineBoolean(Filer, "AllowMoving", AllowMoving, false, [this](bool v) { AllowMoving = v; });
    DefineBoolean(Filer, "AllowSizing", AllowSizing, false, [this](bool v) { AllowSizing = v; });
    DefineBoolean(Filer, "ControlLocked", ControlLocked, false, [this](bool v) { ControlLocked = v; });
    DefineBoolean(Filer, "SizeGrip", SizeGrip(), false, [this](bool v) { SetSizeGrip(v); });
    DefineBoolean(Filer, "CtlXP", GetCtlXP(), true, [this](bool v) { SetCtlXP(v); });
    Filer.DefineObject("Bevel", Bevel());
    DefineBoolean(Filer, "Locked", Locked, false, [this](bool v) { Locked = v; });
    DefineBoolean(Filer, "NoHandleUpdate", NoHandleUpdate, false, [this](bool v) { NoHandleUpdate = v; });
    DefineBoolean(Filer, "Transparent", Transparent(), false, [this](bool v) { SetTransparent(v); });
}

} // namespace widgets
