/*
 * Keeps equally sized images side by side in one bitmap strip, with an optional 1-bit mask strip
 * laid out the same way, and draws, copies and streams them. An image's index leads through its
 * entry to its x in both strips. Images added singly take a slot from AllocateSlot(), which widens
 * the strips in steps, and get their pixels from Replace(). Changing the image size empties the
 * list, so sizes have to be settled before images go in. Reading fills local bitmaps and checks
 * them before the list gives up its own.
 */
#include "vesk_image_list.h"

#include "widgets/foundation/vesk_bitmap_draw.h"

#include "vcl/filer.h"
#include "vcl/graphic.h"
#include "vcl/sysutils.h"

#include <algorithm>

namespace widgets {

namespace {

[[noreturn]] void InvalidImageSize() {
    throw vcl::EInvalidGraphicOperation("Invalid image size");
}

[[noreturn]] void TooManyImages() {
    throw vcl::EInvalidGraphicOperation("Too many images");
}

void Copy(vcl::TBitmap& To, const vcl::TRect& Dest, vcl::TCanvas* From, const vcl::TRect& Source) {
    To.Canvas()->CopyMode = vcl::cmSrcCopy;
    To.Canvas()->CopyRect(Dest, From, Source);
}

// A plain copy onto a canvas that keeps its copy mode and colours; a monochrome source
// shows black and white.
void CopyOnto(vcl::TCanvas* Canvas, const vcl::TRect& Dest, vcl::TCanvas* From, const vcl::TRect& Source) {
    const auto copyMode = Canvas->CopyMode;
    const auto background = Canvas->BkColor();
    const auto text = Canvas->TextColor();
    // DrawImage() can pass the 1-bit mask here, whose two values are drawn in the canvas's text
    // and background colours; left as they were, these would tint it.
    Canvas->SetBkColor(vcl::ColorToRGB(vcl::clWhite));
    Canvas->SetTextColor(vcl::ColorToRGB(vcl::clBlack));
    Canvas->CopyMode = vcl::cmSrcCopy;
    Canvas->CopyRect(Dest, From, Source);
    Canvas->CopyMode = copyMode;
    Canvas->SetBkColor(background);
    Canvas->SetTextColor(text);
}

// Black in a mask marks opaque pixels, so the callers use this to make slots without a mask of
// their own fully opaque.
void FillBlack(vcl::TBitmap& Bitmap, const vcl::TRect& Rect) {
    Bitmap.Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Bitmap.Canvas()->Brush()->SetColor(vcl::clBlack);
    Bitmap.Canvas()->FillRect(Rect);
}

void MakeMonochrome(vcl::TBitmap& Bitmap, int32_t Width, int32_t Height) {
    Bitmap.SetPixelFormat(vcl::TPixelFormat::pf1bit);
    Bitmap.SetSize(Width, Height);
}

// Takes the four bytes in the machine's own byte order, as WriteInt32() puts them; a stream that
// ends early raises instead of giving a partial value.
int32_t ReadInt32(vcl::TStream& Stream) {
    int32_t v = 0;
    Stream.ReadBuffer(&v, 4);
    return v;
}

void WriteInt32(vcl::TStream& Stream, int32_t Value) {
    Stream.WriteBuffer(&Value, 4);
}

// Every pixel whose x + y is odd (style 1), or whose x or y is even (style 0), in Color.
void BlendPattern(vcl::TBitmap& Bitmap, uint8_t Style, vcl::TColor Color) {
    if (Color == vcl::clNone)
        return;
    // Of the pixels (0,0), (1,0), (0,1) and (1,1), style 0 colours the first three and keeps the
    // last, so three quarters are covered; style 1 colours only (1,0) and (0,1), which is half.
    for (int32_t y = 0; y < Bitmap.Height(); ++y)
        for (int32_t x = 0; x < Bitmap.Width(); ++x)
            if (Style == 1 ? (x + y) % 2 == 1 : (x % 2 == 0 || y % 2 == 0))
                Bitmap.Canvas()->SetPixel(x, y, Color);
}

} // namespace

TVeskImageListItem::TVeskImageListItem(vcl::TComponent* AOwner) : TVeskListItem(AOwner) {
    ClearStrip();
}

TVeskImageListItem::TVeskImageListItem(int32_t Width, int32_t Height) : TVeskListItem(nullptr) {
    if (Width < 1 || Height < 1)
        InvalidImageSize();
    // The size has to be set before ClearStrip(), which gives the empty strips their height from
    // height_.
    width_ = Width;
    height_ = Height;
    ClearStrip();
}

int32_t TVeskImageListItem::ImageX(int ImageIndex) const {
    // Checked before the cast to size_t, which would turn a negative index into a huge one.
    // ImageRect() and through it Replace() and DrawImage() rely on this check.
    if (ImageIndex < 0 || ImageIndex >= ImageCount())
        throw vcl::EListError(vcl::Format("List index out of bounds (%d)", ImageIndex));
    return entries_[static_cast<size_t>(ImageIndex)].x;
}

vcl::TRect TVeskImageListItem::ImageRect(int ImageIndex) const {
    const int32_t x = ImageX(ImageIndex);
    return {x, 0, x + width_, height_};
}

// Index 0 sets the width, any other the height. Zero, negative and unchanged values are ignored; a
// real change drops all images, since the strips are cut into cells of the old size.
void TVeskImageListItem::SetSize(int Index, int32_t Value) {
    int32_t& field = Index == 0 ? width_ : height_;
    if (Value <= 0 || Value == field)
        return;
    field = Value;
    ClearStrip();
    Change();
}

void TVeskImageListItem::SetMasked(bool Value) {
    if (Value == masked_)
        return;
    masked_ = Value;
    if (Value) {
        MakeMonochrome(mask_, strip_.Width(), height_);
        // A black mask leaves the images already in the list opaque, so they look the same until a
        // mask is supplied for them.
        FillBlack(mask_, {0, 0, mask_.Width(), height_});
    } else {
        mask_.SetSize(0, 0);
    }
    // Only extra survives from the old entries; x is worked out again from the index and the
    // masked flag follows the list.
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i] = {static_cast<int16_t>(static_cast<int32_t>(i) * width_), static_cast<uint8_t>(Value),
                       entries_[i].extra};
    Change();
}

