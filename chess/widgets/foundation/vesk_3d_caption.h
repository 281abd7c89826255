// The text-effect property objects: relief, shadow, outline and extrusion of a caption
// (TVesk3DCaption), and the same rotated and placed (TVeskFxCaption).
#pragma once

#include "vesk_object.h"

#include "vcl/colors.h"

#include <cstdint>
#include <string>

namespace widgets {

enum TVeskThreeDStyle : uint8_t {
    tdNone,
    tdSunken,
    tdRaised,
    tdSunkenShadow,
    tdRaisedShadow,
    tdPColorSunken,
    tdPColorRaised,
    tdShadow,
    tdOutline,
    tdExtrude,
    tdExtrudeEnh,
};

// The side toward which an extrusion trails.
enum TVeskThreeDOrientation : uint8_t { toBottomLeft, toBottomRight, toTopLeft, toTopRight };

enum TVeskDisabledStyle : uint8_t { dsAuto, dsStandard, ds3d, dsNone };

class TVesk3DCaption : public TVeskObject {
public:
    TVeskDisabledStyle DisabledStyle() const { return disabledStyle_; }
    void SetDisabledStyle(TVeskDisabledStyle Value);
    uint8_t LightDepth() const { return depths_[0]; }
    uint8_t ShadowDepth() const { return depths_[1]; }
    // Index 0 the light, 1 the shadow depth.
    void SetDepthByIndex(int Index, uint8_t Value);
    vcl::TColor LightColor() const { return colors_[0]; }
    vcl::TColor ShadowColor() const { return colors_[1]; }
    // Index 0 the light, 1 the shadow colour.
    void SetColorByIndex(int Index, vcl::TColor Value);
    TVeskThreeDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TVeskThreeDOrientation Value);
    TVeskThreeDStyle Style() const { return style_; }
    void SetStyle(TVeskThreeDStyle Value);
    // Extra pixels between characters; 0 is normal spacing.
    int32_t Tracing() const { return tracing_; }
    void SetTracing(int32_t Value);

    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // The style's word in braces, e.g. "{raised}"; tdNone is "{Disabled}".
    std::string GetSummaryText() override;

private:
    TVeskDisabledStyle disabledStyle_ = dsAuto;
    uint8_t depths_[2] = {1, 1};
    vcl::TColor colors_[2] = {vcl::clBtnHighlight, vcl::clBtnShadow};
    TVeskThreeDOrientation orientation_ = toTopLeft;
    TVeskThreeDStyle style_ = tdNone;
    int32_t tracing_ = 0;
};

class TVeskFxCaption : public TVesk3DCaption {
public:
    // Degrees counter-clockwise, 0 .. 360 (360 stores 0); vcl::ERangeError otherwise.
    int32_t Angle() const { return angle_; }
    void SetAngle(int32_t Value);
    uint16_t PosX() const { return pos_[0]; }
    uint16_t PosY() const { return pos_[1]; }
    // Index 0 PosX, 1 PosY.
    void SetPosByIndex(int Index, uint16_t Value);
    // Both at once, without a change signal.
    void SetPos(uint16_t X, uint16_t Y);

    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // The 3D summary with " rot: <angle>°" when rotated.
    std::string GetSummaryText() override;

private:
    int32_t angle_ = 0;
    uint16_t pos_[2] = {0, 0};
};

} // namespace widgets
