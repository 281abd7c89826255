/*
 * Gives windowed controls their background, frame, theme, focus and mouse behaviour, with WndProc
 * as the entry for most of it. The Effective methods ask the face controller, if one is set, for
 * the look of the current state; painting reads its values mostly through them. Paint erases first
 * and then draws a frame, while WM_NCPAINT adds the flat look after the framework's own border.
 * Property setters end in ObjectChanged, a direct frame draw or a recreated window, depending on
 * how deep the change goes. Theme handles follow the window: CreateWnd opens them and DestroyWnd
 * closes them.
 */
#include "vesk_custom_control.h"

#include "vesk_face_controller.h"

#include "widgets/foundation/vesk_application.h"

#include "vcl/filer.h"
#include "vcl/gdi.h"
#include "vcl/mouse_state.h"
#include "vcl/ux_theme.h"

namespace widgets {

using vcl::TComponentStateFlag;

// Both owned helpers report back through lambdas that capture this and end in the virtual
// ObjectChanged, so a descendant's override sees image and effect changes too.
TVeskCustomControl::TVeskCustomControl(vcl::TComponent* AOwner)
    : vcl::TCustomControl(AOwner), image_(this, [this](vcl::TObject* Sender) { ImageListChanged(Sender); }),
      backFX_(std::make_unique<TVeskBitmapEffectObject>()) {
    backFX_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    SetBounds(Left(), Top(), 100, 40);
    SetTabStop(false);
}

// Destroying comes first so that IsBusy answers true and detaching the controller does not
// invalidate a dying control. OnChange is cleared because its lambda captures this.
TVeskCustomControl::~TVeskCustomControl() {
    Destroying();
    SetFaceController(nullptr);
    backFX_->OnChange = nullptr;
}

bool TVeskCustomControl::IsLoading() const {
    return ComponentState().Contains(TComponentStateFlag::csLoading);
}

bool TVeskCustomControl::IsDesigning() const {
    return ComponentState().Contains(TComponentStateFlag::csDesigning);
}

bool TVeskCustomControl::IsBusy() const {
    const vcl::TComponentState& state = ComponentState();
    return state.Contains(TComponentStateFlag::csLoading) || state.Contains(TComponentStateFlag::csReading) ||
           state.Contains(TComponentStateFlag::csDestroying);
}

// --- Properties ----------------------------------------------------------------------

void TVeskCustomControl::SetTransparent(bool Value) {
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    // csOpaque tells the framework that the control covers its whole area, so it must be off for a
    // transparent one. It is set before the message because that may recreate the window at once.
    if (Value)
        ControlStyle.Exclude(vcl::TControlStyleFlag::csOpaque);
    else
        ControlStyle.Include(vcl::TControlStyleFlag::csOpaque);
    Perform(CM_TRANSPARENTCHANGED);
}

void TVeskCustomControl::SetFlat(bool Value) {
    if (flat_ == Value)
        return;
    flat_ = Value;
    FlatChanged();
    // The new frame is drawn directly, without waiting for a paint. DrawFlatFrame draws nothing
    // while the control is focused or hot, and without a window FrameCanvas answers nullptr and
    // both methods stop.
    if (flat_)
        DrawFlatFrame();
    else
        DrawActiveFrame();
}

void TVeskCustomControl::SetBackFXPass(bool Value) {
    if (backFXPass_ == Value)
        return;
    backFXPass_ = Value;
    BackFXPassChanged();
}

void TVeskCustomControl::SetCtlXP(bool Value) {
    if (ctlXP_ == Value)
        return;
    ctlXP_ = Value;
    ThemeChanged();
}

void TVeskCustomControl::SetSizeGrip(bool Value) {
    if (sizeGrip_ == Value)
        return;
    sizeGrip_ = Value;
    // Recreating runs DestroyWnd and CreateWnd, so OpenThemes gets to decide again whether a grip
    // theme is needed.
    if (!IsLoading() && HandleAllocated())
        RecreateWnd();
}

// The controller is not owned. The free notification lets Notification drop the pointer when the
// controller dies first, and the registration must be undone on the old controller before the
// pointer is replaced.
void TVeskCustomControl::SetFaceController(TVeskFaceController* Value) {
    if (faceController_ != nullptr) {
        faceController_->UnregisterClient(this);
        faceController_->RemoveFreeNotification(this);
    }
    faceController_ = Value;
    if (faceController_ != nullptr) {
        faceController_->FreeNotification(this);
        faceController_->RegisterClient(this);
    }
    if (!IsBusy())
        Invalidate();
}

// The owned object is assigned to, not replaced, so the OnChange hook from the constructor stays
// in place.
void TVeskCustomControl::SetBackFX(TVeskBitmapEffectObject* Value) {
    backFX_->Assign(Value);
}

// The flag of the call that brings the count to 0 decides. After two BeginUpdate calls,
// EndUpdate(true) followed by EndUpdate(false) reports nothing, so the outermost call must pass
// true if anything changed. The count does not go below 0.
void TVeskCustomControl::EndUpdate(bool Changed) {
    if (updateCount_ > 0)
        --updateCount_;
    if (updateCount_ == 0 && Changed)
        ObjectChanged(nullptr);
}

// --- Interfaces ----------------------------------------------------------------------

vcl::HRESULT TVeskCustomControl::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    // The caller reads Obj as a pointer to the interface it asked for, so each branch casts to
    // that base before the pointer becomes void*. A bare this could point at a different base
    // subobject.
    if (vcl::IsEqualGUID(IID, IID_IVeskBackground))
        *Obj = static_cast<IVeskBackground*>(this);
    else if (vcl::IsEqualGUID(IID, IID_IVeskThemeControl))
        *Obj = static_cast<IVeskThemeControl*>(this);
    else if (vcl::IsEqualGUID(IID, IID_IVeskFaceControl))
        *Obj = static_cast<IVeskFaceControl*>(this);
    else if (vcl::IsEqualGUID(IID, IID_IVeskMovableControl))
        *Obj = static_cast<IVeskMovableControl*>(this);
    else if (vcl::IsEqualGUID(IID, vcl::IID_IInterface))
        *Obj = static_cast<vcl::IInterface*>(static_cast<IVeskBackground*>(this));
    else {
        *Obj = nullptr;
        return vcl::E_NOINTERFACE;
    }
    return vcl::S_OK;
}

