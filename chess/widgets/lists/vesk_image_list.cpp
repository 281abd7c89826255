/*
 * Answers the picture calls of the image-list interface from strip items: a call finds the item by
 * ListIndex, then the image's place in the strip by ImageIndex, and copies, reads or draws from
 * there. The aligned and styled drawing use the item's mask strip when it has one and a
 * transparent colour otherwise. Some queries give a default past the end of the list instead of
 * raising.
 */
#include "vesk_image_list.h"

#include "widgets/foundation/vesk_bitmap_draw.h"

namespace widgets {

namespace {

// Windows' palette-relative flag, kept on the key colour as callers expect it.
constexpr vcl::TColor PaletteRelative = 0x02000000;

} // namespace

TVeskImageList::TVeskImageList(vcl::TComponent* AOwner) : TVeskCustomImageList(AOwner) {
    SetListKind(lkImageList);
    RegisterItemClass<TVeskImageListItem>();
}

TVeskListItem* TVeskImageList::CreateItem() {
    return new TVeskImageListItem(this);
}

TVeskImageListItem* TVeskImageList::GetItem(int Index) const {
    // The cast is unchecked: the list must hold strip items only, as CreateItem makes them.
    return static_cast<TVeskImageListItem*>(GetListItem(Index));
}

vcl::TCanvas* TVeskImageList::GetCanvas(int ListIndex) {
    return GetItem(ListIndex)->ImageStrip()->Canvas();
}

void TVeskImageList::GetImageRect(int ListIndex, int ImageIndex, vcl::TRect& Rect) {
    Rect = GetItem(ListIndex)->ImageRect(ImageIndex);
}

int32_t TVeskImageList::GetDimension(int ListIndex, int Which) {
    // Only the upper end is tested here: with 3 items, index 3 gives 0, while -1 goes on to
    // GetItem and raises EListError.
    if (ListIndex >= GetCount() || (Which != 0 && Which != 1))
        return 0;
    TVeskImageListItem* item = GetItem(ListIndex);
    return Which == 0 ? item->Width() : item->Height();
}

int32_t TVeskImageList::GetImageCount(int ListIndex) {
    if (ListIndex >= GetCount())
        return -1;
    return GetItem(ListIndex)->ImageCount();
}

bool TVeskImageList::IsValidIndex(int ListIndex, int ImageIndex) {
    // The list tests come first, so GetItem runs only with an index it accepts.
    return ListIndex >= 0 && ListIndex < GetCount() && ImageIndex >= 0 &&
           ImageIndex < GetItem(ListIndex)->ImageCount();
}

void TVeskImageList::CopyImage(int ListIndex, int ImageIndex, vcl::TBitmap* Target) {
    if (Target == nullptr)
        return;
    TVeskImageListItem* item = GetItem(ListIndex);
    // Taken before Target is resized, so a bad image index raises with Target unchanged.
    const vcl::TRect r = item->ImageRect(ImageIndex);
    Target->SetSize(item->Width(), item->Height());
    Target->Canvas()->CopyMode = vcl::cmSrcCopy;
    Target->Canvas()->CopyRect({0, 0, item->Width(), item->Height()}, item->ImageStrip()->Canvas(), r);
}

bool TVeskImageList::IsMasked(int ListIndex) {
    return GetItem(ListIndex)->Masked();
}

vcl::HPALETTE TVeskImageList::GetPalette(int) {
    return 0;
}

vcl::TColor TVeskImageList::GetTransparentColor(int ListIndex, int ImageIndex) {
    if (ListIndex >= GetCount())
        return vcl::clWhite;
    TVeskImageListItem* item = GetItem(ListIndex);
    return item->ImageStrip()->Canvas()->Pixels(item->ImageX(ImageIndex), item->Height() - 1);
}

vcl::TColor TVeskImageList::GetPixel(vcl::TPoint Point, int ListIndex, int ImageIndex) {
    if (ListIndex >= GetCount())
        return vcl::clWhite;
    TVeskImageListItem* item = GetItem(ListIndex);
    // Point counts from the image's top left: with 16-pixel images, x 3 in image 2 reads strip
    // column 35.
    return item->ImageStrip()->Canvas()->Pixels(item->ImageX(ImageIndex) + Point.X, Point.Y);
}

void TVeskImageList::Draw(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ListIndex, int ImageIndex) {
    GetItem(ListIndex)->DrawImage(Canvas, X, Y, ImageIndex);
}

void TVeskImageList::DrawAligned(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int ListIndex,
                                 int ImageIndex, vcl::TRect& DrawnRect) {
    TVeskImageListItem* item = GetItem(ListIndex);
    const vcl::TRect r = item->ImageRect(ImageIndex);
    vcl::TCanvas* strip = item->ImageStrip()->Canvas();
    if (item->Masked()) {
        // The mask takes the place of a key colour, which is passed as 0.
        DrawBitmapExt(Canvas, Rect, strip, r, Flags | dbfMask, 0, 0, item->MaskStrip()->Canvas(), DrawnRect);
        return;
    }
    // The flag is set on top of the colour: white, 0x00FFFFFF, becomes 0x02FFFFFF.
    const vcl::TColor key = strip->Pixels(r.Left, item->Height() - 1) | PaletteRelative;
    DrawBitmapExt(Canvas, Rect, strip, r, Flags, key, 0, nullptr, DrawnRect);
}

void TVeskImageList::DrawStyled(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int32_t Offset,
                                vcl::TColor TransparentColor, int ListIndex, int ImageIndex) {
    TVeskImageListItem* item = GetItem(ListIndex);
    vcl::TPersistent* mask = nullptr;
    if (item->Masked()) {
        Flags |= dbfMask;
        mask = item->MaskStrip()->Canvas();
        // A mask overrides the caller's colour; without one that colour is used as given, not the
        // corner pixel as in DrawAligned.
        TransparentColor = 0;
    }
    DrawBitmapClipped(Canvas, Rect, item->ImageStrip()->Canvas(), item->ImageRect(ImageIndex), Flags, Offset,
                      TransparentColor, mask);
}

} // namespace widgets
