// The notation control's construction, published properties, layout of its children and
// text measuring.
#include "notation_control.h"

#include <algorithm>
#include <exception>

namespace rules {

using namespace vcl;

namespace {

constexpr int32_t kScrollbarWidth = 17;

// Copies Source's name and height into Target, keeping Target's colour and style.
void TakeNameAndSize(TFont& Target, const TFont& Source) {
    Target.SetName(Source.Name());
    Target.SetHeight(Source.Height());
}

// The counterpart for the variation fonts' own setters: Target keeps its name and height, so the
// line height measured from the main font still holds.
void TakeColourAndStyle(TFont& Target, const TFont& Source) {
    Target.SetColor(Source.Color());
    Target.SetStyle(Source.Style());
}

} // namespace

TNotatScrollbar::TNotatScrollbar(TNotation* Notation) : TScrollBar(Notation), notation_(Notation) {
    Kind = TScrollBarKind::sbVertical;
    // Only the width lasts: LayoutChildren reads it back and replaces the position and height.
    SetBounds(0, 0, kScrollbarWidth, 121);
    SetTabStop(false);
    OnChange = [this](TObject*) { Change(); };
}

void TNotatScrollbar::Change() {
    notation_->ScrollChanged();
}

TNotatPaintbox::TNotatPaintbox(TNotation* Notation) : TPaintBox(Notation), notation_(Notation) {}

void TNotatPaintbox::Paint() {
    TPaintBox::Paint();
    try {
        notation_->PaintNotation(*Canvas());
    } catch (const std::exception&) {
        // A failure inside painting leaves the display as far as it got; the next paint
        // tries again.
    }
}

void TNotatPaintbox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPaintBox::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft)
        return;
    // The panel, not the paint box, handles the keys, so a click has to move the focus to it.
    if (notation_->CanFocus())
        notation_->SetFocus();
    notation_->ClickAt(X, Y);
}

TNotation::TNotation(TComponent* AOwner) : TCustomPanel(AOwner) {
    SetCaption("");
    scrollbar_ = new TNotatScrollbar(this);
    scrollbar_->SetParent(this);
    paintbox_ = new TNotatPaintbox(this);
    paintbox_->SetParent(this);
    BevelWidth = bevelWidthNotat_;
    BevelOuter = TBevelCut::bvLowered;
    // One pixel is enough, since the bitmap only lends its canvas for measuring text and is never
    // drawn on.
    measureBitmap_.SetSize(1, 1);
    FontsChanged();
    record_.Measure = [this](const std::string& Text, TNotationFont Font) { return CharWidth(Text, Font); };
    record_.OnNotationBuilt = [this] { NotationBuilt(); };
    record_.ClearGame();
    // Must precede LayoutChildren, whose UpdatePageStep divides by lineHeight_, still 0 up to
    // here.
    MeasureLineHeight();
    LayoutChildren();
}

TNotation::~TNotation() {
    // The children call back into the record and the fonts: they go first.
    delete paintbox_;
    delete scrollbar_;
    // Both callbacks capture this, and record_ as a member outlives the destructor's body, so they
    // are cleared here.
    record_.OnNotationBuilt = nullptr;
    record_.Measure = nullptr;
}

void TNotation::Loaded() {
    TCustomPanel::Loaded();
    paintbox_->SetFont(&font0Var_);
    MeasureLineHeight();
}

void TNotation::WndProc(TMessage& Message) {
    // Claims the arrow keys for the control; otherwise dialog navigation would use them to move
    // the focus. The base handler is skipped so that it cannot replace the answer.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomPanel::WndProc(Message);
}

void TNotation::Resize() {
    TCustomPanel::Resize();
    LayoutChildren();
}

// Places the paint box and the bar inside border and bevel. With a 300 x 200 panel, border 0,
// bevel 1 and a 17 wide bar, b is 1, the paint box gets 281 x 198 at (1, 1) and the bar starts at
// x = 282. A panel too small gives sizes of 0, not negative ones.
void TNotation::LayoutChildren() {
    if (!paintbox_ || !scrollbar_)
        return;
    const int32_t b = BorderWidth + BevelWidth;
    const int32_t width = std::max(0, Width() - scrollbar_->Width() - 2 * b);
    const int32_t height = std::max(0, Height() - 2 * b);
    paintbox_->SetBounds(b, b, width, height);
    scrollbar_->SetBounds(b + width, b, scrollbar_->Width(), height);
    // Both calls read the bounds just set: the page step the bar's height, the rebuild the paint
    // box's width.
    UpdatePageStep();
    Rebuild();
}

// The result is at least 1 because UpdatePageStep divides by it. A text height of 13 with the
// default spacing of 3 gives 16.
void TNotation::MeasureLineHeight() {
    lineHeight_ = std::max(1, TextHeightIn("Mg", &font0Var_) + zeilenabstand_);
}

// A page is one line less than fits, so a line of the old page stays in view: height 198 with 16
// pixel lines gives 12 - 1 = 11.
void TNotation::UpdatePageStep() {
    scrollbar_->LargeChange = std::max(1, scrollbar_->Height() / lineHeight_ - 1);
}

