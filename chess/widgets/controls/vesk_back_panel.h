// The published background panels: TVeskBackPanel tiles an image list's picture, and
// TVeskPanelFill paints a fill object with a caption; both offer their picture to nested
// transparent children.
#pragma once

#include "vesk_custom_panel_fill.h"
#include "vesk_custom_parent_panel.h"

namespace widgets {

class TVeskBackPanel : public TVeskCustomParentPanel {
public:
    using TVeskCustomParentPanel::TVeskCustomParentPanel;
    // About, Bevel, FDSupport, ImageList, ImageIndex, ListIndex, Locked, NoHandleUpdate,
    // QuickDraw and Transparent.
    void DefineProperties(vcl::TFiler& Filer) override;
};

class TVeskPanelFill : public TVeskCustomPanelFill {
public:
    using TVeskCustomPanelFill::TVeskCustomPanelFill;
    // The back panel's without QuickDraw, and Alignment, BackFX, BackFXPass, FillObject,
    // FontFX and TransparentBorder.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
