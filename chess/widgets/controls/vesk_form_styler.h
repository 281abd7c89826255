// The form styler: a non-visual component that would paint its owner form's caption bar
// itself (a gradient from black to the caption colour, the caption in a chosen font or 3D
// style, or by event handlers). Here the window manager draws every caption and forms
// have no non-client area, so the platform counts as one that draws gradient captions
// itself: the styler keeps its settings, follows the caption's activation and never hides
// the form's caption, since it could not draw it in its place.
#pragma once

#include "vesk_form_fill.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_wnd_proc_component.h"

#include "vcl/graphics_objects.h"
#include "vcl/std_ctrls.h"

#include <memory>

namespace widgets {

enum TVeskFormStyleOption : uint8_t {
    fsAdjustRect,
    fsUseDefaultFont,
    fsUseFontColor,
    fsInactiveGradient,
    fsDrawCaptionEvent,
    fsUseFormCaption,
    fsCheckSystemGradient,
};
// A set of TVeskFormStyleOption bits.
using TVeskFormStyleOptions = uint8_t;
constexpr TVeskFormStyleOptions FormStyleOption(TVeskFormStyleOption Option) {
    return static_cast<TVeskFormStyleOptions>(1u << Option);
}
// fsAdjustRect, fsUseDefaultFont, fsUseFormCaption, fsCheckSystemGradient.
constexpr TVeskFormStyleOptions kDefaultFormStyleOptions = 99;

// The caption text's colour: the inactive caption text colour for an inactive caption; for
// an active one the caption text colour (white when that is black: the gradient starts
// black), or FontColor with fsUseFontColor and without fsUseDefaultFont.
vcl::TColor StyledCaptionTextColor(bool Active, TVeskFormStyleOptions Options, vcl::TColor FontColor);

class TVeskFormStyler : public TVeskWndProcComponent {
public:
    // At design time a second styler on a form, or one whose owner is no form, raises
    // VeskEOneInstError. Hooks a form that is not being loaded at once.
    explicit TVeskFormStyler(vcl::TComponent* AOwner);
    ~TVeskFormStyler() override;

    std::string About;
    TVeskPaintEvent OnPaint;
    TVeskPaintEvent OnCaptionPaint;

    // Always set here: the window manager draws the captions (with their own look).
    bool SystemGradient() const { return true; }
    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment Value);
    uint8_t Colors() const { return colors_; }
    void SetColors(uint8_t Value);
    TVeskFormStyleOptions Options() const { return options_; }
    void SetOptions(TVeskFormStyleOptions Value);
    bool HasOption(TVeskFormStyleOption Option) const { return (options_ & FormStyleOption(Option)) != 0; }
    TVeskPaintMode PaintMode() const { return paintMode_; }
    void SetPaintMode(TVeskPaintMode Value);
    vcl::TFont* Font() const { return font_.get(); }
    void SetFont(vcl::TFont* Value) { font_->Assign(Value); }
    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    void SetFont3D(TVesk3DCaption* Value) { font3D_->Assign(Value); }
    // Whether the owner's caption is active (from WM_NCACTIVATE).
    bool CaptionActive() const { return active_; }

    void HookOwner() override;
    void UnhookOwner() override;
    void OwnerWndProc(vcl::TMessage& Message) override;
    // Paints the caption bar; answers whether anything was painted. The platform's own
    // caption stays wherever the styler cannot paint: always on this system.
    bool PaintCaption(bool RefreshIcon);
    // Makes the platform repaint the caption (WM_NCACTIVATE with active 1).
    void Redraw();
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    vcl::TCustomForm* OwnerForm() const;
    // Font and 3D style changes repaint unless the default font is used.
    void StyleChanged();

    vcl::TAlignment alignment_ = vcl::TAlignment::taLeftJustify;
    uint8_t colors_ = 32;
    TVeskFormStyleOptions options_ = kDefaultFormStyleOptions;
    TVeskPaintMode paintMode_ = pcControl;
    bool active_ = true;
    std::unique_ptr<vcl::TFont> font_;
    std::unique_ptr<TVesk3DCaption> font3D_;
};

} // namespace widgets
