// The windowless progress bar: a plain bar, a row of segments (optionally coloured one by
// one), an owner-drawn picture or the platform theme's bar. The main window's option
// sliders are segmented bars whose mouse handlers set UserValue.
#pragma once

#include "vesk_base_meter.h"

#include "widgets/foundation/vesk_frames.h"
#include "widgets/foundation/vesk_object.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace widgets {

// The segments of a segmented bar.
class TVeskSmallBar : public TVeskObject {
public:
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    vcl::TColor BarColor() const { return barColor_; }
    void SetBarColor(vcl::TColor Value);
    uint8_t BarCount() const { return barCount_; }
    void SetBarCount(uint8_t Value);
    uint8_t HSpace() const { return hSpace_; }
    void SetHSpace(uint8_t Value);
    uint8_t VSpace() const { return vSpace_; }
    void SetVSpace(uint8_t Value);

    // The length of one segment along Direction in a Width x Height area, halves to even;
    // 0 without segments.
    int32_t SegmentSize(TVeskMeterDirection Direction, int32_t Width, int32_t Height) const;
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    bool autoSize_ = true;
    vcl::TColor barColor_ = vcl::clNavy;
    uint8_t barCount_ = 10;
    uint8_t hSpace_ = 3;
    uint8_t vSpace_ = 3;
};

enum TVeskProgressStyle : uint8_t { pgBar, pgSmallBar, pgSmallBarColor, pgOwnerDraw, pgXPBar };

// (Sender, canvas, bar rectangle, rest rectangle, inner rectangle).
using TVeskProgressPaintEvent =
    std::function<void(vcl::TObject* Sender, vcl::TCanvas* aCanvas, const vcl::TRect& dest,
                       const vcl::TRect& notDest, const vcl::TRect& aRect)>;
// (Sender, segment number, colour to change).
using TVeskProgressColorEvent = std::function<void(vcl::TObject* Sender, int nr, vcl::TColor& aColor)>;

class TVeskCustomProgress : public TVeskBaseMeter {
public:
    explicit TVeskCustomProgress(vcl::TComponent* AOwner);
    ~TVeskCustomProgress() override;

    vcl::TColor BarColor() const { return barColor_; }
    // Redraws only in style pgBar, as does Bar3D.
    void SetBarColor(vcl::TColor Value);
    TVeskBorderStyle Bar3D() const { return bar3D_; }
    void SetBar3D(TVeskBorderStyle Value);
    // Owned; its changes call ObjectChanged.
    TVeskSmallBar* SmallBar() const { return smallBar_.get(); }
    void SetSmallBar(TVeskSmallBar* Value) { smallBar_->Assign(Value); }
    TVeskProgressStyle Style() const { return style_; }
    // The segmented styles set Delta to half a segment's share (at least 1).
    void SetStyle(TVeskProgressStyle Value);
    // Equal to either end: nothing. Otherwise the range spans Value and the other end (the
    // ends swap when Value passes it); a UserValue outside goes to the end just set.
    void SetMaxValue(int32_t Value);
    void SetMinValue(int32_t Value);

    TVeskProgressPaintEvent OnPaint;
    TVeskProgressColorEvent OnGetColor;

    bool IsThemeCapable() override { return true; }
    void Loaded() override;

protected:
    // Fits a segmented bar's length to whole segments (Align none, SmallBar.AutoSize).
    bool AdjustSize() override;
    void DrawBar(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Rest,
                 const vcl::TRect& Inner) override;

private:
    TVeskProgressStyle EffectiveStyle();
    void DrawSegments(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Inner, bool Colored);

    vcl::TColor barColor_ = vcl::clNavy;
    TVeskBorderStyle bar3D_ = lsNone;
    std::unique_ptr<TVeskSmallBar> smallBar_;
    TVeskProgressStyle style_ = pgSmallBar;
};

class TVeskProgress : public TVeskCustomProgress {
public:
    using TVeskCustomProgress::TVeskCustomProgress;
    // At most 100; UserValue follows (halves to even) and the bar is updated.
    void SetPosition(uint8_t Value);
    // Streams the published settings: the range and value, Style, Direction, the colours,
    // Bar3D, Delta, the text options, Bevel, Font3D, SmallBar and the about text.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