void TVeskImageListItem::ClearStrip() {
    BeginUpdate();
    strip_.SetSize(0, height_);
    if (masked_)
        MakeMonochrome(mask_, 0, height_);
    else
        mask_.SetSize(0, 0);
    usedWidth_ = 0;
    entries_.clear();
    EndUpdate(false);
}

// Widens both strips together so that one x fits either. Only the new mask columns, from the old
// width on, are blackened; the masks of existing images must stay.
void TVeskImageListItem::GrowStrips(int32_t Width) {
    const int32_t old = strip_.Width();
    strip_.SetSize(Width, height_);
    if (masked_) {
        mask_.SetSize(Width, height_);
        FillBlack(mask_, {old, 0, Width, height_});
    }
}

// Reserves the next cell and answers its index; the pixels are left to the caller. The strip grows
// by AllocBy images at a time, or by one if AllocBy is below 1. With 16-pixel images and AllocBy
// 4, the first call makes the strip 64 wide, the next three fit in it, and the fifth needs 80 and
// grows it to 128.
int TVeskImageListItem::AllocateSlot() {
    const int32_t used = usedWidth_ + width_;
    if (strip_.Width() < used) {
        const int32_t grown = std::max(strip_.Width() + std::max(AllocBy, 1) * width_, used);
        // Raised before the strips, usedWidth_ or the entries are touched, so a full list stays as
        // it was.
        if (grown > MaxStripWidth)
            TooManyImages();
        GrowStrips(grown);
    }
    usedWidth_ = used;
    entries_.push_back({static_cast<int16_t>(ImageCount() * width_), 0, 0});
    return ImageCount() - 1;
}

// Answers false only for nullptr; a wrong size raises. The width may be a multiple of the image
// width: for 16-pixel images 16 and 48 pass, 24 raises.
bool TVeskImageListItem::CheckImageSize(vcl::TBitmap* Bitmap) const {
    if (Bitmap == nullptr)
        return false;
    if (Bitmap->Height() != height_ || Bitmap->Width() < width_ || Bitmap->Width() % width_ != 0)
        InvalidImageSize();
    return true;
}

