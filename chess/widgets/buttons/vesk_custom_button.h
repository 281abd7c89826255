// The library's push button: the framework's button window drawn by the library in one of
// fourteen face styles, with a glyph (a bitmap or an image from a list), a caption with text
// effects, a hot look while the mouse is over it and repeated clicks while it is held.
// TVeskButton adds a drop-down menu that opens after OnClick.
#pragma once

#include "widgets/controls/vesk_control.h"
#include "widgets/foundation/intf_vesk_background.h"
#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_button_base.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"
#include "widgets/foundation/vesk_timer.h"
#include "widgets/lists/vesk_custom_image_list.h"
#include "widgets/lists/vesk_glyph.h"

#include "vcl/menus.h"
#include "vcl/std_ctrls.h"
#include "vcl/ux_theme.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

class TVeskCustomButton : public vcl::TButton, public IVeskThemeControl, public IVeskBackground {
public:
    explicit TVeskCustomButton(vcl::TComponent* AOwner);
    ~TVeskCustomButton() override;

    TVeskButtonLayout* ButtonLayout() const { return layout_.get(); }
    void SetButtonLayout(TVeskButtonLayout* Value) { layout_->Assign(Value); }
    TVeskFxCaption* FontFX() const { return fontFX_.get(); }
    void SetFontFX(TVeskFxCaption* Value) { fontFX_->Assign(Value); }
    TVeskGlyph* GlyphObject() const { return glyph_.get(); }

    TVeskUserButtonStyle ButtonStyle() const { return buttonStyle_; }
    // The glyph's shaded look for ubsFlatUnColored, ubsNavigator and ubsExplorer; the theme
    // is opened again.
    void SetButtonStyle(TVeskUserButtonStyle Value);
    using vcl::TButton::SetButtonStyle;
    // Drops ImageList first (not while loading); the glyph object takes a copy.
    vcl::TBitmap* Glyph() const { return glyph_->Bitmap(); }
    void SetGlyph(vcl::TBitmap* Value);
    uint8_t NumGlyphs() const { return glyph_->NumGlyphs(); }
    void SetNumGlyphs(uint8_t Value);
    bool UseCaption() const { return useCaption_; }
    void SetUseCaption(bool Value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    bool HideHint = true;
    bool RepeatedClick = false;
    uint16_t RepeatingInterval = 100;
    uint16_t RepeatingDelay = 500;
    bool UseGlobalTimer = false;
    vcl::TNotifyEvent OnMouseEnter;
    vcl::TNotifyEvent OnMouseExit;

    // Not owned; the glyph follows the list's changes and the list's freeing.
    TVeskCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TVeskCustomImageList* Value);
    int32_t ImageIndex() const { return index_[0]; }
    int32_t ListIndex() const { return index_[1]; }
    // Index 0 ImageIndex, 1 ListIndex; negative or unchanged values are ignored.
    void SetImageByIndex(int Index, int32_t Value);

    // The draw state of the last paint: 0 normal, 1 disabled, 2 hot, 4 pressed.
    uint8_t DrawState() const { return drawState_; }
    bool MouseOver() const { return mouseOver_; }
    bool IsRepeating() const { return repeatTimer_ != nullptr; }
    vcl::HTHEME ThemeHandle() const { return theme_; }
    // The caption when UseCaption, else empty.
    std::string GetCaptionText() const;
    // The DrawButtonFace flags of a paint with the platform's item state: round corners;
    // bffDefault as the enabled active default, bffFocused with the focus, bffHot while the
    // mouse is over it, bffThemed when themed.
    uint16_t FaceFlags(vcl::UINT ItemState);

    void Click() override;
    void WndProc(vcl::TMessage& Message) override;
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Loaded() override;
    void DefineProperties(vcl::TFiler& Filer) override;

    // IInterface: IVeskThemeControl, IVeskBackground and IInterface; no counting.
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    bool GetCtlXP() override { return ctlXP_; }
    // A change reopens the theme.
    void SetCtlXP(bool Value) override;
    bool IsThemeCapable() override { return true; }
    // Themes are in use for this button (never on this platform).
    bool Themed();

    // IVeskBackground, from the parent's background.
    vcl::TBitmap* BackgroundBitmap() override { return GetParentBackBitmap(this); }
    bool HasBackgroundBitmap() override { return HasParentBackBitmap(this); }
    bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) override;
    bool IsTransparentBackground() override { return IsTransparentStyle(); }
    vcl::TPoint MapToBackground(vcl::TPoint Point) override;
    HPALETTE BackgroundPalette() override { return GetParentBackPalette(this); }
    void BackgroundChanged() override { Invalidate(); }
    vcl::TControl* BackgroundChild(int) override { return nullptr; }
    int BackgroundChildCount() override { return 0; }

protected:
    virtual std::string GetThemeClassName();
    virtual void ThemeChanged();
    using vcl::TButton::BoundsChanged;
    // Kind: bckSize, bckPosition or both; nothing here.
    virtual void BoundsChanged(int) {}
    virtual void DrawCaption(vcl::TCanvas* Canvas, vcl::TRect& Rect, uint32_t BiDiFlags);
    virtual void DrawItem(const vcl::TDrawItemStruct& Item);
    virtual void RepeatClick();

    void CreateParams(vcl::TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void SetButtonStyle(bool ADefault) override;
    void VisibleChanged() override;
    void ActionChange(vcl::TObject* Sender, bool CheckDefaults) override;

    // The button's own drop-down (TVeskButton): nothing here.
    virtual bool HasDropDown() { return false; }
    virtual void DoDropDown() {}
    // The face's transparent styles, and any themed face.
    bool IsTransparentStyle();
    bool ActiveDefault() const { return activeDefault_; }
    void SetDrawState(uint8_t Value) { drawState_ = Value; }

private:
    void ParametersChanged(vcl::TObject* Sender);
    void RefetchGlyph();
    void OpenTheme();
    void CloseTheme();
    void StartRepeating();
    void StopRepeating();
    void MouseEntered();
    void MouseLeft();
    void RepaintForHover();

    std::unique_ptr<TVeskButtonLayout> layout_;
    std::unique_ptr<TVeskFxCaption> fontFX_;
    std::unique_ptr<TVeskGlyph> glyph_;
    std::unique_ptr<TVeskChangeLink> imageChangeLink_;
    std::unique_ptr<TVeskTimer> repeatTimer_;
    TVeskCustomImageList* imageList_ = nullptr;
    int32_t index_[2] = {0, 0};
    TVeskUserButtonStyle buttonStyle_ = ubsWin40;
    uint8_t drawState_ = 0;
    bool activeDefault_ = false;
    bool mouseOver_ = false;
    bool multiLine_ = false;
    bool useCaption_ = true;
    bool ctlXP_ = true;
    // The glyph was copied from the linked action's image.
    bool fromAction_ = false;
    vcl::HTHEME theme_ = 0;
};

// The published push button with its drop-down menu: after OnClick the menu opens below
// the button (or right of it), and the form's ModalResult is left alone.
class TVeskButton : public TVeskCustomButton {
public:
    using TVeskCustomButton::TVeskCustomButton;

    vcl::TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(vcl::TPopupMenu* Value);
    int32_t DropDownIndent = 0;
    bool DropDownRight = false;
    vcl::TNotifyEvent OnDropDown;
    bool MenuShowing() const { return menuShowing_; }

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    bool HasDropDown() override { return dropDownMenu_ != nullptr && !menuShowing_; }
    void DoDropDown() override;

private:
    vcl::TPopupMenu* dropDownMenu_ = nullptr;
    bool menuShowing_ = false;
};

} // namespace widgets
