/*
 * Draws a button from a strip of image and mask cells, and tests hits against that strip. The clip
 * owns the strip and its cell geometry; Paint picks an image cell by the button's state, takes the
 * mask three cells further on, and builds the whole picture off screen before one final draw.
 * IsInsideShape reads the up mask straight from the strip. Streaming stores the count, cell width
 * and bitmap separately, so the geometry can disagree with the bitmap and readers check their
 * bounds.
 */
#include "vesk_3d_effect_button.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_bitmap_draw.h"

#include "vcl/filer.h"
#include "vcl/streams.h"
#include "vcl/sysutils.h"

namespace widgets {

// ---- TVeskClip --------------------------------------------------------------------------

vcl::TBitmap* TVeskClip::NeedBitmap() {
    if (!bitmap_)
        bitmap_ = std::make_unique<vcl::TBitmap>();
    return bitmap_.get();
}

// The division rounds down: a strip 302 wide cut into 6 gives cells of 50 and leaves two columns
// unused. When the bitmap has width it is replaced by a copy, so a pointer taken earlier from
// Bitmap() or NeedBitmap() is no longer valid afterwards.
void TVeskClip::SetCellCount(uint8_t N) {
    if (N == cellCount_)
        return;
    if (N == 0) {
        // Reset clears the cell size too; without a bitmap the size is kept and only the count
        // goes to 0.
        if (bitmap_)
            Reset();
        cellCount_ = 0;
        return;
    }
    vcl::TBitmap* bitmap = NeedBitmap();
    if (bitmap->Width() > 0) {
        cellWidth_ = static_cast<uint16_t>(bitmap->Width() / N);
        cellHeight_ = static_cast<uint16_t>(bitmap->Height());
        auto copy = std::make_unique<vcl::TBitmap>();
        copy->SetPixelFormat(bitmap->PixelFormat());
        copy->SetSize(bitmap->Width(), bitmap->Height());
        copy->Canvas()->Draw(0, 0, bitmap);
        bitmap_ = std::move(copy);
    }
    cellCount_ = N;
}

void TVeskClip::Assign(vcl::TBitmap* Bitmap, uint8_t N) {
    // Resetting first brings the count to 0, so SetCellCount does not return early when N equals
    // the old count and the new bitmap is measured. Bitmap must not be the clip's own, which Reset
    // frees.
    Reset();
    NeedBitmap()->Assign(Bitmap);
    SetCellCount(N);
}

void TVeskClip::Reset() {
    bitmap_.reset();
    cellCount_ = 0;
    cellWidth_ = 0;
    cellHeight_ = 0;
}

void TVeskClip::GetCell(int Index, vcl::TBitmap* Target) const {
    if (Target == nullptr || !bitmap_)
        return;
    Index = std::max(Index, 0);
    if (Index >= cellCount_ || bitmap_->Width() == 0)
        return;
    try {
        Target->SetPixelFormat(bitmap_->PixelFormat() == vcl::TPixelFormat::pf1bit
                                   ? vcl::TPixelFormat::pf24bit
                                   : bitmap_->PixelFormat());
        Target->SetSize(cellWidth_, cellHeight_);
        // With cells 50 wide, index 3 copies columns 150 to 199.
        Target->Canvas()->CopyRect({0, 0, cellWidth_, cellHeight_}, bitmap_->Canvas(),
                                   {Index * cellWidth_, 0, (Index + 1) * cellWidth_, cellHeight_});
    } catch (const vcl::Exception&) {
        // A cell that cannot be copied leaves the target as it is.
    }
}

// ---- TVeskCustom3DButton ---------------------------------------------------------------

TVeskCustom3DButton::TVeskCustom3DButton(vcl::TComponent* AOwner)
    : TVeskBaseGraphicButton(AOwner), clip_(std::make_unique<TVeskClip>()) {
    ControlStyle.Exclude(vcl::TControlStyleFlag::csClickEvents);
    SetBounds(Left(), Top(), 50, 50);
}

void TVeskCustom3DButton::SetQuickDraw(bool Value) {
    quickDraw_ = Value;
    Invalidate();
}

void TVeskCustom3DButton::SetTransparent(bool Value) {
    // csOpaque tells the parent that the control covers its whole area, so a transparent button
    // must not carry it.
    if (Value)
        ControlStyle.Exclude(vcl::TControlStyleFlag::csOpaque);
    else
        ControlStyle.Include(vcl::TControlStyleFlag::csOpaque);
    TVeskBaseGraphicButton::SetTransparent(Value);
}

bool TVeskCustom3DButton::IsInsideShape(int X, int Y) {
    vcl::TBitmap* bitmap = clip_->Bitmap();
    if (bitmap == nullptr || clip_->CellCount() < 4)
        return true;
    if (X < 0 || Y < 0 || X >= clip_->CellWidth() || Y >= clip_->CellHeight() || Y >= bitmap->Height())
        return false;
    // The up mask is cell 3: with cells 50 wide, point (10, 20) is looked up at column 160. The
    // cell width can be set apart from the bitmap, hence the check against the strip's real width.
    const int x = X + 3 * clip_->CellWidth();
    if (x >= bitmap->Width())
        return false;
    return vcl::ColorToRGB(bitmap->Canvas()->Pixels(x, Y)) == 0;
}

void TVeskCustom3DButton::PaintWithoutCells() {
    vcl::TCanvas* canvas = Canvas();
    if (!Transparent())
        FillBackground();
    canvas->Pen()->SetColor(vcl::clBtnText);
    canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
    // A clear brush makes Rectangle draw the outline alone and keeps the background inside it.
    canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    canvas->Rectangle(0, 0, Width(), Height());
    DrawCaption(canvas, ClientRect());
}

void TVeskCustom3DButton::Paint() {
    if (clip_->IsEmpty() || clip_->Bitmap() == nullptr) {
        PaintWithoutCells();
        return;
    }
    vcl::TBitmap composite, image, mask;
    composite.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    composite.SetSize(Width(), Height());
    const vcl::TRect client = ClientRect();
    if (DependsOnBackground()) {
        DrawBackground(composite.Canvas(), client, {0, 0});
    } else {
        composite.Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        composite.Canvas()->Brush()->SetColor(Color());
        composite.Canvas()->FillRect(client);
    }
    const uint8_t state = State();
    const bool down = state == bdsDown || state == bdsPressed || state == bdsMenuOpen;
    int cell = 0;
    // Disabled wins over down, so a disabled button shows cell 2 in whatever state it is.
    if (!Enabled())
        cell = 2;
    else if (down)
        cell = 1;
    clip_->GetCell(cell, &image);
    // A strip of fewer than six cells may have no mask here; GetCell then leaves it empty, and
    // only the background and caption are drawn.
    clip_->GetCell(cell + 3, &mask);
    if (!image.Empty() && !mask.Empty()) {
        // The key colour comes from the image cell itself, whatever the button's height;
        // its pixels go black so that the mask alone decides what shows.
        const vcl::TColor key = image.Canvas()->Pixels(0, image.Height() - 1);
        const vcl::TRect cellRect{0, 0, image.Width(), image.Height()};
        vcl::TBitmap keyMask, keyed;
        MakeMaskPair(image.Canvas(), cellRect, &keyMask, key, &keyed);
        vcl::TRect drawn;
        DrawBitmapExt(composite.Canvas(), client, keyed.Canvas(), cellRect, dbfMask, key, 0, mask.Canvas(),
                      drawn);
    }
    vcl::TRect captionRect = client;
    // The caption moves one pixel right and down with the pressed look.
    if (down && Enabled())
        vcl::OffsetRect(captionRect, 1, 1);
    DrawCaption(composite.Canvas(), captionRect);
    Canvas()->Draw(0, 0, &composite);
}

// Reads what WriteCellBitmap wrote: the flag byte, then the payload in the form the flag names.
// Only the cell height is taken from the bitmap; count and width come from their own properties.
void TVeskCustom3DButton::ReadCellBitmap(vcl::TStream& Stream) {
    uint8_t compressed = 0;
    Stream.ReadBuffer(&compressed, 1);
    vcl::TBitmap* bitmap = clip_->NeedBitmap();
    Compressed = compressed != 0;
    ReadBitmapPayload(Stream, bitmap, Compressed);
    clip_->SetCellHeight(static_cast<uint16_t>(bitmap->Height()));
}

void TVeskCustom3DButton::WriteCellBitmap(vcl::TStream& Stream) {
    const uint8_t compressed = Compressed ? 1 : 0;
    Stream.WriteBuffer(&compressed, 1);
    // The bitmap is not null here, since DefineProperties has the property written only when there
    // is one.
    WriteBitmapPayload(Stream, clip_->Bitmap(), Compressed, ColourCount(PixelFormat));
}

void TVeskCustom3DButton::DefineProperties(vcl::TFiler& Filer) {
    TVeskBaseGraphicButton::DefineProperties(Filer);
    DefineButtonProperties(Filer);
    DefineBoolean(Filer, "Transparent", Transparent(), false, [this](bool v) { SetTransparent(v); });
    DefineBoolean(Filer, "AllowTransparency", AllowTransparency, true,
                  [this](bool v) { AllowTransparency = v; });
    DefineBoolean(Filer, "Compressed", Compressed, false, [this](bool v) { Compressed = v; });
    DefineBoolean(Filer, "QuickDraw", quickDraw_, false, [this](bool v) { SetQuickDraw(v); });
    DefineInteger<int32_t>(Filer, "PixelFormat", PixelFormat, spfDefault,
                           [this](int32_t v) { PixelFormat = ReadRange(v, spf16bit); });
    const bool hasCells = clip_->CellCount() != 0;
    // A count is never -1, so with cells the value differs from its default and is written;
    // without cells it equals the default and is left out. CellWidth works the same way. Both are
    // defined before CellBitmap, so a new button gets its count while its bitmap is still empty,
    // and the streamed width is not overwritten by a division.
    DefineInteger<int32_t>(Filer, "CellCount", clip_->CellCount(), hasCells ? -1 : clip_->CellCount(),
                           [this](int32_t v) { clip_->SetCellCount(static_cast<uint8_t>(v)); });
    DefineInteger<int32_t>(Filer, "CellWidth", clip_->CellWidth(), hasCells ? -1 : clip_->CellWidth(),
                           [this](int32_t v) { clip_->SetCellWidth(static_cast<uint16_t>(v)); });
    Filer.DefineBinaryProperty(
        "CellBitmap", [this](vcl::TStream& s) { ReadCellBitmap(s); },
        [this](vcl::TStream& s) { WriteCellBitmap(s); }, hasCells && clip_->Bitmap() != nullptr);
}

// ---- TVesk3DEffectButton ---------------------------------------------------------------

TVesk3DEffectButton::TVesk3DEffectButton(vcl::TComponent* AOwner) : TVeskCustom3DButton(AOwner) {
    // Matches the default DefineProperties gives QuickDraw, so an unchanged button does not store
    // it.
    quickDraw_ = false;
}

} // namespace widgets
