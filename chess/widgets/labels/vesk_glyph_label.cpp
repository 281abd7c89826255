/*
 * Measures and paints a caption together with a picture from an image list. The caption effect,
 * the bevel and the layout are owned objects whose changes all arrive at ObjectChanged. DoAutoSize
 * combines the text and picture sizes according to the layout, while Paint narrows the client area
 * by the bevel and hands the rest to PaintGlyphTextBitmap, which receives the same layout object.
 */
#include "vesk_glyph_label.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_glyph_text.h"

#include "vcl/bitmap.h"
#include "vcl/filer.h"

#include <algorithm>

namespace widgets {

TVeskCustomGlyphLabel::TVeskCustomGlyphLabel(vcl::TComponent* AOwner)
    : TVeskBaseLabel(AOwner), font3D_(std::make_unique<TVesk3DCaption>()),
      bevel_(std::make_unique<TVeskBevel>()), layout_(std::make_unique<TVeskGlyphTextLayout>()) {
    const auto changed = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    font3D_->OnChange = changed;
    bevel_->OnChange = changed;
    layout_->OnChange = changed;
}

TVeskCustomGlyphLabel::~TVeskCustomGlyphLabel() {
    // The handlers capture this and are removed before the objects they belong to are freed.
    font3D_->OnChange = nullptr;
    bevel_->OnChange = nullptr;
    layout_->OnChange = nullptr;
}

void TVeskCustomGlyphLabel::DoAutoSize() {
    if (Align() != vcl::TAlign::alNone || !AutoSize() || IsLoading())
        return;
    vcl::TRect text = ClientRect();
    CalcTextRect(GetCaptionText(), font3D_.get(), text, Font(), MultiLine(), ShowAccelChar(),
                 bevel_->Extent(), LabelOptionFlags(Options()));
    // Stays empty without a picture, so only the text size and the layout's values count.
    vcl::TRect glyph{};
    if (!IsImageMissing())
        ImageList()->GetImageRect(ListIndex(), ImageIndex(), glyph);
    int32_t width = text.Width(), height = text.Height();
    switch (layout_->AlignText2Glyph()) {
    case taLeft:
    case taLeftTop:
    case taRight:
    case taRightTop:
        // Side by side the widths add up and the larger height wins: text of 60 x 13, a 16 x 16
        // picture and Spacing 2 give 78 x 16. Stacked, in the default branch, they give 60 x 31.
        width += glyph.Width() + layout_->Spacing();
        height = std::max(height, glyph.Height());
        break;
    default:
        height += layout_->Spacing() + glyph.Height();
        width = std::max(width, glyph.Width());
    }
    SetBounds(Left(), Top(), width + layout_->OffsetX(), height + layout_->OffsetY());
}

bool TVeskCustomGlyphLabel::IsContentEmpty() {
    return TVeskBaseLabel::IsContentEmpty() && IsImageMissing() && bevel_->Extent() == 0;
}

void TVeskCustomGlyphLabel::Paint() {
    PaintLabel([this](const std::string& Text) {
        vcl::TCanvas* canvas = Canvas();
        vcl::TRect r = ClientRect();
        if (bevel_->Extent() != 0)
            r = bevel_->PaintBevel(canvas, r, bevel_->BorderColor() == Color() || Transparent());
        // Remains null when the image is missing, and is passed on as such.
        std::unique_ptr<vcl::TBitmap> glyph;
        if (!IsImageMissing()) {
            glyph = std::make_unique<vcl::TBitmap>();
            ImageList()->CopyImage(ListIndex(), ImageIndex(), glyph.get());
        }
        canvas->Brush()->SetColor(Color());
        canvas->SetFont(Font());
        const uint16_t flags = static_cast<uint16_t>((Enabled() ? gtfEnabled : 0) | gtfCutText);
        PaintGlyphTextBitmap(canvas, Text, font3D_.get(), r, glyph.get(), nullptr, layout_.get(), MultiLine(),
                             ShowAccelChar(), Transparent(), flags, 0);
    });
}

void TVeskGlyphLabel::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomGlyphLabel::DefineProperties(Filer);
    DefineLabelProperties(Filer);
    DefineImageProperties(Filer);
    // The stream name Alignment holds the layout object here, not the base label's Alignment
    // value; DefineTextProperties, which streams that value, is not called.
    Filer.DefineObject("Alignment", Layout());
    Filer.DefineObject("Bevel", Bevel());
    Filer.DefineObject("Font3D", Font3D());
}

} // namespace widgets
