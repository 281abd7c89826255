/*
 * Keeps a list of bitmaps in which each item holds one picture and can fetch it from outside
 * storage on first use. Drawing and queries on the list go through BitmapAt to the item's
 * GetBitmap, so even asking for a size can trigger a load. Where the picture comes from is a
 * setting of the list, while the item's Ident picks the picture there. Items also stream
 * themselves as a header with flags, followed by picture data if there is any. Several queries
 * answer a neutral value for an index past the end, but a negative one raises.
 */
#include "vesk_bitmap_list.h"

#include "vesk_list_files.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_text_utils.h"

#include "os/paths.h"
#include "vcl/filer.h"
#include "vcl/sysutils.h"

#include <string>

namespace widgets {

namespace {

// Everything up to and including the last separator ("\" or "/"), and the rest.
std::pair<std::string, std::string> SplitPath(const std::string& Path) {
    // The separator stays with the folder part: "art\king.bmp" gives "art\" and "king.bmp".
    // Without a separator the folder part is empty.
    const size_t at = Path.find_last_of("\\/");
    if (at == std::string::npos)
        return {"", Path};
    return {Path.substr(0, at + 1), Path.substr(at + 1)};
}

std::string SingleFileName(const TVeskCustomContainer& List, uint16_t Ident) {
    // The file name is built from the first three characters of the list's name and the item's
    // number: "pieces.dat" with Ident 12 gives "pie12.bmp". A prefix other than ppFixed replaces
    // the folder in FileName.
    const auto [folder, name] = SplitPath(List.FileName);
    const std::string base = List.PathPrefix == ppFixed ? (folder.empty() ? "" : AddBackslash(folder))
                                                        : PathPrefixFolder(List.PathPrefix, true);
    return base + name.substr(0, 3) + std::to_string(Ident) + ".bmp";
}

} // namespace

// ---- TVeskBitmapListItem ---------------------------------------------------------------

TVeskBitmapListItem::TVeskBitmapListItem(vcl::TComponent* AOwner) : TVeskListItem(AOwner) {}

vcl::TBitmap* TVeskBitmapListItem::GetBitmap() {
    const auto& state = ComponentState();
    TVeskCustomContainer* list = Container();
    // An item without a list has no storage to ask, and in the designer or while loading the
    // bitmap is returned as it stands, even if empty. The pointer refers to the item's own member,
    // so the caller must not free it.
    if (list == nullptr || !bitmap_.Empty() || state.Contains(vcl::TComponentStateFlag::csDesigning) ||
        state.Contains(vcl::TComponentStateFlag::csLoading))
        return &bitmap_;
    BeginUpdate();
    try {
        // If the source yields nothing the bitmap stays empty, and the next call tries again.
        // BeginUpdate is matched by EndUpdate on both paths, so an exception cannot leave the item
        // locked in an update.
        LoadFromStorage(list->StorageSource);
    } catch (...) {
        EndUpdate(false);
        throw;
    }
    EndUpdate(false);
    return &bitmap_;
}

void TVeskBitmapListItem::LoadFromStorage(uint8_t Source) {
    // Container() is dereferenced unchecked; GetBitmap has ruled out null before calling.
    const TVeskCustomContainer& list = *Container();
    switch (Source) {
    case bssListFile: {
        const std::string path =
            (list.PathPrefix == ppFixed ? "" : PathPrefixFolder(list.PathPrefix, true)) + list.FileName;
        // A temporary item without an owner receives the stored data, so only the picture is taken
        // over and this item's own header fields stay untouched.
        TVeskBitmapListItem stored(nullptr);
        if (LoadListFileItem(path, lkBitmapList, nullptr, Ident, &stored))
            bitmap_.Assign(&stored.bitmap_);
        break;
    }
    case bssResource:
        // The "#" form names a resource by its number, so Ident 12 looks for resource 12.
        bitmap_.LoadFromResourceName("#" + std::to_string(Ident));
        break;
    case bssSingleFile:
        bitmap_.LoadFromFile(os::ResolvePath(SingleFileName(list, Ident)));
        break;
    default: // embedded, or a library that offers no bitmaps here
        break;
    }
}

void TVeskBitmapListItem::SetBitmap(vcl::TBitmap* Value) {
    bitmap_.Assign(Value);
}

void TVeskBitmapListItem::Clear() {
    // In a running list with outside storage the cleared picture is not gone for good, since the
    // next GetBitmap loads it again.
    vcl::TBitmap empty;
    bitmap_.Assign(&empty);
}

bool TVeskBitmapListItem::IsEmpty() {
    // Looks at the member directly, so unlike GetBitmap it never triggers a load; a picture not
    // yet fetched counts as empty.
    return bitmap_.Empty();
}

uint8_t TVeskBitmapListItem::GetStreamFlags() {
    // The payload flag must follow the same test as WriteData, because ReadData relies on it to
    // know whether picture data follows the header.
    return TVeskListItem::GetStreamFlags() | PixelFormatFlag(PixelFormat) |
           (bitmap_.Empty() ? 0 : ihfPayload);
}

void TVeskBitmapListItem::WriteData(vcl::TStream& Stream) {
    WriteHeader(Stream);
    if (!bitmap_.Empty())
        WriteBitmapPayload(Stream, &bitmap_, Compressed, ColourCount(PixelFormat));
}

void TVeskBitmapListItem::ReadData(vcl::TStream& Stream) {
    const uint8_t flags = ReadHeader(Stream);
    PixelFormat = PixelFormatFromFlags(flags);
    // Without the flag the bitmap keeps what it held before.
    if (flags & ihfPayload)
        ReadBitmapPayload(Stream, &bitmap_, Compressed);
}

void TVeskBitmapListItem::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskBitmapListItem*>(Source);
    if (source == nullptr) {
        TVeskListItem::Assign(Source);
        return;
    }
    // The source's picture is fetched first, which may load it. If that throws, this item has not
    // been changed yet.
    vcl::TBitmap* bitmap = source->GetBitmap();
    AssignHeader(source);
    bitmap_.Assign(bitmap);
    PixelFormat = source->PixelFormat;
}

