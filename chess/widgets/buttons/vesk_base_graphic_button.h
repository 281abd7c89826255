// The windowless button base: a draw-state machine driven by the mouse, the caption's
// accelerator and enable changes; latching with groups of mutually exclusive buttons that
// talk through a broadcast; hover tracking with a watch timer; repeated clicks while held;
// an optional drop-down menu; and a glyph from a bitmap, an image list or an action.
#pragma once

#include "widgets/controls/vesk_base_control.h"
#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"
#include "widgets/foundation/vesk_timer.h"
#include "widgets/lists/vesk_glyph.h"

#include "vcl/bitmap.h"
#include "vcl/menus.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

// Broadcast by a button that became latched: WParam its GroupIndex, LParam the button.
constexpr vcl::UINT CM_VESKBUTTONPRESSED = vcl::CM_BASE + 24;

class TVeskBaseGraphicButton : public TVeskBaseControl {
public:
    explicit TVeskBaseGraphicButton(vcl::TComponent* AOwner);
    ~TVeskBaseGraphicButton() override;

    // The draw state (bdsUp ... bdsDisabledDown of vesk_glyph.h).
    uint8_t State() const { return state_; }
    uint8_t PreviousState() const { return previousState_; }
    bool HotTracking() const { return hotTracking_; }

    TVeskButtonLayout* ButtonLayout() const { return layout_.get(); }
    void SetButtonLayout(TVeskButtonLayout* Value) { layout_->Assign(Value); }
    TVeskFxCaption* FontFX() const { return fontFX_.get(); }
    void SetFontFX(TVeskFxCaption* Value) { fontFX_->Assign(Value); }
    TVeskGlyph* GlyphObject() const { return glyph_.get(); }

    vcl::TColor EnterColor() const { return enterColor_; }
    void SetEnterColor(vcl::TColor Value);
    bool EnterColorChange() const { return enterColorChange_; }
    void SetEnterColorChange(bool Value);
    // Drops ImageList first (not while loading); the glyph object takes a copy.
    vcl::TBitmap* Glyph() const { return glyph_->Bitmap(); }
    void SetGlyph(vcl::TBitmap* Value);
    uint8_t NumGlyphs() const { return glyph_->NumGlyphs(); }
    void SetNumGlyphs(uint8_t Value);

    bool RepeatedClick = false;
    uint16_t RepeatingInterval = 100;
    uint16_t RepeatingDelay = 500;
    // A leaving mouse hides the application's hint.
    bool HideHint = true;
    // The timers run on the library's shared timer pool.
    bool UseGlobalTimer = false;
    vcl::TNotifyEvent OnDropDown;

    bool UseCaption() const { return useCaption_; }
    void SetUseCaption(bool Value);
    // Hits are tested against IsInsideShape instead of the client rectangle.
    bool AllowTransparency = true;
    int32_t GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int32_t Value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value);
    bool Pressed() const { return pressed_; }
    // Ignored (taken as False) without a group, and refused for a latched button whose
    // group does not allow all up. Latching notifies the group.
    void SetPressed(bool Value);
    vcl::TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(vcl::TPopupMenu* Value);
    int32_t DropDownIndent() const { return dropDownIndent_; }
    void SetDropDownIndent(int32_t Value);
    bool DropDownRight() const { return dropDownRight_; }
    void SetDropDownRight(bool Value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool Value);
    // The menu is assigned and the button shows a combo part for it.
    bool ComboActive() const { return comboActive_; }

    // The caption when UseCaption, else empty.
    std::string GetCaptionText() const;
    // Opens DropDownMenu below (or right of) the button; nothing without one or while open.
    void ShowDropDownMenu();

    // The windowless base answers IsTransparentBackground from Transparent.
    bool IsTransparentBackground() override { return transparent_; }
    bool DependsOnBackground() override { return HasBackgroundBitmap(); }
    void ImageListChanged(vcl::TObject* Sender) override;
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void WndProc(vcl::TMessage& Message) override;
    void Click() override;
    void DblClick() override;

protected:
    virtual bool IsGlyphStored() { return true; }
    virtual bool RedrawsDownOnHover() { return false; }
    virtual bool HasHotLook() { return glyph_->Style() == 1; }
    virtual bool HasStyledFace() { return false; }
    virtual bool AllowsActionGlyph() { return true; }
    // Sets the repeat timer's interval to RepeatingInterval and clicks.
    virtual void RepeatClick();
    virtual void DrawCaption(vcl::TCanvas* Canvas, const vcl::TRect& Rect);
    virtual bool RepaintsOnHover() { return false; }
    // 0 <= X <= Width and 0 <= Y <= Height.
    virtual bool IsInsideShape(int X, int Y);
    // The hover watch: back to up when the cursor left the (enabled, unlatched) button.
    virtual void CheckMouseLeft();
    // The rectangle glyph and caption take inside Rect, measured only.
    virtual vcl::TRect GetContentRect(const vcl::TRect& Rect);

    // Goes to NewState (also when unchanged with Force), repainting when the look changes.
    void SetState(uint8_t NewState, bool Force = false);
    void SetHotTracking(bool Value) { hotTracking_ = Value; }
    void SetPressOffsetCheck(bool Check, uint8_t Offset);
    void NotifyGroup();
    void RecomputeComboActive();
    // Sender Font or FontFX: the rotated-font rule, then ObjectChanged.
    void FontChanged(vcl::TObject* Sender);
    // The enabled state of the caption's look.
    uint16_t CaptionFlags() const;
    // For descendants: the button properties both kinds publish (layout, enter colour,
    // glyph, image reference, repeats, caption use, group, drop-down placement, lines).
    void DefineButtonProperties(vcl::TFiler& Filer);

    // Speed buttons: the combo part at the right edge.
    bool dropDownCombo_ = false;
    int32_t dropDownComboWidth_ = 12;

    void ActionChange(vcl::TObject* Sender, bool CheckDefaults) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseExit() override;

private:
    // Inside for mouse moves (Strict False) or for releases and the watches (Strict True:
    // the right edge is outside).
    bool IsInside(int X, int Y, bool Strict);
    bool IsCursorInside();
    bool IsInactiveMdi() const;
    void StartTimer(int Index, uint16_t Interval, vcl::TNotifyEvent Handler);
    void StopTimer(int Index);
    void RepeatTimerTick(vcl::TObject* Sender);
    void GroupButtonPressed(vcl::TMessage& Message);
    void DialogChar(vcl::TMessage& Message);
    void EnabledChanged();
    void TextChanged();

    uint8_t state_ = bdsUp;
    uint8_t previousState_ = bdsUp;
    bool hotTracking_ = false;
    bool captured_ = false;
    bool pressOffsetCheck_ = false;
    uint8_t pressOffset_ = 0;
    bool comboActive_ = false;
    int inactiveMarker_ = 0;
    std::array<std::unique_ptr<TVeskTimer>, 2> timers_;
    std::unique_ptr<TVeskGlyph> glyph_;
    std::unique_ptr<TVeskButtonLayout> layout_;
    std::unique_ptr<TVeskFxCaption> fontFX_;
    vcl::TColor enterColor_ = vcl::clCaptionText;
    bool enterColorChange_ = false;
    bool useCaption_ = true;
    int32_t groupIndex_ = 0;
    bool pressed_ = false;
    bool allowAllUp_ = false;
    vcl::TPopupMenu* dropDownMenu_ = nullptr;
    int32_t dropDownIndent_ = 0;
    bool dropDownRight_ = false;
    bool multiLine_ = false;
    bool transparent_ = false;
};

} // namespace widgets
