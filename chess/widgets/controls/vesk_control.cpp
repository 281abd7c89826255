/*
 * Gives windowless controls common handling of moves, mouse entry and exit, theme changes and a
 * background picture taken from a provider. SetBounds and the mouse messages let the inherited
 * code act first and then call virtual hooks, which fire the events. Theme changes and changed
 * property objects lead to Invalidate, not to direct drawing. Background drawing runs through the
 * client interface, so a descendant can replace the bitmap or the point mapping separately.
 */
#include "vesk_control.h"

#include "widgets/foundation/vesk_application.h"

namespace widgets {

TVeskControl::TVeskControl(vcl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) {}

bool TVeskControl::IsLoading() const {
    return ComponentState().Contains(vcl::TComponentStateFlag::csLoading);
}

// Compares the bounds before and after the inherited call instead of the arguments, so only what
// really changed is reported. Going from 0, 0, 10, 10 to 5, 0, 10, 20 gives kind 3, position and
// size together.
void TVeskControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    const int32_t oldLeft = Left(), oldTop = Top(), oldWidth = Width(), oldHeight = Height();
    vcl::TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    int kind = 0;
    if (Left() != oldLeft || Top() != oldTop)
        kind |= bckPosition;
    if (Width() != oldWidth || Height() != oldHeight)
        kind |= bckSize;
    if (kind != 0 && !IsLoading())
        BoundsChanged(kind);
}

void TVeskControl::WndProc(vcl::TMessage& Message) {
    const bool designing = ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
    switch (Message.Msg) {
    case vcl::CM_MOUSEENTER:
        vcl::TGraphicControl::WndProc(Message);
        if (!designing)
            MouseEnter();
        return;
    case vcl::CM_MOUSELEAVE:
        vcl::TGraphicControl::WndProc(Message);
        if (!designing)
            MouseExit();
        return;
    // Neither message is passed to the inherited WndProc; ThemeChanged is the whole response.
    case WM_THEMECHANGED:
    case CM_THEMECHANGED:
        ThemeChanged();
        return;
    default:
        vcl::TGraphicControl::WndProc(Message);
    }
}

// Each branch stores exactly the pointer type asked for: the interface parts of one object lie at
// different addresses, and void* cannot correct that later. No reference is added on success.
vcl::HRESULT QueryControlInterface(IVeskThemeControl* Theme, IVeskBackground* Background,
                                   const vcl::TGUID& IID, void** Obj) {
    if (vcl::IsEqualGUID(IID, IID_IVeskBackground))
        *Obj = Background;
    else if (vcl::IsEqualGUID(IID, IID_IVeskThemeControl))
        *Obj = Theme;
    else if (vcl::IsEqualGUID(IID, vcl::IID_IInterface))
        *Obj = static_cast<vcl::IInterface*>(Background);
    else {
        *Obj = nullptr;
        return vcl::E_NOINTERFACE;
    }
    return vcl::S_OK;
}

bool DrawClientBackground(IVeskBackground* Client, vcl::TCanvas* Canvas, const vcl::TRect& Rect,
                          vcl::TPoint Offset) {
    if (vcl::TBitmap* background = Client->BackgroundBitmap()) {
        // Only the origin is mapped; the size stays that of Rect, so nothing is scaled. A 30 x 20
        // Rect whose Offset maps to 40, 10 receives the piece from 40, 10 to 70, 30.
        const vcl::TPoint q = Client->MapToBackground(Offset);
        Canvas->CopyRect(Rect, background->Canvas(), vcl::Bounds(q.X, q.Y, Rect.Width(), Rect.Height()));
    }
    return true;
}

vcl::HRESULT TVeskControl::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    return QueryControlInterface(this, this, IID, Obj);
}

void TVeskControl::SetCtlXP(bool Value) {
    if (ctlXP_ == Value)
        return;
    ctlXP_ = Value;
    ThemeChanged();
}

// A missing application object counts as no themes, so this can be asked before one exists.
bool ThemesApply(bool ThemeCapable, bool CtlXP) {
    TVeskApplication* application = VeskApplication();
    return ThemeCapable && CtlXP && application != nullptr && application->ThemesInUse();
}

bool TVeskControl::UseThemes() {
    return ThemesApply(IsThemeCapable(), ctlXP_);
}

void TVeskControl::ThemeChanged() {
    if (IsThemeCapable())
        Invalidate();
}

void TVeskControl::BoundsChanged(int Kind) {
    if (OnBoundsChange)
        OnBoundsChange(this, Kind);
}

// Enabled is tested separately on entry and exit, so a control disabled under the mouse fires
// OnMouseEnter without a later OnMouseExit.
void TVeskControl::MouseEnter() {
    if (Enabled() && OnMouseEnter)
        OnMouseEnter(this);
}

void TVeskControl::MouseExit() {
    if (Enabled() && OnMouseExit)
        OnMouseExit(this);
}

void TVeskControl::ObjectChanged(vcl::TObject*) {
    const vcl::TComponentState& state = ComponentState();
    if (state.Contains(vcl::TComponentStateFlag::csLoading) ||
        state.Contains(vcl::TComponentStateFlag::csReading) ||
        state.Contains(vcl::TComponentStateFlag::csDestroying))
        return;
    Invalidate();
}

// The clear brush keeps Rectangle from filling the interior, and the pen is 1 wide because GDI
// draws wider dashed pens solid. The canvas keeps these pen and brush settings afterwards.
void PaintDesignFrame(vcl::TCanvas* Canvas, int32_t Width, int32_t Height) {
    Canvas->Pen()->SetColor(vcl::clBlack);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psDash);
    Canvas->Pen()->SetMode(vcl::TPenMode::pmCopy);
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    Canvas->Rectangle(0, 0, Width, Height);
}

void TVeskControl::DrawDesignFrame() {
    PaintDesignFrame(Canvas(), Width(), Height());
}

void TVeskControl::FillBackground() {
    vcl::TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->Pen()->SetStyle(vcl::TPenStyle::psClear);
    canvas->FillRect(ClientRect());
}

vcl::TBitmap* TVeskControl::BackgroundBitmap() {
    return GetParentBackBitmap(this);
}

bool TVeskControl::HasBackgroundBitmap() {
    return HasParentBackBitmap(this);
}

// Without a usable bitmap the point stays in the control's own coordinates.
vcl::TPoint TVeskControl::MapToBackground(vcl::TPoint Point) {
    if (!HasBackgroundBitmap())
        return Point;
    vcl::TPoint mapped;
    MapToParentBackPoint(this, Point, mapped);
    return mapped;
}

// Passes the control itself, so overrides of BackgroundBitmap and MapToBackground take effect.
bool TVeskControl::DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) {
    return DrawClientBackground(this, Canvas, Rect, Offset);
}

} // namespace widgets