int TVeskImageListItem::Add(vcl::TBitmap* Image, vcl::TBitmap* Mask) {
    if (Image == nullptr && Mask == nullptr)
        return AllocateSlot();
    // Both bitmaps are checked before a slot is taken, so a wrong size leaves no blank image
    // behind. A mask without an image gives -1.
    if (!CheckImageSize(Image) || (masked_ && Mask != nullptr && !CheckImageSize(Mask)))
        return -1;
    const int index = AllocateSlot();
    Replace(index, Image, Mask);
    return index;
}

void TVeskImageListItem::Replace(int Index, vcl::TBitmap* Image, vcl::TBitmap* Mask) {
    if (!CheckImageSize(Image))
        return;
    if (masked_ && Mask != nullptr)
        CheckImageSize(Mask);
    // ImageRect() raises for a bad index before any pixel is copied.
    const vcl::TRect slot = ImageRect(Index);
    // Only the leftmost cell of a wider bitmap is used.
    const vcl::TRect first{0, 0, width_, height_};
    Copy(strip_, slot, Image->Canvas(), first);
    if (masked_) {
        entries_[static_cast<size_t>(Index)].masked = Mask != nullptr;
        if (Mask != nullptr) {
            // A colour mask turns monochrome with white where it is white.
            vcl::TBitmap mono;
            mono.Assign(Mask);
            mono.Canvas()->Brush()->SetColor(vcl::clWhite);
            mono.SetMonochrome(true);
            Copy(mask_, slot, mono.Canvas(), first);
        } else {
            FillBlack(mask_, slot);
        }
    }
    Change();
}

// Fills the existing slot Index and adds no image, as both paths end in Replace(). Without a mask
// strip the transparent colour has no effect.
void TVeskImageListItem::AddMasked(int Index, vcl::TBitmap* Image, vcl::TColor TransparentColor) {
    if (!CheckImageSize(Image))
        return;
    if (!masked_) {
        Replace(Index, Image, nullptr);
        return;
    }
    vcl::TBitmap image;
    vcl::TBitmap mask;
    MakeMaskBitmaps(Image, &image, &mask, TransparentColor);
    Replace(Index, &image, &mask);
}

void TVeskImageListItem::AppendImages(TVeskImageListItem* Source) {
    if (Source->width_ != width_ || Source->height_ != height_)
        InvalidImageSize();
    if (Source->entries_.empty())
        return;
    // With usedWidth_ at 48 and two source images of 16 pixels, used is 2 * 16 + 48 = 80 and the
    // pixels go to columns 48 to 79. The limit is checked before anything changes.
    const int32_t used = Source->ImageCount() * width_ + usedWidth_;
    if (used > MaxStripWidth)
        TooManyImages();
    BeginUpdate();
    if (strip_.Width() < used)
        GrowStrips(used);
    const vcl::TRect from{0, 0, Source->ImageCount() * width_, height_};
    const vcl::TRect to{usedWidth_, 0, used, height_};
    Copy(strip_, to, Source->strip_.Canvas(), from);
    if (masked_ && Source->masked_)
        Copy(mask_, to, Source->mask_.Canvas(), from);
    else if (masked_)
        FillBlack(mask_, to);
    for (const TImageEntry& e : Source->entries_)
        entries_.push_back({static_cast<int16_t>(ImageCount() * width_), e.masked, e.extra});
    usedWidth_ = used;
    EndUpdate(true);
}

