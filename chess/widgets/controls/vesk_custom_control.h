// The base of the library's windowed controls (panels, fills, group boxes, check boxes and
// edits): transparency through the parent's background, a flat look with frames drawn in
// the non-client area, the face controller's per-state look, moving and sizing with the
// mouse at run time, events after focus changes, an image-list reference and BackFX.
#pragma once

#include "intf_vesk_face_control.h"
#include "vesk_control.h"
#include "vesk_control_messages.h"
#include "vesk_image_reference.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_bevel.h"
#include "widgets/foundation/vesk_bitmap_effect_object.h"
#include "widgets/foundation/vesk_fill_object.h"
#include "widgets/lists/vesk_custom_image_list.h"

#include "vcl/messages.h"
#include "vcl/win_control.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

class TVeskFaceController;

// WM_NCHITTEST answers.
enum : vcl::LRESULT {
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// {9D4B2E71-6C3A-4F85-B1D2-3E8F7A6C5B40}
constexpr vcl::TGUID IID_IVeskMovableControl{
    0x9D4B2E71, 0x6C3A, 0x4F85, {0xB1, 0xD2, 0x3E, 0x8F, 0x7A, 0x6C, 0x5B, 0x40}};

// Moving and sizing a control with the mouse at run time.
class IVeskMovableControl : public virtual vcl::IInterface {
public:
    virtual bool GetAllowMoving() = 0;
    virtual void SetAllowMoving(bool Value) = 0;
    virtual bool GetAllowSizing() = 0;
    virtual void SetAllowSizing(bool Value) = 0;
    virtual bool GetControlLocked() = 0;
    virtual void SetControlLocked(bool Value) = 0;
    virtual void DoMove() = 0;
    virtual vcl::TNotifyEvent GetOnMove() = 0;
    virtual void SetOnMove(vcl::TNotifyEvent Value) = 0;

protected:
    ~IVeskMovableControl() = default;
};

class TVeskCustomControl : public vcl::TCustomControl,
                           public IVeskThemeControl,
                           public IVeskFaceControl,
                           public IVeskBackground,
                           public IVeskMovableControl {
public:
    // 100 x 40, no tab stop, not transparent, CtlXP on.
    explicit TVeskCustomControl(vcl::TComponent* AOwner);
    ~TVeskCustomControl() override;

    std::string About;
    // Stand in for the framework's OnMouseEnter and OnMouseLeave. Unlike the windowless
    // base, the windowed one fires OnMouseEnter also while disabled.
    vcl::TNotifyEvent OnMouseEnter;
    vcl::TNotifyEvent OnMouseExit;
    // Posted after the control got (lost) the focus, so they run after the focus change.
    vcl::TNotifyEvent OnAfterEnter;
    vcl::TNotifyEvent OnAfterExit;
    // After the user moved the control with the mouse.
    vcl::TNotifyEvent OnMove;
    bool AllowMoving = false;
    bool AllowSizing = false;
    // Switches moving and sizing off.
    bool ControlLocked = false;

    bool Transparent() const { return transparent_; }
    // A change sends CM_TRANSPARENTCHANGED, which recreates a visible control's window.
    void SetTransparent(bool Value);
    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    bool BackFXPass() const { return backFXPass_; }
    void SetBackFXPass(bool Value);
    bool SizeGrip() const { return sizeGrip_; }
    // A change recreates the window (unless loading).
    void SetSizeGrip(bool Value);
    TVeskFaceController* FaceController() const { return faceController_; }
    void SetFaceController(TVeskFaceController* Value);

    // The image reference, as the windowless base has it: a change of the list, the
    // reference or an index calls ImageListChanged.
    TVeskCustomImageList* ImageList() const { return image_.List(); }
    void SetImageList(TVeskCustomImageList* Value) { image_.SetList(Value); }
    int32_t ImageIndex() const { return image_.ImageIndex(); }
    int32_t ListIndex() const { return image_.ListIndex(); }
    // Index 0 ImageIndex, 1 ListIndex; negative or unchanged values are ignored.
    void SetImageByIndex(int Index, int32_t Value) { image_.SetIndex(Index, Value); }
    bool IsImageMissing() const { return image_.IsImageMissing(); }
    bool IsImageListStored() const { return image_.IsListStored(); }
    TVeskBitmapEffectObject* BackFX() const { return backFX_.get(); }
    void SetBackFX(TVeskBitmapEffectObject* Value);

    // Batches changes of descendants: EndUpdate (True) at count 0 calls ObjectChanged.
    void BeginUpdate() { ++updateCount_; }
    virtual void EndUpdate(bool Changed);
    bool IsUpdating() const { return updateCount_ > 0; }

    // IsThemeCapable, the application's themes, its theme support and EffectiveCtlXP.
    bool UseThemes();
    // The theme data of the control's class and of the size grip: always 0 here, as the
    // platform has no visual styles.
    uintptr_t ThemeHandle() const { return theme_; }
    uintptr_t SizeGripThemeHandle() const { return gripTheme_; }

    // IInterface: the four interfaces below and IInterface; no counting.
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    // IVeskThemeControl. A change of CtlXP calls ThemeChanged.
    bool GetCtlXP() override { return ctlXP_; }
    void SetCtlXP(bool Value) override;
    bool IsThemeCapable() override { return false; }

    // IVeskFaceControl: the control's own values.
    bool FaceFocused() override { return Focused(); }
    bool FaceMouseAbove() override { return mouseAbove_; }
    bool FaceTransparent() override { return transparent_; }
    bool FaceUseXP() override { return ctlXP_; }
    bool FaceCtlXP() override { return ctlXP_; }
    bool FaceCtl3D() override { return Ctl3D(); }
    bool FaceEnabled() override { return Enabled(); }
    vcl::TColor FaceColor() override { return Color(); }

    // IVeskMovableControl.
    bool GetAllowMoving() override { return AllowMoving; }
    void SetAllowMoving(bool Value) override { AllowMoving = Value; }
    bool GetAllowSizing() override { return AllowSizing; }
    void SetAllowSizing(bool Value) override { AllowSizing = Value; }
    bool GetControlLocked() override { return ControlLocked; }
    void SetControlLocked(bool Value) override { ControlLocked = Value; }
    // Fires OnMove.
    void DoMove() override;
    vcl::TNotifyEvent GetOnMove() override { return OnMove; }
    void SetOnMove(vcl::TNotifyEvent Value) override { OnMove = std::move(Value); }

    // The face controller's answer for the control's current state, else the control's own
    // value (none for the object-valued ones, BackFX for EffectiveBackFX).
    vcl::TFont* EffectiveFont();
    virtual TVesk3DCaption* EffectiveFont3D();
    bool EffectiveTransparent();
    bool EffectiveUseXP();
    vcl::TColor EffectiveColor();
    virtual TVeskFillObject* EffectiveFillObject();
    TVeskBitmapEffectObject* EffectiveBackFX();
    bool EffectiveCtlXP();
    bool EffectiveCtl3D();
    virtual TVeskBevel* EffectiveBevel();

    // Owned property objects call it on every change; invalidates here.
    virtual void ObjectChanged(vcl::TObject* Sender);
    virtual void ImageListChanged(vcl::TObject* Sender) { ObjectChanged(Sender); }
    // EffectiveTransparent and a background bitmap to copy.
    virtual bool HasBackground();
    virtual bool ShowDesignFrame() { return true; }
    virtual bool IsReadOnly() { return false; }

    // IVeskBackground: the parent's bitmap for a transparent control; DrawBackground draws
    // nothing here (panels copy).
    vcl::TBitmap* BackgroundBitmap() override;
    bool HasBackgroundBitmap() override;
    bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) override;
    bool IsTransparentBackground() override { return transparent_; }
    vcl::TPoint MapToBackground(vcl::TPoint Point) override { return Point; }
    HPALETTE BackgroundPalette() override;
    // Drops the effects' buffer, repaints at once and tells the children that take part.
    void BackgroundChanged() override;
    vcl::TControl* BackgroundChild(int Index) override { return Controls(Index); }
    int BackgroundChildCount() override { return ControlCount(); }

    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    using vcl::TWinControl::EraseBackground;