void TVeskBitmapListItem::DefineProperties(vcl::TFiler& Filer) {
    TVeskListItem::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Internal", [this](vcl::TStream& S) { ReadData(S); }, [this](vcl::TStream& S) { WriteData(S); },
        true);
}

// ---- TVeskBitmapList -------------------------------------------------------------------

TVeskBitmapList::TVeskBitmapList(vcl::TComponent* AOwner) : TVeskCustomImageList(AOwner) {
    SetListKind(lkBitmapList);
    RegisterItemClass<TVeskBitmapListItem>();
}

TVeskListItem* TVeskBitmapList::CreateItem() {
    return new TVeskBitmapListItem(this);
}

TVeskBitmapListItem* TVeskBitmapList::GetItem(int Index) const {
    // The cast is unchecked and relies on the list holding only the item type that CreateItem
    // makes.
    return static_cast<TVeskBitmapListItem*>(GetListItem(Index));
}

vcl::TBitmap* TVeskBitmapList::BitmapAt(int ListIndex) const {
    return GetItem(ListIndex)->GetBitmap();
}

bool TVeskBitmapList::PastEnd(int ListIndex) const {
    // The call is made only for its exception on a negative index; its result is not used.
    if (ListIndex < 0)
        GetListItem(ListIndex);
    return ListIndex >= GetCount();
}

vcl::TCanvas* TVeskBitmapList::GetCanvas(int ListIndex) {
    return BitmapAt(ListIndex)->Canvas();
}

void TVeskBitmapList::GetImageRect(int ListIndex, int, vcl::TRect& Rect) {
    vcl::TBitmap* bitmap = BitmapAt(ListIndex);
    Rect = {0, 0, bitmap->Width(), bitmap->Height()};
}

int32_t TVeskBitmapList::GetDimension(int ListIndex, int Which) {
    // PastEnd comes first, so a negative index raises even when Which is neither 0 (width) nor 1
    // (height).
    if (PastEnd(ListIndex) || (Which != 0 && Which != 1))
        return 0;
    vcl::TBitmap* bitmap = BitmapAt(ListIndex);
    return Which == 0 ? bitmap->Width() : bitmap->Height();
}

int32_t TVeskBitmapList::GetImageCount(int ListIndex) {
    if (PastEnd(ListIndex))
        return 0;
    return BitmapAt(ListIndex)->Empty() ? 0 : 1;
}

bool TVeskBitmapList::IsValidIndex(int ListIndex, int) {
    return !PastEnd(ListIndex) && !BitmapAt(ListIndex)->Empty();
}

void TVeskBitmapList::CopyImage(int ListIndex, int, vcl::TBitmap* Target) {
    // The bitmap is fetched before Target is tested, so a null Target still has the index looked
    // up and the picture loaded.
    vcl::TBitmap* bitmap = BitmapAt(ListIndex);
    if (Target != nullptr)
        Target->Assign(bitmap);
}

bool TVeskBitmapList::IsMasked(int ListIndex) {
    // The lookup serves only to check the index; the answer is the same for every item.
    GetListItem(ListIndex);
    return false;
}

vcl::HPALETTE TVeskBitmapList::GetPalette(int ListIndex) {
    (void)PastEnd(ListIndex); // a negative index raises
    return 0;
}

vcl::TColor TVeskBitmapList::GetTransparentColor(int ListIndex, int) {
    if (PastEnd(ListIndex))
        return vcl::clWhite;
    return BitmapAt(ListIndex)->TransparentColor();
}

vcl::TColor TVeskBitmapList::GetPixel(vcl::TPoint Point, int ListIndex, int) {
    if (PastEnd(ListIndex))
        return vcl::clWhite;
    return BitmapAt(ListIndex)->Canvas()->Pixels(Point.X, Point.Y);
}

void TVeskBitmapList::Draw(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ListIndex, int) {
    vcl::TBitmap* bitmap = BitmapAt(ListIndex);
    vcl::TRect drawn;
    // The rectangle has the bitmap's own size, so nothing is stretched: a 32 by 32 picture at 10,
    // 20 fills 10, 20 to 42, 52. The drawn area reported back is dropped.
    DrawBitmap(Canvas, {X, Y, X + bitmap->Width(), Y + bitmap->Height()}, bitmap, 0, 0, drawn);
}

void TVeskBitmapList::DrawAligned(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int ListIndex,
                                  int, vcl::TRect& DrawnRect) {
    vcl::TBitmap* bitmap = BitmapAt(ListIndex);
    // Uses the bitmap's own transparent colour, whereas DrawStyled takes one from the caller.
    DrawBitmap(Canvas, Rect, bitmap, Flags, bitmap->TransparentColor(), DrawnRect);
}

void TVeskBitmapList::DrawStyled(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int32_t Offset,
                                 vcl::TColor TransparentColor, int ListIndex, int) {
    DrawBitmapRect(Canvas, Rect, BitmapAt(ListIndex), Flags, Offset, TransparentColor);
}

} // namespace widgets
