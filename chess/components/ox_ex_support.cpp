/*
 * Converts between message bits and the sets that the extended controls' window procedure works
 * with, resolves hint colours and paints the highlight frame. The two dialog-code routines share
 * one table, so both directions agree. The frame is drawn straight onto the window after a message
 * has been handled; when the mouse leaves, the control draws it once more and then invalidates the
 * ring.
 */
#include "ox_ex_support.h"

#include "vcl/application.h"
#include "vcl/gdi.h"

#include <array>
#include <utility>

namespace components {

namespace {

// dcNative has no row, so neither conversion can set or read it.
constexpr std::array<std::pair<vcl::LRESULT, TDialogCode>, 6> kDialogCodes{{
    {vcl::DLGC_WANTALLKEYS, TDialogCode::dcWantAllKeys},
    {vcl::DLGC_WANTARROWS, TDialogCode::dcWantArrows},
    {vcl::DLGC_WANTCHARS, TDialogCode::dcWantChars},
    {vcl::DLGC_BUTTON, TDialogCode::dcButton},
    {vcl::DLGC_HASSETSEL, TDialogCode::dcHasSetSel},
    {vcl::DLGC_WANTTAB, TDialogCode::dcWantTab},
}};

constexpr vcl::LPARAM kAltBit = 0x20000000;
constexpr vcl::LPARAM kCtrlBit = 0x10000000;
constexpr vcl::LPARAM kShiftBit = 0x08000000;

constexpr vcl::TColor kHighlightIdle = 0x808080;
constexpr vcl::TColor kHighlightActive = 0x733800;

} // namespace

TDialogCodes DlgcToDialogCodes(vcl::LRESULT Code) {
    TDialogCodes codes;
    for (const auto& [bit, flag] : kDialogCodes)
        if ((Code & bit) != 0)
            codes.Include(flag);
    return codes;
}

// The window procedure uses this only after a handler has removed dcNative; bits outside the table
// are then missing from the answer.
vcl::LRESULT DialogCodesToDlgc(TDialogCodes Codes) {
    vcl::LRESULT code = 0;
    for (const auto& [bit, flag] : kDialogCodes)
        if (Codes.Contains(flag))
            code |= bit;
    return code;
}

// Alt with Shift gives 0x20000000 | 0x08000000 = 0x28000000.
vcl::LPARAM ShiftStateToKeyData(vcl::TShiftState Shift) {
    vcl::LPARAM data = 0;
    if (Shift.Contains(vcl::TShiftFlag::ssAlt))
        data |= kAltBit;
    if (Shift.Contains(vcl::TShiftFlag::ssCtrl))
        data |= kCtrlBit;
    if (Shift.Contains(vcl::TShiftFlag::ssShift))
        data |= kShiftBit;
    return data;
}

vcl::TShiftState KeyDataToShiftState(vcl::LPARAM KeyData) {
    vcl::TShiftState shift;
    if ((KeyData & kAltBit) != 0)
        shift.Include(vcl::TShiftFlag::ssAlt);
    if ((KeyData & kCtrlBit) != 0)
        shift.Include(vcl::TShiftFlag::ssCtrl);
    if ((KeyData & kShiftBit) != 0)
        shift.Include(vcl::TShiftFlag::ssShift);
    return shift;
}

void ResolveHintColor(vcl::THintInfo& HintInfo, vcl::TControl* Control, vcl::TColor Color) {
    if (Color == vcl::clNone) {
        HintInfo.HintColor = vcl::Application->HintColor;
    } else if (Color == vcl::clDefault) {
        if (Control == nullptr || Control->Parent() == nullptr)
            return;
        // The parent works on a copy, so only its colour comes back and its other changes stay out
        // of HintInfo. A parent of the same layer set to clDefault asks its own parent in turn.
        vcl::THintInfo asked = HintInfo;
        Control->Parent()->Perform(vcl::CM_HINTSHOW, 0, reinterpret_cast<vcl::LPARAM>(&asked));
        HintInfo.HintColor = asked.HintColor;
    } else {
        HintInfo.HintColor = Color;
    }
}

void DrawHighlightFrame(vcl::TWinControl* Control, vcl::TColor Color, bool MouseOver) {
    vcl::HDC dc = vcl::GetWindowDC(Control->Handle());
    if (dc == nullptr)
        return;
    // Gives the device context back on each way out, also when drawing throws.
    struct Release {
        vcl::TWinControl* control;
        vcl::HDC dc;
        ~Release() { vcl::ReleaseDC(control->Handle(), dc); }
    } release{Control, dc};
    vcl::TCanvas& canvas = *dc;
    const bool active = MouseOver || Control->Focused();
    vcl::TRect r{0, 0, Control->Width(), Control->Height()};
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(active ? kHighlightActive : kHighlightIdle);
    canvas.FrameRect(r);
    // One pixel further in: a 100 by 20 control gets {0, 0, 100, 20}, then {1, 1, 99, 19}. While
    // active, the brush keeps its colour for both lines.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (!active)
        canvas.Brush()->SetColor(Color);
    canvas.FrameRect(r);
}

void InvalidateHighlightRing(vcl::TWinControl* Control) {
    // The ring lies in window coordinates; the control marks client rectangles.
    const vcl::TPoint o = Control->ClientOffset();
    const int w = Control->Width();
    const int h = Control->Height();
    const vcl::TRect strips[] = {
        {0, 0, w - 1, 2}, {0, h - 3, w - 1, h - 1}, {0, 2, 2, h - 3}, {w - 3, 2, w - 1, h - 3}};
    // With a client offset of (2, 2), the top strip starts at (-2, -2) in client coordinates.
    for (const vcl::TRect& s : strips)
        Control->InvalidateRect({s.Left - o.X, s.Top - o.Y, s.Right - o.X, s.Bottom - o.Y});
}

// The canvas must outlive this object, because the destructor writes the three tools back to it.
TCanvasToolsSaver::TCanvasToolsSaver(vcl::TCanvas* Canvas) : canvas_(Canvas) {
    brush_.Assign(Canvas->Brush());
    pen_.Assign(Canvas->Pen());
    font_.Assign(Canvas->Font());
}

TCanvasToolsSaver::~TCanvasToolsSaver() {
    canvas_->Brush()->Assign(&brush_);
    canvas_->Pen()->Assign(&pen_);
    canvas_->Font()->Assign(&font_);
}

} // namespace components
