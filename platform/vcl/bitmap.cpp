/*
 * Holds a picture in one QImage whose storage follows the pixel format, and resizes, converts,
 * masks, draws and streams it. Painting through the canvas goes straight into that image and
 * reports back through Changed. Operations that replace the image build or read the new one first,
 * then set the pixel format to match and signal the change. Code that copies raw rows or saves the
 * picture relies on image and pixel format agreeing.
 */
#include "vcl/bitmap.h"

#include "vcl/blit.h"
#include "vcl/bmp_codec.h"
#include "vcl/raster.h"
#include "vcl/streams.h"

#include "os/resources.h"

#include <cstring>

namespace vcl {

namespace {

// Asks the bitmap for its image at each Surface call, so the canvas stays usable after a resize or
// conversion has replaced the picture.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    QImage* Surface() override { return &bitmap_.Image(); }
    void Changed() override {
        TCanvas::Changed();
        bitmap_.Changed();
    }

private:
    TBitmap& bitmap_;
};

// Null means the pixels hold colours themselves and need no colour table.
const QList<QRgb>* PaletteFor(TPixelFormat f) {
    switch (f) {
    case TPixelFormat::pf1bit:
        return &raster::PaletteMono();
    case TPixelFormat::pf4bit:
        return &raster::Palette16();
    case TPixelFormat::pf8bit:
        return &raster::Palette256();
    default:
        return nullptr;
    }
}

// Converts to the storage of Format, choosing nearest palette colours without dithering.
QImage ConvertTo(const QImage& image, TPixelFormat format) {
    const QImage::Format target = StorageFormat(format);
    const QList<QRgb>* palette = PaletteFor(format);
    if (palette == nullptr)
        return image.format() == target ? image : image.convertToFormat(target);
    // The table must be in place before the loop, as setPixel stores an index into it, not a
    // colour.
    QImage out(image.size(), target);
    out.setColorTable(*palette);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.setPixel(x, y,
                         static_cast<uint>(raster::NearestIndex(*palette, raster::ReadPixel(image, x, y))));
    return out;
}

} // namespace

// 4 and 8 bits share one storage format, so the image alone cannot tell them apart; the bitmap's
// pixel format has to be kept beside it.
QImage::Format StorageFormat(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::pf1bit:
        return QImage::Format_Mono;
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
        return QImage::Format_Indexed8;
    case TPixelFormat::pf15bit:
        return QImage::Format_RGB555;
    case TPixelFormat::pf16bit:
        return QImage::Format_RGB16;
    case TPixelFormat::pf24bit:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_RGB32;
    }
}

TBitmap::TBitmap() : image_(0, 0, QImage::Format_RGB32) {}

TBitmap::TBitmap(int32_t Width, int32_t Height) : TBitmap() {
    SetSize(Width, Height);
}

TBitmap::~TBitmap() = default;

// Made on first use and owned by the bitmap, so the pointer is good only as long as the bitmap
// lives.
TCanvas* TBitmap::Canvas() {
    if (!canvas_)
        canvas_ = std::make_unique<TBitmapCanvas>(*this);
    return canvas_.get();
}

void TBitmap::Changed() {
    TGraphic::Changed();
}

void TBitmap::SetSize(int32_t Width, int32_t Height) {
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    if (Width == this->Width() && Height == this->Height())
        return;
    QImage resized(Width, Height, StorageFormat(pixelFormat_));
    // Keeps the picture's own colour table when it has one, so its colours survive the resize; the
    // standard palette serves only a picture without a table.
    if (const QList<QRgb>* palette = PaletteFor(pixelFormat_))
        resized.setColorTable(image_.colorTable().isEmpty() ? *palette : image_.colorTable());
    const COLORREF fill = ColorToRGB(Canvas()->Brush()->Color()) & 0xFFFFFF;
    if (raster::IsPaintable(resized)) {
        resized.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
        // An old picture without columns has nothing to copy.
        const int rows = this->Width() > 0 ? std::min(Height, this->Height()) : 0;
        // Goes row by row because scan lines are padded to four bytes: widening a 24-bit picture
        // from 2 to 3 pixels copies 6 bytes per row, while the line grows from 8 to 12.
        for (int y = 0; y < rows; ++y)
            std::memcpy(resized.scanLine(y), image_.constScanLine(y),
                        static_cast<size_t>(std::min(Width, this->Width()) * (resized.depth() / 8)));
    } else {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                raster::WritePixel(resized, x, y,
                                   x < this->Width() && y < this->Height() ? raster::ReadPixel(image_, x, y)
                                                                           : fill);
    }
    image_ = resized;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == pixelFormat_ || Value == TPixelFormat::pfCustom)
        return;
    image_ = ConvertTo(image_, Value);
    pixelFormat_ = Value;
    Changed();
}

