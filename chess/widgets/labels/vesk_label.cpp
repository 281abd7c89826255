/*
 * Lays out and paints a caption that may sit inside a bevel and be turned by an effect angle. The
 * bevel and the effect report changes through OnChange, which the label routes to ObjectChanged
 * and FontChanged; the latter also keeps the angle and the font compatible. In Paint the bevel is
 * drawn first and yields the inner rectangle, CaptionFormat places the text in it, and DrawCaption
 * draws the result.
 */
#include "vesk_label.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_font_utils.h"

#include "vcl/filer.h"

namespace widgets {

namespace {
constexpr uint32_t kSingleLine = 0x0020;
constexpr uint16_t kClipToRect = 8;
} // namespace

TVeskCustomLabel::TVeskCustomLabel(vcl::TComponent* AOwner)
    : TVeskBaseLabel(AOwner), bevel_(std::make_unique<TVeskBevel>()),
      fontFX_(std::make_unique<TVeskFxCaption>()) {
    bevel_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    fontFX_->OnChange = [this](vcl::TObject* Sender) { FontChanged(Sender); };
}

TVeskCustomLabel::~TVeskCustomLabel() {
    // Both handlers capture this, so they are detached before the members and the base class are
    // torn down.
    bevel_->OnChange = nullptr;
    fontFX_->OnChange = nullptr;
}

bool TVeskCustomLabel::IsContentEmpty() {
    return TVeskBaseLabel::IsContentEmpty() && bevel_->Extent() == 0;
}

void TVeskCustomLabel::FontChanged(vcl::TObject* Sender) {
    if (fontFX_->Angle() != 0 && !IsTrueTypeFont(Font())) {
        if (Sender == Font()) {
            // The handler is detached so that resetting the angle does not run FontChanged again
            // from within itself.
            fontFX_->OnChange = nullptr;
            fontFX_->SetAngle(0);
            fontFX_->OnChange = [this](vcl::TObject* S) { FontChanged(S); };
        } else {
            // The font change this causes comes back here.
            Font()->SetName("Arial");
            return;
        }
    }
    TVeskBaseLabel::FontChanged(Sender);
}

void TVeskCustomLabel::WndProc(vcl::TMessage& Message) {
    TVeskBaseLabel::WndProc(Message);
    // Passing Font() as the sender selects the branch that drops the angle, not the one that
    // renames the font.
    if (Message.Msg == vcl::CM_FONTCHANGED)
        FontChanged(Font());
}

void TVeskCustomLabel::DoAutoSize() {
    FitCaption(fontFX_.get(), GetBevelWidth());
}

uint32_t TVeskCustomLabel::CaptionFormat(const std::string& Text, vcl::TRect& Area) {
    if (AutoSize())
        return 0;
    if (fontFX_->Angle() == 0)
        return PlaceCaption(Text, fontFX_.get(), Area);
    if (Alignment() != agTopLeft) {
        vcl::TRect placed;
        AlignTextRect(Alignment(), Text, fontFX_.get(), Area, Font(), MultiLine(), ShowAccelChar(),
                      LabelOptionFlags(Options()), placed);
        Area = placed;
    }
    return kSingleLine;
}

void TVeskCustomLabel::Paint() {
    PaintLabel([this](const std::string& Text) {
        vcl::TRect r = ClientRect();
        uint16_t extra = 0;
        if (bevel_->Extent() != 0) {
            r = bevel_->PaintBevel(Canvas(), r, bevel_->BorderColor() == Color() || Transparent());
            extra = kClipToRect;
        }
        // The clip rectangle is copied before CaptionFormat, which may overwrite r with the
        // caption's own place.
        const vcl::TRect clip = r;
        const uint32_t format = CaptionFormat(Text, r);
        DrawCaption(Text, fontFX_.get(), r, format, extra, &clip);
    });
}

void TVeskLabel::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomLabel::DefineProperties(Filer);
    DefineLabelProperties(Filer);
    DefineTextProperties(Filer);
    Filer.DefineObject("Bevel", Bevel());
    Filer.DefineObject("FontFX", FontFX());
}

} // namespace widgets
