// The container base of the library's panels: it accepts child controls and, when
// transparent, copies its parent's background through its own border offset, running the
// background effects on the fly (or from their buffer) unless BackFXPass defers them to a
// descendant's cache.
#pragma once

#include "vesk_custom_control.h"

namespace widgets {

class TVeskCustomPanel : public TVeskCustomControl {
public:
    explicit TVeskCustomPanel(vcl::TComponent* AOwner);

    // Stored only; no effect on the panel.
    bool Locked = false;

    // The parent's (or form's) bitmap; made 24-bit first when effects are to run on it.
    vcl::TBitmap* BackgroundBitmap() override;
    // Mapped as the base maps it, then by half the panel's own border on each axis.
    vcl::TPoint MapToBackground(vcl::TPoint Point) override;
    // Copies the background under Rect (shifted by Offset), processed by the effective
    // BackFX unless BackFXPass is set. False while loading or destroyed, or without a
    // background bitmap.
    bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) override;

    void WndProc(vcl::TMessage& Message) override;
};

} // namespace widgets
