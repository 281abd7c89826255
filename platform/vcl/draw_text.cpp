// DrawText: line breaking, prefixes, tabs, ellipsis and alignment on a canvas.
#include "vcl/gdi.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vcl {

namespace {

struct TextLine {
    QString text;
    int underline = -1; // index of the '&'-marked character, or -1
};

// Removes the '&' markers; answers the index of the character to underline.
TextLine StripPrefix(const QString& text, bool underline) {
    // "Sa&ve && E&xit" becomes "Save & Exit" with underline 2: a doubled '&' yields one literal
    // '&', only the first marker counts, and a single '&' at the very end stays as text. The index
    // counts in the stripped text.
    TextLine line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underline && line.underline < 0)
                line.underline = static_cast<int>(line.text.size());
        }
        line.text += text[i];
    }
    return line;
}

class Layout {
public:
    Layout(const QFontMetrics& metrics, uint32_t format) : metrics_(metrics), format_(format) {
        // Tab stops lie eight average characters apart. The minimum of 1 keeps the divisions by
        // tabWidth_ from dividing by zero.
        tabWidth_ = 8 * std::max(1, metrics.averageCharWidth());
    }

    int Width(const QString& text) const {
        if (!(format_ & DT_EXPANDTABS) || !text.contains('\t'))
            return metrics_.horizontalAdvance(text);
        int x = 0;
        const QStringList parts = text.split('\t');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            x += metrics_.horizontalAdvance(parts[i]);
            // Moves on to the next stop, even from exactly on one: with stops every 64 pixels, 70
            // becomes 128 and 64 becomes 128 as well.
            if (i + 1 < parts.size())
                x = (x / tabWidth_ + 1) * tabWidth_;
        }
        return x;
    }

    // Splits a paragraph at blanks so that each line fits Width (a word wider than that
    // keeps a line of its own).
    std::vector<QString> Break(const QString& paragraph, int width) const {
        std::vector<QString> lines;
        QString current;
        qsizetype i = 0;
        while (i < paragraph.size()) {
            // A word takes its trailing blanks with it, so i moves forward on every pass, even
            // when the paragraph starts with blanks.
            qsizetype end = i;
            while (end < paragraph.size() && paragraph[end] != ' ')
                ++end;
            while (end < paragraph.size() && paragraph[end] == ' ')
                ++end;
            const QString word = paragraph.mid(i, end - i);
            const QString candidate = current + word;
            // Blanks at the end do not count against the width, so a line is not broken merely
            // because its last blank sticks out. The test for an empty current lets an overlong
            // word start a line instead of pushing an empty one first.
            if (!current.isEmpty() && Width(candidate.trimmed()) > width) {
                lines.push_back(current.trimmed().isEmpty() ? current : TrimRight(current));
                current = word;
            } else {
                current = candidate;
            }
            i = end;
        }
        // Runs for an empty paragraph too, so a blank line in the text still yields one line and
        // keeps its height.
        lines.push_back(TrimRight(current));
        return lines;
    }

    int tabWidth() const { return tabWidth_; }

private:
    static QString TrimRight(const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == ' ')
            --n;
        return s.left(n);
    }

    // Held by reference: the metrics must outlive the Layout, which is why DrawLines declares them
    // first.
    const QFontMetrics& metrics_;
    uint32_t format_;
    int tabWidth_ = 64;
};

