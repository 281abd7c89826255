/*
 * Keeps the settings that PaintGlyphText reads: placement, arrangement, offsets and spacing, with
 * the arrow added by TVeskButtonLayout. Setters call Change only when StoreChanged reports a
 * difference, and values read from a stream pass through the same setters. Assign works across
 * both classes and carries over what source and target share.
 */
#include "vesk_glyph_text_layout.h"

#include "stream_properties.h"

#include "vcl/sysutils.h"

namespace widgets {

// The values are the bits of gtfFocusText, gtfFocusGlyph and gtfFocusBoth and have to stay equal
// to them. Another style gives 0, for which PaintGlyphText falls back to the area shrunk by 1,
// unless it is measuring.
uint16_t FocusStyleFlags(TVeskGlyphTextFocusStyle Style) {
    switch (Style) {
    case fcText:
        return 0x0040;
    case fcGlyph:
        return 0x0080;
    case fcGlyphText:
        return 0x0100;
    default:
        return 0;
    }
}

void TVeskGlyphTextLayout::SetAlignment(TVeskAlignment Value) {
    if (StoreChanged(alignment_, Value))
        Change();
}

void TVeskGlyphTextLayout::SetAlignText2Glyph(TVeskTextArrange Value) {
    if (StoreChanged(alignText2Glyph_, Value))
        Change();
}

void TVeskGlyphTextLayout::SetOffsetByIndex(int Index, int32_t Value) {
    // An index other than 0 or 1 is ignored, which keeps the write inside offsets_.
    if (Index >= 0 && Index < 2 && StoreChanged(offsets_[Index], Value))
        Change();
}

void TVeskGlyphTextLayout::SetSpacing(int32_t Value) {
    if (StoreChanged(spacing_, Value))
        Change();
}

// A button layout is accepted as a source too, without its arrow settings. The fields are copied
// directly, so Change runs once, even when nothing differed.
void TVeskGlyphTextLayout::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TVeskGlyphTextLayout*>(Source);
    if (other == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    alignment_ = other->alignment_;
    alignText2Glyph_ = other->alignText2Glyph_;
    offsets_[0] = other->offsets_[0];
    offsets_[1] = other->offsets_[1];
    spacing_ = other->spacing_;
    Change();
}

void TVeskGlyphTextLayout::DefineProperties(vcl::TFiler& Filer) {
    // Alignment is written in every case, while AlignText2Glyph is left out when it is taRight. A
    // value that is left out must equal that of a new object, or it would be lost on loading.
    Filer.DefineProperty(
        "Alignment", [this](vcl::TReader& r) { SetAlignment(ReadEnumValue(r, agBottomRight)); },
        [this](vcl::TWriter& w) { w.WriteInteger(alignment_); }, true);
    Filer.DefineProperty(
        "AlignText2Glyph", [this](vcl::TReader& r) { SetAlignText2Glyph(ReadEnumValue(r, taBottomLeft)); },
        [this](vcl::TWriter& w) { w.WriteInteger(alignText2Glyph_); }, alignText2Glyph_ != taRight);
    DefineInteger(Filer, "OffsetX", offsets_[0], 0, [this](int32_t v) { SetOffsetByIndex(0, v); });
    DefineInteger(Filer, "OffsetY", offsets_[1], 0, [this](int32_t v) { SetOffsetByIndex(1, v); });
    DefineInteger(Filer, "Spacing", spacing_, 2, [this](int32_t v) { SetSpacing(v); });
}

void TVeskButtonLayout::SetArrow(bool Value) {
    if (StoreChanged(arrow_, Value))
        Change();
}

void TVeskButtonLayout::SetArrowColor(vcl::TColor Value) {
    if (StoreChanged(arrowColor_, Value))
        Change();
}

void TVeskButtonLayout::SetArrowIndent(int32_t Value) {
    if (StoreChanged(arrowIndent_, Value))
        Change();
}

void TVeskButtonLayout::SetArrowPosition(TVeskArrowPosition Value) {
    if (StoreChanged(arrowPosition_, Value))
        Change();
}

void TVeskButtonLayout::SetArrowSize(int32_t Value) {
    // The check comes before the store, so a refused size leaves the old one in place.
    if (Value < kMinArrowSize || Value > kMaxArrowSize)
        throw vcl::ERangeError("Range check error");
    if (StoreChanged(arrowSize_, Value))
        Change();
}

void TVeskButtonLayout::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TVeskButtonLayout*>(Source);
    // A plain layout lands here: the inherited Assign takes its placement values and the arrow
    // settings stay as they are.
    if (other == nullptr) {
        TVeskGlyphTextLayout::Assign(Source);
        return;
    }
    // The setters below can each call Change, which is why they stand between BeginUpdate and
    // EndUpdate. The arrow fields are stored directly and make no call of their own.
    BeginUpdate();
    SetAlignment(other->Alignment());
    SetAlignText2Glyph(other->AlignText2Glyph());
    SetOffsetByIndex(0, other->OffsetX());
    SetOffsetByIndex(1, other->OffsetY());
    SetSpacing(other->Spacing());
    arrow_ = other->arrow_;
    arrowColor_ = other->arrowColor_;
    arrowIndent_ = other->arrowIndent_;
    arrowPosition_ = other->arrowPosition_;
    arrowSize_ = other->arrowSize_;
    EndUpdate(true);
}

void TVeskButtonLayout::DefineProperties(vcl::TFiler& Filer) {
    TVeskGlyphTextLayout::DefineProperties(Filer);
    Filer.DefineProperty(
        "Arrow", [this](vcl::TReader& r) { SetArrow(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(arrow_); }, arrow_);
    DefineInteger(Filer, "ArrowColor", arrowColor_, vcl::clBlack, [this](int32_t v) { SetArrowColor(v); });
    DefineInteger(Filer, "ArrowIndent", arrowIndent_, 3, [this](int32_t v) { SetArrowIndent(v); });
    Filer.DefineProperty(
        "ArrowPosition", [this](vcl::TReader& r) { SetArrowPosition(ReadEnumValue(r, apLeftGlyph)); },
        [this](vcl::TWriter& w) { w.WriteInteger(arrowPosition_); }, arrowPosition_ != apRightText);
    DefineInteger(Filer, "ArrowSize", arrowSize_, 3, [this](int32_t v) {
        // Tested ahead of the setter so that a bad size in a stream is raised as a read error and
        // not as the setter's range error.
        if (v < kMinArrowSize || v > kMaxArrowSize)
            throw vcl::EReadError("Invalid property value");
        SetArrowSize(v);
    });
}

} // namespace widgets
