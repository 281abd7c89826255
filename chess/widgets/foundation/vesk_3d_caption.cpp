/*
 * Holds the settings of a caption's text effects, streams them with a form and sums them up in a
 * short text. Setters hand the field and the new value to StoreChanged and call Change when it
 * returns true. Reading from a stream goes through the same setters, so the same checks apply.
 * TVeskFxCaption adds an angle and a position and builds its copying, streaming and summary on
 * those of TVesk3DCaption.
 */
#include "vesk_3d_caption.h"

#include "stream_properties.h"

#include "vcl/sysutils.h"

namespace widgets {

void TVesk3DCaption::SetDisabledStyle(TVeskDisabledStyle Value) {
    if (StoreChanged(disabledStyle_, Value))
        Change();
}

void TVesk3DCaption::SetDepthByIndex(int Index, uint8_t Value) {
    // The range test stands first, so a bad index is ignored before the array is touched.
    // SetColorByIndex and SetPosByIndex work the same way.
    if (Index >= 0 && Index < 2 && StoreChanged(depths_[Index], Value))
        Change();
}

void TVesk3DCaption::SetColorByIndex(int Index, vcl::TColor Value) {
    if (Index >= 0 && Index < 2 && StoreChanged(colors_[Index], Value))
        Change();
}

void TVesk3DCaption::SetOrientation(TVeskThreeDOrientation Value) {
    if (StoreChanged(orientation_, Value))
        Change();
}

void TVesk3DCaption::SetStyle(TVeskThreeDStyle Value) {
    if (StoreChanged(style_, Value))
        Change();
}

void TVesk3DCaption::SetTracing(int32_t Value) {
    if (StoreChanged(tracing_, Value))
        Change();
}

// A source of another class, or null, is left to the base class. Otherwise the fields are copied
// directly, not through the setters, so that one Change covers the whole copy. A new field has to
// be added here by hand.
void TVesk3DCaption::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TVesk3DCaption*>(Source);
    if (other == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    disabledStyle_ = other->disabledStyle_;
    depths_[0] = other->depths_[0];
    depths_[1] = other->depths_[1];
    colors_[0] = other->colors_[0];
    colors_[1] = other->colors_[1];
    orientation_ = other->orientation_;
    style_ = other->style_;
    tracing_ = other->tracing_;
    Change();
}

// A value equal to its default is not written, so each default named here must match the field's
// initialiser in the class; otherwise an omitted property would load as something else.
// Enumerations are stored as integers, so reordering their members would change the meaning of
// saved forms.
void TVesk3DCaption::DefineProperties(vcl::TFiler& Filer) {
    Filer.DefineProperty(
        "DisabledStyle", [this](vcl::TReader& r) { SetDisabledStyle(ReadEnumValue(r, dsNone)); },
        [this](vcl::TWriter& w) { w.WriteInteger(disabledStyle_); }, disabledStyle_ != dsAuto);
    DefineInteger<uint8_t>(Filer, "LightDepth", depths_[0], 1,
                           [this](int32_t v) { SetDepthByIndex(0, static_cast<uint8_t>(v)); });
    DefineInteger<uint8_t>(Filer, "ShadowDepth", depths_[1], 1,
                           [this](int32_t v) { SetDepthByIndex(1, static_cast<uint8_t>(v)); });
    DefineInteger<vcl::TColor>(Filer, "LightColor", colors_[0], vcl::clBtnHighlight,
                               [this](int32_t v) { SetColorByIndex(0, v); });
    Filer.DefineProperty(
        "Orientation", [this](vcl::TReader& r) { SetOrientation(ReadEnumValue(r, toTopRight)); },
        [this](vcl::TWriter& w) { w.WriteInteger(orientation_); }, orientation_ != toTopLeft);
    DefineInteger<vcl::TColor>(Filer, "ShadowColor", colors_[1], vcl::clBtnShadow,
                               [this](int32_t v) { SetColorByIndex(1, v); });
    Filer.DefineProperty(
        "Style", [this](vcl::TReader& r) { SetStyle(ReadEnumValue(r, tdExtrudeEnh)); },
        [this](vcl::TWriter& w) { w.WriteInteger(style_); }, style_ != tdNone);
    DefineInteger<int32_t>(Filer, "Tracing", tracing_, 0, [this](int32_t v) { SetTracing(v); });
}

std::string TVesk3DCaption::GetSummaryText() {
    // Indexed by style_, so the list needs one word for each TVeskThreeDStyle member in the same
    // order: tdNone (0) gives "{Disabled}", tdExtrudeEnh (10) gives "{extrude enh}".
    static const char* const words[] = {"Disabled",      "sunken",        "raised",        "sunken shadow",
                                        "raised shadow", "PColor sunken", "PColor raised", "shadow",
                                        "outline",       "extrude",       "extrude enh"};
    return std::string("{") + words[style_] + "}";
}

void TVeskFxCaption::SetAngle(int32_t Value) {
    // Checked before anything is stored, so a refused angle leaves the object as it was.
    if (Value < 0 || Value > 360)
        throw vcl::ERangeError("Range check error");
    // A full turn is stored as 0, which keeps angle_ within 0 .. 359 and lets GetSummaryText and
    // the streaming default treat it as not rotated.
    if (StoreChanged(angle_, Value == 360 ? 0 : Value))
        Change();
}

void TVeskFxCaption::SetPosByIndex(int Index, uint16_t Value) {
    if (Index >= 0 && Index < 2 && StoreChanged(pos_[Index], Value))
        Change();
}

void TVeskFxCaption::SetPos(uint16_t X, uint16_t Y) {
    // The bracket holds both setters together, and the false passed to EndUpdate ends it without a
    // change signal.
    BeginUpdate();
    SetPosByIndex(0, X);
    SetPosByIndex(1, Y);
    EndUpdate(false);
}

void TVeskFxCaption::Assign(vcl::TPersistent* Source) {
    // The added fields are copied first because the inherited Assign ends with Change, and by then
    // the object should be complete. A plain TVesk3DCaption as source sets only the inherited
    // part; angle and position keep their values.
    if (auto* other = dynamic_cast<TVeskFxCaption*>(Source)) {
        angle_ = other->angle_;
        pos_[0] = other->pos_[0];
        pos_[1] = other->pos_[1];
    }
    TVesk3DCaption::Assign(Source);
}

void TVeskFxCaption::DefineProperties(vcl::TFiler& Filer) {
    TVesk3DCaption::DefineProperties(Filer);
    DefineInteger<int32_t>(Filer, "Angle", angle_, 0, [this](int32_t v) { SetAngle(v); });
    DefineInteger<uint16_t>(Filer, "PosX", pos_[0], 0,
                            [this](int32_t v) { SetPosByIndex(0, static_cast<uint16_t>(v)); });
    DefineInteger<uint16_t>(Filer, "PosY", pos_[1], 0,
                            [this](int32_t v) { SetPosByIndex(1, static_cast<uint16_t>(v)); });
}

std::string TVeskFxCaption::GetSummaryText() {
    std::string text = TVesk3DCaption::GetSummaryText();
    if (angle_ == 0)
        return text;
    // The closing brace is reopened to append the angle. At 45 degrees "{raised}" becomes
    // "{raised, rot: 45°}", while "{Disabled}" loses its word and becomes "{ rot: 45°}".
    if (text == "{Disabled}")
        text = "{";
    else
        text.back() = ',';
    // The two escaped bytes are the degree sign in UTF-8. The brace may follow directly because it
    // is not a hexadecimal digit and so ends the escape.
    return text + " rot: " + std::to_string(angle_) + "\xC2\xB0}";
}

} // namespace widgets
