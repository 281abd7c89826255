/*
 * Turns an action's list image into a bitmap of its own and streams a glyph as a binary property.
 */
#include "button_glyph.h"

#include "vcl/img_list.h"
#include "vcl/streams.h"

namespace widgets {

bool HasActionImage(vcl::TCustomAction* Action) {
    vcl::TCustomImageList* images = Action->Images();
    return images != nullptr && Action->ImageIndex() >= 0 && Action->ImageIndex() < images->Count();
}

void CopyActionImage(vcl::TCustomAction* Action, vcl::TBitmap& Image) {
    vcl::TCustomImageList* images = Action->Images();
    const vcl::TRect area{0, 0, images->Width(), images->Height()};
    Image.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    Image.SetSize(area.Right, area.Bottom);
    // The fill comes before the draw, so pixels the image leaves untouched keep the key colour.
    Image.Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Image.Canvas()->Brush()->SetColor(static_cast<vcl::TColor>(0xFF00FF));
    Image.Canvas()->FillRect(area);
    images->Draw(Image.Canvas(), 0, 0, Action->ImageIndex());
}

void DefineGlyphProperty(vcl::TFiler& Filer, vcl::TBitmap* Glyph, bool Stored,
                         std::function<void(vcl::TBitmap*)> Set) {
    // Set gets a pointer to a local bitmap that dies when the reader returns, so it must copy what
    // it keeps. Glyph must outlive the filer's use of the writer.
    Filer.DefineBinaryProperty(
        "Glyph",
        [Set](vcl::TStream& s) {
            vcl::TBitmap bitmap;
            bitmap.LoadFromStream(s);
            Set(&bitmap);
        },
        [Glyph](vcl::TStream& s) { Glyph->SaveToStream(s); }, Stored && !Glyph->Empty());
}

} // namespace widgets
