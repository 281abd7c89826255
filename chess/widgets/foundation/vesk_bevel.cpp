/*
 * Holds the border settings of a control, works out how thick the border is, and paints it.
 * Setters store a value and call Change(), which recomputes the cached extents before passing the
 * notification on. PaintBevel and GetClientRect rely on those extents, so code that writes a field
 * directly, as Assign and the number and enumeration readers do, must end in Change() too. The
 * mode decides which border is drawn, and a margin of borderInnerWidth_ follows inside it.
 */
#include "vesk_bevel.h"

#include "stream_properties.h"

#include "vcl/gdi.h"
#include "vcl/sysutils.h"

namespace widgets {

using vcl::TRect;

namespace {

// Both ends are allowed, so with Last 50 the values 0 and 50 pass and 51 throws. The check runs
// before the value is stored, so a throw leaves the old one in place.
void CheckRange(int32_t Value, int32_t Last) {
    if (Value < 0 || Value > Last)
        throw vcl::ERangeError("Range check error");
}

bool IsFrameStyle(TVeskBevelStyle Style) {
    return Style == bvFrameLowered || Style == bvFrameRaised;
}

uint32_t EdgeKind(TVeskEdgeStyle Style) {
    using namespace vcl;
    // Indexed by TVeskEdgeStyle, so the entries must keep the order of that enum.
    static constexpr uint32_t kinds[] = {BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENINNER, BDR_SUNKENOUTER,
                                         EDGE_BUMP,       EDGE_ETCHED,     EDGE_RAISED,     EDGE_SUNKEN};
    return kinds[Style];
}

const char* const kSideNames[] = {"fsBottom", "fsLeft", "fsRight", "fsTop"};
const char* const kColorNames[] = {"BorderColor", "LightColor", "ShadowColor"};

} // namespace

// Ring is the style being set and Other its counterpart. With both at bvShadow, setting the inner
// one to bvNone first resets the outer to bvNone, then stores the inner. Both fields are settled
// before the single Change(), so the extents are not computed from half a shadow.
void TVeskBevel::SetStyle(TVeskBevelStyle& Ring, TVeskBevelStyle& Other, TVeskBevelStyle Value) {
    if (Ring == Value)
        return;
    if (Ring == bvShadow)
        Other = bvNone;
    Ring = Value;
    if (Value == bvShadow)
        Other = bvShadow;
    Change();
}

void TVeskBevel::SetStyleInner(TVeskBevelStyle Value) {
    SetStyle(styleInner_, styleOuter_, Value);
}

void TVeskBevel::SetStyleOuter(TVeskBevelStyle Value) {
    SetStyle(styleOuter_, styleInner_, Value);
}

void TVeskBevel::SetWidthInner(int32_t Value) {
    CheckRange(Value, 50);
    if (StoreChanged(widthInner_, Value))
        Change();
}

void TVeskBevel::SetWidthOuter(int32_t Value) {
    CheckRange(Value, 50);
    if (StoreChanged(widthOuter_, Value))
        Change();
}

void TVeskBevel::SetColor(int Index, vcl::TColor Value) {
    if (Index >= 0 && Index < 3 && StoreChanged(colors_[Index], Value))
        Change();
}

void TVeskBevel::SetBorderSides(TVeskFrameSides Value) {
    // Bits beyond the four sides are dropped before the comparison, so 0x1F on a full set counts
    // as 0x0F and brings no notification.
    if (StoreChanged(borderSides_, static_cast<TVeskFrameSides>(Value & AllFrameSides)))
        Change();
}

void TVeskBevel::SetBorderWidth(int32_t Value) {
    CheckRange(Value, 255);
    if (StoreChanged(borderWidth_, Value))
        Change();
}

void TVeskBevel::SetBorderInnerWidth(int32_t Value) {
    CheckRange(Value, 255);
    if (StoreChanged(borderInnerWidth_, Value))
        Change();
}

void TVeskBevel::SetEdgeStyle(TVeskEdgeStyle Value) {
    if (StoreChanged(edgeStyle_, Value))
        Change();
}

void TVeskBevel::SetMode(TVeskBevelMode Value) {
    if (StoreChanged(mode_, Value))
        Change();
}

void TVeskBevel::SetStandardStyle(TVeskBorderStyle Value) {
    // The value is stored in every mode, but only bmStandard reads it for the extent and the
    // painting, so the others need no Change().
    if (StoreChanged(standardStyle_, Value) && mode_ == bmStandard)
        Change();
}

int32_t TVeskBevel::GetBevelExtent() const {
    switch (mode_) {
    case bmCustom: {
        // For the drop shadow this is the left and top thickness; Change() adds widthOuter_ for
        // the right and bottom.
        if (styleInner_ == bvShadow)
            return widthInner_ + borderInnerWidth_;
        // A frame style takes one pixel more than its width. With borderWidth_ 3,
        // borderInnerWidth_ 1, a bvFrameRaised outer ring of width 2 and no inner ring, the sum is
        // 3 + 1 + 2 + 1 = 7.
        int32_t extent = borderWidth_ + borderInnerWidth_;
        if (styleOuter_ != bvNone)
            extent += widthOuter_ + (IsFrameStyle(styleOuter_) ? 1 : 0);
        if (styleInner_ != bvNone)
            extent += widthInner_ + (IsFrameStyle(styleInner_) ? 1 : 0);
        return extent;
    }
    case bmStandard:
        return StandardBorderWidth(standardStyle_) + borderInnerWidth_;
    case bmEdge:
        return (borderSides_ != 0 ? 2 : 0) + borderInnerWidth_;
    case bmWindows:
        return NativeBorder ? 0 : borderInnerWidth_ + 2;
    }
    return 0;
}

void TVeskBevel::Change() {
    // The extents come first so that code reacting to the base class's Change() reads new values.
    // A shadow with widthInner_ 1, widthOuter_ 4 and borderInnerWidth_ 2 gets 3 on the left and
    // top and 7 on the right and bottom.
    extent_ = GetBevelExtent();
    extentRightBottom_ = mode_ == bmCustom && styleOuter_ == bvShadow
                             ? widthInner_ + widthOuter_ + borderInnerWidth_
                             : extent_;
    TVeskObject::Change();
}

void TVeskBevel::GetClientRect(const TRect& Rect, TRect& Inner) const {
    if (mode_ == bmCustom && styleOuter_ == bvShadow) {
        const int32_t leftTop = widthInner_ + borderInnerWidth_;
        const int32_t rightBottom = widthInner_ + widthOuter_ + borderInnerWidth_;
        Inner = {Rect.Left + leftTop, Rect.Top + leftTop, Rect.Right - rightBottom,
                 Rect.Bottom - rightBottom};
        return;
    }
    Inner = {Rect.Left + extent_, Rect.Top + extent_, Rect.Right - extent_, Rect.Bottom - extent_};
}

// Draws nested one-pixel frames and leaves R just inside them. When Transparent, nothing is drawn
// but R still shrinks, so whatever follows lands in the same place either way.
void TVeskBevel::PaintPlainBorder(vcl::TCanvas* Canvas, TRect& R, int32_t Width, bool Transparent) const {
    if (!Transparent)
        Canvas->Brush()->SetColor(BorderColor());
    for (int32_t i = 0; i < Width; ++i) {
        if (!Transparent)
            Canvas->FrameRect(R);
        R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    }
}

void TVeskBevel::PaintEdge(vcl::TCanvas* Canvas, TRect& R, bool Transparent) const {
    if (borderSides_ == 0)
        return;
    const bool bottom = borderSides_ & FrameSide(fsBottom), left = borderSides_ & FrameSide(fsLeft);
    const bool right = borderSides_ & FrameSide(fsRight), top = borderSides_ & FrameSide(fsTop);
    const uint32_t sides = (bottom ? uint32_t{vcl::BF_BOTTOM} : 0u) | (top ? uint32_t{vcl::BF_TOP} : 0u) |
                           (right ? uint32_t{vcl::BF_RIGHT} : 0u) | (left ? uint32_t{vcl::BF_LEFT} : 0u);
    TRect edge = R;
    vcl::DrawEdge(Canvas->Handle(), edge, EdgeKind(edgeStyle_), sides);
    // a ends as R with the sides that have no edge pulled in by 2, and b as R with the sides that
    // have one pulled in by 2. For R (0, 0, 100, 50) and only a bottom edge, a is (2, 2, 98, 50)
    // and b is (0, 0, 100, 48).
    TRect a = R, b = R;
    auto move = [](TRect& r, bool l, bool t, bool rt, bool bt, int32_t by) {
        r = {r.Left + (l ? by : 0), r.Top + (t ? by : 0), r.Right - (rt ? by : 0), r.Bottom - (bt ? by : 0)};
    };
    move(a, left, top, right, bottom, -2);
    move(b, left, top, right, bottom, 2);
    if (!Transparent) {
        move(a, true, true, true, true, 2);
        vcl::HRGN band = vcl::CreateRectRgnIndirect(R);
        vcl::HRGN inside = vcl::CreateRectRgnIndirect(a);
        // What remains of band is the two-pixel strips along the sides without an edge, so the
        // fill leaves the interior alone.
        vcl::CombineRgn(band, band, inside, vcl::RGN_DIFF);
        vcl::SelectClipRgn(Canvas->Handle(), band);
        Canvas->FillRect(R);
        vcl::SelectClipRgn(Canvas->Handle(), nullptr);
        vcl::DeleteObject(inside);
        vcl::DeleteObject(band);
    }
    R = b;
}

TRect TVeskBevel::PaintBevel(vcl::TCanvas* Canvas, const TRect& Rect, bool Transparent) const {
    TRect r = Rect;
    // This also covers bmWindows with NativeBorder, whose extent is 0 once Change() has run: not
    // even the inner margin is painted.
    if (extent_ == 0 || Canvas == nullptr)
        return r;
    switch (mode_) {
    case bmCustom:
        if (styleOuter_ == bvShadow) {
            DrawShadowFrame(Canvas, r, LightColor(), ShadowColor(), BorderColor(), widthOuter_, widthInner_,
                            Transparent);
        } else {
            // Painted from the outside in: outer ring, plain band, inner ring. They share r, so
            // the order has to stay.
            DrawBevelFrame(Canvas, r, styleOuter_, LightColor(), ShadowColor(), widthOuter_);
            PaintPlainBorder(Canvas, r, borderWidth_, Transparent);
            DrawBevelFrame(Canvas, r, styleInner_, LightColor(), ShadowColor(), widthInner_);
        }
        break;
    case bmStandard:
        DrawStandardBorder(Canvas, r, standardStyle_, 0);
        break;
    case bmEdge:
        PaintEdge(Canvas, r, Transparent);
        break;
    case bmWindows:
        DrawStandardBorder(Canvas, r, lsLoweredExt, 0);
        break;
    }
    PaintPlainBorder(Canvas, r, borderInnerWidth_, Transparent);
    return r;
}

void TVeskBevel::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TVeskBevel*>(Source);
    if (other == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    // The fields are copied directly instead of through the setters, so SetStyle cannot reset the
    // other ring halfway, and one Change() covers the whole copy.
    styleInner_ = other->styleInner_;
    styleOuter_ = other->styleOuter_;
    widthInner_ = other->widthInner_;
    widthOuter_ = other->widthOuter_;
    for (int i = 0; i < 3; ++i)
        colors_[i] = other->colors_[i];
    borderSides_ = other->borderSides_;
    borderWidth_ = other->borderWidth_;
    borderInnerWidth_ = other->borderInnerWidth_;
    edgeStyle_ = other->edgeStyle_;
    mode_ = other->mode_;
    standardStyle_ = other->standardStyle_;
    NativeBorder = other->NativeBorder;
    Change();
}

void TVeskBevel::DefineProperties(vcl::TFiler& Filer) {
    // A value equal to Default is not written, so each Default must match the member's initializer
    // in the class, or a saved bevel would load differently. The lambdas refer to the members
    // themselves, so the bevel must outlive their use by the Filer.
    auto integer = [&Filer, this](const char* Name, int32_t& Field, int32_t Last, int32_t Default) {
        Filer.DefineProperty(
            Name,
            [&Field, Last, this](vcl::TReader& r) {
                const int32_t v = r.ReadInteger();
                CheckRange(v, Last);
                Field = v;
                Change();
            },
            [&Field](vcl::TWriter& w) { w.WriteInteger(Field); }, Field != Default);
    };
    auto enumeration = [&Filer, this](const char* Name, auto& Field, auto Last, auto Default, bool Always) {
        Filer.DefineProperty(
            Name,
            [&Field, Last, this](vcl::TReader& r) {
                Field = ReadEnumValue(r, Last);
                Change();
            },
            [&Field](vcl::TWriter& w) { w.WriteInteger(Field); }, Always || Field != Default);
    };
    enumeration("StyleInner", styleInner_, bvShadow, bvNone, false);
    enumeration("StyleOuter", styleOuter_, bvShadow, bvNone, false);
    integer("WidthInner", widthInner_, 50, 1);
    integer("WidthOuter", widthOuter_, 50, 1);
    const vcl::TColor defaults[] = {vcl::clBtnFace, vcl::clBtnHighlight, vcl::clBtnShadow};
    auto color = [&](int Index) {
        Filer.DefineProperty(
            kColorNames[Index], [this, Index](vcl::TReader& r) { SetColor(Index, r.ReadInteger()); },
            [this, Index](vcl::TWriter& w) { w.WriteInteger(colors_[Index]); },
            colors_[Index] != defaults[Index]);
    };
    color(0);
    DefineSetProperty(Filer, "BorderSides", {kSideNames, kSideNames + 4}, borderSides_, AllFrameSides,
                      [this](uint32_t sides) { SetBorderSides(static_cast<TVeskFrameSides>(sides)); });
    integer("BorderWidth", borderWidth_, 255, 0);
    integer("BorderInnerWidth", borderInnerWidth_, 255, 0);
    enumeration("EdgeStyle", edgeStyle_, etSunken, etEtched, false);
    color(1);
    enumeration("Mode", mode_, bmWindows, bmCustom, true);
    color(2);
    enumeration("StandardStyle", standardStyle_, lsDoubleLowered, lsSingleLowered, false);
}

std::string TVeskBevel::GetSummaryText() {
    static const char* const names[] = {"Custom style", "Standard style", "Edged style", "Windows style"};
    return std::string("{") + names[mode_] + "}";
}

} // namespace widgets
