// The plain panel of the forms: a bevel panel that publishes moving and sizing by mouse and
// keeps the strip under its size grip free of aligned children; with bmWindows and themes
// it draws a one-pixel themed border of its own.
#pragma once

#include "vesk_custom_bevel_panel.h"

namespace widgets {

class TVeskSimplePanel : public TVeskCustomBevelPanel {
public:
    explicit TVeskSimplePanel(vcl::TComponent* AOwner) : TVeskCustomBevelPanel(AOwner) {}

    bool IsThemeCapable() override { return true; }
    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    // With SizeGrip the bottom 16 pixels stay free, then the bevel's room.
    void AdjustClientRect(vcl::TRect& Rect) override;

private:
    bool ThemedWindowBorder();
    void PaintThemedBorder();
};

} // namespace widgets
