#include "vcl/blit.h"

#include "vcl/raster.h"

#include <QPainter>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vcl {

namespace {

// The first pixel of a span from A to B: a negative span (B < A) covers B + 1 .. A.
int StartOf(int a, int b) {
    return b < a ? b + 1 : a;
}

// The source rectangle read once, so that overlapping copies within one canvas work.
struct SourcePixels {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<COLORREF> pixels;
    std::vector<bool> present; // false outside the source surface

    void Read(TCanvas& canvas, const TRect& r) {
        width = std::abs(r.Width());
        height = std::abs(r.Height());
        QImage* img = canvas.Surface();
        monochrome = img != nullptr && raster::IsMonochrome(*img);
        pixels.assign(static_cast<size_t>(width) * height, 0);
        present.assign(pixels.size(), false);
        if (img == nullptr)
            return;
        const TPoint o = canvas.Origin();
        const int left = StartOf(r.Left, r.Right);
        const int top = StartOf(r.Top, r.Bottom);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int sx = left + x + o.X;
                const int sy = top + y + o.Y;
                if (img->rect().contains(sx, sy)) {
                    const size_t i = static_cast<size_t>(y) * width + x;
                    pixels[i] = raster::ReadPixel(*img, sx, sy);
                    present[i] = true;
                }
            }
    }
};

// True when CopyRows can copy From's pixels onto To: the same format, or opaque 32-bit
// pixels and 24-bit ones, which share the byte order of their colours.
bool RowsCopyable(QImage::Format From, QImage::Format To) {
    const auto opaque = [](QImage::Format f) {
        return f == QImage::Format_RGB32 || f == QImage::Format_BGR888;
    };
    return From == To || (opaque(From) && opaque(To));
}

// Nearest-pixel copy of Pixels stretched over Area of Target, within the parts of Area that
// Visible covers, row by row; a stretch takes the source pixel under each target pixel's
// centre, as the painter does. The painter hands large images to helper threads and waits
// for them, which on a loaded processor costs more than the copy.
void CopyRows(const QImage& Pixels, QImage& Target, const QRect& Area, const QRegion& Visible) {
    const int from = Pixels.depth() / 8, to = Target.depth() / 8;
    const int sw = Pixels.width(), sh = Pixels.height();
    const int dw = Area.width(), dh = Area.height();
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        columns[size_t(x)] = int((2 * int64_t(x) + 1) * sw / (2 * int64_t(dw)));
    for (const QRect& part : Visible.intersected(Area)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const int sy = int((2 * int64_t(y - Area.top()) + 1) * sh / (2 * int64_t(dh)));
            const uchar* source = Pixels.constScanLine(sy);
            uchar* target = Target.scanLine(y);
            if (dw == sw && from == to) {
                std::memcpy(target + size_t(part.left()) * to,
                            source + size_t(part.left() - Area.left()) * from, size_t(part.width()) * to);
                continue;
            }
            for (int x = part.left(); x <= part.right(); ++x) {
                uchar* pixel = target + size_t(x) * to;
                std::memcpy(pixel, source + size_t(columns[size_t(x - Area.left())]) * from,
                            size_t(std::min(from, to)));
                if (to > from)
                    pixel[3] = 0xFF; // 24-bit onto 32-bit: opaque
            }
        }
    }
}