// Draws in two passes: ANDing the mask blackens the opaque pixels and keeps the others, then ORing
// the image fills in the black ones. The image must be black wherever its mask is white, or its
// bits mix into the destination. If Image is given, it is a single cell read from its origin,
// while the mask still comes from the strip.
void TVeskImageListItem::MaskBlit(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ImageIndex,
                                  vcl::TBitmap* Image) {
    const vcl::TRect r = ImageRect(ImageIndex);
    const vcl::TRect source = Image != nullptr ? vcl::TRect{0, 0, width_, height_} : r;
    const auto copyMode = Canvas->CopyMode;
    const auto background = Canvas->BkColor();
    const auto text = Canvas->TextColor();
    // The monochrome mask: white keeps the destination, black clears it.
    Canvas->SetBkColor(vcl::ColorToRGB(vcl::clWhite));
    Canvas->SetTextColor(vcl::ColorToRGB(vcl::clBlack));
    vcl::BitBlt(Canvas->Handle(), X, Y, width_, height_, mask_.Canvas()->Handle(), r.Left, 0, vcl::SRCAND);
    vcl::TCanvas* from = Image != nullptr ? Image->Canvas() : strip_.Canvas();
    vcl::BitBlt(Canvas->Handle(), X, Y, width_, height_, from->Handle(), source.Left, source.Top,
                vcl::SRCPAINT);
    Canvas->SetBkColor(background);
    Canvas->SetTextColor(text);
    Canvas->CopyMode = copyMode;
}

void TVeskImageListItem::DrawImage(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ImageIndex) {
    const vcl::TRect r = ImageRect(ImageIndex);
    const vcl::TRect dest{X, Y, X + width_, Y + height_};
    // Without a mask, or to show the mask itself (ImageView 1), a plain copy does; drawing style
    // and background colour play no part here.
    if (!masked_ || ImageView == 1) {
        CopyOnto(Canvas, dest, (masked_ ? mask_ : strip_).Canvas(), r);
        return;
    }
    // These cases need neither background nor pattern, so the image is blitted straight onto the
    // canvas.
    if (DrawingStyle == 3 || (DrawingStyle == 2 && BackgroundColor == vcl::clNone)) {
        MaskBlit(Canvas, X, Y, ImageIndex);
        return;
    }
    // The other cases are composed off screen in the order background, image, pattern, and reach
    // the canvas in one copy.
    vcl::TBitmap cell(width_, height_);
    const vcl::TRect whole{0, 0, width_, height_};
    if (BackgroundColor != vcl::clNone) {
        InitBitmap(&cell, whole, BackgroundColor);
    } else {
        // Without a background colour the pattern blends over what the canvas shows.
        Copy(cell, whole, Canvas, dest);
    }
    MaskBlit(cell.Canvas(), 0, 0, ImageIndex);
    // The pattern covers the whole cell, transparent parts included, because it is drawn after the
    // mask has been applied.
    if (DrawingStyle <= 1)
        BlendPattern(cell, DrawingStyle, BlendColor);
    CopyOnto(Canvas, dest, cell.Canvas(), whole);
}

uint8_t TVeskImageListItem::GetStreamFlags() {
    return TVeskListItem::GetStreamFlags() | PixelFormatFlag(PixelFormat);
}

// ReadData() depends on this order: header, height, width, AllocBy, mask byte, count, then the
// strip and, for a masked list, the mask. An empty list ends after the count.
void TVeskImageListItem::WriteData(vcl::TStream& Stream) {
    WriteHeader(Stream);
    const int32_t count = ImageCount();
    // Cuts off the columns that AllocateSlot() reserved ahead, so the payload holds only the
    // images.
    usedWidth_ = count * width_;
    strip_.SetSize(usedWidth_, height_);
    if (masked_)
        mask_.SetSize(usedWidth_, height_);
    WriteInt32(Stream, height_);
    WriteInt32(Stream, width_);
    WriteInt32(Stream, AllocBy);
    const uint8_t masked = masked_ ? 1 : 0;
    Stream.WriteBuffer(&masked, 1);
    WriteInt32(Stream, count);
    if (count == 0)
        return;
    WriteBitmapPayload(Stream, &strip_, Compressed, ColourCount(PixelFormat));
    if (masked_)
        WriteBitmapPayload(Stream, &mask_, Compressed, 2);
}