void TVeskCustomControl::DoMove() {
    if (OnMove)
        OnMove(this);
}

// IsThemeCapable is tested first and is false in this class, so themes stay off unless a
// descendant overrides it.
bool TVeskCustomControl::UseThemes() {
    TVeskApplication* application = VeskApplication();
    return IsThemeCapable() && application != nullptr && application->ThemesInUse() &&
           application->ThemesSupported() && EffectiveCtlXP();
}

// --- Effective values ----------------------------------------------------------------

vcl::TFont* TVeskCustomControl::EffectiveFont() {
    // The controller may have no font for the state; the control's own font then applies, so
    // callers get Font() rather than nullptr. The 3D font, fill object and bevel have no such
    // fallback and can be nullptr.
    vcl::TFont* font = faceController_ != nullptr ? faceController_->StateFont(this) : nullptr;
    return font != nullptr ? font : Font();
}

TVesk3DCaption* TVeskCustomControl::EffectiveFont3D() {
    return faceController_ != nullptr ? faceController_->StateFont3D(this) : nullptr;
}

bool TVeskCustomControl::EffectiveTransparent() {
    return faceController_ != nullptr ? faceController_->StateTransparent(this) : transparent_;
}

bool TVeskCustomControl::EffectiveUseXP() {
    return faceController_ != nullptr ? faceController_->StateUseXP(this) : ctlXP_;
}

vcl::TColor TVeskCustomControl::EffectiveColor() {
    return faceController_ != nullptr ? faceController_->StateColor(this) : Color();
}

TVeskFillObject* TVeskCustomControl::EffectiveFillObject() {
    return faceController_ != nullptr ? faceController_->StateFillObject(this) : nullptr;
}

TVeskBitmapEffectObject* TVeskCustomControl::EffectiveBackFX() {
    TVeskBitmapEffectObject* fx = faceController_ != nullptr ? faceController_->StateBackFX(this) : nullptr;
    return fx != nullptr ? fx : backFX_.get();
}

bool TVeskCustomControl::EffectiveCtlXP() {
    return faceController_ != nullptr ? faceController_->StateCtlXP(this) : ctlXP_;
}

bool TVeskCustomControl::EffectiveCtl3D() {
    return faceController_ != nullptr ? faceController_->StateCtl3D(this) : Ctl3D();
}

