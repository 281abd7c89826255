// The tool-bar button: a windowless, hot-tracking graphic button that draws its face in one
// of fourteen styles (or the platform theme's parts) and can show a combo part for its
// drop-down menu at its right edge.
#pragma once

#include "vesk_base_graphic_button.h"

#include "widgets/foundation/vesk_button_base.h"

#include "vcl/ux_theme.h"

#include <string>

namespace widgets {

class TVeskCustomSpeedButton : public TVeskBaseGraphicButton {
public:
    explicit TVeskCustomSpeedButton(vcl::TComponent* AOwner);
    ~TVeskCustomSpeedButton() override;

    TVeskUserButtonStyle ButtonStyle() const { return buttonStyle_; }
    // Sets the glyph's shaded look (ubsFlatUnColored, ubsNavigator, ubsExplorer) and makes
    // the transparent styles (ubsExplorer, ubsExplorerColored, ubsOfficeTransp, or any style
    // while themed) transparent; leaving one of them makes the button opaque again.
    void SetButtonStyle(TVeskUserButtonStyle Value);
    bool DropDownCombo() const { return dropDownCombo_; }
    // Widens (narrows) the button by DropDownComboWidth, except while loading.
    void SetDropDownCombo(bool Value);
    int32_t DropDownComboWidth() const { return dropDownComboWidth_; }
    // With the combo part shown the button's width follows the change.
    void SetDropDownComboWidth(int32_t Value);
    vcl::HTHEME ThemeHandle() const { return theme_; }

    // "BUTTON", "COMBOBOX" or "TOOLBAR", by the style.
    virtual std::string GetThemeClassName();
    bool IsThemeCapable() override { return true; }
    void SetParent(vcl::TWinControl* AParent) override;
    void DefineProperties(vcl::TFiler& Filer) override;

    // Draw-time choice: the design-face flag.
    bool DesignFace = true;

protected:
    void ThemeChanged() override;
    bool IsGlyphStored() override { return IsImageMissing(); }
    bool RedrawsDownOnHover() override;
    bool HasStyledFace() override;
    bool HasHotLook() override;
    void Paint() override;

private:
    void OpenTheme();
    void CloseTheme();
    bool IsHot();
    // The face of one part in State.
    void DrawFace(vcl::TRect& Rect, uint8_t State, bool Hot, uint16_t Flags);
    void DrawComboArrow(const vcl::TRect& ArrowPart);
    bool ArrowDrawn() const;

    TVeskUserButtonStyle buttonStyle_ = ubsWin40;
    vcl::HTHEME theme_ = 0;
};

// The published speed button.
class TVeskSpeedButton : public TVeskCustomSpeedButton {
public:
    using TVeskCustomSpeedButton::TVeskCustomSpeedButton;
};

} // namespace widgets