void TVeskImageListItem::ReadData(vcl::TStream& Stream) {
    const uint8_t flags = ReadHeader(Stream);
    PixelFormat = PixelFormatFromFlags(flags);
    const int32_t height = ReadInt32(Stream);
    const int32_t width = ReadInt32(Stream);
    const int32_t allocBy = ReadInt32(Stream);
    uint8_t masked = 0;
    Stream.ReadBuffer(&masked, 1);
    if (width < 1 || height < 1 || width > MaxStripWidth)
        throw vcl::EReadError(vcl::Format("Image list data damaged: images of %d x %d", width, height));
    // The sizes take effect only with the images that follow them.
    const int32_t oldWidth = width_, oldHeight = height_;
    const bool oldMasked = masked_;
    // ReadStripImages() works with the members, so they must hold the new values before the call;
    // the handler puts the old ones back if it raises.
    width_ = width;
    height_ = height;
    masked_ = masked != 0;
    try {
        ReadStripImages(Stream);
    } catch (...) {
        width_ = oldWidth;
        height_ = oldHeight;
        masked_ = oldMasked;
        throw;
    }
    AllocBy = allocBy;
}

// Also serves the "Bitmap" property, which has no header or sizes, so the current width_, height_
// and masked_ apply there.
void TVeskImageListItem::ReadStripImages(vcl::TStream& Stream) {
    const int32_t count = ReadInt32(Stream);
    // Multiplied in 64 bits because a damaged count could overflow 32: 1000000000 images of 16
    // pixels make 16000000000.
    if (count < 0 || static_cast<int64_t>(count) * width_ > MaxStripWidth)
        throw vcl::EReadError(vcl::Format("Image list data damaged: %d images", count));
    vcl::TBitmap strip;
    vcl::TBitmap mask;
    if (count > 0) {
        ReadBitmapPayload(Stream, &strip, Compressed);
        if (masked_)
            ReadBitmapPayload(Stream, &mask, Compressed);
        // A strip may be wider than its images need, but not narrower. The product stays within
        // MaxStripWidth after the check above.
        const auto fits = [&](vcl::TBitmap& b) {
            return b.Height() == height_ && b.Width() >= count * width_;
        };
        if (!fits(strip) || (masked_ && !fits(mask)))
            throw vcl::EReadError("Image list data damaged: the strip does not hold its images");
    }
    // Reached only after the payloads have been read and measured, so damaged ones leave the old
    // images in place.
    ClearStrip();
    if (count == 0)
        return;
    strip_.Assign(&strip);
    if (masked_) {
        mask.Canvas()->Brush()->SetColor(vcl::clWhite);
        mask.SetMonochrome(true);
        mask_.Assign(&mask);
    }
    usedWidth_ = strip_.Width();
    // Neither extra nor the single masked flags are in the stream: extra starts at 0 and the flag
    // follows the list.
    for (int32_t i = 0; i < count; ++i)
        entries_.push_back({static_cast<int16_t>(i * width_), static_cast<uint8_t>(masked_), 0});
}

void TVeskImageListItem::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskImageListItem*>(Source);
    if (source == nullptr) {
        TVeskListItem::Assign(Source);
        return;
    }
    AssignHeader(source);
    PixelFormat = source->PixelFormat;
    AllocBy = source->AllocBy;
    BackgroundColor = source->BackgroundColor;
    BlendColor = source->BlendColor;
    DrawingStyle = source->DrawingStyle;
    height_ = source->height_;
    ImageView = source->ImageView;
    masked_ = source->masked_;
    ShareFlag = source->ShareFlag;
    width_ = source->width_;
    // Size and masked_ must be copied by now: ClearStrip() shapes the mask by them, and
    // AppendImages() raises if the sizes differ.
    ClearStrip();
    AppendImages(source);
}

void TVeskImageListItem::DefineProperties(vcl::TFiler& Filer) {
    TVeskListItem::DefineProperties(Filer);
    // "Bitmap" can be read but has no writer; "Internal" is the form that gets written.
    Filer.DefineBinaryProperty(
        "Bitmap", [this](vcl::TStream& S) { ReadStripImages(S); }, nullptr, false);
    Filer.DefineBinaryProperty(
        "Internal", [this](vcl::TStream& S) { ReadData(S); }, [this](vcl::TStream& S) { WriteData(S); },
        true);
}

} // namespace widgets