TVeskBevel* TVeskCustomControl::EffectiveBevel() {
    return faceController_ != nullptr ? faceController_->StateBevel(this) : nullptr;
}

// --- Background ----------------------------------------------------------------------

void TVeskCustomControl::ObjectChanged(vcl::TObject*) {
    Invalidate();
}

// HasBackgroundBitmap asks only whether the parent offers a bitmap; this adds that the control
// lets it show through, with the controller's answer overriding the own setting.
bool TVeskCustomControl::HasBackground() {
    return EffectiveTransparent() && HasBackgroundBitmap();
}

vcl::TBitmap* TVeskCustomControl::BackgroundBitmap() {
    return HasBackgroundBitmap() ? GetParentBackBitmap(this) : nullptr;
}

bool TVeskCustomControl::HasBackgroundBitmap() {
    return HasParentBackBitmap(this);
}

bool TVeskCustomControl::DrawBackground(vcl::TCanvas*, const vcl::TRect&, vcl::TPoint) {
    return false;
}

HPALETTE TVeskCustomControl::BackgroundPalette() {
    // Bitmaps here carry no palette object.
    return 0;
}

void TVeskCustomControl::BackgroundChanged() {
    if (ComponentState().Contains(TComponentStateFlag::csLoading) ||
        ComponentState().Contains(TComponentStateFlag::csDestroying))
        return;
    // The buffer must go before Repaint, which paints at once and could otherwise reuse an effect
    // computed from the old background. Children come last, and each one of this kind passes the
    // change on to its own children.
    EffectiveBackFX()->InvalidateBuffer();
    Repaint();
    for (int i = 0; i < ControlCount(); ++i)
        if (IVeskBackground* child = BackgroundOf(Controls(i)))
            child->BackgroundChanged();
}

void TVeskCustomControl::EraseBackground() {
    // The first test covers a themed parent background, which WM_ERASEBKGND handles; filling here
    // would paint over it. Next comes the parent's bitmap, and a solid fill when DrawBackground
    // answers false.
    if (themedBackground_ || (NeedsThemedParentBack() && ThemedBackAllowed()))
        return;
    if (HasBackground() && DrawBackground(Canvas(), ClientRect(), {0, 0}))
        return;
    Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas()->Brush()->SetColor(EffectiveColor());
    Canvas()->FillRect(ClientRect());
}

void TVeskCustomControl::FillRectBackground(const vcl::TRect& R) {
    if (UseThemes())
        return;
    if (HasBackground() && DrawBackground(Canvas(), R, {0, 0}))
        return;
    Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(R);
}

bool TVeskCustomControl::NeedsThemedParentBack() {
    TVeskApplication* application = VeskApplication();
    // A parent bitmap takes precedence over the themed parent background, hence the last
    // condition.
    return EffectiveTransparent() && application != nullptr && application->ThemesInUse() && ctlXP_ &&
           !HasBackgroundBitmap();
}

// --- Themes --------------------------------------------------------------------------

void TVeskCustomControl::ThemeChanged() {
    if (IsDesigning())
        return;
    // Closing must come first, because OpenThemes zeroes both handles without releasing them. The
    // broadcast makes child controls of this class run their own ThemeChanged, and so on down the
    // tree.
    CloseThemes();
    OpenThemes();
    Invalidate();
    vcl::TMessage message{CM_THEMECHANGED, 0, 0, 0};
    Broadcast(message);
}

void TVeskCustomControl::OpenThemes() {
    theme_ = gripTheme_ = 0;
    if (!UseThemes() || !HandleAllocated())
        return;
    theme_ = vcl::OpenThemeData(Handle(), GetThemeClassName());
    if (sizeGrip_)
        gripTheme_ = vcl::OpenThemeData(Handle(), "STATUS");
}

void TVeskCustomControl::CloseThemes() {
    TVeskApplication* application = VeskApplication();
    if (application != nullptr && application->ThemesSupported()) {
        if (theme_ != 0)
            vcl::CloseThemeData(theme_);
        if (gripTheme_ != 0)
            vcl::CloseThemeData(gripTheme_);
    }
    theme_ = gripTheme_ = 0;
}