// The common plain copy between colour surfaces, done row by row or by QPainter instead of
// pixel by pixel. False when the copy needs the general path.
bool PlainCopy(TCanvas& dest, QImage& img, const TRect& destRect, TCanvas* source, const TRect& sourceRect,
               uint32_t rop, const BlitOptions& options) {
    if (rop != 0x00CC0020 || options.transparent || options.brushFor || source == nullptr ||
        destRect.Width() <= 0 || destRect.Height() <= 0 || sourceRect.Width() <= 0 ||
        sourceRect.Height() <= 0 || !raster::IsPaintable(img))
        return false;
    QImage* from = source->Surface();
    if (from == nullptr || !raster::IsPaintable(*from))
        return false;
    const TPoint so = source->Origin();
    const QRect sourceArea(sourceRect.Left + so.X, sourceRect.Top + so.Y, sourceRect.Width(),
                           sourceRect.Height());
    if (!from->rect().contains(sourceArea))
        return false; // pixels outside the source are left alone by the general path
    // Copy first: source and destination may be the same surface.
    const QImage pixels = from->copy(sourceArea);
    if (dest.OnChanging)
        dest.OnChanging(&dest);
    const TPoint o = dest.Origin();
    const QRect area(destRect.Left + o.X, destRect.Top + o.Y, destRect.Width(), destRect.Height());
    if (RowsCopyable(pixels.format(), img.format())) {
        const QRegion surface(img.rect());
        CopyRows(pixels, img, area, dest.ClipRegion() ? dest.ClipRegion()->intersected(surface) : surface);
    } else {
        QPainter painter(&img);
        if (dest.ClipRegion())
            painter.setClipRegion(*dest.ClipRegion());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Nearest pixel when stretching, as the general path does.
        painter.drawImage(area, pixels);
    }
    dest.Changed();
    return true;
}

} // namespace

void Blit(TCanvas& Dest, const TRect& DestRect, TCanvas* Source, const TRect& SourceRect, uint32_t Rop,
          const BlitOptions& Options) {
    QImage* img = Dest.Surface();
    const int dw = std::abs(DestRect.Width());
    const int dh = std::abs(DestRect.Height());
    if (img == nullptr || dw == 0 || dh == 0)
        return;
    if (PlainCopy(Dest, *img, DestRect, Source, SourceRect, Rop, Options))
        return;
    const bool readsSource =
        Source != nullptr && (raster::RopUsesSource(Rop) || Options.transparent || Options.brushFor);
    SourcePixels src;
    if (readsSource) {
        src.Read(*Source, SourceRect);
        if (src.width == 0 || src.height == 0)
            return;
    }
    // Mirroring: a sign difference between destination and source sizes flips the axis.
    const bool flipX = (DestRect.Width() < 0) != (SourceRect.Width() < 0);
    const bool flipY = (DestRect.Height() < 0) != (SourceRect.Height() < 0);
    const bool destMono = raster::IsMonochrome(*img);
    const COLORREF sourceBk = Source != nullptr ? Source->BkColor() : 0xFFFFFF;
    const TPoint o = Dest.Origin();
    const int left = StartOf(DestRect.Left, DestRect.Right);
    const int top = StartOf(DestRect.Top, DestRect.Bottom);

    if (Dest.OnChanging)
        Dest.OnChanging(&Dest);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const int px = left + x + o.X;
            const int py = top + y + o.Y;
            if (!Dest.DeviceVisible(px, py))
                continue;
            COLORREF s = 0;
            if (readsSource) {
                int sx = static_cast<int>(static_cast<int64_t>(x) * src.width / dw);
                int sy = static_cast<int>(static_cast<int64_t>(y) * src.height / dh);
                if (flipX)
                    sx = src.width - 1 - sx;
                if (flipY)
                    sy = src.height - 1 - sy;
                const size_t i = static_cast<size_t>(sy) * src.width + sx;
                if (!src.present[i])
                    continue;
                const COLORREF raw = src.pixels[i];
                if (Options.transparent && raw == *Options.transparent)
                    continue;
                if (Options.brushFor && raw == *Options.brushFor) {
                    raster::WritePixel(*img, px, py, Dest.PatternAt(px, py));
                    continue;
                }
                if (src.monochrome && !destMono)
                    s = raw == 0 ? Dest.TextColor() : Dest.BkColor();
                else if (!src.monochrome && destMono)
                    s = raw == sourceBk ? 0xFFFFFF : 0;
                else
                    s = raw;
            }
            const COLORREF d = raster::ReadPixel(*img, px, py);
            raster::WritePixel(*img, px, py, raster::Rop3(Rop, Dest.PatternAt(px, py), s, d));
        }
    }
    Dest.Changed();
}

} // namespace vcl
