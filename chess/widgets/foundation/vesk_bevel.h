// The bevel property object: the border of a panel, label, meter, image, edit or group
// box, its thickness for the owner's client area, and its painting.
#pragma once

#include "vesk_frames.h"
#include "vesk_object.h"

#include <cstdint>
#include <string>

namespace widgets {

enum TVeskFrameSide : uint8_t { fsBottom, fsLeft, fsRight, fsTop };
// A set of TVeskFrameSide: bit 1 << side.
using TVeskFrameSides = uint8_t;
constexpr TVeskFrameSides FrameSide(TVeskFrameSide Side) {
    return static_cast<TVeskFrameSides>(1u << Side);
}
constexpr TVeskFrameSides AllFrameSides = 0x0F;

enum TVeskEdgeStyle : uint8_t {
    etRaisedInner,
    etRaisedOuter,
    etSunkenInner,
    etSunkenOuter,
    etBump,
    etEtched,
    etRaised,
    etSunken,
};

enum TVeskBevelMode : uint8_t { bmCustom, bmStandard, bmEdge, bmWindows };

class TVeskBevel : public TVeskObject {
public:
    TVeskBevel() = default;

    TVeskBevelStyle StyleInner() const { return styleInner_; }
    TVeskBevelStyle StyleOuter() const { return styleOuter_; }
    // bvShadow belongs to both rings: setting it sets the other ring too, and leaving it
    // resets the other ring to bvNone.
    void SetStyleInner(TVeskBevelStyle Value);
    void SetStyleOuter(TVeskBevelStyle Value);
    int32_t WidthInner() const { return widthInner_; }
    int32_t WidthOuter() const { return widthOuter_; }
    // 0 .. 50; vcl::ERangeError otherwise.
    void SetWidthInner(int32_t Value);
    void SetWidthOuter(int32_t Value);
    vcl::TColor BorderColor() const { return colors_[0]; }
    vcl::TColor LightColor() const { return colors_[1]; }
    vcl::TColor ShadowColor() const { return colors_[2]; }
    // Index 0 the border, 1 the light, 2 the shadow colour.
    void SetColor(int Index, vcl::TColor Value);
    TVeskFrameSides BorderSides() const { return borderSides_; }
    void SetBorderSides(TVeskFrameSides Value);
    int32_t BorderWidth() const { return borderWidth_; }
    int32_t BorderInnerWidth() const { return borderInnerWidth_; }
    // 0 .. 255; vcl::ERangeError otherwise.
    void SetBorderWidth(int32_t Value);
    void SetBorderInnerWidth(int32_t Value);
    TVeskEdgeStyle EdgeStyle() const { return edgeStyle_; }
    void SetEdgeStyle(TVeskEdgeStyle Value);
    TVeskBevelMode Mode() const { return mode_; }
    void SetMode(TVeskBevelMode Value);
    TVeskBorderStyle StandardStyle() const { return standardStyle_; }
    // Notifies only while Mode is bmStandard.
    void SetStandardStyle(TVeskBorderStyle Value);

    // The thickness on the left and top, and on the right and bottom (larger only for
    // the drop shadow); recomputed on every change.
    int32_t Extent() const { return extent_; }
    int32_t ExtentRightBottom() const { return extentRightBottom_; }
    // Set by a windowed owner whose client edge the platform draws: bmWindows then
    // reserves and draws nothing.
    bool NativeBorder = false;

    int32_t GetBevelExtent() const;
    void GetClientRect(const vcl::TRect& Rect, vcl::TRect& Inner) const;
    // Paints the border inside Rect and answers the rectangle inside it.
    vcl::TRect PaintBevel(vcl::TCanvas* Canvas, const vcl::TRect& Rect, bool Transparent) const;

    void Change() override;
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // "{Custom style}", "{Standard style}", "{Edged style}" or "{Windows style}".
    std::string GetSummaryText() override;

private:
    void SetStyle(TVeskBevelStyle& Ring, TVeskBevelStyle& Other, TVeskBevelStyle Value);
    void PaintEdge(vcl::TCanvas* Canvas, vcl::TRect& R, bool Transparent) const;
    void PaintPlainBorder(vcl::TCanvas* Canvas, vcl::TRect& R, int32_t Width, bool Transparent) const;

    TVeskBevelStyle styleInner_ = bvNone;
    TVeskBevelStyle styleOuter_ = bvNone;
    int32_t widthInner_ = 1;
    int32_t widthOuter_ = 1;
    vcl::TColor colors_[3] = {vcl::clBtnFace, vcl::clBtnHighlight, vcl::clBtnShadow};
    TVeskFrameSides borderSides_ = AllFrameSides;
    int32_t borderWidth_ = 0;
    int32_t borderInnerWidth_ = 0;
    TVeskEdgeStyle edgeStyle_ = etEtched;
    TVeskBevelMode mode_ = bmCustom;
    TVeskBorderStyle standardStyle_ = lsSingleLowered;
    int32_t extent_ = 0;
    int32_t extentRightBottom_ = 0;
};

} // namespace widgets
