// The base of the library's meters: a value within MinValue..MaxValue shown as a
// percentage, drawn through an off-screen bitmap only when the percentage moved by at
// least Delta, with an optional caption or percentage text that changes colour where the
// bar ends.
#pragma once

#include "vesk_graphic_control.h"

#include "widgets/foundation/vesk_3d_caption.h"

#include "vcl/std_ctrls.h"
#include "vcl/ux_theme.h"

#include <cstdint>
#include <memory>

namespace widgets {

enum TVeskMeterDirection : uint8_t { mdHorizontal, mdVertical, mdHorizontalReverse, mdVerticalReverse };
enum TVeskMeterTextOptions : uint8_t { toNoText, toCaption, toPercent };

inline bool IsVertical(TVeskMeterDirection Direction) {
    return Direction == mdVertical || Direction == mdVerticalReverse;
}

class TVeskBaseMeter : public TVeskGraphicControl {
public:
    // Opaque, 80 x 20, the bevel's outer ring lowered.
    explicit TVeskBaseMeter(vcl::TComponent* AOwner);
    ~TVeskBaseMeter() override;

    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    void SetFont3D(TVesk3DCaption* Value) { font3D_->Assign(Value); }
    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment Value);
    TVeskMeterDirection Direction() const { return direction_; }
    void SetDirection(TVeskMeterDirection Value);
    TVeskMeterTextOptions OptionsText() const { return optionsText_; }
    void SetOptionsText(TVeskMeterTextOptions Value);
    bool UseFontColor() const { return useFontColor_; }
    void SetUseFontColor(bool Value);

    int32_t MaxValue() const { return maxValue_; }
    int32_t MinValue() const { return minValue_; }
    int32_t UserValue() const { return userValue_; }
    // Clamped to MinValue..MaxValue; Position follows and the bar is updated.
    void SetUserValue(int32_t Value);
    uint8_t Position() const { return position_; }
    uint8_t Step() const { return step_; }
    void SetStep(uint8_t Value) { step_ = Value; }
    // The smallest move of the percentage that redraws; at least 1.
    uint8_t Delta() const { return delta_; }
    void SetDelta(uint8_t Value) { delta_ = Value == 0 ? 1 : Value; }
    // The percentage last drawn.
    uint8_t LastDrawn() const { return lastDrawn_; }

    // (Value − MinValue) as a whole percentage of the range, halves to even, 0..100.
    uint8_t PercentOf(int32_t Value) const;
    // round(P % of Size), at most Size.
    static int32_t BarLength(int P, int32_t Size);

    void WndProc(vcl::TMessage& Message) override;

protected:
    // Answers True when it resized the control (the resize brings a new paint).
    virtual bool AdjustSize() { return false; }
    // Paints the bar (Bar), the rest of the inner rectangle (Rest) and the text.
    virtual void DrawBar(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Rest,
                         const vcl::TRect& Inner);
    virtual int GetPercent() { return position_; }
    void Paint() override;
    void ThemeChanged() override;

    // Draws the bar when the percentage moved far enough (or reached 0 or 100).
    void UpdateBar();
    // The caption or the percentage: in the font's colour with Font3D (UseFontColor; while
    // disabled that colour dimmed half way to grey), or in Color over the bar and in BarColor
    // over the rest.
    void DrawMeterText(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Rest,
                       const vcl::TRect& Inner, vcl::TColor BarColor);
    void OpenTheme();
    void CloseTheme();
    vcl::HTHEME Theme() const { return theme_; }

    // For the range setters of descendants.
    void SetRange(int32_t Min, int32_t Max, int32_t User);
    void SetPositionValue(uint8_t Value) { position_ = Value; }
    void StoreUserValue(int32_t Value) { userValue_ = Value; }
    bool resized_ = false;

private:
    vcl::TRect DrawFrame(vcl::TCanvas* Canvas, const vcl::TRect& Client);

    std::unique_ptr<TVesk3DCaption> font3D_;
    vcl::TAlignment alignment_ = vcl::TAlignment::taCenter;
    TVeskMeterDirection direction_ = mdHorizontal;
    int32_t maxValue_ = 100;
    int32_t minValue_ = 0;
    int32_t userValue_ = 0;
    uint8_t position_ = 0;
    uint8_t step_ = 10;
    uint8_t lastDrawn_ = 0;
    TVeskMeterTextOptions optionsText_ = toNoText;
    bool useFontColor_ = false;
    uint8_t delta_ = 1;
    bool painting_ = false;
    vcl::HTHEME theme_ = 0;
};

} // namespace widgets
