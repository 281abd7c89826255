// The image button: an owner-drawn push button with a caption ("|" breaks the line), an
// image from an image list or one of ten built-in glyphs, a classic or flat frame, a
// hot-track font, an optional drop-down menu with its arrow, and an image animation on
// window timer 1. TOxCustomButton holds the button part, TOxCustomImageButton the images
// and drawing, TOxImgBtn streams the properties.
#pragma once

#include "hot_track_font.h"
#include "ox_ex_controls.h"

#include "vcl/actions.h"
#include "vcl/img_list.h"
#include "vcl/menus.h"

#include <functional>
#include <memory>
#include <string>

namespace components {

// Sender, the screen point the menu would open at, and whether the handler showed it.
using TOxDropDownMenuEvent = std::function<void(vcl::TObject* Sender, vcl::TPoint Point, bool& Handled)>;

class TOxCustomButton : public TOxExButton {
public:
    explicit TOxCustomButton(vcl::TComponent* AOwner);
    ~TOxCustomButton() override;

    bool DropArrow() const { return dropArrow_; }
    void SetDropArrow(bool Value);
    vcl::TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    // Repaints only while the drop arrow shows; the button forgets a freed menu.
    void SetDropDownMenu(vcl::TPopupMenu* Value);
    TOxDropDownMenuEvent OnDropDownMenu;

    bool HotTrack = false;
    // The font shown while the mouse is over the button (with HotTrack).
    vcl::TFont* HotTrackFont() { return hotTrackFont_.get(); }
    void SetHotTrackFont(vcl::TFont* Value) { hotTrackFont_->Assign(Value); }
    THotTrackFontOptions HotTrackFontOptions() const { return hotTrackFontOptions_; }
    // Stores the options and derives the hot-track font again.
    void SetHotTrackFontOptions(THotTrackFontOptions Value);

    // With word wrap a "|" in the caption breaks the line.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    void HandleMouseEnter(vcl::TControl* Control) override;
    void HandleMouseLeave(vcl::TControl* Control) override;
    void HandleFontChanged() override;
    // The text drawn: the caption with "|" as line breaks when word wrap is on.
    virtual std::string CaptionText() const;
    // Opens the drop-down menu (if any) at the screen point, moved for its alignment;
    // OnDropDownMenu may show it itself. Pending mouse messages are dropped afterwards.
    void DropDown(vcl::TPoint Point);

private:
    bool dropArrow_ = false;
    vcl::TPopupMenu* dropDownMenu_ = nullptr;
    std::unique_ptr<vcl::TFont> hotTrackFont_;
    std::unique_ptr<vcl::TFont> savedFont_;
    THotTrackFontOptions hotTrackFontOptions_{THotTrackFontOption::hoFollowFont,
                                              THotTrackFontOption::hoPreserveColor,
                                              THotTrackFontOption::hoPreserveStyle};
    bool wordWrap_ = true;
};

enum class TOxImgBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum class TOxImgBtnLayout { blImageLeft, blImageRight };

// What choosing a kind gives the button.
struct TOxImgBtnKindInfo {
    vcl::TModalResult ModalResult;
    const char* Caption; // shown when the button's own caption is empty
    int Glyph;           // index in the built-in glyph list, -1 for none
};
const TOxImgBtnKindInfo& ImgBtnKindInfo(TOxImgBtnKind Kind);

// The glyph list all image buttons share: ten 18 x 18 glyphs from the picture resource
// "OxCustomImageButtonDEFAULT" (else the program's Data/Resources/OxCustomImageButtonDEFAULT.bmp),
// olive transparent; empty when neither exists. Made by the first image button.
vcl::TCustomImageList* DefaultImgBtnGlyphs();
// Frees the shared glyph list (the image-button unit's shut-down).
void FreeDefaultImgBtnGlyphs();

using TOxButtonDrawEvent = std::function<void(vcl::TObject* Sender, const vcl::TDrawItemStruct& DrawItem)>;
using TOxGetAnimateIndexEvent =
    std::function<void(vcl::TObject* Sender, uint8_t CurrentFrame, int& ImageIndex)>;

class TOxCustomImageButton : public TOxCustomButton {
public:
    explicit TOxCustomImageButton(vcl::TComponent* AOwner);
    ~TOxCustomImageButton() override;