    virtual void ThemeChanged();
    virtual bool ThemedBackAllowed() { return true; }
    virtual bool NeedsThemedParentBack();
    virtual void OpenThemes();
    virtual void CloseThemes();
    virtual std::string GetThemeClassName() { return "EDIT"; }
    virtual vcl::TRect GetMoveArea() { return ClientRect(); }
    virtual vcl::TRect GetSizeGripArea() { return ClientRect(); }
    virtual void BackFXPassChanged() {}
    virtual void FlatChanged() {}
    // The start of every paint: the parent's background, or the effective colour.
    virtual void EraseBackground();
    virtual void MouseEnter();
    virtual void MouseExit();
    // The thin frame of the flat look, drawn on the whole window (frame included).
    virtual void DrawFlatFrame();
    // The frame of a hot or focused flat control.
    virtual void DrawActiveFrame();
    // Class "EDIT", part 1, and the state of the control.
    virtual void GetThemePart(std::string& ClassName, int& Part, int& State);

    void CreateParams(vcl::TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void DoEnter() override;
    void DoExit() override;
    void Paint() override;

    void SetMouseAbove(bool Value) { mouseAbove_ = Value; }
    bool MouseAbove() const { return mouseAbove_; }
    // Set between DoEnter and DoExit.
    bool HasFocusFlag() const { return focused_; }
    void DrawDesignFrame();
    void DrawThemeFrame(vcl::TCanvas* Canvas, const vcl::TRect& R);
    // The parent's background under R, or Color.
    void FillRectBackground(const vcl::TRect& R);
    // Loading, reading or being destroyed.
    bool IsBusy() const;
    bool IsLoading() const;
    bool IsDesigning() const;
    // The rectangle of the whole window at (0, 0).
    vcl::TRect WindowRectAtOrigin() const { return {0, 0, Width(), Height()}; }

private:
    vcl::LRESULT HitTest(vcl::TMessage& Message);
    vcl::LRESULT SizingCode(vcl::TPoint P);
    void HotLookChanged();
    // The frame the flat look shows now, painted after the framework's non-client paint.
    void PaintFlatLook();
    // The whole window's canvas for a frame, or nullptr when there is no window or the
    // theme drew the frame.
    vcl::TCanvas* FrameCanvas();

    bool themedBackground_ = false;
    bool hotLook_ = false;
    bool backFXPass_ = false;
    bool mouseAbove_ = false;
    bool focused_ = false;
    bool flat_ = false;
    bool transparent_ = false;
    TVeskImageReference image_;
    bool sizeGrip_ = false;
    bool moving_ = false;
    uint8_t sizingBorder_ = 4;
    TVeskFaceController* faceController_ = nullptr;
    std::unique_ptr<TVeskBitmapEffectObject> backFX_;
    int32_t updateCount_ = 0;
    bool ctlXP_ = true;
    uintptr_t theme_ = 0;
    uintptr_t gripTheme_ = 0;
};

} // namespace widgets
