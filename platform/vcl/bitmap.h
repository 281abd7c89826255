// TBitmap: a picture in memory with a canvas, stored as a QImage in the format of its
// pixel format (1 bit: monochrome; 4 and 8 bits: palette indexes, one byte per pixel; 15,
// 16, 24 and 32 bits: the original byte layout), read from and written to BMP.
#pragma once

#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/graphic.h"

#include <QImage>

#include <memory>

namespace vcl {

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum class TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int32_t Width, int32_t Height);
    ~TBitmap() override;

    int32_t Width() const override { return image_.width(); }
    int32_t Height() const override { return image_.height(); }
    void SetWidth(int32_t Value) { SetSize(Value, Height()); }
    void SetHeight(int32_t Value) { SetSize(Width(), Value); }
    // Keeps the overlapping part; new pixels take the canvas brush colour.
    void SetSize(int32_t Width, int32_t Height);

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // Converts the pixels; lower depths take the nearest colour of their palette.
    void SetPixelFormat(TPixelFormat Value);
    TCanvas* Canvas();

    // The bytes of row Row (0 is the top). Raises EInvalidGraphicOperation for a bad row.
    uint8_t* ScanLine(int32_t Row);

    bool Monochrome() const { return image_.format() == QImage::Format_Mono; }
    // Turning on: pixels equal to the canvas brush colour become white, all others black.
    void SetMonochrome(bool Value);
    // Turns the bitmap into its mask: TransparentColor white, every other colour black.
    void Mask(TColor TransparentColor);

    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode Value);
    // With tmAuto the bottom-left pixel (white for a monochrome bitmap).
    TColor TransparentColor() const;
    // Also switches to tmFixed.
    void SetTransparentColor(TColor Value);

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas& ACanvas, const TRect& Rect) override;
    // BMP of 1, 4, 8, 16, 24 or 32 bits (uncompressed, bit fields or run-length encoded).
    void LoadFromStream(TStream& Stream) override;
    // BMP at the bitmap's own depth.
    void SaveToStream(TStream& Stream) override;
    // A picture the program registered under Name (os::RegisterResource); EResNotFound otherwise.
    void LoadFromResourceName(const std::string& Name);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    // Takes over Image (any format is converted to a 32-bit one) and signals the change.
    void SetImage(const QImage& Image);
    void Changed() override;

private:
    // Pixels of colour White become white, all others black.
    void MakeMonochrome(COLORREF White);

    QImage image_;
    TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
    TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
    TColor transparentColor_ = clDefault;
    std::unique_ptr<TCanvas> canvas_;
};

// The QImage format that stores a pixel format.
QImage::Format StorageFormat(TPixelFormat Format);

} // namespace vcl
