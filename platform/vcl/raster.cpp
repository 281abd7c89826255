/*
 * Converts between framework colours (0x00BBGGRR) and Qt's 0xAARRGGBB pixels, and supplies fixed
 * palettes for indexed images. Reading and writing split on the image format: monochrome and 8-bit
 * images go through their own colour table, where NearestIndex picks the entry to store, while the
 * other formats take the colour directly. Each palette is a function-local static, built once and
 * shared by reference.
 */
#include "vcl/raster.h"

namespace vcl::raster {

namespace {

constexpr COLORREF FromQRgb(QRgb c) {
    return RGB(qRed(c), qGreen(c), qBlue(c));
}
constexpr QRgb ToQRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The cube takes entries 0 to 215 with blue changing fastest, so a cube colour sits at 36r + 6g +
// b; the greys fill 216 to 255.
QList<QRgb> MakePalette256() {
    QList<QRgb> p;
    // A 6x6x6 colour cube and 40 greys.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
        // Spreads the greys from 6 (i = 0) to 255 (i = 39) in whole numbers: i = 1 gives 6 + 249 /
        // 39 = 12.
        const int v = 6 + i * 249 / 39;
        p.append(qRgb(v, v, v));
    }
    return p;
}

} // namespace

const QList<QRgb>& PaletteMono() {
    static const QList<QRgb> p{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return p;
}

const QList<QRgb>& Palette16() {
    static const QList<QRgb> p{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
        qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return p;
}

const QList<QRgb>& Palette256() {
    static const QList<QRgb> p = MakePalette256();
    return p;
}

// Compares squared RGB distances. The strict < lets the first of equally near entries win, and an
// empty palette yields 0. In Palette16, RGB(200, 200, 200) lies 3 * 64 = 192 from entry 8, the
// nearest.
int NearestIndex(const QList<QRgb>& Palette, COLORREF Color) {
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < Palette.size(); ++i) {
        const int dr = qRed(Palette[i]) - GetRValue(Color);
        const int dg = qGreen(Palette[i]) - GetGValue(Color);
        const int db = qBlue(Palette[i]) - GetBValue(Color);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

COLORREF ReadPixel(const QImage& Image, int X, int Y) {
    switch (Image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
        return FromQRgb(Image.color(Image.pixelIndex(X, Y)));
    default:
        return FromQRgb(Image.pixel(X, Y));
    }
}

void WritePixel(QImage& Image, int X, int Y, COLORREF Color) {
    switch (Image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
        Image.setPixel(X, Y, static_cast<uint>(NearestIndex(Image.colorTable(), Color)));
        return;
    default:
        Image.setPixel(X, Y, ToQRgb(Color));
        return;
    }
}

bool IsPaintable(const QImage& Image) {
    switch (Image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_BGR888:
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
        return true;
    default:
        return false;
    }
}

} // namespace vcl::raster