void TVeskCustomControl::GetThemePart(std::string& ClassName, int& Part, int& State) {
    ClassName = "EDIT";
    Part = 1;
    State = 1;
    // Later tests override earlier ones: a focused control under the mouse ends with state 2, and
    // a disabled one with 4 whatever else holds.
    if (focused_)
        State = 5;
    if (mouseAbove_)
        State = 2;
    if (IsReadOnly())
        State = 6;
    if (!Enabled())
        State = 4;
}

void TVeskCustomControl::DrawThemeFrame(vcl::TCanvas* Canvas, const vcl::TRect& R) {
    std::string className;
    int part = 0, state = 0;
    GetThemePart(className, part, state);
    vcl::DrawThemeBackground(theme_, Canvas, part, state, R, nullptr);
}

// --- Window --------------------------------------------------------------------------

void TVeskCustomControl::CreateParams(vcl::TCreateParams& Params) {
    vcl::TCustomControl::CreateParams(Params);
    // Keeps this control's painting out of the areas of its child windows.
    Params.Style |= vcl::WS_CLIPCHILDREN;
}

void TVeskCustomControl::CreateWnd() {
    vcl::TCustomControl::CreateWnd();
    OpenThemes();
}

void TVeskCustomControl::DestroyWnd() {
    vcl::TCustomControl::DestroyWnd();
    CloseThemes();
}

void TVeskCustomControl::DefineProperties(vcl::TFiler& Filer) {
    vcl::TCustomControl::DefineProperties(Filer);
    image_.DefineInternal(Filer);
}

void TVeskCustomControl::Loaded() {
    vcl::TCustomControl::Loaded();
    if (ImageList() != nullptr)
        ImageListChanged(nullptr);
}

void TVeskCustomControl::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TCustomControl::Notification(AComponent, Operation);
    if (Operation != vcl::TOperation::opRemove || AComponent == nullptr)
        return;
    image_.Removed(AComponent);
    // The pointer is cleared directly, not through SetFaceController, which would call back into
    // the controller being removed.
    if (AComponent == faceController_) {
        faceController_ = nullptr;
        if (!IsBusy())
            Invalidate();
    }
}

// --- Painting ------------------------------------------------------------------------

void TVeskCustomControl::Paint() {
    if (IsLoading())
        return;
    EraseBackground();
    if (IsDesigning()) {
        if (ShowDesignFrame())
            DrawDesignFrame();
    } else
        DrawFlatFrame();
}

void TVeskCustomControl::DrawDesignFrame() {
    PaintDesignFrame(Canvas(), Width(), Height());
}

// A nullptr means there is nothing left to draw, so callers return at once. Otherwise the brush is
// made solid here and the caller sets only its colour.
vcl::TCanvas* TVeskCustomControl::FrameCanvas() {
    if (!HandleAllocated())
        return nullptr;
    if (UseThemes()) {
        DrawThemeFrame(Canvas(), ClientRect());
        return nullptr;
    }
    vcl::TCanvas* dc = WholeWindowCanvas();
    dc->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    return dc;
}

void TVeskCustomControl::DrawFlatFrame() {
    // Lets Paint, DoExit and SetFlat call this without checking the state themselves: it draws
    // only for a flat control that is neither focused nor hot.
    if (focused_ || !flat_ || mouseAbove_)
        return;
    vcl::TCanvas* dc = FrameCanvas();
    if (dc == nullptr)
        return;
    vcl::TRect r = WindowRectAtOrigin();
    dc->Brush()->SetColor(vcl::clBtnFace);
    dc->FrameRect(r);
    if (EffectiveCtl3D()) {
        // With Ctl3D the border is two pixels wide, so a second ring goes one pixel further in:
        // for 100 by 40, first {0, 0, 100, 40} and then {1, 1, 99, 39}.
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        dc->FrameRect(r);
    }
}

void TVeskCustomControl::DrawActiveFrame() {
    vcl::TCanvas* dc = FrameCanvas();
    if (dc == nullptr)
        return;
    vcl::TRect r = WindowRectAtOrigin();
    if (!Ctl3D()) {
        dc->Brush()->SetColor(vcl::clWindowFrame);
        dc->FrameRect(r);
        return;
    }
    // The order builds a sunken border from overlapping rings. For 100 by 40, the dark ring {1, 1,
    // 100, 40} is partly covered by the face ring {0, 0, 99, 39}, and DrawEdge then covers the
    // outermost pixels. What remains inside the edge is dark at the left and top, and face colour
    // at the right and bottom.
    dc->Brush()->SetColor(vcl::clWindowFrame);
    dc->FrameRect({r.Left + 1, r.Top + 1, r.Right, r.Bottom});
    dc->Brush()->SetColor(vcl::clBtnFace);
    dc->FrameRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1});
    vcl::DrawEdge(dc, r, vcl::BDR_SUNKENOUTER, vcl::BF_RECT | vcl::BF_ADJUST);
}

