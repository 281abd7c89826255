// TEngine::MakeTxtBmp: a text painted into a bitmap that becomes a texture. Black is the
// transparent ground, so the letters are drawn without anti-aliasing: no edge pixel may
// fall between the text colour and black.
#include "text_bitmap.h"

#include "engine.h"
#include "global_system.h"
#include "os/log.h"
#include "vcl/bitmap.h"
#include "vcl/rounding.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace engine {

namespace {

// Stands in for a text or outline colour of 0, which would vanish in the transparent ground. Each
// channel is 16, which is still above zero when cut to the 5 bits of a 16-bit bitmap (16 / 8 = 2).
constexpr uint32_t kVisibleBlack = 0x101010;

class TCanvasPainter final : public TTextPainter {
public:
    vcl::TSize Measure(vcl::TCanvas& Canvas, const std::string& Line) override {
        return Canvas.TextExtent(Line);
    }
    void Paint(vcl::TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Line) override {
        Canvas.TextOut(X, Y, Line);
    }
};

TCanvasPainter canvasPainter;
// Null means the canvas painter above. The pointer is not owned, so an installed painter must live
// until it is replaced.
TTextPainter* installedPainter = nullptr;

// Trims blanks and control characters at both ends.
std::string Trimmed(const std::string& Text) {
    // The cast matters where char is signed: a byte such as 0xE4 would be negative there and be
    // trimmed as a blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(Text.begin(), Text.end(), blank);
    const auto last = std::find_if_not(Text.rbegin(), Text.rend(), blank).base();
    // For a text of blanks first is the end and last the beginning, so the test fails and the
    // result is empty.
    return first < last ? std::string(first, last) : std::string();
}

// The lines of Text: split at each CR, each one trimmed (so a LF after the CR goes too).
std::vector<std::string> TextLines(const std::string& Text) {
    // The list is never empty: an empty text gives one empty line, and a CR at the end adds one.
    // "a\r\nb" gives "a" and "b", while a LF alone does not split.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t cr = Text.find('\r'); cr != std::string::npos; cr = Text.find('\r', start)) {
        lines.push_back(Trimmed(Text.substr(start, cr - start)));
        start = cr + 1;
    }
    lines.push_back(Trimmed(Text.substr(start)));
    return lines;
}

// The bold face of the text at FontSize points in Colour.
void SetTextFont(vcl::TFont& Font, const std::string& Face, int32_t FontSize, uint32_t Colour,
                 vcl::TFontQuality Quality) {
    Font.SetName(Face);
    Font.SetSize(FontSize);
    Font.SetColor(vcl::TColor(Colour));
    Font.SetStyle(vcl::TFontStyles{vcl::TFontStyle::fsBold});
    Font.SetCharset(vcl::DEFAULT_CHARSET);
    Font.SetQuality(Quality);
}

// The left edge of a line of width LineWidth in a bitmap Width wide, by the alignment code.
int32_t LineLeft(uint8_t Alignment, int32_t Width, int32_t LineWidth, int32_t MaxWidth) {
    // Codes 4 to 7 put the line at the left, 8 to 11 at the right, and others in the middle. In a
    // width of 64 a line of 20 starts at 0, 44 or 22.
    int32_t x;
    if (Alignment >= 4 && Alignment <= 7)
        x = 0;
    else if (Alignment >= 8 && Alignment <= 11)
        x = Width - LineWidth;
    else
        x = int32_t(vcl::Round((Width - LineWidth) / 2.0));
    // Moves the start left until the widest line would fit from there. With a widest line of 40,
    // the 44 above becomes 24, the same start as the widest line has. Text wider than the bitmap
    // starts at 0 and is cut at the right.
    if (x + MaxWidth > Width)
        x = Width - MaxWidth;
    return std::max(x, 0);
}

void MakeTransparent(vcl::TBitmap& Bitmap, vcl::TColor Colour) {
    Bitmap.SetTransparentColor(Colour);
    // Fixed mode keeps the colour given here; automatic mode would take it from a pixel of the
    // bitmap.
    Bitmap.SetTransparentMode(vcl::TTransparentMode::tmFixed);
    Bitmap.SetTransparent(true);
}

} // namespace

TTextPainter& TextPainter() {
    return installedPainter ? *installedPainter : canvasPainter;
}

void SetTextPainter(TTextPainter* Painter) {
    installedPainter = Painter;
}

TTextInfo TextInfoOf(const std::string& Text, const std::string& FontName, int32_t FontSize, uint32_t Colour,
                     int32_t OutlineWidth, uint32_t OutlineColour) {
    TTextInfo info;
    info.Text = Text;
    info.FontName = FontName;
    info.FontSize = FontSize;
    info.Colour = Colour;
    info.OutlineWidth = OutlineWidth;
    info.OutlineColour = OutlineColour;
    return info;
}

int32_t NextPowerOfTwo(int32_t Size) {
    // Doubling stops here, since 2^31 does not fit in an int32_t. Otherwise 5 gives 8, and 8 stays
    // 8.
    constexpr int32_t kLargest = 1 << 30;
    int32_t power = 1;
    while (power < Size && power < kLargest)
        power *= 2;
    return power;
}

