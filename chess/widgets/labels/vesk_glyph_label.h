// The glyph label: a picture from the image list beside, above or below its 3D caption,
// arranged by a glyph-text layout inside an optional bevel.
#pragma once

#include "vesk_base_label.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_bevel.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"

#include <memory>

namespace widgets {

class TVeskCustomGlyphLabel : public TVeskBaseLabel {
public:
    explicit TVeskCustomGlyphLabel(vcl::TComponent* AOwner);
    ~TVeskCustomGlyphLabel() override;

    // Owned; their changes call ObjectChanged. Layout's AlignText2Glyph defaults to taRight
    // and its Spacing to 2.
    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    void SetFont3D(TVesk3DCaption* Value) { font3D_->Assign(Value); }
    TVeskBevel* Bevel() const { return bevel_.get(); }
    void SetBevel(TVeskBevel* Value) { bevel_->Assign(Value); }
    TVeskGlyphTextLayout* Layout() const { return layout_.get(); }
    void SetLayout(TVeskGlyphTextLayout* Value) { layout_->Assign(Value); }

    // Also empty only without a picture and without a bevel.
    bool IsContentEmpty() override;

protected:
    // Caption and glyph measured together, plus the layout's offsets.
    void DoAutoSize() override;
    void Paint() override;

private:
    std::unique_ptr<TVesk3DCaption> font3D_;
    std::unique_ptr<TVeskBevel> bevel_;
    std::unique_ptr<TVeskGlyphTextLayout> layout_;
};

class TVeskGlyphLabel : public TVeskCustomGlyphLabel {
public:
    using TVeskCustomGlyphLabel::TVeskCustomGlyphLabel;
    // Streams the published settings: the label's, Alignment (the layout), Bevel, Font3D
    // and the image reference.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
