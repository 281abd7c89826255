/*
 * Draws a panel's border from a bevel, taking the inherited choice when there is one and the
 * panel's own otherwise. Layout, size grip and painting all ask EffectiveBevel, so they agree on
 * the border's size. A Windows bevel depends on window styles chosen in CreateParams, which is why
 * several changes recreate the window instead of repainting it. For a flat panel without a state
 * bevel, focus or mouse entry brings the bevel out, and DrawFlatFrame covers its place with
 * background.
 */
#include "vesk_custom_bevel_panel.h"

#include "vesk_face_controller.h"

#include "vcl/gdi.h"
#include "vcl/system_metrics.h"
#include "vcl/ux_theme.h"

namespace widgets {

TVeskCustomBevelPanel::TVeskCustomBevelPanel(vcl::TComponent* AOwner)
    : TVeskCustomPanel(AOwner), bevel_(std::make_unique<TVeskBevel>()) {
    bevel_->NativeBorder = true;
    bevel_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskCustomBevelPanel::~TVeskCustomBevelPanel() {
    // Unhooked first so that no late change can call into a panel already being destroyed.
    bevel_->OnChange = nullptr;
}

void TVeskCustomBevelPanel::SetBevel(TVeskBevel* Value) {
    bevel_->Assign(Value);
}

// Never returns null; the callers here rely on that and use the result unchecked.
TVeskBevel* TVeskCustomBevelPanel::EffectiveBevel() {
    TVeskBevel* state = TVeskCustomPanel::EffectiveBevel();
    return state != nullptr ? state : bevel_.get();
}

vcl::TRect TVeskCustomBevelPanel::BevelClientRect() {
    vcl::TRect inner;
    EffectiveBevel()->GetClientRect(ClientRect(), inner);
    return inner;
}

// Measured back from the inner bottom right corner: with an inner right edge of 200 and a metric
// of 17, Left becomes 183.
vcl::TRect TVeskCustomBevelPanel::GetSizeGripArea() {
    vcl::TRect r = BevelClientRect();
    r.Left = r.Right - vcl::GetSystemMetrics(vcl::SM_CXHSCROLL);
    r.Top = r.Bottom - vcl::GetSystemMetrics(vcl::SM_CYVSCROLL);
    return r;
}

// The panel's own bevel is recognised by address; other senders go to the inherited handler. A
// bevel change may alter the window styles, so the window is recreated unless NoHandleUpdate asks
// for a plain repaint.
void TVeskCustomBevelPanel::ObjectChanged(vcl::TObject* Sender) {
    if (IsBusy())
        return;
    if (Sender != bevel_.get())
        TVeskCustomPanel::ObjectChanged(Sender);
    else {
        if (NoHandleUpdate)
            Repaint();
        else if (HandleAllocated())
            RecreateWnd();
        // The bevel's room for the children may have changed.
        Realign();
    }
}

// True when the bevel would leave nothing visible to grab at design time.
bool TVeskCustomBevelPanel::ShowDesignFrame() {
    TVeskBevel* bevel = EffectiveBevel();
    return bevel->GetBevelExtent() == 0 && bevel->Mode() != bmWindows;
}

// Graphic children have no window and so receive no theme message themselves; it is passed on to
// them here. Recreating the window runs CreateParams again, where the border styles depend on
// UseThemes.
void TVeskCustomBevelPanel::ThemeChanged() {
    if (IsDesigning() || !Showing() || IsLoading() ||
        ComponentState().Contains(vcl::TComponentStateFlag::csReading))
        return;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<vcl::TGraphicControl*>(Controls(i)) != nullptr)
            Controls(i)->Perform(vcl::WM_THEMECHANGED);
    RecreateWnd();
}

void TVeskCustomBevelPanel::MouseEnter() {
    // Set before any drawing, because DrawFlatFrame tests it and must not wipe the frame while the
    // mouse is inside.
    SetMouseAbove(true);
    if (!Focused() && Flat() && !HasFocusFlag())
        DrawActiveFrame();
    TVeskCustomPanel::MouseEnter();
}

vcl::TRect TVeskCustomBevelPanel::PaintEffectiveBevel(bool Transparent) {
    return EffectiveBevel()->PaintBevel(Canvas(), ClientRect(), Transparent);
}

void TVeskCustomBevelPanel::DrawActiveFrame() {
    if (IsWindowsBevel())
        TVeskCustomPanel::DrawActiveFrame();
    else if (HandleAllocated())
        PaintEffectiveBevel(true);
}

void TVeskCustomBevelPanel::DrawFlatFrame() {
    if (!HandleAllocated())
        return;
    // A state bevel is drawn whatever the focus, flatness or mouse position, so this test precedes
    // the early return below.
    if (FaceController() != nullptr && FaceController()->StateBevel(this) != nullptr) {
        PaintEffectiveBevel(true);
        return;
    }
    if (Focused() || !Flat() || MouseAbove())
        return;
    if (IsWindowsBevel()) {
        TVeskCustomPanel::DrawFlatFrame();
        return;
    }
    // The left and top extent is read apart from the right and bottom one, as the two may differ.
    const int32_t e = EffectiveBevel()->Extent();
    const int32_t f = EffectiveBevel()->ExtentRightBottom();
    const int32_t w = Width(), h = Height();
    FillRectBackground({0, 0, w, e});
    FillRectBackground({0, e, e, h});
    FillRectBackground({e, h - f - 1, w, h});
    FillRectBackground({w - f, e, w, h - f});
}

// Moves the area for aligned children inside the bevel; Realign is needed after a bevel change for
// this to take effect.
void TVeskCustomBevelPanel::AdjustClientRect(vcl::TRect& Rect) {
    vcl::TRect inner;
    EffectiveBevel()->GetClientRect(Rect, inner);
    Rect = inner;
}

void TVeskCustomBevelPanel::CreateParams(vcl::TCreateParams& Params) {
    TVeskCustomPanel::CreateParams(Params);
    if (!IsWindowsBevel())
        return;
    if (vcl::NewStyleControls && Ctl3D())
        Params.ExStyle |= vcl::WS_EX_CLIENTEDGE;
    else
        Params.Style |= vcl::WS_BORDER;
    // With themes both border bits are cleared, including any the inherited call has set.
    if (UseThemes()) {
        Params.ExStyle &= ~vcl::WS_EX_CLIENTEDGE;
        Params.Style &= ~vcl::WS_BORDER;
    }
}

void TVeskCustomBevelPanel::DoEnter() {
    // A face controller forces the redraw even for a panel that is not flat, since entering may
    // select another state's bevel.
    if ((!Focused() && Flat()) || FaceController() != nullptr)
        DrawActiveFrame();
    TVeskCustomPanel::DoEnter();
}

void TVeskCustomBevelPanel::Paint() {
    EraseBackground();
    if (IsDesigning() && ShowDesignFrame() && !SizeGrip()) {
        DrawDesignFrame();
        return;
    }
    const bool stateBevel = FaceController() != nullptr && FaceController()->StateBevel(this) != nullptr;
    if (Focused() || !Flat() || IsDesigning() || stateBevel)
        PaintEffectiveBevel(Transparent());
    else
        DrawFlatFrame();
    // Drawn last so that the bevel and the erased background cannot cover it.
    if (SizeGrip())
        PaintSizeGrip();
}

void TVeskCustomBevelPanel::PaintSizeGrip() {
    vcl::TRect r = GetSizeGripArea();
    if (UseThemes())
        vcl::DrawThemeBackground(SizeGripThemeHandle(), Canvas(), 3, 1, r, nullptr);
    else
        vcl::DrawFrameControl(Canvas(), r, vcl::DFC_SCROLL, vcl::DFCS_SCROLLSIZEGRIP);
}

void TVeskCustomBevelPanel::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case CM_BEVELCHANGED:
        if (HandleAllocated())
            RecreateWnd();
        return;
    case vcl::CM_CTL3DCHANGED:
        // Ctl3D affects the styles only for an unthemed Windows bevel, so other panels keep their
        // window. Unlike CM_BEVELCHANGED, the message then continues to the inherited WndProc.
        if (vcl::NewStyleControls && IsWindowsBevel() && !UseThemes() && HandleAllocated())
            RecreateWnd();
        break;
    default:
        break;
    }
    TVeskCustomPanel::WndProc(Message);
}

} // namespace widgets
