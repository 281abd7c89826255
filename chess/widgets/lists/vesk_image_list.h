// The strip image list: each item is a strip of equally sized images side by side in one
// bitmap, optionally with a monochrome mask strip of the same geometry. Image strips hold
// black where an image is transparent, masks black where it is opaque.
#pragma once

#include "vesk_custom_image_list.h"

#include <cstdint>
#include <vector>

namespace widgets {

// Strips never grow beyond this many pixels.
inline constexpr int32_t MaxStripWidth = 32768;

class TVeskImageListItem : public TVeskListItem {
public:
    // 16 x 16 images.
    explicit TVeskImageListItem(vcl::TComponent* AOwner);
    // Images of Width x Height, no owner; EInvalidGraphicOperation "Invalid image size"
    // below 1 x 1.
    TVeskImageListItem(int32_t Width, int32_t Height);

    int32_t AllocBy = 4; // images by which a full strip grows
    TVeskSavePixelFormat PixelFormat = spfDefault;
    // Kept at their defaults unless copied by Assign.
    vcl::TColor BackgroundColor = vcl::clNone;
    vcl::TColor BlendColor = vcl::clNone;
    uint8_t DrawingStyle = 2; // 0, 1: blended pattern; 2: on the background colour; 3: direct
    uint8_t ImageView = 0;    // 1 shows the mask instead of the image
    uint8_t ShareFlag = 0;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Masked() const { return masked_; }
    int ImageCount() const { return static_cast<int>(entries_.size()); }
    int32_t UsedWidth() const { return usedWidth_; }
    vcl::TBitmap* ImageStrip() { return &strip_; }
    vcl::TBitmap* MaskStrip() { return &mask_; }
    // The x position of an image in the strip; EListError for a bad index.
    int32_t ImageX(int ImageIndex) const;
    vcl::TRect ImageRect(int ImageIndex) const;

    // Index 0 width, 1 height. Values below 1 and unchanged ones are ignored; a new size
    // clears the strip and signals the change.
    void SetSize(int Index, int32_t Value);
    void SetWidth(int32_t Value) { SetSize(0, Value); }
    void SetHeight(int32_t Value) { SetSize(1, Value); }
    // Makes or drops the mask strip; the images stay, their mask flags follow.
    void SetMasked(bool Value);
    // Drops every image; no change signal.
    void ClearStrip();
    // A new image slot at the end: the strips grow by AllocBy images when full. A strip
    // wider than MaxStripWidth raises EInvalidGraphicOperation "Too many images" with
    // nothing changed.
    int AllocateSlot();
    // False for nullptr, True for a bitmap Height high and a whole number of images wide;
    // otherwise EInvalidGraphicOperation "Invalid image size".
    bool CheckImageSize(vcl::TBitmap* Bitmap) const;
    // Both nullptr: an empty slot. Otherwise Image's first image (and Mask's) in a new slot;
    // -1 without an image.
    int Add(vcl::TBitmap* Image, vcl::TBitmap* Mask);
    // Copies Image's first image into the slot, and Mask into the mask strip (black, that
    // is opaque, without one).
    void Replace(int Index, vcl::TBitmap* Image, vcl::TBitmap* Mask);
    // Replace with a mask made from Image's pixels of TransparentColor (masked strips).
    void AddMasked(int Index, vcl::TBitmap* Image, vcl::TColor TransparentColor);
    // Appends Source's images (of the same size); one change signal.
    void AppendImages(TVeskImageListItem* Source);

    // Draws the image at (X, Y) by DrawingStyle and ImageView.
    void DrawImage(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ImageIndex);
    // The mask "and"-ed, then the image (of Image when given) "or"-ed onto Canvas at (X, Y).
    void MaskBlit(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ImageIndex, vcl::TBitmap* Image = nullptr);

    void Clear() override { ClearStrip(); }
    bool IsEmpty() override { return entries_.empty(); }
    uint8_t GetStreamFlags() override;
    // Header, then the strip: Height, Width, AllocBy (32 bits each), Masked (a byte), the
    // image count and, with images, the strip and the mask strip as bitmap payloads.
    // Writing trims the strips to the images.
    void WriteData(vcl::TStream& Stream) override;
    // Damaged data raises EReadError or EInvalidGraphic and leaves the images as they were.
    void ReadData(vcl::TStream& Stream) override;
    // From another strip item: settings and images. Other sources: EConvertError.
    void Assign(vcl::TPersistent* Source) override;
    // "Internal" (read and written) and the legacy "Bitmap" (read only: the part of the
    // strip from the image count on).
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    struct TImageEntry {
        int16_t x;
        uint8_t masked;
        uint8_t extra; // carried over by AppendImages
    };

    // The images of a stream from the count on, checked against the sizes, then taken.
    void ReadStripImages(vcl::TStream& Stream);
    void GrowStrips(int32_t Width);

    int32_t width_ = 16;
    int32_t height_ = 16;
    bool masked_ = false;
    int32_t usedWidth_ = 0;
    std::vector<TImageEntry> entries_;
    vcl::TBitmap strip_;
    vcl::TBitmap mask_;
};

class TVeskImageList : public TVeskCustomImageList {
public:
    explicit TVeskImageList(vcl::TComponent* AOwner);

    // EListError outside 0..Count-1.
    TVeskImageListItem* GetItem(int Index) const;
    TVeskImageListItem* Items(int Index) const { return GetItem(Index); }

    vcl::TCanvas* GetCanvas(int ListIndex) override;
    void GetImageRect(int ListIndex, int ImageIndex, vcl::TRect& Rect) override;
    // 0 past the end or for another Which.
    int32_t GetDimension(int ListIndex, int Which) override;
    // -1 past the end.
    int32_t GetImageCount(int ListIndex) override;
    bool IsValidIndex(int ListIndex, int ImageIndex) override;
    void CopyImage(int ListIndex, int ImageIndex, vcl::TBitmap* Target) override;
    bool IsMasked(int ListIndex) override;
    // 0: bitmaps have no palette handles here.
    vcl::HPALETTE GetPalette(int ListIndex) override;
    // The image's bottom-left pixel; white past the end.
    vcl::TColor GetTransparentColor(int ListIndex, int ImageIndex) override;
    // White past the end.
    vcl::TColor GetPixel(vcl::TPoint Point, int ListIndex, int ImageIndex) override;
    void Draw(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ListIndex, int ImageIndex) override;
    // Masked: through the mask; otherwise keyed on the image's bottom-left pixel.
    void DrawAligned(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int ListIndex,
                     int ImageIndex, vcl::TRect& DrawnRect) override;
    void DrawStyled(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int32_t Offset,
                    vcl::TColor TransparentColor, int ListIndex, int ImageIndex) override;

protected:
    TVeskListItem* CreateItem() override;
};

} // namespace widgets
