/*
 * Keeps the settings for a styled form caption and follows the owner form's activation through its
 * hooked window messages. Setters, font changes and the messages WM_NCPAINT and WM_NCACTIVATE lead
 * to PaintCaption, which draws nothing and answers false, so the caption seen is the platform's.
 * With pcNone the setters for options and paint mode call Redraw instead, and OwnerWndProc passes
 * messages through untouched.
 */
#include "vesk_form_styler.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/colors.h"
#include "vcl/filer.h"
#include "vcl/forms.h"

namespace widgets {

namespace {

bool HasState(const vcl::TComponent* C, vcl::TComponentStateFlag Flag) {
    return C != nullptr && C->ComponentState().Contains(Flag);
}

} // namespace

// The default options, 99, are bits 64, 32, 2 and 1; bit 2 is fsUseDefaultFont, so an active
// caption gets the system colour and FontColor is ignored. With options 4, fsUseFontColor alone,
// FontColor is returned.
vcl::TColor StyledCaptionTextColor(bool Active, TVeskFormStyleOptions Options, vcl::TColor FontColor) {
    if (!Active)
        return vcl::clInactiveCaptionText;
    const bool defaultFont = (Options & FormStyleOption(fsUseDefaultFont)) != 0;
    const bool fontColor = (Options & FormStyleOption(fsUseFontColor)) != 0;
    if (defaultFont || !fontColor)
        return vcl::GetSysColor(vcl::COLOR_CAPTIONTEXT) == 0 ? vcl::clWhite : vcl::clCaptionText;
    return FontColor;
}

TVeskFormStyler::TVeskFormStyler(vcl::TComponent* AOwner)
    : TVeskWndProcComponent(AOwner), font_(std::make_unique<vcl::TFont>()),
      font3D_(std::make_unique<TVesk3DCaption>()) {
    if (HasState(AOwner, vcl::TComponentStateFlag::csDesigning) &&
        OneInstanceViolated<TVeskFormStyler>(AOwner, false))
        throw VeskEOneInstError("TVeskFormStyler", 0);
    HookMDIForm = true;
    font_->OnChange = [this](vcl::TObject*) { StyleChanged(); };
    font3D_->OnChange = [this](vcl::TObject*) { StyleChanged(); };
    // Comes last because HookOwner reads the settings and may call PaintCaption. A null owner
    // gives no form, so nothing is hooked.
    if (OwnerForm() != nullptr && !HasState(AOwner, vcl::TComponentStateFlag::csLoading) &&
        !HasState(AOwner, vcl::TComponentStateFlag::csDesigning))
        HookOwner();
}

TVeskFormStyler::~TVeskFormStyler() {
    font_->OnChange = nullptr;
    font3D_->OnChange = nullptr;
}

vcl::TCustomForm* TVeskFormStyler::OwnerForm() const {
    return dynamic_cast<vcl::TCustomForm*>(Owner());
}

void TVeskFormStyler::SetAlignment(vcl::TAlignment Value) {
    if (StoreChanged(alignment_, Value) && paintMode_ != pcNone)
        PaintCaption(false);
}

void TVeskFormStyler::SetColors(uint8_t Value) {
    if (StoreChanged(colors_, Value) && paintMode_ == pcControl)
        PaintCaption(false);
}

void TVeskFormStyler::SetOptions(TVeskFormStyleOptions Value) {
    // Stored and acted on even when the value is the same, unlike Alignment and Colors, so
    // assigning the current options again still asks for a repaint.
    options_ = Value;
    if (paintMode_ == pcNone)
        Redraw();
    else
        PaintCaption(true);
}

void TVeskFormStyler::SetPaintMode(TVeskPaintMode Value) {
    paintMode_ = Value;
    if (paintMode_ == pcNone)
        Redraw();
    else
        PaintCaption(true);
}

void TVeskFormStyler::StyleChanged() {
    if (paintMode_ != pcNone && !HasOption(fsUseDefaultFont))
        PaintCaption(false);
}

void TVeskFormStyler::HookOwner() {
    if (!Enabled())
        return;
    TVeskWndProcComponent::HookOwner();
    // The form's caption would be hidden behind " " for the styler to draw it; the styler
    // cannot draw it here, so the caption stays in place.
    if (!HasState(this, vcl::TComponentStateFlag::csLoading))
        PaintCaption(true);
}

void TVeskFormStyler::UnhookOwner() {
    // Unhooking comes first, so that the activation message sent by Redraw goes to the form
    // without passing through this styler.
    TVeskWndProcComponent::UnhookOwner();
    if (!HasState(this, vcl::TComponentStateFlag::csDestroying))
        Redraw();
}

void TVeskFormStyler::Redraw() {
    vcl::TCustomForm* form = OwnerForm();
    // Perform needs a living form with a window; before the handle exists there is no caption to
    // repaint.
    if (form == nullptr || HasState(form, vcl::TComponentStateFlag::csDestroying) || !form->HandleAllocated())
        return;
    form->Perform(vcl::WM_NCACTIVATE, 1, 0);
}

void TVeskFormStyler::OwnerWndProc(vcl::TMessage& Message) {
    // While disabled or in pcNone, active_ is not updated. The WM_NCACTIVATE that Redraw sends in
    // pcNone, with its fixed 1, is thus not mistaken for a real activation.
    if (!Enabled() || paintMode_ == pcNone || HasState(this, vcl::TComponentStateFlag::csDestroying)) {
        TVeskWndProcComponent::OwnerWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case vcl::WM_NCPAINT:
        // The form handles the message first, so that whatever PaintCaption draws would lie on top
        // of the platform's frame.
        TVeskWndProcComponent::OwnerWndProc(Message);
        if (active_ || HasOption(fsInactiveGradient))
            PaintCaption(true);
        Message.Result = 0;
        return;
    case vcl::WM_NCACTIVATE:
        // Stored before the message moves on, so code that runs while the form handles it already
        // sees the new state in CaptionActive.
        active_ = Message.WParam != 0;
        TVeskWndProcComponent::OwnerWndProc(Message);
        if (active_ || HasOption(fsInactiveGradient))
            PaintCaption(false);
        Message.Result = 1;
        return;
    default:
        // WM_GETTEXT and WM_GETTEXTLENGTH pass on as well: the caption is never hidden.
        TVeskWndProcComponent::OwnerWndProc(Message);
    }
}

bool TVeskFormStyler::PaintCaption(bool) {
    // The platform counts as one that draws gradient captions (SystemGradient): the window
    // manager draws every caption and forms have no non-client area, so the platform's
    // caption always stays.
    return false;
}

void TVeskFormStyler::DefineProperties(vcl::TFiler& Filer) {
    TVeskWndProcComponent::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    DefineInteger(Filer, "Alignment", static_cast<int32_t>(alignment_), 0,
                  [this](int32_t v) { SetAlignment(static_cast<vcl::TAlignment>(ReadRange(v, 2))); });
    DefineInteger(Filer, "Colors", static_cast<int32_t>(colors_), 32,
                  [this](int32_t v) { SetColors(static_cast<uint8_t>(ReadRange(v, 255))); });
    DefineBoolean(Filer, "Enabled", Enabled(), true, [this](bool v) { SetEnabled(v); });
    Filer.DefineObject("Font", font_.get());
    Filer.DefineObject("Font3D", font3D_.get());
    // The limit 127 is all seven option bits together, 1 + 2 + 4 + 8 + 16 + 32 + 64.
    DefineInteger(Filer, "Options", static_cast<int32_t>(options_),
                  static_cast<int32_t>(kDefaultFormStyleOptions),
                  [this](int32_t v) { SetOptions(static_cast<TVeskFormStyleOptions>(ReadRange(v, 127))); });
    DefineInteger(Filer, "PaintMode", static_cast<int32_t>(paintMode_), static_cast<int32_t>(pcControl),
                  [this](int32_t v) { SetPaintMode(ReadRange(v, pcOwnerDraw)); });
}

} // namespace widgets
