/*
 * Draws lines, shapes, text, paths and pictures on the QImage that Surface() returns. Callers pass
 * logical coordinates; adding Origin() gives device coordinates, in which clip_ is kept. Thin
 * solid lines and single pixels are plotted directly, while other shapes and text hand a drawing
 * function to PaintWith, which runs it on the surface or on a temporary layer merged pixel by
 * pixel. Font and brush changes reset the text colour, background colour and background mode.
 * Between BeginPath and EndPath, moves, lines and text collect in path_, which StrokePath or
 * FillPath then consumes.
 */
#include "vcl/canvas.h"

#include "vcl/bitmap.h"
#include "vcl/blit.h"
#include "vcl/raster.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

COLORREF Blend(COLORREF s, COLORREF d, int alpha) {
    auto mix = [alpha](int a, int b) {
        // Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives (32640 + 127) / 255 = 128.
        // Alpha 255 returns the source exactly.
        return static_cast<uint8_t>((a * alpha + b * (255 - alpha) + 127) / 255);
    };
    return RGB(mix(GetRValue(s), GetRValue(d)), mix(GetGValue(s), GetGValue(d)),
               mix(GetBValue(s), GetBValue(d)));
}

Qt::PenStyle ToQtPenStyle(TPenStyle s) {
    switch (s) {
    case TPenStyle::psDash:
        return Qt::DashLine;
    case TPenStyle::psDot:
        return Qt::DotLine;
    case TPenStyle::psDashDot:
        return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
        return Qt::DashDotDotLine;
    case TPenStyle::psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQtHatch(TBrushStyle s) {
    switch (s) {
    case TBrushStyle::bsHorizontal:
        return Qt::HorPattern;
    case TBrushStyle::bsVertical:
        return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
        return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    case TBrushStyle::bsClear:
        return Qt::NoBrush;
    default:
        return Qt::SolidPattern;
    }
}

} // namespace

// Combines pen P and destination D bit by bit. The complements also set the unused top byte, so
// the final mask drops it: pmNot on 0x0000FF gives 0xFFFFFF00, then 0xFFFF00.
COLORREF ApplyPenMode(TPenMode Mode, COLORREF P, COLORREF D) {
    COLORREF r = 0;
    switch (Mode) {
    case TPenMode::pmBlack:
        r = 0;
        break;
    case TPenMode::pmWhite:
        r = 0xFFFFFF;
        break;
    case TPenMode::pmNop:
        r = D;
        break;
    case TPenMode::pmNot:
        r = ~D;
        break;
    case TPenMode::pmCopy:
        r = P;
        break;
    case TPenMode::pmNotCopy:
        r = ~P;
        break;
    case TPenMode::pmMergePenNot:
        r = P | ~D;
        break;
    case TPenMode::pmMaskPenNot:
        r = P & ~D;
        break;
    case TPenMode::pmMergeNotPen:
        r = ~P | D;
        break;
    case TPenMode::pmMaskNotPen:
        r = ~P & D;
        break;
    case TPenMode::pmMerge:
        r = P | D;
        break;
    case TPenMode::pmNotMerge:
        r = ~(P | D);
        break;
    case TPenMode::pmMask:
        r = P & D;
        break;
    case TPenMode::pmNotMask:
        r = ~(P & D);
        break;
    case TPenMode::pmXor:
        r = P ^ D;
        break;
    case TPenMode::pmNotXor:
        r = ~(P ^ D);
        break;
    }
    return r & 0xFFFFFF;
}

// The handlers keep the derived colours in step with font and brush; calling both functions once
// here sets the starting values.
TCanvas::TCanvas() {
    font_.OnChange = [this](TObject*) { FontChanged(); };
    brush_.OnChange = [this](TObject*) { BrushChanged(); };
    FontChanged();
    BrushChanged();
}

// Detaches the handlers first, so that nothing in the teardown of font_ and brush_ can call into a
// canvas being destroyed.
TCanvas::~TCanvas() {
    font_.OnChange = nullptr;
    brush_.OnChange = nullptr;
}

void TCanvas::FontChanged() {
    textColor_ = ColorToRGB(font_.Color()) & 0xFFFFFF;
}

void TCanvas::BrushChanged() {
    const COLORREF c = ColorToRGB(brush_.Color()) & 0xFFFFFF;
    if (brush_.Style() == TBrushStyle::bsSolid) {
        bkColor_ = c;
        bkMode_ = OPAQUE;
    } else {
        bkColor_ = ~c & 0xFFFFFF;
        bkMode_ = TRANSPARENT;
    }
}

void TCanvas::Changed() {
    if (OnChange)
        OnChange(this);
}

bool TCanvas::DeviceVisible(int32_t X, int32_t Y) {
    QImage* img = Surface();
    if (img == nullptr || X < 0 || Y < 0 || X >= img->width() || Y >= img->height())
        return false;
    return !clip_ || clip_->contains(QPoint(X, Y));
}

// Tiles the pattern from device pixel 0,0: with a pattern 8 wide, X = 19 reads column 3. X and Y
// must not be negative, because % would then give a negative index.
COLORREF TCanvas::PatternAt(int32_t X, int32_t Y) {
    if (TBitmap* pattern = brush_.Bitmap(); pattern != nullptr && !pattern->Empty())
        return raster::ReadPixel(pattern->Image(), X % pattern->Width(), Y % pattern->Height());
    return ColorToRGB(brush_.Color()) & 0xFFFFFF;
}

// Leaves OnChanging and Changed to the callers, so that a line of many pixels reports one change.
void TCanvas::PlotDevice(int32_t X, int32_t Y, COLORREF Pen, TPenMode Mode) {
    if (!DeviceVisible(X, Y))
        return;
    QImage& img = *Surface();
    raster::WritePixel(img, X, Y, ApplyPenMode(Mode, Pen, raster::ReadPixel(img, X, Y)));
}

// Measuring and drawing both take their font from here, so extra character spacing counts in both.
QFont TCanvas::CurrentQFont() {
    QFont f = font_.QtFont();
    if (charExtra_ != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, charExtra_);
    return f;
}

void TCanvas::ApplyPen(QPainter& P) {
    if (pen_.Style() == TPenStyle::psClear) {
        P.setPen(Qt::NoPen);
        return;
    }
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's transform.
    QPen pen(ToQColor(ColorToRGB(pen_.Color())), std::max(pen_.Width(), 1) <= 1 ? 0 : pen_.Width(),
             ToQtPenStyle(pen_.Style()), Qt::FlatCap, Qt::MiterJoin);
    P.setPen(pen);
}

void TCanvas::ApplyBrush(QPainter& P) {
    if (brush_.Style() == TBrushStyle::bsClear) {
        P.setBrush(Qt::NoBrush);
        return;
    }
    if (TBitmap* pattern = brush_.Bitmap(); pattern != nullptr && !pattern->Empty()) {
        P.setBrush(QBrush(pattern->Image().convertToFormat(QImage::Format_RGB32)));
    } else {
        P.setBrush(QBrush(ToQColor(ColorToRGB(brush_.Color())), ToQtHatch(brush_.Style())));
    }
    // The painter is shifted by Origin(), so a brush origin of minus that lands on device 0,0.
    // This holds in PaintWith's layer too, whose painter is shifted by the same origin less the
    // layer's corner.
    const TPoint o = Origin();
    P.setBrushOrigin(-o.X, -o.Y); // patterns line up with the device, as on the original
}

// Runs Paint with a painter in logical coordinates. Bounds matters on the layer route, where
// drawing outside it is lost, so callers must allow for the pen width. Layered forces that route
// even for a plain copy.
void TCanvas::PaintWith(const TRect& Bounds, TPenMode Mode, const std::function<void(QPainter&)>& Paint,
                        bool Layered) {
    QImage* img = Surface();
    if (img == nullptr || img->isNull())
        return;
    if (OnChanging)
        OnChanging(this);
    const TPoint o = Origin();
    // Drawing straight on the surface needs a format QPainter can paint on and a plain copy; the
    // other pen modes are worked out per pixel below.
    if (raster::IsPaintable(*img) && Mode == TPenMode::pmCopy && !Layered) {
        QPainter p(img);
        // Set before the translation, because clip_ is already in device coordinates.
        if (clip_)
            p.setClipRegion(*clip_);
        p.translate(o.X, o.Y);
        Paint(p);
        p.end();
        Changed();
        return;
    }
    const QRect device =
        QRect(Bounds.Left + o.X, Bounds.Top + o.Y, Bounds.Width(), Bounds.Height()) & img->rect();
    if (device.isEmpty())
        return;
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.translate(o.X - device.x(), o.Y - device.y());
        Paint(p);
    }
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Blend multiplies by alpha itself, so premultiplied colours would darken soft edges
            // twice.
            const QRgb c = qUnpremultiply(row[x]);
            const int alpha = qAlpha(c);
            const int dx = device.x() + x;
            const int dy = device.y() + y;
            // Untouched layer pixels must be skipped, or a mode such as pmNot would invert the
            // whole box.
            if (alpha == 0 || !DeviceVisible(dx, dy))
                continue;
            const COLORREF s = RGB(qRed(c), qGreen(c), qBlue(c));
            const COLORREF d = raster::ReadPixel(*img, dx, dy);
            COLORREF out = d;
            // Copies can mix by alpha; the bitwise modes cannot, so there a pixel counts as drawn
            // from alpha 128 up.
            if (Mode == TPenMode::pmCopy)
                out = Blend(s, d, alpha);
            else if (alpha >= 128)
                out = ApplyPenMode(Mode, s, d);
            raster::WritePixel(*img, dx, dy, out);
        }
    }
    Changed();
}

