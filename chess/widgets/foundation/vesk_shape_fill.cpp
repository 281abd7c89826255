/*
 * Holds the settings of a fill and reports edits to its owner through Change. Edits to the main
 * bitmap or the gradient arrive through handlers installed in the constructor, while style and
 * tile mode signal from their setters. The list bitmap has no handler, so changing it stays
 * silent. Assign copies everything under the update lock and signals once at the end, and loading
 * from a stream uses the same setters as code does.
 */
#include "vesk_shape_fill.h"

#include "stream_properties.h"

#include "vcl/filer.h"
#include "vcl/streams.h"

namespace widgets {

namespace {

// Changes the existing bitmap object instead of replacing it, so a pointer handed out by Bitmap()
// or ListBitmap() stays valid.
void CopyPicture(vcl::TBitmap& Target, vcl::TBitmap* Source) {
    if (Source != nullptr) {
        Target.Assign(Source);
        return;
    }
    Target.SetSize(0, 0);
}

} // namespace

TVeskShapeFill::TVeskShapeFill()
    : bitmap_(std::make_unique<vcl::TBitmap>()), listBitmap_(std::make_unique<vcl::TBitmap>()),
      gradient_(std::make_unique<TVeskGradient>()) {
    bitmap_->OnChange = [this](vcl::TObject* Sender) { SubObjectChanged(Sender); };
    gradient_->OnChange = [this](vcl::TObject* Sender) { SubObjectChanged(Sender); };
}

TVeskShapeFill::~TVeskShapeFill() {
    // Both handlers capture this; they are removed before the members are destroyed, so no late
    // signal can reach a half-destroyed fill.
    bitmap_->OnChange = nullptr;
    gradient_->OnChange = nullptr;
}

void TVeskShapeFill::SetBitmap(vcl::TBitmap* Value) {
    CopyPicture(*bitmap_, Value);
}

void TVeskShapeFill::SetGradient(TVeskGradient* Value) {
    gradient_->Assign(Value);
}

void TVeskShapeFill::SetStyle(TVeskFillStyle Value) {
    if (StoreChanged(style_, Value))
        Change();
}

void TVeskShapeFill::SetTileMode(TVeskTileMode Value) {
    if (StoreChanged(tileMode_, Value))
        Change();
}

void TVeskShapeFill::SetListBitmap(vcl::TBitmap* Value) {
    CopyPicture(*listBitmap_, Value);
}

vcl::TBitmap* TVeskShapeFill::StyleBitmap() const {
    switch (style_) {
    case sfBitmap:
        return bitmap_.get();
    case sfBitmapList:
        return listBitmap_.get();
    default:
        return nullptr;
    }
}

bool TVeskShapeFill::IsEmptyFill() const {
    if (style_ == sfNone)
        return true;
    const vcl::TBitmap* bitmap = StyleBitmap();
    // Only the two picture styles yield a bitmap here; brush and gradient styles get nullptr and
    // count as paintable.
    return bitmap != nullptr && bitmap->Empty();
}

bool TVeskShapeFill::IsSizeDependent() const {
    switch (style_) {
    case sfBrushBitmap:
    case sfBrush:
        return false;
    case sfBitmap:
    case sfBitmapList:
        // Only tiling counts as independent of the size; tmNone is treated like centring and
        // stretching.
        return tileMode_ != tmTile;
    default:
        return true;
    }
}

vcl::HPALETTE TVeskShapeFill::GetFillPalette() const {
    // Bitmaps here carry no palette object; only a gradient may have made one.
    return style_ == sfGradient ? gradient_->PaletteHandle() : 0;
}

void TVeskShapeFill::CopyShapeSettings(const TVeskShapeFill& Source) {
    // The owned parts are not told to notify: the caller holds the update lock.
    bitmap_->Assign(Source.bitmap_.get());
    listBitmap_->Assign(Source.listBitmap_.get());
    gradient_->Assign(Source.gradient_.get());
}

void TVeskShapeFill::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskShapeFill*>(Source);
    if (source == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // Without the lock, the bitmap and gradient copies could signal while style_ and tileMode_
    // still hold the old values.
    BeginUpdate();
    CopyShapeSettings(*source);
    style_ = source->style_;
    tileMode_ = source->tileMode_;
    EndUpdate(true);
}

void TVeskShapeFill::DefineProperties(vcl::TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Bitmap", [this](vcl::TStream& s) { bitmap_->LoadFromStream(s); },
        [this](vcl::TStream& s) { bitmap_->SaveToStream(s); }, !bitmap_->Empty());
    Filer.DefineObject("Gradient", gradient_.get());
    // Reading goes through the setter, so a loaded style that differs from the current one signals
    // like any other edit.
    DefineInteger<int32_t>(Filer, "Style", style_, DefaultStyle(),
                           [this](int32_t v) { SetStyle(ReadRange<TVeskFillStyle>(v, sfGradient)); });
    DefineInteger<int32_t>(Filer, "TileMode", tileMode_, tmTile,
                           [this](int32_t v) { SetTileMode(ReadRange<TVeskTileMode>(v, tmTile)); });
}

} // namespace widgets
