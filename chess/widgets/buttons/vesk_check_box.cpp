/*
 * Shows a check box and changes its state by click, Space or accelerator. Input ends in Toggle and
 * SetState, which stores the state and then redraws the glyph alone. GlyphIndex gathers the
 * current facts and CheckGlyphIndex turns them into a cell number, which picks a rectangle of a
 * bitmap strip or, under a theme, a theme state. DrawContent lays out glyph and caption and leaves
 * the glyph's rectangle behind, which DrawGlyph needs. ResetGlyphs builds the strip on demand and
 * a paint releases it; the glyph extent outlives it.
 */
#include "vesk_check_box.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_bitmap_draw.h"

#include "vcl/forms.h"
#include "vcl/gdi.h"
#include "vcl/ux_theme.h"
#include "vcl/virtual_keys.h"

#include <algorithm>

namespace widgets {

using vcl::TCheckBoxState;

namespace {

// The theme's check-box part and the size its checked glyph asks.
constexpr int BP_CHECKBOX = 3;
constexpr int CBS_CHECKEDNORMAL = 5;

// The six cells of the library's own strip, left to right.
constexpr uint32_t kOwnCells[6] = {
    0,
    vcl::DFCS_INACTIVE,
    vcl::DFCS_CHECKED,
    vcl::DFCS_CHECKED | vcl::DFCS_INACTIVE,
    vcl::DFCS_BUTTON3STATE | vcl::DFCS_CHECKED,
    vcl::DFCS_BUTTON3STATE | vcl::DFCS_CHECKED | vcl::DFCS_INACTIVE,
};

} // namespace

int CheckGlyphIndex(const TCheckGlyphFacts& Facts) {
    // A strip with fewer states falls back to its last one: with GlyphCount 2 a grayed box (2)
    // shows state 1. A count of 0 is taken as 1, so s stays at 0 or above.
    const int s = std::min(Facts.State, std::max(Facts.GlyphCount, 1) - 1);
    int i = 2 * s + (Facts.Enabled ? 0 : 1);
    // The library's own unthemed strip has no pressed row, so a press leaves its cell unchanged.
    // In the flat look the pressed row lies behind the resting one, hence the second step of six.
    if (Facts.Pressed && ((!Facts.ListGlyph && Facts.Themed) || (Facts.ListGlyph && Facts.DownGlyph))) {
        i += 6;
        if (Facts.Flat)
            i += 6;
    }
    // Row 0 is the flat look's hover row and row 1 its resting row: a checked, enabled box uses
    // cell 2 under the mouse and cell 8 at rest.
    if (Facts.Flat && !Facts.MouseOver && !Facts.Focused)
        i += 6;
    // Under a theme the focus alone does not lift the flat look. This test needs Focused and the
    // one above needs its absence, so only one of them can add a row.
    if (Facts.Flat && Facts.Themed && Facts.Focused && !Facts.MouseOver)
        i += 6;
    return i;
}

int CheckGlyphThemeState(int Index, bool Flat) {
    // The flat look starts at the hot row; the other look has no hot cells, so it is shifted to
    // start at the normal row.
    const int k = Index + (Flat ? 0 : 6);
    if (k < 0 || k > 17)
        return 0;
    const int row = k / 6, column = k % 6;
    // Hot, normal and pressed rows; each kind (unchecked, checked, mixed) has four states.
    static const int kRowState[3] = {2, 1, 3};
    // Not flat, checked and enabled: index 2 gives k 8, row 1, column 2, so 1 * 4 + 1 = 5.
    // Disabled is index 3, column 3, so 4 + 4 = 8 whatever the row.
    return (column / 2) * 4 + (column % 2 != 0 ? 4 : kRowState[row]);
}

TVeskCustomCheckBox::TVeskCustomCheckBox(vcl::TComponent* AOwner) : TVeskButtonControl(AOwner) {
    SetTabStop(true);
}

// ---- state -----------------------------------------------------------------------------

void TVeskCustomCheckBox::SetState(TCheckBoxState Value) {
    if (state_ == Value)
        return;
    // Stored before drawing, because DrawGlyph reads the new state through GlyphIndex.
    state_ = Value;
    // A box without a window yet gets its glyph with its first paint.
    if (Showing() && HandleAllocated())
        DrawGlyph(nullptr);
    if (!IsLoading() && OnChange)
        OnChange(this);
}

void TVeskCustomCheckBox::SetChecked(bool Value) {
    // Grayed counts as not checked: SetChecked(false) on a grayed box leaves it grayed and tells
    // nobody.
    if (Value == GetChecked())
        return;
    SetState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    NotifyChanged();
}

void TVeskCustomCheckBox::SetGlyphNumber(uint8_t Value) {
    // The minimum of 1 matters because ResetGlyphs divides by this number.
    glyphNumber_ = std::max<uint8_t>(Value, 1);
    // The extent is renewed first, so that the auto size behind ObjectChanged measures the new
    // glyph.
    ResetGlyphs();
    ObjectChanged(this);
}

void TVeskCustomCheckBox::Toggle() {
    TCheckBoxState next = TCheckBoxState::cbChecked;
    if (state_ == TCheckBoxState::cbUnchecked && allowGrayed_)
        next = TCheckBoxState::cbGrayed;
    else if (state_ == TCheckBoxState::cbChecked)
        next = TCheckBoxState::cbUnchecked;
    SetState(next);
}

void TVeskCustomCheckBox::Click() {
    if (CanModify())
        Toggle();
    // Sent even when CanModify refused the toggle.
    NotifyChanged();
    TVeskButtonControl::Click();
}

// ---- glyphs ----------------------------------------------------------------------------

bool TVeskCustomCheckBox::HasListGlyph() {
    return ImageList() != nullptr && ImageList()->IsValidIndex(ListIndex(), ImageIndex());
}

int TVeskCustomCheckBox::GlyphCount() {
    return HasListGlyph() ? glyphNumber_ : ownGlyphCount_;
}

int TVeskCustomCheckBox::GlyphIndex() {
    TCheckGlyphFacts facts;
    // While a copy of the control is painted, the state comes from GetPaintState, which a
    // descendant can override.
    const bool copy = ControlState.Contains(vcl::TControlStateFlag::csPaintCopy);
    facts.State = static_cast<int>(copy ? GetPaintState() : state_) & 0x7F;
    facts.GlyphCount = GlyphCount();
    facts.Enabled = Enabled();
    facts.Pressed = GetPressed();
    facts.Flat = Flat();
    facts.MouseOver = MouseAbove();
    facts.Focused = Focused();
    facts.Themed = UseThemes();
    facts.ListGlyph = HasListGlyph();
    facts.DownGlyph = GetDownGlyph();
    return CheckGlyphIndex(facts);
}

void TVeskCustomCheckBox::ResetGlyphs() {
    FreeStrip();
    // A theme takes precedence: the image list's glyph is used only without one.
    if (!UseThemes() && HasListGlyph()) {
        NewStrip();
        ImageList()->CopyImage(ListIndex(), ImageIndex(), Strip());
        // Two cells per state, then one share per row: 192 pixels with GlyphNumber 3 give 32, and
        // Flat alone halves that to 16.
        int32_t width = Strip()->Width() / (glyphNumber_ * 2);
        if (DownGlyph() && Flat())
            width /= 3;
        else if (DownGlyph() || Flat())
            width /= 2;
        SetGlyphExtent(width, Strip()->Height());
        return;
    }
    CreateGlyphs();
}

void TVeskCustomCheckBox::CreateGlyphs() {
    if (UseThemes()) {
        vcl::TSize size{};
        // If the theme cannot tell the size, the box falls back to GlyphSize, so the layout still
        // has an extent.
        if (vcl::GetThemePartSize(ThemeHandle(), Canvas(), BP_CHECKBOX, CBS_CHECKEDNORMAL, nullptr, 1,
                                  size) == vcl::S_OK)
            SetGlyphExtent(size.cx, size.cy);
        else
            SetGlyphExtent(GlyphSize(), GlyphSize());
        return;
    }
    ownGlyphCount_ = 3;
    const int rows = Flat() ? 2 : 1;
    const int32_t edge = GlyphSize();
    NewStrip();
    vcl::TBitmap* strip = Strip();
    // With an edge of 13 the strip is 78 x 13, or 156 x 13 when flat.
    strip->SetSize(6 * rows * edge, edge);
    // The ground is the key colour, so a transparent draw leaves out what the frame does not
    // cover.
    strip->Canvas()->Brush()->SetColor(GlyphTransparentColor());
    strip->Canvas()->FillRect({0, 0, strip->Width(), edge});
    const uint32_t flat = GlyphFlat() ? uint32_t{vcl::DFCS_FLAT} : 0u;
    for (int cell = 0; cell < 6 * rows; ++cell) {
        vcl::TRect r{cell * edge, 0, (cell + 1) * edge, edge};
        vcl::DrawFrameControl(strip->Canvas(), r, vcl::DFC_BUTTON,
                              vcl::DFCS_BUTTONCHECK | kOwnCells[cell % 6] | flat);
    }
    SetGlyphExtent(strip->Width() / (6 * rows), edge);
}

// Needs a strip: callers run ResetGlyphs first. With cells of 13 in a strip of 78, index 5 ends at
// 78 and fits, while index 6 ends at 91 and gives an empty rectangle.
vcl::TRect TVeskCustomCheckBox::CellRect(int Index) {
    const vcl::TRect cell{Index * GlyphWidth(), 0, (Index + 1) * GlyphWidth(), Strip()->Height()};
    if (GlyphWidth() <= 0 || cell.Right > Strip()->Width())
        return {};
    return cell;
}

void TVeskCustomCheckBox::FlatChanged() {
    const int32_t width = Flat() ? GlyphWidth() / 2 : GlyphWidth() * 2;
    SetGlyphExtent(width, GlyphHeight());
    if (HasListGlyph())
        Invalidate();
}

void TVeskCustomCheckBox::ImageListChanged(vcl::TObject* Sender) {
    ResetGlyphs();
    ObjectChanged(Sender);
}

// ---- painting --------------------------------------------------------------------------

vcl::TRect TVeskCustomCheckBox::DrawContent(vcl::TCanvas* Canvas, bool Paint) {
    Canvas->Brush()->SetColor(Color());
    Canvas->Font()->Assign(Font());
    // Done before the extent is read below; under a theme it only measures and builds no strip.
    if (Strip() == nullptr)
        ResetGlyphs();
    const bool themed = UseThemes();
    const int index = GlyphIndex();
    vcl::TRect glyph{0, 0, GlyphWidth(), GlyphHeight()};
    vcl::TCanvas* source = nullptr;
    uint16_t flags = (Enabled() ? gtfEnabled : 0x0001) | gtfSunkenDisabled;
    flags |= Paint ? FocusStyleFlags(FocusStyle()) : uint16_t{gtfMeasure};
    if (!themed && Strip() != nullptr) {
        glyph = CellRect(index);
        source = Strip()->Canvas();
        if (glyph.IsEmpty()) {
            // A cell beyond the strip: its place stays empty.
            glyph = {0, 0, GlyphWidth(), Strip()->Height()};
            source = nullptr;
            flags |= gtfGlyphSpace;
        }
    }
    vcl::TRect area = ClientRect();
    area.Left += 1;
    vcl::TRect focus;
    if (themed) {
        // The layout only reserves the glyph's place here; DrawGlyph then paints the theme part
        // into the rectangle the layout kept, so the order matters.
        focus = DrawGlyphText(Canvas, area, nullptr, glyph, true, flags | gtfGlyphSpace);
        if (Paint)
            DrawGlyph(Canvas);
    } else {
        focus = DrawGlyphText(Canvas, area, source, glyph, GlyphTransparent(), flags);
    }
    if (Paint && Focused() && FocusStyle() != fcNone) {
        Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        DrawFocus(Canvas, FocusStyle() == fcControl ? ClientRect() : focus);
    }
    FreeStrip();
    return focus;
}

void TVeskCustomCheckBox::DrawGlyph(vcl::TCanvas* Canvas) {
    // The parameter hides the member function of the same name, hence the qualified call.
    if (Canvas == nullptr)
        Canvas = TVeskButtonControl::Canvas();
    // The old glyph must go first, since a transparent or missing cell would leave it showing.
    EraseGlyphRect(Canvas);
    const int index = GlyphIndex();
    if (UseThemes()) {
        if (const int state = CheckGlyphThemeState(index, Flat()); state != 0)
            vcl::DrawThemeBackground(ThemeHandle(), Canvas, BP_CHECKBOX, state, GlyphRect(), nullptr);
    } else {
        if (Strip() == nullptr)
            ResetGlyphs();
        if (const vcl::TRect cell = CellRect(index); !cell.IsEmpty()) {
            vcl::TRect drawn;
            DrawBitmapExt(Canvas, GlyphRect(), Strip()->Canvas(), cell,
                          GlyphTransparent() ? uint16_t{dbfTransparent} : uint16_t{0},
                          GlyphTransparentColor(), 0, nullptr, drawn);
        }
    }
    if (FocusStyle() == fcGlyph && Focused())
        DrawFocus(Canvas, GlyphRect());
    FreeStrip();
}

// ---- focus and keys --------------------------------------------------------------------

void TVeskCustomCheckBox::DoEnter() {
    TVeskButtonControl::DoEnter();
    // Focus affects both the frame and the flat look's cell, so the whole control is painted.
    Paint();
}

void TVeskCustomCheckBox::KeyDown(uint16_t& Key, vcl::TShiftState Shift) {
    TVeskButtonControl::KeyDown(Key, Shift);
    // Tests Key after the inherited call, which takes it by reference and may have changed it.
    if (Key == vcl::VK_SPACE && CanModify() && Focused())
        Toggle();
}

bool TVeskCustomCheckBox::DialogChar(uint16_t Key) {
    if (!vcl::IsAccel(Key, Caption()) || !CanFocus())
        return false;
    SetFocus();
    // Asks CanModify like a click and Space do: a read-only box must not change by keyboard.
    if (Focused() && CanModify())
        Toggle();
    return true;
}

void TVeskCustomCheckBox::WndProc(vcl::TMessage& Message) {
    if (Message.Msg == vcl::CM_DIALOGCHAR && DialogChar(static_cast<uint16_t>(Message.WParam))) {
        // A nonzero result marks the accelerator as handled, even if the box was read-only and did
        // not change.
        Message.Result = 1;
        return;
    }
    TVeskButtonControl::WndProc(Message);
}

void TVeskCustomCheckBox::DefineProperties(vcl::TFiler& Filer) {
    TVeskButtonControl::DefineProperties(Filer);
    DefineBoolean(Filer, "AllowGrayed", allowGrayed_, false, [this](bool v) { allowGrayed_ = v; });
    DefineInteger<int32_t>(Filer, "GlyphNumber", glyphNumber_, 3,
                           [this](int32_t v) { SetGlyphNumber(static_cast<uint8_t>(v)); });
    // SetState does not look at AllowGrayed, so a stored grayed state loads without it.
    DefineInteger(Filer, "State", static_cast<int32_t>(state_), 0,
                  [this](int32_t v) { SetState(ReadRange(v, TCheckBoxState::cbGrayed)); });
}

} // namespace widgets