void TCanvas::MoveTo(int32_t X, int32_t Y) {
    penPos_ = {X, Y};
    if (recording_)
        path_.moveTo(X, Y);
}

// From 0,0 to 3,1 err starts at 3 - 1 = 2 and the pixels 0,0, then 1,0, then 2,1 are plotted.
// Equal end points plot nothing. Doubling err once per step lets both tests see the same value, so
// x and y can advance together on a diagonal.
void TCanvas::DrawLinePixels(TPoint From, TPoint To) {
    // Bresenham, leaving out the end point as the original does.
    const TPoint o = Origin();
    const COLORREF colour = ColorToRGB(pen_.Color()) & 0xFFFFFF;
    int x = From.X, y = From.Y;
    const int dx = std::abs(To.X - x), sx = x < To.X ? 1 : -1;
    const int dy = -std::abs(To.Y - y), sy = y < To.Y ? 1 : -1;
    int err = dx + dy;
    if (OnChanging)
        OnChanging(this);
    while (x != To.X || y != To.Y) {
        PlotDevice(x + o.X, y + o.Y, colour, pen_.Mode());
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    Changed();
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
    const TPoint from = penPos_;
    // Moved before the early exits, so a clear pen or a recorded path still advances the position.
    penPos_ = {X, Y};
    if (recording_) {
        path_.lineTo(X, Y);
        return;
    }
    if (pen_.Style() == TPenStyle::psClear)
        return;
    if (pen_.Width() <= 1 && pen_.Style() == TPenStyle::psSolid) {
        DrawLinePixels(from, {X, Y});
        return;
    }
    const int w = pen_.Width();
    const TRect bounds{std::min(from.X, X) - w, std::min(from.Y, Y) - w, std::max(from.X, X) + w + 1,
                       std::max(from.Y, Y) + w + 1};
    PaintWith(bounds, pen_.Mode(), [&](QPainter& p) {
        ApplyPen(p);
        p.drawLine(from.X, from.Y, X, Y);
    });
}

// A thin solid segment omits its last pixel and the next one starts there, so joints are plotted
// once, which matters in pmXor. A single point just moves the position.
void TCanvas::Polyline(const std::vector<TPoint>& Points) {
    if (Points.empty())
        return;
    MoveTo(Points[0].X, Points[0].Y);
    for (size_t i = 1; i < Points.size(); ++i)
        LineTo(Points[i].X, Points[i].Y);
}

namespace {

// The list must not be empty, or the extreme starting values remain. Right and Bottom are
// exclusive: points 2,3 and 10,5 with margin 2 give 2,3,11,6, then 0,1,13,8.
TRect BoundsOf(const std::vector<TPoint>& points, int margin) {
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TPoint& p : points) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X + 1);
        r.Bottom = std::max(r.Bottom, p.Y + 1);
    }
    InflateRect(r, margin, margin);
    return r;
}

} // namespace

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
    if (Points.size() < 2)
        return;
    QPolygon polygon;
    for (const TPoint& p : Points)
        polygon << QPoint(p.X, p.Y);
    PaintWith(BoundsOf(Points, pen_.Width() + 1), pen_.Mode(), [&](QPainter& p) {
        ApplyPen(p);
        ApplyBrush(p);
        p.drawPolygon(polygon, Qt::OddEvenFill);
    });
}