    vcl::TAlignment Alignment() const { return alignment_; }
    // With Margin -1 the margin becomes 0.
    void SetAlignment(vcl::TAlignment Value);
    bool Animate() const { return animate_; }
    void SetAnimate(bool Value);
    int32_t AnimateFrames() const { return animateFrames_; }
    void SetAnimateFrames(int32_t Value);
    uint32_t AnimateInterval() const { return animateInterval_; }
    void SetAnimateInterval(uint32_t Value);
    bool Animating() const { return animating_; }
    uint8_t CurrentFrame() const { return currentFrame_; }
    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    vcl::TCustomImageList* Images() const { return images_; }
    // Without a list the image index becomes -1; the button forgets a freed list.
    void SetImages(vcl::TCustomImageList* Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    bool ImageVisible() const { return imageVisible_; }
    void SetImageVisible(bool Value);
    TOxImgBtnKind Kind() const { return kind_; }
    // Modal result, default and cancel role from the kind; leaving bkCustom (not while
    // loading) clears the caption and the image list.
    void SetKind(TOxImgBtnKind Value);
    TOxImgBtnLayout Layout() const { return layout_; }
    void SetLayout(TOxImgBtnLayout Value);
    // -1 centres the content; values below -1 are refused; -1 makes the alignment centred.
    int32_t Margin() const { return margin_; }
    void SetMargin(int32_t Value);
    int32_t Spacing() const { return spacing_; }
    void SetSpacing(int32_t Value);
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool Value);
    TOxButtonDrawEvent OnButtonDraw;
    TOxGetAnimateIndexEvent OnGetAnimateIndex;

    // bkHelp shows the first help context up the parents, bkClose closes the form; other
    // kinds click (modal result, OnClick) and then drop the menu down.
    void Click() override;
    void WndProc(vcl::TMessage& Message) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void Loaded() override;
    void SetButtonStyle(bool ADefault) override;
    void HandleMouseEnter(vcl::TControl* Control) override;
    void HandleMouseLeave(vcl::TControl* Control) override;
    void HandleEnabledChanged() override;
    void HandleFontChanged() override;
    std::string CaptionText() const override;
    std::unique_ptr<vcl::TControlActionLink> CreateActionLink() override;
    void ActionChange(vcl::TObject* Sender, bool CheckDefaults) override;

private:
    struct TContentLayout {
        vcl::TRect Text;
        vcl::TRect Image;
    };
    void DrawItem(const vcl::TDrawItemStruct& Item);
    // The frame for the item's state; answers the content rectangle.
    vcl::TRect DrawFrame(vcl::TCanvas& Canvas, const vcl::TDrawItemStruct& Item, bool Enabled, bool Down,
                         bool Focused);
    vcl::TRect DrawThemedFrame(vcl::TCanvas& Canvas, const vcl::TDrawItemStruct& Item, bool Enabled,
                               bool Down, bool Focused);
    void DrawFlatFrame(vcl::TCanvas& Canvas, bool Down);
    void DrawClassicFrame(vcl::TCanvas& Canvas, vcl::TRect R, bool Enabled, bool Down, bool Focused);
    TContentLayout LayOut(vcl::TCanvas& Canvas, const vcl::TRect& B, bool ShowImage);
    void DrawDropArrow(vcl::TCanvas& Canvas, bool Enabled, bool Down);
    void DrawCaption(vcl::TCanvas& Canvas, vcl::TRect R, bool Enabled);
    int ImageIndexToDraw();
    void StartAnimation();
    void StopAnimation();
    void NextFrame();
    void Changed();

    vcl::TAlignment alignment_ = vcl::TAlignment::taCenter;
    bool animate_ = false;
    int32_t animateFrames_ = 0;
    uint32_t animateInterval_ = 200;
    bool animating_ = false;
    uint8_t currentFrame_ = 0;
    bool flat_ = false;
    vcl::TCustomImageList* images_ = nullptr;
    vcl::TChangeLink imageChangeLink_;
    int imageIndex_ = -1;
    bool imageVisible_ = true;
    TOxImgBtnKind kind_ = TOxImgBtnKind::bkCustom;
    TOxImgBtnLayout layout_ = TOxImgBtnLayout::blImageLeft;
    int32_t margin_ = -1;
    int32_t spacing_ = 4;
    bool ownerDraw_ = false;
    bool mouseInControl_ = false;
    bool activeDefault_ = false;
};

// The published image button: its properties are streamed with the form.
class TOxImgBtn : public TOxCustomImageButton {
public:
    using TOxCustomImageButton::TOxCustomImageButton;
    void DefineProperties(vcl::TFiler& Filer) override;
};

// Ties the button's image list and image index to its action: the index follows the
// action's while both are equal.
class TOxImgBtnActionLink : public vcl::TControlActionLink {
public:
    using vcl::TControlActionLink::TControlActionLink;
    bool IsImageIndexLinked() const override;
    void SetImageIndex(int Value) override;
};

} // namespace components
