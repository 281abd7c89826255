// The gradient property object: the settings and the colour list computed from them.
#pragma once

#include "vesk_gradient_paint.h"
#include "vesk_object.h"

#include <cstdint>
#include <string>

namespace widgets {

// 2 .. 236 colours.
using TVeskColorCount = uint8_t;

class TVeskGradient : public TVeskObject {
public:
    TVeskGradient();
    ~TVeskGradient() override;

    vcl::TColor Color() const { return color_; }
    void SetColor(vcl::TColor Value);
    TVeskColorCount ColorCount() const { return colorCount_; }
    // Values outside 2 .. 236 raise vcl::ERangeError and keep the count.
    void SetColorCount(TVeskColorCount Value);
    TVeskGradientStyle Style() const { return style_; }
    void SetStyle(TVeskGradientStyle Value);
    vcl::TColor EndColor() const { return endColor_; }
    void SetEndColor(vcl::TColor Value);
    bool PaletteRealize() const { return paletteRealize_; }
    void SetPaletteRealize(bool Value);
    bool TwoColors() const { return twoColors_; }
    void SetTwoColors(bool Value);

    // The key colours of the multi-colour mode; call Change after editing them.
    TVeskColorList& Colors() { return colors_; }
    // The computed colours in painting order.
    const TVeskColorList& ColorList() const { return colorList_; }
    vcl::HPALETTE PaletteHandle() const { return palette_; }
    // With PaletteRealize, selects the palette (foreground) and realizes it.
    void RealizeGradientPalette(vcl::TCanvas* Canvas);

    // Rebuilds the colour list, then notifies.
    void Change() override;
    // From another gradient; other classes are refused.
    void Assign(vcl::TPersistent* Source) override;
    // The published settings and "ColorList", the key colours (written when there are any).
    void DefineProperties(vcl::TFiler& Filer) override;
    // e.g. "vertical, Col: 16, 2 col mode".
    std::string GetSummaryText() override;

private:
    void Rebuild();
    void DeletePalette();

    vcl::TColor color_ = vcl::clBlue;
    TVeskColorCount colorCount_ = 16;
    TVeskGradientStyle style_ = gstVertical;
    vcl::TColor endColor_ = vcl::clBlack;
    bool paletteRealize_ = false;
    bool twoColors_ = true;
    TVeskColorList colors_;
    TVeskColorList colorList_;
    vcl::HPALETTE palette_ = 0;
};

} // namespace widgets
