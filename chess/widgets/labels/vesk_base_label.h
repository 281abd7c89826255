// The base of the library's labels: alignment, auto size, multi-line text, the
// accelerator that focuses another control, text options, font smoothing and twinkling
// (the caption shown and hidden, or recoloured, by a timer).
#pragma once

#include "vesk_graphic_control.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_frames.h"
#include "widgets/foundation/vesk_timer.h"

#include "vcl/colors.h"
#include "vcl/win_control.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace widgets {

// TVeskLabelOptions: a set of these bits.
enum TVeskLabelOption : uint8_t { loPathEllipsis = 1, loEndEllipsis = 2, loEditControl = 4 };
using TVeskLabelOptions = uint8_t;

// The platform's text-drawing flags a label paints with: the alignment's, the options',
// word break and expanded tabs always, no prefix without ShowAccelChar.
uint32_t LabelTextFlags(TVeskAlignment Alignment, TVeskLabelOptions Options, bool ShowAccelChar);
// The options' share alone.
uint32_t LabelOptionFlags(TVeskLabelOptions Options);

enum TVeskLabelFlag : int { lfAutoSize, lfMultiLine, lfShowAccelChar, lfTwinkle };

class TVeskBaseLabel : public TVeskBaseGraphicControl {
public:
    explicit TVeskBaseLabel(vcl::TComponent* AOwner);
    ~TVeskBaseLabel() override;

    bool AutoSize() const { return flags_[lfAutoSize]; }
    bool MultiLine() const { return flags_[lfMultiLine]; }
    bool ShowAccelChar() const { return flags_[lfShowAccelChar]; }
    bool Twinkle() const { return flags_[lfTwinkle]; }
    // Unchanged values are ignored. AutoSize resizes, MultiLine and ShowAccelChar redraw;
    // Twinkle on (at run time) starts a new timer of TwinkleVisible, running while the
    // label is enabled; off frees it and shows the caption at once.
    void SetFlagByIndex(int Index, bool Value);
    void SetAutoSize(bool Value) { SetFlagByIndex(lfAutoSize, Value); }
    void SetMultiLine(bool Value) { SetFlagByIndex(lfMultiLine, Value); }
    void SetShowAccelChar(bool Value) { SetFlagByIndex(lfShowAccelChar, Value); }
    void SetTwinkle(bool Value) { SetFlagByIndex(lfTwinkle, Value); }

    TVeskAlignment Alignment() const { return alignment_; }
    void SetAlignment(TVeskAlignment Value);
    TVeskLabelOptions Options() const { return options_; }
    void SetOptions(TVeskLabelOptions Value);

    // Milliseconds the caption shows (index 0) and hides (index 1); a running timer takes
    // a new value at its next tick.
    uint16_t TwinkleVisible() const { return twinkle_[0]; }
    uint16_t TwinkleInVisible() const { return twinkle_[1]; }
    void SetTwinkleByIndex(int Index, uint16_t Value);
    // clNone: the hidden phase draws nothing; otherwise the caption in this colour.
    vcl::TColor TwinkleColor() const { return twinkleColor_; }
    void SetTwinkleColor(vcl::TColor Value);
    // The caption shows (False only in a twinkle's hidden phase).
    bool VisiblePhase() const { return visiblePhase_; }

    // The control an accelerator of the caption focuses; cleared when it is freed.
    vcl::TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(vcl::TWinControl* Value);

    void ObjectChanged(vcl::TObject* Sender) override;
    bool IsContentEmpty() override;
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    virtual std::string GetCaptionText() { return Caption(); }
    // Sender is Font or a text-effect object. Nothing while loading; a Font change ends
    // ParentFont; then ObjectChanged.
    virtual void FontChanged(vcl::TObject* Sender);
    virtual void DoAutoSize() {}

    // The font's quality made antialiased (FontSmoothing) or default; False when it
    // already was.
    bool ApplyFontSmoothing();
    bool FontSmoothing() const { return fontSmoothing_; }
    void SetFontSmoothingFlag(bool Value) { fontSmoothing_ = Value; }
    bool UseGlobalTimer() const { return useGlobalTimer_; }
    void SetUseGlobalTimer(bool Value) { useGlobalTimer_ = Value; }
    // For descendants that publish them: the about text, AutoSize, MultiLine,
    // ShowAccelChar and Transparent (DefineLabelProperties); Alignment, Options and the
    // twinkle settings (DefineTextProperties).
    void DefineLabelProperties(vcl::TFiler& Filer);
    void DefineTextProperties(vcl::TFiler& Filer);
    // The text colour of the current phase: the font's, or TwinkleColor while hidden.
    // False when the hidden phase draws nothing.
    bool PhaseTextColor(vcl::TColor& Color);
    // With Align none and AutoSize, not loading: the size of the caption measured with
    // Caption's effect, Inflate pixels round it; the position is kept.
    void FitCaption(TVesk3DCaption* Caption, int32_t Inflate);
    // Single line unless MultiLine; multi-line text with a centre or bottom Alignment is
    // placed in Area. Answers the format bits this adds.
    uint32_t PlaceCaption(const std::string& Text, TVesk3DCaption* Caption, vcl::TRect& Area);
    // The caption in the current phase's colour (nothing in a hidden phase without
    // TwinkleColor), with the label's flags and the enabled look plus ExtraFlags.
    void DrawCaption(const std::string& Text, TVesk3DCaption* Caption, const vcl::TRect& Area,
                     uint32_t Format, uint16_t ExtraFlags, const vcl::TRect* Clip);

    // The frame of a label's Paint: nothing while painting or loading, the base Paint (the
    // design frame) for empty content; otherwise the background when opaque, then Draw
    // with the caption text.
    void PaintLabel(const std::function<void(const std::string& Text)>& Draw);

private:
    void TwinkleTick(vcl::TObject* Sender);

    bool flags_[4] = {true, false, true, false};
    TVeskAlignment alignment_ = agTopLeft;
    TVeskLabelOptions options_ = 0;
    uint16_t twinkle_[2] = {700, 700};
    vcl::TColor twinkleColor_ = vcl::clNone;
    std::unique_ptr<TVeskTimer> twinkleTimer_;
    vcl::TWinControl* focusControl_ = nullptr;
    bool useGlobalTimer_ = false;
    bool fontSmoothing_ = false;
    bool visiblePhase_ = true;
    bool painting_ = false;
};

} // namespace widgets