// Qt draws a thin outline one pixel beyond a QRect's width, so passing the width less one keeps it
// inside X2 and Y2: 0 to 10 becomes a QRect 9 wide, with its sides in columns 0 and 9.
void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    const TRect r{X1, Y1, X2, Y2};
    PaintWith(TRect{X1 - pen_.Width(), Y1 - pen_.Width(), X2 + pen_.Width(), Y2 + pen_.Width()}, pen_.Mode(),
              [&](QPainter& p) {
                  ApplyPen(p);
                  ApplyBrush(p);
                  // Without a pen the fill also stops one pixel short of Right and Bottom.
                  p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
              });
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
    PaintWith(TRect{X1 - 1, Y1 - 1, X2 + 1, Y2 + 1}, pen_.Mode(), [&](QPainter& p) {
        ApplyPen(p);
        ApplyBrush(p);
        // X3 and Y3 are the full axes of the corner ellipse, while Qt wants radii.
        p.drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
    });
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    PaintWith(TRect{X1 - pen_.Width(), Y1 - pen_.Width(), X2 + pen_.Width(), Y2 + pen_.Width()}, pen_.Mode(),
              [&](QPainter& p) {
                  ApplyPen(p);
                  ApplyBrush(p);
                  p.drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
              });
}

void TCanvas::FillRect(const TRect& R) {
    if (brush_.Style() == TBrushStyle::bsClear || R.IsEmpty())
        return;
    // A hatch over an OPAQUE background shows the background colour between its lines.
    const bool hatchGaps =
        brush_.Style() != TBrushStyle::bsSolid && brush_.Bitmap() == nullptr && bkMode_ == OPAQUE;
    // Without an outline Qt fills exactly R, so the width is not reduced as in Rectangle. The pen
    // mode plays no part.
    PaintWith(R, TPenMode::pmCopy, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        if (hatchGaps)
            p.fillRect(ToQRect(R), ToQColor(bkColor_));
        ApplyBrush(p);
        p.drawRect(ToQRect(R));
    });
}

