/*
 * Rasterises single characters with Qt into coverage bitmaps, with the offsets needed to place
 * them on a text line. A font description becomes a QFont once, when a source is created, and each
 * render then uses that font and its metrics. Creation yields nullptr unless a QGuiApplication
 * exists, and installing the factory makes later fonts use this source.
 */
#include "qt_glyphs.h"

#include "os/font_faces.h"
#include "os/log.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace d3d {

namespace {

// A positive height is the cell height (ascent + descent), a negative one the character
// height, as the font description defines them.
QFont MakeFont(const D3DXFONT_DESCA& desc) {
    QFont font(QString::fromStdString(os::MapFontFace(desc.FaceName)));
    font.setItalic(desc.Italic != FALSE);
    if (desc.Weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<UINT>(desc.Weight, 1, 1000)));
    font.setHintingPreference(QFont::PreferFullHinting);
    constexpr int kProbe = 100;
    int pixels = desc.Height == 0 ? 16 : std::abs(desc.Height);
    if (desc.Height > 0) {
        font.setPixelSize(kProbe);
        const int cell = QFontMetrics(font).height();
        // Measures the cell at 100 pixels and scales: for a wanted height of 23 and a measured
        // cell of 115, the font gets 23 * 100 / 115 = 20 pixels.
        pixels = std::max(1, static_cast<int>(std::lround(static_cast<double>(desc.Height) * kProbe / cell)));
    }
    font.setPixelSize(pixels);
    return font;
}

class TQtGlyphSource final : public IGlyphSource {
public:
    explicit TQtGlyphSource(const D3DXFONT_DESCA& desc) : font_(MakeFont(desc)), metrics_(font_) {}

    int LineHeight() const override { return metrics_.height(); }

    TGlyph Render(char32_t character) override {
        const QString text = QString::fromUcs4(&character, 1);
        TGlyph glyph;
        glyph.Advance = metrics_.horizontalAdvance(text);
        // The ink's box relative to the pen on the baseline, with a texel of room for
        // anti-aliasing on each side.
        const QRect ink = metrics_.boundingRect(text).adjusted(-1, -1, 1, 1);
        // The box has already grown by 2 each way, so a size of 2 means no ink; such a glyph
        // carries only its advance.
        if (character == U' ' || ink.width() <= 2 || ink.height() <= 2)
            return glyph;
        QImage image(ink.size(), QImage::Format_Alpha8);
        image.fill(0);
        {
            QPainter painter(&image);
            painter.setFont(font_);
            painter.setPen(Qt::white);
            // Shifts the pen so the ink box starts at the image's corner: a box at (-1, -12) is
            // drawn from (1, 12).
            painter.drawText(-ink.left(), -ink.top(), text);
        }
        glyph.Width = image.width();
        glyph.Height = image.height();
        glyph.Left = ink.left();
        // Measured from the top of the line: ascent 15 and ink top -12 give 3.
        glyph.Top = metrics_.ascent() + ink.top();
        glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * glyph.Height);
        // Copied row by row, as QImage pads its scanlines to 4 bytes while Coverage is tightly
        // packed.
        for (int y = 0; y < glyph.Height; ++y)
            std::copy_n(image.constScanLine(y), glyph.Width,
                        &glyph.Coverage[static_cast<size_t>(y) * glyph.Width]);
        return glyph;
    }

private:
    // Must stay declared before metrics_, which is constructed from it.
    QFont font_;
    QFontMetrics metrics_;
};

} // namespace

std::unique_ptr<IGlyphSource> CreateQtGlyphSource(const D3DXFONT_DESCA& desc) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        os::Log("fonts need a running QGuiApplication");
        return nullptr;
    }
    return std::make_unique<TQtGlyphSource>(desc);
}

void UseQtGlyphs() {
    SetGlyphSourceFactory(CreateQtGlyphSource);
}

} // namespace d3d
