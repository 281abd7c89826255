// The notation control's display: the lines of the notation text with their fonts and
// comments, painting, the marked current move and the scrolling that keeps it in view.
#include <algorithm>

#include "notation_control.h"

namespace rules {

using namespace vcl;

int32_t TNotation::LineOfPosition(int32_t Pos) const {
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), Pos,
                                        [](int32_t p, const auto& line) { return p < line.first; });
    return static_cast<int32_t>(after - lines_.begin()) - 1;
}

int32_t TNotation::LineStart(int32_t Index) const {
    return lines_[static_cast<size_t>(Index)].first;
}

// The end is inclusive and 1-based, like the starts: a line whose successor starts at 41 ends at
// 40, and the last line ends with the text.
int32_t TNotation::LineEnd(int32_t Index) const {
    if (Index + 1 < LineCount())
        return LineStart(Index + 1) - 1;
    return static_cast<int32_t>(record_.NotationText.size());
}

TNotationFont TNotation::LineFont(int32_t Index) const {
    return lines_[static_cast<size_t>(Index)].second;
}

int32_t TNotation::LineIndent(int32_t Index) const {
    switch (LineFont(Index)) {
    case TNotationFont::Var1:
        return record_.Indent1Var;
    case TNotationFont::Var2:
        return record_.Indent2Var;
    default:
        return record_.Indent0Var;
    }
}

// Cuts From..To, both inclusive, into gapless runs that lie wholly inside or wholly outside a
// comment. The scan stops at the first comment beginning after p, so Comments must be in ascending
// order. For 1..30 with a comment at 10 of length 5 the result is 1 (length 9), 10 (length 5, in
// comment) and 15 (length 16).
std::vector<TNotation::TSegment> TNotation::Segments(int32_t From, int32_t To) const {
    std::vector<TSegment> segments;
    int32_t p = From;
    while (p <= To) {
        int32_t end = To;
        bool inComment = false;
        for (const auto& comment : record_.Comments) {
            const int32_t last = comment.Start + comment.Length - 1;
            if (p >= comment.Start && p <= last) {
                inComment = true;
                end = std::min(To, last);
                break;
            }
            if (comment.Start > p) {
                end = std::min(To, comment.Start - 1);
                break;
            }
        }
        segments.push_back({p, end - p + 1, inComment});
        p = end + 1;
    }
    return segments;
}

// Removes at most one brace of each kind, the first found, because the braces delimiting a comment
// are not drawn. Measuring and painting both go through here, so their widths agree.
std::string TNotation::DrawnText(const TSegment& Segment) const {
    std::string text = record_.NotationText.substr(static_cast<size_t>(Segment.Start - 1),
                                                   static_cast<size_t>(Segment.Length));
    for (char brace : {'{', '}'})
        if (const size_t at = text.find(brace); at != std::string::npos)
            text.erase(at, 1);
    return text;
}

// Measures run by run with the same fonts PaintNotation uses, so the result is the x distance at
// which the text after To is painted.
int32_t TNotation::DrawnWidth(int32_t LineIndex, int32_t From, int32_t To) {
    TFont* lineFont = FontOf(LineFont(LineIndex));
    int32_t width = 0;
    for (const TSegment& segment : Segments(From, To))
        width += TextWidthIn(DrawnText(segment), segment.InComment ? &fontComment_ : lineFont);
    return width;
}

void TNotation::NotationBuilt() {
    lines_.assign(record_.Lines.begin(), record_.Lines.end());
    const int32_t rows = paintbox_->Height() / lineHeight_;
    // With 50 lines and room for 20 rows the largest position is 30, which puts the last line in
    // the bottom row.
    const int32_t maximum = std::max(0, LineCount() - rows);
    scrollbar_->SetParams(scrollbar_->Position(), 0, maximum);
    UpdateVisibleRange();
    // Even when no scrolling is needed the text has been rebuilt, so ScrollChanged must still mark
    // the move anew and repaint.
    const int32_t target = ScrollPositionFor(record_.CurrentNode);
    if (target == -1)
        ScrollChanged();
    else
        SetScrollPosition(target);
}

// firstVisible_ and lastVisible_ are 1-based and inclusive, while line indexes are zero-based; the
// code below converts between the two.
void TNotation::UpdateVisibleRange() {
    const int32_t s = scrollbar_->Position();
    firstVisible_ = s + 1;
    lastVisible_ = s + paintbox_->Height() / lineHeight_;
    // Pulls the range back until at most one row lies past the last line. At position 30 with 20
    // rows and 40 lines, 31..50 is shifted by 9 to 22..41.
    if (LineCount() + 1 < lastVisible_) {
        const int32_t shift = lastVisible_ - LineCount() - 1;
        firstVisible_ = std::max(1, firstVisible_ - shift);
        lastVisible_ -= shift;
    }
}