void TCanvas::FrameRect(const TRect& R) {
    if (R.IsEmpty() || brush_.Style() == TBrushStyle::bsClear)
        return;
    FillRect({R.Left, R.Top, R.Right, R.Top + 1});
    FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
    FillRect({R.Left, R.Top, R.Left + 1, R.Bottom});
    FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
}

// Gives -1 outside the surface. Clipping does not apply to reading, though SetPixel obeys it.
TColor TCanvas::Pixels(int32_t X, int32_t Y) {
    QImage* img = Surface();
    const TPoint o = Origin();
    if (img == nullptr || !img->rect().contains(X + o.X, Y + o.Y))
        return -1;
    return static_cast<TColor>(raster::ReadPixel(*img, X + o.X, Y + o.Y));
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
    const TPoint o = Origin();
    if (OnChanging)
        OnChanging(this);
    PlotDevice(X + o.X, Y + o.Y, ColorToRGB(Color) & 0xFFFFFF, TPenMode::pmCopy);
    Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) {
    const QFontMetrics metrics(CurrentQFont());
    return {static_cast<int32_t>(metrics.horizontalAdvance(QString::fromStdString(Text))),
            static_cast<int32_t>(metrics.height())};
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
    const QFont font = CurrentQFont();
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(Text);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    // Orientation counts tenths of a degree anticlockwise and Qt turns clockwise, hence the minus
    // where the angle is used: 900 becomes rotate(-90). Other faces stay level.
    const double angle = IsTrueTypeFace(font_.Name()) ? font_.Orientation() / 10.0 : 0.0;
    penPos_ = {X + width, Y};
    if (recording_) {
        QPainterPath glyphs;
        // Qt places text by its baseline; adding the ascent makes Y the top of the line.
        glyphs.addText(QPointF(0, metrics.ascent()), font, text);
        QTransform t;
        t.translate(X, Y);
        t.rotate(-angle);
        path_.addPath(t.map(glyphs));
        return;
    }
    TRect bounds{X, Y, X + width + 1, Y + height + 1};
    if (angle != 0) {
        // Width plus height is at least the diagonal, so the box holds the text at any angle: 60
        // by 20 gives a reach of 80 against a diagonal of about 63.
        const int reach = width + height;
        bounds = {X - reach, Y - reach, X + reach, Y + reach};
    }
    const bool opaque = bkMode_ == OPAQUE;
    // Qt's raster engine draws glyphs without anti-aliasing garbled into 16-bit images:
    // they go through a 32-bit layer there.
    const QImage* surface = Surface();
    const bool layered = (font.styleStrategy() & QFont::NoAntialias) && surface && surface->depth() == 16;
    PaintWith(
        bounds, TPenMode::pmCopy,
        [&](QPainter& p) {
            p.translate(X, Y);
            p.rotate(-angle);
            if (opaque)
                p.fillRect(QRect(0, 0, width, height), ToQColor(bkColor_));
            p.setFont(font);
            p.setPen(ToQColor(textColor_));
            p.drawText(QPointF(0, metrics.ascent()), text);
        },
        layered);
}