// The pointer holds until the image is replaced, for example by SetSize or SetPixelFormat. Writing
// through it signals no change.
uint8_t* TBitmap::ScanLine(int32_t Row) {
    if (Row < 0 || Row >= Height())
        throw EInvalidGraphicOperation("Scan line index out of range");
    return image_.scanLine(Row);
}

void TBitmap::SetMonochrome(bool Value) {
    if (Value == Monochrome())
        return;
    if (!Value) {
        // Goes to 32-bit storage whatever the depth was before; the pixels stay black and white.
        SetPixelFormat(TPixelFormat::pfDevice);
        return;
    }
    MakeMonochrome(Canvas()->BkColor());
}

void TBitmap::Mask(TColor TransparentColor) {
    MakeMonochrome(ColorToRGB(TransparentColor) & 0xFFFFFF);
}

// Compares exactly, where SetPixelFormat would take the nearest colour: with White 0x0000FF, a
// pixel of 0x0000FE turns black.
void TBitmap::MakeMonochrome(COLORREF White) {
    QImage mono(image_.size(), QImage::Format_Mono);
    mono.setColorTable(raster::PaletteMono());
    for (int y = 0; y < image_.height(); ++y)
        for (int x = 0; x < image_.width(); ++x)
            mono.setPixel(x, y, raster::ReadPixel(image_, x, y) == White ? 1 : 0);
    image_ = mono;
    pixelFormat_ = TPixelFormat::pf1bit;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
    if (transparentMode_ == Value)
        return;
    transparentMode_ = Value;
    // Forgets the fixed colour, so a later return to tmFixed still yields the automatic one until
    // a colour is set.
    if (Value == TTransparentMode::tmAuto)
        transparentColor_ = clDefault;
    Changed();
}

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == TTransparentMode::tmFixed && transparentColor_ != clDefault)
        return static_cast<TColor>(ColorToRGB(transparentColor_));
    if (Monochrome())
        return clWhite;
    // Without this check an empty picture would be read at row -1.
    if (Empty())
        return clBlack;
    return static_cast<TColor>(raster::ReadPixel(image_, 0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
    transparentColor_ = Value;
    transparentMode_ = Value == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::Assign(TPersistent* Source) {
    if (Source == this)
        return;
    // Tested before TGraphic, which a bitmap also is; the drawing branch would lose its depth and
    // palette.
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        image_ = b->image_.copy();
        pixelFormat_ = b->pixelFormat_;
        transparent_ = b->transparent_;
        transparentMode_ = b->transparentMode_;
        transparentColor_ = b->transparentColor_;
        Changed();
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        // Any other picture is drawn onto a bitmap of its size.
        image_ = QImage(g->Width(), g->Height(), QImage::Format_RGB32);
        // A new QImage has undefined contents, and the picture may leave parts unpainted; those
        // show white.
        image_.fill(Qt::white);
        pixelFormat_ = TPixelFormat::pfDevice;
        if (!g->Empty())
            g->Draw(*Canvas(), {0, 0, g->Width(), g->Height()});
        transparent_ = g->Transparent();
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) {
    if (Empty())
        return;
    BlitOptions options;
    if (transparent_)
        options.transparent = static_cast<COLORREF>(TransparentColor()) & 0xFFFFFF;
    // A transparent picture ignores the target's CopyMode, and Blit skips pixels equal to the
    // transparent colour.
    Blit(ACanvas, Rect, Canvas(), {0, 0, Width(), Height()},
         transparent_ ? static_cast<uint32_t>(cmSrcCopy) : static_cast<uint32_t>(ACanvas.CopyMode), options);
}

void TBitmap::LoadFromStream(TStream& Stream) {
    // Read into a local first, so an exception from the reader leaves the bitmap as it was.
    BmpPicture picture = ReadBmp(Stream);
    image_ = picture.image;
    pixelFormat_ = picture.format;
    Changed();
}

void TBitmap::SaveToStream(TStream& Stream) {
    WriteBmp(Stream, image_, pixelFormat_);
}

void TBitmap::LoadFromResourceName(const std::string& Name) {
    const std::vector<uint8_t>* data = os::FindResource(Name);
    if (data == nullptr)
        throw EResNotFound("Resource " + Name + " not found");
    TMemoryStream stream;
    stream.WriteBuffer(data->data(), static_cast<int32_t>(data->size()));
    // Writing left the position at the end; the reader has to start at the first byte.
    stream.SetPosition(0);
    LoadFromStream(stream);
}

void TBitmap::SetImage(const QImage& Image) {
    image_ = Image.format() == QImage::Format_RGB32 ? Image : Image.convertToFormat(QImage::Format_RGB32);
    pixelFormat_ = TPixelFormat::pfDevice;
    Changed();
}

} // namespace vcl