void TNotation::Rebuild() {
    record_.TextWidth = paintbox_->Width();
    record_.BuildNotation();
}

// Needed after every font change and before Rebuild: cached widths are keyed by the font's role,
// not its properties, so old entries would wrap the text with the former font's widths. The bold
// font is derived anew from the main font.
void TNotation::FontsChanged() {
    widthCache_.clear();
    boldFont_.Assign(&font0Var_);
    TFontStyles bold = font0Var_.Style();
    bold.Include(TFontStyle::fsBold);
    boldFont_.SetStyle(bold);
}

void TNotation::SetUeberschrift(bool Value) {
    record_.Ueberschrift = Value;
    Rebuild();
}

void TNotation::SetEnglish(bool Value) {
    if (record_.English == Value)
        return;
    record_.English = Value;
    Rebuild();
}

void TNotation::SetFontHeadLine(TFont* Value) {
    fontHeadLine_.Assign(Value);
    FontsChanged();
    Rebuild();
}

void TNotation::SetFontComment(TFont* Value) {
    fontComment_.Assign(Value);
    // With line fonts of size 10, a comment font of 14 is cut to 10; a smaller one stays as given.
    const int32_t largest = std::max({font0Var_.Size(), font1Var_.Size(), font2Var_.Size()});
    if (fontComment_.Size() > largest)
        fontComment_.SetSize(largest);
    FontsChanged();
    Rebuild();
}

void TNotation::SetFont0Var(TFont* Value) {
    font0Var_.Assign(Value);
    paintbox_->SetFont(&font0Var_);
    TakeNameAndSize(font1Var_, font0Var_);
    TakeNameAndSize(font2Var_, font0Var_);
    // Comparing with the main font alone suffices here, as both variation fonts have just taken
    // its height.
    if (fontComment_.Size() > font0Var_.Size())
        fontComment_.SetSize(font0Var_.Size());
    FontsChanged();
    // The order matters: the page step is computed from the new line height.
    MeasureLineHeight();
    UpdatePageStep();
    Rebuild();
}

void TNotation::SetFont1Var(TFont* Value) {
    TakeColourAndStyle(font1Var_, *Value);
    FontsChanged();
    Rebuild();
}

void TNotation::SetFont2Var(TFont* Value) {
    TakeColourAndStyle(font2Var_, *Value);
    FontsChanged();
    Rebuild();
}

// Field is one of the record's own indents, passed by reference so that the three setters share
// the check for a change.
void TNotation::SetIndent(uint16_t& Field, uint16_t Value) {
    if (Field == Value)
        return;
    Field = Value;
    Rebuild();
}

void TNotation::SetZeilenabstand(uint16_t Value) {
    if (zeilenabstand_ == Value)
        return;
    zeilenabstand_ = Value;
    // Spacing alters only the line height, so the cached text widths stay valid and FontsChanged
    // is not needed.
    MeasureLineHeight();
    UpdatePageStep();
    Rebuild();
}

void TNotation::SetBevelWidthNotat(uint16_t Value) {
    bevelWidthNotat_ = Value;
    // A 0 is stored and reported by the getter, but the panel keeps its former bevel, which
    // LayoutChildren goes on counting.
    if (Value != 0)
        BevelWidth = Value;
    LayoutChildren();
}

void TNotation::SetBorderWidthNotat(uint16_t Value) {
    borderWidthNotat_ = Value;
    BorderWidth = Value;
    LayoutChildren();
}

TFont* TNotation::FontOf(TNotationFont Font) {
    switch (Font) {
    case TNotationFont::HeadLine:
        return &fontHeadLine_;
    case TNotationFont::Comment:
        return &fontComment_;
    case TNotationFont::Var1:
        return &font1Var_;
    case TNotationFont::Var2:
        return &font2Var_;
    case TNotationFont::MainBold:
        return &boldFont_;
    case TNotationFont::Var0:
        break;
    }
    // Reached by Var0, and by any value without a case, so the result is never null.
    return &font0Var_;
}

// Measures the whole of Text, not one character, and remembers the width per font role and text
// until FontsChanged clears the cache.
int32_t TNotation::CharWidth(const std::string& Text, TNotationFont Font) {
    const auto key = std::make_pair(Font, Text);
    if (auto found = widthCache_.find(key); found != widthCache_.end())
        return found->second;
    const int32_t width = TextWidthIn(Text, FontOf(Font));
    widthCache_.emplace(key, width);
    return width;
}

int32_t TNotation::TextWidthIn(const std::string& Text, TFont* Font) {
    TCanvas& canvas = *measureBitmap_.Canvas();
    // The canvas is shared by all measurements and still has the font of the last one, so it is
    // set each time.
    canvas.Font()->Assign(Font);
    return canvas.TextWidth(Text);
}

int32_t TNotation::TextHeightIn(const std::string& Text, TFont* Font) {
    TCanvas& canvas = *measureBitmap_.Canvas();
    canvas.Font()->Assign(Font);
    return canvas.TextHeight(Text);
}

} // namespace rules