// Narrows clip_ and switches bkMode_ for the length of the call, then puts both back; TextOut
// depends on them, so they must be set before it. The fill uses bkColor_, not the brush's pattern.
void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
    const std::optional<QRegion> saved = clip_;
    const TPoint o = Origin();
    QRegion area(QRect(R.Left + o.X, R.Top + o.Y, R.Width(), R.Height()));
    clip_ = saved ? saved->intersected(area) : area;
    const int savedMode = bkMode_;
    if (brush_.Style() != TBrushStyle::bsClear) {
        PaintWith(R, TPenMode::pmCopy, [&](QPainter& p) { p.fillRect(ToQRect(R), ToQColor(bkColor_)); });
    }
    bkMode_ = TRANSPARENT; // the rectangle is filled already
    TextOut(X, Y, Text);
    bkMode_ = savedMode;
    clip_ = saved;
}

void TCanvas::Draw(int32_t X, int32_t Y, TGraphic* Graphic) {
    if (Graphic != nullptr && !Graphic->Empty())
        Graphic->Draw(*this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (Graphic != nullptr && !Graphic->Empty())
        Graphic->Draw(*this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    Blit(*this, Dest, Canvas, Source, static_cast<uint32_t>(CopyMode));
}

// CopyMode is not used here, unlike in CopyRect: the copy is plain, and pixels matching Color show
// this canvas's brush.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
    if (Bitmap == nullptr)
        return;
    BlitOptions options;
    options.brushFor = ColorToRGB(Color) & 0xFFFFFF;
    Blit(*this, Dest, Bitmap->Canvas(), Source, static_cast<uint32_t>(cmSrcCopy), options);
}

TRect TCanvas::ClipRect() {
    QImage* img = Surface();
    const TPoint o = Origin();
    QRect box = img != nullptr ? img->rect() : QRect();
    if (clip_)
        box &= clip_->boundingRect();
    if (box.isEmpty())
        return {};
    // QRect's right and bottom are inclusive, hence the + 1: an unclipped image 100 wide with an
    // origin of 10 gives -10 to 90.
    return {box.left() - o.X, box.top() - o.Y, box.right() + 1 - o.X, box.bottom() + 1 - o.Y};
}

// Region is turned into device coordinates now, so a later change of Origin() does not move it. No
// value lifts the clipping; an empty region hides everything.
void TCanvas::SetClipRegion(const std::optional<QRegion>& Region) {
    if (!Region) {
        clip_.reset();
        return;
    }
    const TPoint o = Origin();
    clip_ = Region->translated(o.X, o.Y);
}

// The count changes while the lock is held, here and in Unlock and TryLock, so threads do not race
// on it.
void TCanvas::Lock() {
    lock_.lock();
    ++lockCount_;
}

void TCanvas::Unlock() {
    --lockCount_;
    lock_.unlock();
}

bool TCanvas::TryLock() {
    if (!lock_.try_lock())
        return false;
    ++lockCount_;
    return true;
}

// Drops an earlier path. MoveTo, LineTo and TextOut then record, while shapes such as Rectangle
// still draw at once.
void TCanvas::BeginPath() {
    recording_ = true;
    path_ = QPainterPath();
}

void TCanvas::EndPath() {
    recording_ = false;
}

void TCanvas::AbortPath() {
    recording_ = false;
    path_ = QPainterPath();
}

void TCanvas::StrokePath() {
    const QRectF box = path_.boundingRect();
    const int margin = pen_.Width() + 2;
    const TRect bounds{static_cast<int32_t>(std::floor(box.left())) - margin,
                       static_cast<int32_t>(std::floor(box.top())) - margin,
                       static_cast<int32_t>(std::ceil(box.right())) + margin,
                       static_cast<int32_t>(std::ceil(box.bottom())) + margin};
    // Taking the path out before painting means it is used once: stroking and then filling the
    // same outline needs it recorded twice.
    const QPainterPath path = path_;
    path_ = QPainterPath();
    PaintWith(bounds, pen_.Mode(), [&](QPainter& p) {
        ApplyPen(p);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

void TCanvas::FillPath() {
    const QRectF box = path_.boundingRect();
    const TRect bounds{
        static_cast<int32_t>(std::floor(box.left())) - 1, static_cast<int32_t>(std::floor(box.top())) - 1,
        static_cast<int32_t>(std::ceil(box.right())) + 1, static_cast<int32_t>(std::ceil(box.bottom())) + 1};
    const QPainterPath path = path_;
    path_ = QPainterPath();
    PaintWith(bounds, TPenMode::pmCopy, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        ApplyBrush(p);
        p.drawPath(path);
    });
}

// A new QImage is uninitialised, so the fill gives the canvas a defined start.
TImageCanvas::TImageCanvas(int Width, int Height) : image_(Width, Height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

} // namespace vcl