void TVeskCustomControl::PaintFlatLook() {
    if (!flat_)
        return;
    if (focused_ || mouseAbove_)
        DrawActiveFrame();
    else
        DrawFlatFrame();
}

// --- Focus and mouse -----------------------------------------------------------------

void TVeskCustomControl::DoEnter() {
    vcl::TCustomControl::DoEnter();
    focused_ = true;
    if (flat_ || faceController_ != nullptr)
        DrawActiveFrame();
}

void TVeskCustomControl::DoExit() {
    // Must be cleared before DrawFlatFrame, which returns while it is set.
    focused_ = false;
    DrawFlatFrame();
    vcl::TCustomControl::DoExit();
}

// A state bevel can change the window's border and the room left for aligned children, so the
// window is recreated and the children realigned before the repaint.
void TVeskCustomControl::HotLookChanged() {
    RecreateWnd();
    Realign();
    ObjectChanged(nullptr);
    BackgroundChanged();
}

void TVeskCustomControl::MouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(this);
    // hotLook_ keeps a repeated enter from recreating the window again; MouseExit clears it.
    if (faceController_ != nullptr && !hotLook_) {
        hotLook_ = true;
        HotLookChanged();
    }
    mouseAbove_ = true;
}

void TVeskCustomControl::MouseExit() {
    mouseAbove_ = false;
    if (!focused_ && !hotLook_ && flat_)
        DrawFlatFrame();
    if (faceController_ != nullptr) {
        vcl::TPoint cursor;
        vcl::GetCursorPos(cursor);
        // A leave can arrive while the cursor is still inside, for example over a child window.
        // The hot look then stays, which avoids recreating the window needlessly.
        if (!vcl::PtInRect(ClientRect(), ScreenToClient(cursor))) {
            hotLook_ = false;
            HotLookChanged();
        }
    }
    if (OnMouseExit)
        OnMouseExit(this);
}

// --- Moving and sizing ---------------------------------------------------------------

vcl::LRESULT TVeskCustomControl::SizingCode(vcl::TPoint P) {
    if (sizeGrip_) {
        const vcl::TRect grip = GetSizeGripArea();
        return P.X < grip.Left || P.Y < grip.Top ? vcl::HTNOWHERE : HTBOTTOMRIGHT;
    }
    const vcl::TRect client = ClientRect();
    const vcl::TRect inner{client.Left + sizingBorder_, client.Top + sizingBorder_,
                           client.Right - sizingBorder_, client.Bottom - sizingBorder_};
    // For a client of 100 by 40 and a border of 4, inner is {4, 4, 96, 36}. Point (98, 38) gives
    // HTBOTTOMRIGHT, (2, 20) gives HTLEFT and (50, 20) gives HTNOWHERE.
    const bool left = P.X<inner.Left, right = P.X> inner.Right;
    if (P.Y > inner.Bottom)
        return right ? HTBOTTOMRIGHT : left ? HTBOTTOMLEFT : HTBOTTOM;
    if (P.Y < inner.Top)
        return right ? HTTOPRIGHT : left ? HTTOPLEFT : HTTOP;
    return right ? HTRIGHT : left ? HTLEFT : vcl::HTNOWHERE;
}

vcl::LRESULT TVeskCustomControl::HitTest(vcl::TMessage& Message) {
    vcl::TCustomControl::WndProc(Message);
    const vcl::LRESULT result = Message.Result;
    if (IsDesigning() || ControlLocked)
        return result;
    // The message carries screen coordinates, which are negative on a monitor left of or above the
    // primary one, so the words are read as signed.
    const vcl::TPoint p =
        ScreenToClient({vcl::LoWordSigned(Message.LParam), vcl::HiWordSigned(Message.LParam)});
    // Sizing is tested before moving because the default move area is the whole client rectangle
    // and would otherwise swallow the borders.
    if (AllowSizing && result == vcl::HTCLIENT) {
        if (const vcl::LRESULT code = SizingCode(p); code != vcl::HTNOWHERE) {
            BringToFront();
            return code;
        }
    }
    if (Align() == vcl::TAlign::alNone && AllowMoving && vcl::PtInRect(GetMoveArea(), p) &&
        result == vcl::HTCLIENT) {
        moving_ = true;
        // After HTCAPTION the platform treats the point as a title bar and sends non-client mouse
        // messages, so MouseMove is called by hand.
        MouseMove(vcl::TShiftState{}, p.X, p.Y);
        BringToFront();
        return HTCAPTION;
    }
    return result;
}