// Returns the scroll position that brings Node into view, or -1 when nothing has to move. A null
// Node stands for the start of the game and asks for position 0 unless the first line is already
// visible.
int32_t TNotation::ScrollPositionFor(const TBaum* Node) {
    if (!Node)
        return firstVisible_ != 1 ? 0 : -1;
    const int32_t a = LineOfPosition(Node->TextPos);
    if (a < 0)
        return -1;
    // Outside the range, the move's line goes near the middle: with 1..20 visible and a = 35 the
    // position becomes 35 - 19 / 2 = 26.
    if (a + 1 < firstVisible_ || a >= lastVisible_)
        return std::max(0, a - (lastVisible_ - firstVisible_) / 2);
    return -1;
}

void TNotation::SetScrollPosition(int32_t Position) {
    const int32_t before = scrollbar_->Position();
    scrollbar_->SetPosition(Position);
    // When the position stays the same, because it was equal or the scrollbar held it back,
    // ScrollChanged is called here so that marking and repainting still happen.
    if (scrollbar_->Position() == before)
        ScrollChanged();
}

void TNotation::ScrollBy(int32_t Lines) {
    SetScrollPosition(scrollbar_->Position() + Lines);
}

void TNotation::ScrollChanged() {
    UpdateVisibleRange();
    MarkCurrentMove();
    paintbox_->Invalidate();
}

void TNotation::ShowCurrentMove() {
    // ScrollPositionFor compares against the visible range, so the range has to be current first.
    UpdateVisibleRange();
    const int32_t target = ScrollPositionFor(record_.CurrentNode);
    if (target == -1) {
        MarkCurrentMove();
        paintbox_->Invalidate();
    } else {
        SetScrollPosition(target);
    }
}

void TNotation::MarkCurrentMove() {
    marked_ = record_.CurrentNode;
    // Cleared before the early returns, so a missing node or line leaves nothing for
    // DrawMarkedMove to draw.
    markedShown_ = false;
    markedRect_ = {};
    if (!marked_)
        return;
    const int32_t a = LineOfPosition(marked_->TextPos);
    if (a < 0)
        return;
    markedFont_.Assign(FontOf(LineFont(a)));
    // The mark starts after the indent and the drawn width of everything before the move on its
    // line, with comments in between measured in their own font.
    const int32_t left =
        LineIndent(a) +
        (marked_->TextPos > LineStart(a) ? DrawnWidth(a, LineStart(a), marked_->TextPos - 1) : 0);
    const std::string text = record_.NotationText.substr(static_cast<size_t>(marked_->TextPos - 1),
                                                         static_cast<size_t>(marked_->TextLen));
    // The row is counted from the first visible line: a = 24 with firstVisible_ 21 is row 4, so a
    // line height of 16 gives a top of 64.
    const int32_t top = (a - firstVisible_ + 1) * lineHeight_;
    markedRect_ = {left, top, left + TextWidthIn(text, &markedFont_), top + lineHeight_};
    markedShown_ = top >= 0 && top < (lastVisible_ - firstVisible_ + 1) * lineHeight_;
}

void TNotation::PaintNotation(TCanvas& Canvas) {
    UpdateVisibleRange();
    Canvas.Pen()->SetColor(Color());
    Canvas.Brush()->SetColor(Color());
    Canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    Canvas.FillRect(paintbox_->ClientRect());
    const int32_t commentHeight = TextHeightIn("Wg", &fontComment_);
    for (int32_t line = firstVisible_ - 1; line < lastVisible_ && line < LineCount(); ++line) {
        if (line < 0)
            continue;
        TFont* lineFont = FontOf(LineFont(line));
        const int32_t y = (line - firstVisible_ + 1) * lineHeight_;
        // Centres the smaller or larger comment font on the line's font: heights 18 and 14 move
        // comment text down by 2.
        const int32_t commentOffset = (TextHeightIn("Wg", lineFont) - commentHeight) / 2;
        int32_t x = LineIndent(line);
        for (const TSegment& segment : Segments(LineStart(line), LineEnd(line))) {
            Canvas.Font()->Assign(segment.InComment ? &fontComment_ : lineFont);
            const std::string text = DrawnText(segment);
            Canvas.TextOut(x, y + (segment.InComment ? commentOffset : 0), text);
            x += Canvas.TextWidth(text);
        }
    }
    // The mark is measured again for the range just painted and drawn last, so that it covers the
    // plain text of the same move.
    MarkCurrentMove();
    DrawMarkedMove(Canvas);
}

void TNotation::DrawMarkedMove(TCanvas& Canvas) {
    if (!marked_ || !markedShown_)
        return;
    Canvas.Font()->Assign(&markedFont_);
    Canvas.Font()->SetColor(clWhite);
    Canvas.Brush()->SetColor(clBlack);
    Canvas.TextOut(markedRect_.Left, markedRect_.Top,
                   record_.NotationText.substr(static_cast<size_t>(marked_->TextPos - 1),
                                               static_cast<size_t>(marked_->TextLen)));
    // Puts the brush and font colours back, so that white on black does not carry over to later
    // drawing on this canvas.
    Canvas.Brush()->SetColor(Color());
    Canvas.Font()->SetColor(clBlack);
}

} // namespace rules