// Measures the lines, picks a size, paints text and outline, then lays in the background. TextInfo
// is changed too: the caller gets back the replaced colours, a positive outline width and the
// text's rectangle. A negative Width or Height leaves that side to be computed; other values are
// used as they are, up to the device's limits.
bool TEngine::MakeTxtBmp(TTextInfo& TextInfo, vcl::TBitmap& Bitmap, int32_t Width, int32_t Height) {
    // This rectangle stays if the painting fails, so it must be set before anything can throw.
    TextInfo.TextRect = {-1, -1, 0, 0};
    if (TextInfo.Colour == 0)
        TextInfo.Colour = kVisibleBlack;
    if (TextInfo.OutlineColour == 0)
        TextInfo.OutlineColour = kVisibleBlack;
    TextInfo.OutlineWidth = std::abs(TextInfo.OutlineWidth);
    try {
        TTextPainter& painter = TextPainter();
        vcl::TCanvas& canvas = *Bitmap.Canvas();
        canvas.Brush()->SetColor(vcl::clBlack);
        // The font has to be set before the measuring below, which depends on its face and size.
        SetTextFont(*canvas.Font(), TextInfo.FontName, TextInfo.FontSize, TextInfo.Colour,
                    vcl::TFontQuality::fqNonAntialiased);
        MakeTransparent(Bitmap, vcl::clBlack);

        const std::vector<std::string> lines = TextLines(TextInfo.Text);
        std::vector<int32_t> widths;
        int32_t maxWidth = 0, lineHeight = 0;
        for (const std::string& line : lines) {
            const vcl::TSize extent = painter.Measure(canvas, line);
            widths.push_back(extent.cx);
            // The first line is taken even when its width is 0, so an empty text still gets a line
            // height. After that the height follows the widest line.
            if (widths.size() == 1 || extent.cx > maxWidth) {
                maxWidth = extent.cx;
                lineHeight = extent.cy;
            }
        }
        const int32_t outline = TextInfo.OutlineWidth;
        // An empty text still gets a (transparent) picture of one pixel.
        int32_t w = NextPowerOfTwo(outline + maxWidth);
        int32_t h = NextPowerOfTwo((outline + lineHeight) * int32_t(lines.size()));
        if (Width >= 0)
            w = Width;
        if (Height >= 0)
            h = Height;
        // A limit of 0 counts as unknown and does not shrink the bitmap.
        if (Caps.MaxTextureWidth > 0)
            w = std::min(w, int32_t(Caps.MaxTextureWidth));
        if (Caps.MaxTextureHeight > 0)
            h = std::min(h, int32_t(Caps.MaxTextureHeight));
        Bitmap.SetSize(w, h);
        // Filled after the resize, so that the whole new area has the black that counts as
        // transparent.
        canvas.FillRect({0, 0, w, h});

        std::vector<int32_t> lefts;
        for (int32_t width : widths)
            lefts.push_back(LineLeft(TextInfo.Alignment, w, width, maxWidth));
        const auto paintLines = [&](vcl::TCanvas& target, int32_t dx, int32_t dy) {
            for (size_t i = 0; i < lines.size(); ++i)
                painter.Paint(target, lefts[i] + dx, int32_t(i) * lineHeight + dy, lines[i]);
        };
        if (outline == 0) {
            paintLines(canvas, 0, 0);
        } else {
            // The outline is the text once more, shifted right and one pixel down, under it.
            vcl::TBitmap shadow;
            shadow.SetPixelFormat(vcl::TPixelFormat::pf16bit);
            shadow.Canvas()->Brush()->SetColor(vcl::clBlack);
            shadow.SetSize(w, h);
            shadow.Canvas()->FillRect({0, 0, w, h});
            SetTextFont(*shadow.Canvas()->Font(), TextInfo.FontName, TextInfo.FontSize,
                        TextInfo.OutlineColour, vcl::TFontQuality::fqDefault);
            paintLines(*shadow.Canvas(), outline, 1);
            paintLines(canvas, 0, 0);
            // Black in Bitmap is skipped here, so the outline stays visible around the letters.
            // The shadow is not transparent, so drawing it back replaces the whole bitmap.
            shadow.Canvas()->Draw(0, 0, &Bitmap);
            canvas.Draw(0, 0, &shadow);
        }
        if (TextInfo.Background) {
            // The letters show the picture: everything but the text colour is copied over it.
            vcl::TBitmap filled;
            filled.SetPixelFormat(Bitmap.PixelFormat());
            filled.SetSize(w, h);
            filled.Canvas()->StretchDraw({0, 0, w, h}, TextInfo.Background);
            // For this one draw the text colour is the transparent one: black ground and outline
            // cover the picture, and the letters become windows onto it.
            MakeTransparent(Bitmap, vcl::TColor(TextInfo.Colour));
            filled.Canvas()->Draw(0, 0, &Bitmap);
            Bitmap.Assign(&filled);
            // Assign also takes over the transparency settings of filled, so black has to be made
            // transparent again.
            MakeTransparent(Bitmap, vcl::clBlack);
        }
        // TextLines gives at least one line, so there is an element to read.
        const int32_t left = std::max(*std::min_element(lefts.begin(), lefts.end()), 0);
        TextInfo.TextRect = {left, 0, std::min(left + maxWidth, w), std::min(lineHeight, h)};
        return true;
    } catch (const std::exception& e) {
        os::Log(std::string("3D engine: a text bitmap failed: ") + e.what());
    } catch (...) {
        os::Log("3D engine: a text bitmap failed");
    }
    if (DebugMode)
        ShowMsg("Exception MakeTxtBmp");
    return false;
}

} // namespace engine
