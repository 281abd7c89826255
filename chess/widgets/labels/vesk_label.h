// The label with a bevel and a text effect (angle included) that the program's windows
// use for their option captions and headings.
#pragma once

#include "vesk_base_label.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_bevel.h"

#include <memory>

namespace widgets {

class TVeskCustomLabel : public TVeskBaseLabel {
public:
    explicit TVeskCustomLabel(vcl::TComponent* AOwner);
    ~TVeskCustomLabel() override;

    // Owned; a bevel change calls ObjectChanged, an effect change FontChanged.
    TVeskBevel* Bevel() const { return bevel_.get(); }
    void SetBevel(TVeskBevel* Value) { bevel_->Assign(Value); }
    TVeskFxCaption* FontFX() const { return fontFX_.get(); }
    void SetFontFX(TVeskFxCaption* Value) { fontFX_->Assign(Value); }
    int32_t GetBevelWidth() const { return bevel_->Extent(); }

    // Also empty only while the bevel has no extent.
    bool IsContentEmpty() override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    // A font that cannot turn drops the effect's angle when the font changed, and becomes
    // "Arial" when the effect changed.
    void FontChanged(vcl::TObject* Sender) override;
    // With Align none and AutoSize: the measured caption's size, position kept.
    void DoAutoSize() override;
    void Paint() override;

private:
    // The format bits of the caption's placement; Area becomes where it goes.
    uint32_t CaptionFormat(const std::string& Text, vcl::TRect& Area);

    std::unique_ptr<TVeskBevel> bevel_;
    std::unique_ptr<TVeskFxCaption> fontFX_;
};

class TVeskLabel : public TVeskCustomLabel {
public:
    using TVeskCustomLabel::TVeskCustomLabel;
    // Streams the published settings: Bevel, FontFX, Alignment, AutoSize, MultiLine,
    // Options, ShowAccelChar, Transparent, the twinkle settings and the about text.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
