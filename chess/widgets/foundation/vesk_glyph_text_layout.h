// How a glyph, its caption and (for buttons) a drop-down arrow are arranged: the property
// objects TVeskGlyphTextLayout and TVeskButtonLayout.
#pragma once

#include "vesk_frames.h"
#include "vesk_object.h"

#include "vcl/colors.h"

#include <cstdint>

namespace widgets {

// Where the caption stands relative to the glyph.
enum TVeskTextArrange : uint8_t {
    taLeft,
    taLeftTop,
    taRight,
    taRightTop,
    taTop,
    taTopLeft,
    taBottom,
    taBottomLeft,
};

enum TVeskArrowPosition : uint8_t { apRightText, apLeftText, apRightGlyph, apLeftGlyph };

enum TVeskGlyphTextFocusStyle : uint8_t { fcControl, fcText, fcGlyph, fcGlyphText, fcNone };

// The focus-rectangle flag of PaintGlyphText for Style: fcText 0x0040, fcGlyph 0x0080,
// fcGlyphText 0x0100, otherwise 0.
uint16_t FocusStyleFlags(TVeskGlyphTextFocusStyle Style);

class TVeskGlyphTextLayout : public TVeskObject {
public:
    TVeskGlyphTextLayout() = default;

    TVeskAlignment Alignment() const { return alignment_; }
    void SetAlignment(TVeskAlignment Value);
    TVeskTextArrange AlignText2Glyph() const { return alignText2Glyph_; }
    void SetAlignText2Glyph(TVeskTextArrange Value);
    int32_t OffsetX() const { return offsets_[0]; }
    int32_t OffsetY() const { return offsets_[1]; }
    // Index 0 OffsetX, 1 OffsetY.
    void SetOffsetByIndex(int Index, int32_t Value);
    // Pixels between glyph and caption.
    int32_t Spacing() const { return spacing_; }
    void SetSpacing(int32_t Value);

    // From another layout: all five properties, then one change signal.
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    explicit TVeskGlyphTextLayout(TVeskAlignment DefaultAlignment) : alignment_(DefaultAlignment) {}

private:
    TVeskAlignment alignment_ = agTopLeft;
    TVeskTextArrange alignText2Glyph_ = taRight;
    int32_t offsets_[2] = {0, 0};
    int32_t spacing_ = 2;
};

// The arrow's size: 2 .. 10.
constexpr int32_t kMinArrowSize = 2;
constexpr int32_t kMaxArrowSize = 10;

class TVeskButtonLayout : public TVeskGlyphTextLayout {
public:
    // Alignment agCenter.
    TVeskButtonLayout() : TVeskGlyphTextLayout(agCenter) {}

    bool Arrow() const { return arrow_; }
    void SetArrow(bool Value);
    vcl::TColor ArrowColor() const { return arrowColor_; }
    void SetArrowColor(vcl::TColor Value);
    // Pixels between the arrow and what it stands beside.
    int32_t ArrowIndent() const { return arrowIndent_; }
    void SetArrowIndent(int32_t Value);
    TVeskArrowPosition ArrowPosition() const { return arrowPosition_; }
    void SetArrowPosition(TVeskArrowPosition Value);
    int32_t ArrowSize() const { return arrowSize_; }
    // vcl::ERangeError outside 2 .. 10.
    void SetArrowSize(int32_t Value);

    // From another button layout, inside one update: the layout's five properties and the
    // arrow's five; from a plain layout, only the layout's.
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    bool arrow_ = false;
    vcl::TColor arrowColor_ = vcl::clBlack;
    int32_t arrowIndent_ = 3;
    TVeskArrowPosition arrowPosition_ = apRightText;
    int32_t arrowSize_ = 3;
};

} // namespace widgets
