// TCanvas: the framework's drawing surface over a QImage, with the device-context state
// the GDI-style helpers use (text and background colour, background mode, clipping,
// character spacing, path recording). HDC is simply a canvas.
#pragma once

#include "vcl/graphics_objects.h"
#include "vcl/types.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace vcl {

class TGraphic;
class TBitmap;
class TCanvas;

using HDC = TCanvas*;

// Copy modes (raster operations of three operands: pattern, source, destination).
constexpr int32_t cmBlackness = 0x00000042;
constexpr int32_t cmDstInvert = 0x00550009;
constexpr int32_t cmMergeCopy = 0x00C000CA;
constexpr int32_t cmMergePaint = 0x00BB0226;
constexpr int32_t cmNotSrcCopy = 0x00330008;
constexpr int32_t cmNotSrcErase = 0x001100A6;
constexpr int32_t cmPatCopy = 0x00F00021;
constexpr int32_t cmPatInvert = 0x005A0049;
constexpr int32_t cmPatPaint = 0x00FB0A09;
constexpr int32_t cmSrcAnd = 0x008800C6;
constexpr int32_t cmSrcCopy = 0x00CC0020;
constexpr int32_t cmSrcErase = 0x00440328;
constexpr int32_t cmSrcInvert = 0x00660046;
constexpr int32_t cmSrcPaint = 0x00EE0086;
constexpr int32_t cmWhiteness = 0x00FF0062;

enum : int { TRANSPARENT = 1, OPAQUE = 2 };

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() { return &font_; }
    TPen* Pen() { return &pen_; }
    TBrush* Brush() { return &brush_; }
    void SetFont(TFont* Value) { font_.Assign(Value); }
    void SetPen(TPen* Value) { pen_.Assign(Value); }
    void SetBrush(TBrush* Value) { brush_.Assign(Value); }

    int32_t CopyMode = cmSrcCopy;
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint P) { penPos_ = P; }

    // Lines exclude their last point; rectangles exclude Right and Bottom.
    void MoveTo(int32_t X, int32_t Y);
    void LineTo(int32_t X, int32_t Y);
    void Polyline(const std::vector<TPoint>& Points);
    void Polygon(const std::vector<TPoint>& Points);
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    // Fills with the brush; no outline. A hatch shows the background colour between its
    // lines when the background mode is OPAQUE.
    void FillRect(const TRect& R);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& R);
    // The colour at (X, Y), or -1 outside the surface.
    TColor Pixels(int32_t X, int32_t Y);
    void SetPixel(int32_t X, int32_t Y, TColor Color);

    // Text with its cell's top-left at (X, Y); the font's orientation rotates it about that
    // point. The cell is filled with the background colour in OPAQUE mode.
    void TextOut(int32_t X, int32_t Y, const std::string& Text);
    // Text at (X, Y) clipped to R; R is filled with the brush first unless it is clear.
    void TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text);
    TSize TextExtent(const std::string& Text);
    int32_t TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
    int32_t TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

    // Draws the graphic at its size (with its transparency), or stretched into R.
    void Draw(int32_t X, int32_t Y, TGraphic* Graphic);
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    // Copies Source's rectangle with CopyMode, stretching to Dest.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies Bitmap's Source rectangle to Dest; pixels of Color show the brush instead.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

    // The visible part in logical coordinates: the clip box, or the whole surface.
    TRect ClipRect();
    // Limits drawing to R (logical); an empty optional removes the limit.
    void SetClipRegion(const std::optional<QRegion>& Region);
    const std::optional<QRegion>& ClipRegion() const { return clip_; }

    // Serialises drawing from several threads.
    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return lockCount_; }

    // Device-context state. Changing the font colour sets the text colour; changing the
    // brush sets the background colour (its colour when solid, else the inverse) and the
    // mode (OPAQUE when solid, else TRANSPARENT).
    COLORREF TextColor() const { return textColor_; }
    void SetTextColor(COLORREF Color) { textColor_ = Color; }
    COLORREF BkColor() const { return bkColor_; }
    void SetBkColor(COLORREF Color) { bkColor_ = Color; }
    int BkMode() const { return bkMode_; }
    void SetBkMode(int Mode) { bkMode_ = Mode; }
    int TextCharacterExtra() const { return charExtra_; }
    void SetTextCharacterExtra(int Extra) { charExtra_ = Extra; }

    // Path recording: between BeginPath and EndPath, text and lines are collected instead
    // of drawn; StrokePath draws the outline with the pen, FillPath fills with the brush.
    void BeginPath();
    void EndPath();
    void StrokePath();
    void FillPath();
    void AbortPath();

    HDC Handle() { return this; }
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // The image drawn into, or nullptr when there is none; Origin is added to every
    // logical coordinate.
    virtual QImage* Surface() = 0;
    virtual TPoint Origin() const { return {}; }
    // The surface's pixels changed.
    virtual void Changed();

    // Runs Paint on a QPainter set up in logical coordinates, clipped, and honouring the
    // pen mode: directly on paintable surfaces in copy mode, otherwise through a layer
    // that is merged pixel by pixel (always with Layered). Bounds (logical) limits the layer.
    void PaintWith(const TRect& Bounds, TPenMode Mode, const std::function<void(QPainter&)>& Paint,
                   bool Layered = false);
    // True when (X, Y) in device coordinates lies on the surface and inside the clip.
    bool DeviceVisible(int32_t X, int32_t Y);
    // The brush's colour or pattern at device (X, Y).
    COLORREF PatternAt(int32_t X, int32_t Y);
    // Applies the pen mode with colour Pen at device (X, Y), if visible.
    void PlotDevice(int32_t X, int32_t Y, COLORREF Pen, TPenMode Mode);
    // QFont of the current font with the character spacing applied.
    QFont CurrentQFont();

private:
    void FontChanged();
    void BrushChanged();
    void DrawLinePixels(TPoint From, TPoint To);
    bool Recording() const { return recording_; }
    void ApplyPen(QPainter& P);
    void ApplyBrush(QPainter& P);

    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_;
    std::optional<QRegion> clip_; // device coordinates
    std::recursive_mutex lock_;
    int lockCount_ = 0;
    COLORREF textColor_ = 0;
    COLORREF bkColor_ = 0xFFFFFF;
    int bkMode_ = OPAQUE;
    int charExtra_ = 0;
    bool recording_ = false;
    QPainterPath path_;
};

// A canvas on a private image: the screen's device context (GetDC(0)) and measuring.
class TImageCanvas : public TCanvas {
public:
    explicit TImageCanvas(int Width = 1, int Height = 1);
    QImage* Surface() override { return &image_; }
    QImage& Image() { return image_; }

private:
    QImage image_;
};

// Pen mode as a raster operation of two operands.
COLORREF ApplyPenMode(TPenMode Mode, COLORREF Pen, COLORREF Dest);

} // namespace vcl
