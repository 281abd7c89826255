// The single-line edit's painting, caret placement, scrolling and hit testing.
#include "vesk_custom_edit.h"

#include "widgets/foundation/vesk_3d_text.h"

#include "vcl/caret.h"
#include "vcl/gdi.h"

#include <algorithm>
#include <cstdlib>

namespace widgets {

namespace {

// True for the two orientations in which an extrusion runs out to the left of the letters; the
// caret and the highlight then have to move right by the depth to meet the face.
bool TrailsLeft(TVesk3DCaption* F) {
    return F->Orientation() == toBottomLeft || F->Orientation() == toTopLeft;
}

// Shows the window's caret again when it goes out of scope, also after an exception.
class CaretHidden {
public:
    // HideCaret calls add up in Windows, so each needs its own ShowCaret. With WasVisible false
    // neither end does anything and the count stays balanced.
    CaretHidden(vcl::HWND Wnd, bool WasVisible) : wnd_(Wnd), wasVisible_(WasVisible) {
        if (wasVisible_)
            vcl::HideCaret(wnd_);
    }
    ~CaretHidden() {
        if (wasVisible_)
            vcl::ShowCaret(wnd_);
    }
    // A copy would show the caret a second time for a single hide.
    CaretHidden(const CaretHidden&) = delete;
    CaretHidden& operator=(const CaretHidden&) = delete;

private:
    vcl::HWND wnd_;
    bool wasVisible_;
};

} // namespace

vcl::TCanvas* TVeskCustomEdit::PaintCanvas() {
    return OffscreenBitmap() != nullptr ? OffscreenBitmap()->Canvas() : Canvas();
}

// Has to run before any width is measured: the tracing widens every character, and positions
// measured without it would drift along the line.
void TVeskCustomEdit::PrepareFont(vcl::TCanvas* C) {
    C->SetFont(EffectiveFont());
    C->SetTextCharacterExtra(Font3D()->Tracing());
}

// Measures the first Characters of the shown text as one string, so a password line is measured by
// its password characters.
int32_t TVeskCustomEdit::WidthOf(vcl::TCanvas* C, size_t Characters) {
    if (Characters == 0)
        return 0;
    return C->TextWidth(FromEditText(displayText_.substr(0, Characters)));
}

// Neither result includes the scroll offset. With a format rectangle from 2 to 102 and a text 40
// wide, X0 is 62 right-justified, 32 centred and 2 otherwise, and EmptyX is 102, 52 and 2.
void TVeskCustomEdit::TextOrigin(vcl::TCanvas* C, int32_t& X0, int32_t& EmptyX) {
    const vcl::TRect r = FormatRect();
    const int32_t width = WidthOf(C, displayText_.size());
    switch (Alignment()) {
    case vcl::TAlignment::taRightJustify:
        X0 = r.Right - width;
        EmptyX = r.Right;
        break;
    case vcl::TAlignment::taCenter:
        X0 = r.Left + (r.Width() - width) / 2;
        EmptyX = r.Left + r.Width() / 2;
        break;
    default:
        X0 = EmptyX = r.Left;
        break;
    }
}

int32_t TVeskCustomEdit::CaretXFor(vcl::TCanvas* C) {
    int32_t x0 = 0;
    int32_t emptyX = 0;
    TextOrigin(C, x0, emptyX);
    TVesk3DCaption* f = Font3D();
    if (f->Style() == tdSunken || f->Style() == tdSunkenShadow)
        x0 += f->ShadowDepth();
    else if (f->Style() == tdRaised || f->Style() == tdRaisedShadow)
        x0 += f->LightDepth();
    // One pixel left of the character's edge; UpdateCaret adds it back when it sets the caret. An
    // empty text returns before the effect's depth or the scrolling can count.
    --x0;
    if (displayText_.empty())
        return emptyX;
    // CaretPos counts from 1, so the width measured is that of the characters before the caret.
    int32_t x = WidthOf(C, static_cast<size_t>(CaretPos() - 1)) + x0 - ScrollOffset();
    if ((f->Style() == tdExtrude || f->Style() == tdExtrudeEnh) && TrailsLeft(f))
        x += f->ShadowDepth();
    return x;
}

int32_t TVeskCustomEdit::CaretX() {
    PrepareFont(Canvas());
    return CaretXFor(Canvas());
}

void TVeskCustomEdit::UpdateCaret() {
    if (!Focused() || !Caret()->Visible())
        return;
    vcl::TCanvas* c = Canvas();
    PrepareFont(c);
    const vcl::TRect r = FormatRect();
    int32_t x = CaretXFor(c);
    // With the rectangle from 2 to 102, no scrolling and x at 110, the offset becomes 0 + (110 -
    // 102 + 2) + 2 = 12 and the caret lands at 98. Back the other way, x at -5 with offset 12
    // gives 12 - (5 + 2) - 2 = 3 and the caret lands at 4.
    if (x > r.Right) {
        SetScrollOffset(ScrollOffset() + (x - r.Right + r.Left) + 2);
        DrawText(-1);
    } else if (x < r.Left && ScrollOffset() != 0) {
        SetScrollOffset(std::max(0, ScrollOffset() - (std::abs(x) + r.Left) - 2));
        DrawText(-1);
    }
    // Measured again because either branch may have changed the scroll offset.
    x = CaretXFor(c);
    int32_t y = r.Top;
    if (Caret()->Style() == csUnder)
        y += GetTextHeight("Qp") - 3;
    else if (Caret()->Style() == csUnderBlock)
        y += GetTextHeight("Qp") - Caret()->Height() - 2;
    vcl::SetCaretPos(Handle(), x + 1, y);
}

int32_t TVeskCustomEdit::CharFromPos(int32_t X) {
    // Keeps the low 16 bits as a signed number, so a mouse position of 65531 from a packed message
    // counts as -5, left of the window.
    const auto x = static_cast<int16_t>(X);
    vcl::TCanvas* c = Canvas();
    PrepareFont(c);
    int32_t x0 = 0;
    int32_t emptyX = 0;
    TextOrigin(c, x0, emptyX);
    const auto length = static_cast<int32_t>(displayText_.size());
    for (int32_t n = 1; n <= length; ++n) {
        const int32_t charWidth =
            c->TextWidth(FromEditText(displayText_.substr(static_cast<size_t>(n - 1), 1)));
        // The border between two positions is the middle of a character. With characters 10 wide
        // from x0 = 2, x = 6 gives 1 (10 + 2 - 5 = 7) and x = 8 gives 2; beyond the last middle
        // the result is length + 1.
        if (WidthOf(c, static_cast<size_t>(n)) + x0 - ScrollOffset() - charWidth / 2 >= x)
            return n;
    }
    return length + 1;
}

int32_t TVeskCustomEdit::GetTextHeight(const std::string& Text) {
    // During an update the fixed sample stands in for the text, so the height does not depend on
    // the content.
    int32_t height = IsUpdating() ? Canvas()->TextHeight("Qp") : Canvas()->TextHeight(Text);
    const TVeskThreeDStyle style = Font3D()->Style();
    if (style == tdSunkenShadow || style == tdRaisedShadow || style == tdShadow)
        height += Font3D()->ShadowDepth();
    return height;
}

void TVeskCustomEdit::EraseRect(const vcl::TRect& Rect) {
    vcl::TCanvas* c = PaintCanvas();
    if (HasBackground() && DrawBackground(c, Rect, {0, 0}))
        return;
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    c->Brush()->SetColor(EffectiveColor());
    c->FillRect(Rect);
}

void TVeskCustomEdit::Paint() {
    if (PaintSuspended())
        return;
    // Lets DrawText paint at once. Without it DrawText would only invalidate the window, and each
    // paint would ask for the next.
    painting_ = true;
    EraseBackground();
    if (!Focused() && Flat() && !IsDesigning() && !UseThemes())
        DrawFlatFrame();
    else
        PaintEffectiveBevel(Transparent());
    // Comes before the text because it may change the scroll offset the text is painted with.
    UpdateCaret();
    DrawText(-1);
    painting_ = false;
}

void TVeskCustomEdit::DrawText(int32_t) {
    if (PaintSuspended() || !HandleAllocated())
        return;
    // Text is painted with the window; outside a paint the window is asked for one.
    if (painting_)
        PaintText();
    else
        Invalidate();
}

void TVeskCustomEdit::PaintSelection(vcl::TCanvas* C, const vcl::TRect& R) {
    TVesk3DCaption* f = Font3D();
    int32_t dx = 0;
    int32_t dy = 0;
    switch (f->Style()) {
    case tdSunken:
        dy = f->LightDepth();
        break;
    case tdRaised:
        dx = f->LightDepth();
        break;
    case tdSunkenShadow:
        dx = f->ShadowDepth();
        dy = f->LightDepth();
        break;
    case tdRaisedShadow:
    case tdExtrudeEnh:
        dx = f->LightDepth();
        dy = f->ShadowDepth();
        break;
    case tdExtrude:
        dx = f->ShadowDepth();
        break;
    default:
        break;
    }
    // R.Left already holds scrolling and alignment. SelStart counts from 1: start 3 with length 2
    // spans from the width of 2 characters to the width of 4.
    int32_t x1 = R.Left + WidthOf(C, static_cast<size_t>(SelStart() - 1));
    int32_t x2 = std::min(R.Left + WidthOf(C, static_cast<size_t>(SelStart() + SelLength() - 1)), R.Right);
    const int32_t y2 =
        std::min(R.Top + GetTextHeight(FromEditText(displayText_)) + dx + dy, FormatRect().Bottom);
    int32_t shift = dx;
    if (f->Style() == tdExtrudeEnh && TrailsLeft(f))
        shift += dy;
    // The pen takes the fill colour so that Rectangle leaves no visible outline.
    C->Pen()->SetColor(HighlightBack);
    C->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    C->Brush()->SetColor(HighlightBack);
    C->Rectangle(x1 + shift, R.Top, x2 + shift, y2);
    C->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    const uint32_t format = vcl::DT_SINGLELINE | vcl::DT_NOPREFIX;
    const std::u16string selected =
        displayText_.substr(static_cast<size_t>(SelStart() - 1), static_cast<size_t>(SelLength()));
    // The 3D effect keeps its own colours; the face of the selected text turns to HighlightText.
    C->Font()->SetColor(HighlightText);
    Draw3DText(C, FromEditText(selected), f, {x1, R.Top, x2 + dx + dy, R.Bottom}, format,
               Enabled() ? 0x02 : 0x01, nullptr);
}

void TVeskCustomEdit::PaintText() {
    const CaretHidden hidden(Handle(), Caret()->Visible());
    vcl::TCanvas* c = PaintCanvas();
    PrepareFont(c);
    EraseRect(TextAreaRect());
    AfterEraseText(c, TextAreaRect());
    vcl::TRect r = FormatRect();
    vcl::IntersectClipRect(c, r.Left, r.Top, r.Right, r.Bottom);
    r.Left -= ScrollOffset();
    const int32_t width = WidthOf(c, displayText_.size());
    if (Alignment() == vcl::TAlignment::taRightJustify)
        r.Left = r.Right - width;
    else if (Alignment() == vcl::TAlignment::taCenter)
        r.Left += (r.Right - r.Left - width) / 2;
    // The bounds keep substr in PaintSelection inside the text: with 5 characters, start 4 and
    // length 2 ends at 5 and is painted, length 3 is not.
    const bool selection = SelLength() != 0 && !SelectionHidden() && SelStart() >= 1 &&
                           SelStart() + SelLength() - 1 <= static_cast<int32_t>(displayText_.size());
    c->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    Draw3DText(c, FromEditText(displayText_), Font3D(), r, vcl::DT_SINGLELINE | vcl::DT_NOPREFIX,
               Enabled() ? 0x02 : 0x01, nullptr);
    // The highlight and the selected characters again in their colour over the line.
    if (selection)
        PaintSelection(c, r);
    // Lifts the clipping to the format rectangle so that later drawing on this canvas is not cut
    // off.
    vcl::SelectClipRgn(c, nullptr);
    if (c != Canvas())
        Canvas()->CopyRect(TextAreaRect(), c, TextAreaRect());
}

} // namespace widgets
