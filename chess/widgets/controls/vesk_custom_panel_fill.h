// A background panel whose cache a fill object paints (brush, bitmap placed or tiled, an
// image list's picture, a gradient), run through BackFX, with its Caption drawn in an FX
// text style at one of nine places. A transparent panel fill with BackFXPass caches its
// parent's picture through the effects instead.
#pragma once

#include "vesk_custom_parent_panel.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_fill_object.h"
#include "widgets/foundation/vesk_frames.h"

#include <memory>

namespace widgets {

class TVeskCustomPanelFill : public TVeskCustomParentPanel {
public:
    explicit TVeskCustomPanelFill(vcl::TComponent* AOwner);
    ~TVeskCustomPanelFill() override;

    TVeskAlignment Alignment() const { return alignment_; }
    void SetAlignment(TVeskAlignment Value);
    // Owned; their changes call ObjectChanged. The setters copy.
    TVeskFxCaption* FontFX() const { return fontFX_.get(); }
    void SetFontFX(TVeskFxCaption* Value);
    TVeskFillObject* FillObject() const { return fillObject_.get(); }
    void SetFillObject(TVeskFillObject* Value);
    // The bevel is painted transparently.
    bool TransparentBorder() const { return transparentBorder_; }
    void SetTransparentBorder(bool Value);

    // A gradient is rebuilt on every resize; other fills only when the panel grows or
    // when forced.
    void UpdateCache(bool Force) override;
    bool ShowDesignFrame() override;
    void ObjectChanged(vcl::TObject* Sender) override;
    // The fill's list bitmap becomes the list's picture (or empty).
    void ImageListChanged(vcl::TObject* Sender) override;
    TVeskFillObject* EffectiveFillObject() override;
    TVesk3DCaption* EffectiveFont3D() override;

    void Loaded() override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    void Paint() override;
    void Resize() override;
    // Caption drawn single-line into R at Alignment, with the effective 3D style.
    virtual void DrawCaption(vcl::TRect R, TVeskAlignment Alignment);

private:
    void FontFXChanged();
    TVeskAlignment alignment_ = agCenter;
    std::unique_ptr<TVeskFxCaption> fontFX_;
    std::unique_ptr<TVeskFillObject> fillObject_;
    bool transparentBorder_ = false;
};

} // namespace widgets