// Lays out and draws Text; when a line had to be cut short by an ellipsis and Shown is
// given, Shown receives the lines as drawn, joined by CR LF.
int DrawLines(HDC DC, const std::string& Text, int Count, TRect& Rect, uint32_t Format,
              std::optional<QString>* Shown) {
    if (DC == nullptr)
        return 0;
    const QString all = QString::fromStdString(Count < 0 ? Text : Text.substr(0, static_cast<size_t>(Count)));
    const QFontMetrics metrics(DC->CurrentQFont());
    const Layout layout(metrics, Format);
    const int width = Rect.Width();
    const int lineHeight = metrics.height() + ((Format & DT_EXTERNALLEADING) ? metrics.leading() : 0);
    const bool prefix = !(Format & DT_NOPREFIX);
    const bool showUnderline = prefix && !(Format & DT_HIDEPREFIX);

    std::vector<TextLine> lines;
    QStringList paragraphs;
    // A single line loses its line ends without a blank in their place: "a\r\nb" becomes "ab".
    if (Format & DT_SINGLELINE) {
        QString single = all;
        single.remove('\r');
        single.remove('\n');
        paragraphs << single;
    } else {
        QString normalized = all;
        normalized.replace("\r\n", "\n").replace('\r', '\n');
        paragraphs = normalized.split('\n');
        // "a\nb\n" gives two lines, not three. Empty text keeps its one empty paragraph and so
        // measures one line high.
        if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
            paragraphs.removeLast(); // a closing line end adds no line
    }
    for (const QString& paragraph : paragraphs) {
        const TextLine stripped = prefix ? StripPrefix(paragraph, showUnderline) : TextLine{paragraph, -1};
        // Breaking needs a positive width; otherwise each paragraph stays one line.
        if ((Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE) && width > 0) {
            // The underline marker is kept only when the paragraph stays one line.
            const std::vector<QString> broken = layout.Break(stripped.text, width);
            for (const QString& b : broken)
                lines.push_back({b, broken.size() == 1 ? stripped.underline : -1});
        } else {
            lines.push_back(stripped);
        }
    }
    // Lines are not cut while measuring, because DT_CALCRECT wants the full width. Shown therefore
    // stays unset in that case.
    bool cut = false;
    if ((Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && !(Format & DT_CALCRECT))
        for (TextLine& line : lines)
            if (layout.Width(line.text) > width) {
                line.text = metrics.elidedText(line.text, Qt::ElideRight, width);
                // The marked character may have been cut away, so its index no longer holds.
                line.underline = -1;
                cut = true;
            }
    if (cut && Shown != nullptr) {
        QStringList drawn;
        for (const TextLine& line : lines)
            drawn << line.text;
        *Shown = drawn.join("\r\n");
    }

    int widest = 0;
    for (const TextLine& line : lines)
        widest = std::max(widest, layout.Width(line.text));
    const int total = lineHeight * static_cast<int>(lines.size());

    // Measuring ends here, before clip, pen or canvas are touched. Left and Top stay as given;
    // only Right and Bottom move.
    if (Format & DT_CALCRECT) {
        Rect.Right = Rect.Left + widest;
        Rect.Bottom = Rect.Top + total;
        return total;
    }

    int top = Rect.Top;
    // Vertical alignment works for single lines only, and centring wins over bottom. A 16 pixel
    // line in a rectangle 40 high starts 12 below its top; a line taller than the rectangle starts
    // above it.
    if (Format & DT_SINGLELINE) {
        if (Format & DT_VCENTER)
            top = Rect.Top + (Rect.Height() - lineHeight) / 2;
        else if (Format & DT_BOTTOM)
            top = Rect.Bottom - lineHeight;
    }
    const std::optional<QRegion> savedClip = DC->ClipRegion();
    if (!(Format & DT_NOCLIP))
        IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    const TPoint savedPen = DC->PenPos();
    int y = top;
    for (const TextLine& line : lines) {
        const int w = layout.Width(line.text);
        int x = Rect.Left;
        if (Format & DT_CENTER)
            x = Rect.Left + (width - w) / 2;
        else if (Format & DT_RIGHT)
            x = Rect.Right - w;
        if ((Format & DT_EXPANDTABS) && line.text.contains('\t')) {
            int cx = x;
            const QStringList parts = line.text.split('\t');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                DC->TextOut(cx, y, parts[i].toStdString());
                cx += metrics.horizontalAdvance(parts[i]);
                if (i + 1 < parts.size())
                    cx = x + ((cx - x) / layout.tabWidth() + 1) * layout.tabWidth();
            }
        } else {
            DC->TextOut(x, y, line.text.toStdString());
        }
        if (line.underline >= 0) {
            const int ux = x + metrics.horizontalAdvance(line.text.left(line.underline));
            const int uw = metrics.horizontalAdvance(line.text.mid(line.underline, 1));
            const TPoint o = DC->Origin();
            const int uy = y + metrics.ascent() + 1;
            // The underline is a row of single pixels just below the baseline. PlotDevice takes
            // device coordinates, so the origin is added here, unlike for TextOut.
            for (int i = 0; i < uw; ++i)
                DC->PlotDevice(ux + i + o.X, uy + o.Y, DC->TextColor(), TPenMode::pmCopy);
        }
        y += lineHeight;
    }
    // The clip set for this text is dropped first; when the caller had none, it stays that way. A
    // saved region is moved back by the origin before it is set again.
    DC->SetClipRegion(std::nullopt);
    if (savedClip) {
        const TPoint o = DC->Origin();
        DC->SetClipRegion(savedClip->translated(-o.X, -o.Y));
    }
    DC->SetPenPos(savedPen);
    DC->Changed();
    // Measured from Rect.Top, so the offset of a centred or bottom line is included: the 16 pixel
    // line that starts 12 down answers 28.
    return y - Rect.Top;
}

} // namespace

int DrawText(HDC DC, const std::string& Text, int Count, TRect& Rect, uint32_t Format) {
    return DrawLines(DC, Text, Count, Rect, Format, nullptr);
}

int DrawText(HDC DC, char* Text, int Count, TRect& Rect, uint32_t Format) {
    if (Text == nullptr)
        return 0;
    const size_t length = Count < 0 ? std::strlen(Text) : static_cast<size_t>(Count);
    std::optional<QString> shown;
    // Count was already applied in making the copy, so -1 passes all of it. Shown is asked for
    // only with DT_MODIFYSTRING; otherwise the caller's buffer is left alone.
    const int height = DrawLines(DC, std::string(Text, length), -1, Rect, Format,
                                 (Format & DT_MODIFYSTRING) ? &shown : nullptr);
    if (shown) {
        // The caller's buffer holds the text and four bytes more: never write past that, and
        // never end inside a character.
        QByteArray bytes = shown->toUtf8();
        // With a length of 10, at most 13 bytes and the closing zero are written. If a three-byte
        // character starts at byte 11 and the cut falls at 13, the loop steps back over its
        // continuation bytes to 11 and leaves the whole character out.
        size_t n = std::min(static_cast<size_t>(bytes.size()), length + 3);
        while (n > 0 && n < static_cast<size_t>(bytes.size()) && (bytes[n] & 0xC0) == 0x80)
            --n;
        std::memcpy(Text, bytes.constData(), n);
        Text[n] = '\0';
    }
    return height;
}

} // namespace vcl
