// The bitmap list: an ordered list of bitmaps, each with a description and an ident. The
// bitmaps travel inside the form stream (the item's "Internal" property), or, by the list's
// storage source, come from a list file, a registered resource or single files when first
// asked for. Controls reach them through the image-list operations with ListIndex as the
// bitmap's index (ImageIndex is ignored).
#pragma once

#include "vesk_custom_image_list.h"

namespace widgets {

// Where an empty item's bitmap comes from when it is first asked for.
enum : uint8_t {
    bssEmbedded = 0,   // nothing: the form stream brought it
    bssListFile = 1,   // the bitmap list file <prefix folder><FileName>, item number Ident
    bssResource = 2,   // the registered resource "#<Ident>"
    bssLibrary = 3,    // a library that holds no bitmaps on this system: nothing
    bssSingleFile = 4, // "<folder><first 3 letters of the name><Ident>.bmp"
};

class TVeskBitmapListItem : public TVeskListItem {
public:
    explicit TVeskBitmapListItem(vcl::TComponent* AOwner);

    // The depth the bitmap is written at.
    TVeskSavePixelFormat PixelFormat = spfDefault;

    // The item's bitmap. An empty one of an item in a container (not while designed or
    // loaded) is first filled from the container's storage source, which raises the
    // framework's file or resource error when its file or resource is missing.
    vcl::TBitmap* GetBitmap();
    vcl::TBitmap* Bitmap() { return GetBitmap(); }
    // Takes a copy of Value.
    void SetBitmap(vcl::TBitmap* Value);

    // Empties the bitmap (a fresh one: default pixel format and transparency).
    void Clear() override;
    // Whether the bitmap is empty now (nothing is loaded).
    bool IsEmpty() override;
    // The header bits, the pixel format's bit and 0x08 with a bitmap.
    uint8_t GetStreamFlags() override;
    void WriteData(vcl::TStream& Stream) override;
    // A damaged payload raises and leaves the bitmap as it was.
    void ReadData(vcl::TStream& Stream) override;
    // From another bitmap-list item (whose bitmap is loaded first): header, bitmap and pixel
    // format. Other sources: EConvertError.
    void Assign(vcl::TPersistent* Source) override;
    // "Internal": header and bitmap, always stored.
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    void LoadFromStorage(uint8_t Source);

    vcl::TBitmap bitmap_;
};

class TVeskBitmapList : public TVeskCustomImageList {
public:
    explicit TVeskBitmapList(vcl::TComponent* AOwner);

    // EListError outside 0..Count-1.
    TVeskBitmapListItem* GetItem(int Index) const;
    TVeskBitmapListItem* Items(int Index) const { return GetItem(Index); }

    // All of these raise EListError for a negative ListIndex; past the end they answer
    // what the comments say, or raise where they say nothing.
    vcl::TCanvas* GetCanvas(int ListIndex) override;
    // The whole bitmap.
    void GetImageRect(int ListIndex, int ImageIndex, vcl::TRect& Rect) override;
    // 0 past the end or for another Which.
    int32_t GetDimension(int ListIndex, int Which) override;
    // 0 past the end; 1 with a bitmap, else 0.
    int32_t GetImageCount(int ListIndex) override;
    // Within the list and with a bitmap.
    bool IsValidIndex(int ListIndex, int ImageIndex) override;
    void CopyImage(int ListIndex, int ImageIndex, vcl::TBitmap* Target) override;
    bool IsMasked(int ListIndex) override;
    // 0: bitmaps have no palette handles here.
    vcl::HPALETTE GetPalette(int ListIndex) override;
    // The bitmap's transparent colour; white past the end.
    vcl::TColor GetTransparentColor(int ListIndex, int ImageIndex) override;
    // White past the end.
    vcl::TColor GetPixel(vcl::TPoint Point, int ListIndex, int ImageIndex) override;
    // At its own size, opaque.
    void Draw(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ListIndex, int ImageIndex) override;
    // DrawBitmap with Flags and the bitmap's transparent colour.
    void DrawAligned(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int ListIndex,
                     int ImageIndex, vcl::TRect& DrawnRect) override;
    // DrawBitmapRect with Flags, Offset and TransparentColor.
    void DrawStyled(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int32_t Offset,
                    vcl::TColor TransparentColor, int ListIndex, int ImageIndex) override;

protected:
    TVeskListItem* CreateItem() override;

private:
    // The bitmap of an item within the list; EListError otherwise.
    vcl::TBitmap* BitmapAt(int ListIndex) const;
    // Whether ListIndex is past the end; EListError when negative.
    bool PastEnd(int ListIndex) const;
};

} // namespace widgets