// --- Messages ------------------------------------------------------------------------

void TVeskCustomControl::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_NCHITTEST:
        Message.Result = HitTest(Message);
        return;
    case vcl::WM_ERASEBKGND:
        themedBackground_ = false;
        if (transparent_) {
            if (NeedsThemedParentBack() && ThemedBackAllowed())
                themedBackground_ =
                    vcl::DrawThemeParentBackground(Handle(), reinterpret_cast<vcl::TCanvas*>(Message.WParam),
                                                   nullptr) == vcl::S_OK;
            Message.Result = 1;
            return;
        }
        // Reached when the own setting is opaque; the controller may still make the state
        // transparent. Result 1 says the erasing is done, leaving the background to Paint.
        if (HasBackground()) {
            Message.Result = 1;
            return;
        }
        break;
    case vcl::WM_NCPAINT:
        // The framework's border is painted first; otherwise it would cover the flat look.
        vcl::TCustomControl::WndProc(Message);
        PaintFlatLook();
        return;
    case vcl::WM_SETFOCUS:
        vcl::TCustomControl::WndProc(Message);
        vcl::PostMessage(Handle(), CM_AFTERENTER, 0, 0);
        if (faceController_ != nullptr)
            ObjectChanged(nullptr);
        return;
    case vcl::WM_KILLFOCUS:
        vcl::TCustomControl::WndProc(Message);
        // The inherited handling may have left the control without a window, so this is checked
        // before posting.
        if (HandleAllocated())
            vcl::PostMessage(Handle(), CM_AFTEREXIT, 0, 0);
        if (faceController_ != nullptr)
            ObjectChanged(nullptr);
        return;
    case vcl::WM_MOVE:
        vcl::TCustomControl::WndProc(Message);
        // A transparent control shows the part of the parent's bitmap under its position, so a
        // move makes the buffered effect stale.
        if (HasBackground()) {
            EffectiveBackFX()->InvalidateBuffer();
            Repaint();
        }
        if (moving_) {
            // Cleared before DoMove, so an OnMove handler that moves the control again does not
            // fire the event a second time.
            moving_ = false;
            DoMove();
        }
        return;
    case vcl::WM_SIZE:
        vcl::TCustomControl::WndProc(Message);
        EffectiveBackFX()->InvalidateBuffer();
        if (HasBackground())
            BackgroundChanged();
        else
            Invalidate();
        return;
    case vcl::WM_THEMECHANGED:
        vcl::TCustomControl::WndProc(Message);
        ThemeChanged();
        return;
    case CM_THEMECHANGED:
        ThemeChanged();
        return;
    case CM_TRANSPARENTCHANGED:
        if (Visible() && HandleAllocated())
            RecreateWnd();
        return;
    case CM_BACKCHANGEDQUERY:
        if (HasBackground()) {
            vcl::TMessage notify{CM_PARENTBACKCHANGED, 0, 0, 0};
            Broadcast(notify);
        }
        return;
    case CM_AFTERENTER:
        if (OnAfterEnter)
            OnAfterEnter(this);
        return;
    case CM_AFTEREXIT:
        if (OnAfterExit)
            OnAfterExit(this);
        return;
    case vcl::CM_MOUSEENTER:
        vcl::TCustomControl::WndProc(Message);
        MouseEnter();
        return;
    case vcl::CM_MOUSELEAVE:
        vcl::TCustomControl::WndProc(Message);
        MouseExit();
        return;
    case vcl::CM_SYSCOLORCHANGE:
        vcl::TCustomControl::WndProc(Message);
        if (!transparent_)
            Invalidate();
        return;
    default:
        break;
    }
    vcl::TCustomControl::WndProc(Message);
}

} // namespace widgets
