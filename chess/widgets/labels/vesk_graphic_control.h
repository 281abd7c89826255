// The windowless bases of the library's labels, meters and pictures: transparency over
// the parent's background (TVeskBaseGraphicControl) and an owned bevel
// (TVeskGraphicControl).
#pragma once

#include "widgets/controls/vesk_base_control.h"
#include "widgets/controls/vesk_control_messages.h"
#include "widgets/foundation/vesk_bevel.h"

#include "vcl/messages.h"

#include <cstdint>
#include <memory>

namespace widgets {

// CM_TRANSPARENTCHANGED is sent to a control whose Transparent changed, CM_BEVELCHANGED
// to one whose Bevel was assigned.

class TVeskBaseGraphicControl : public TVeskBaseControl {
public:
    // Transparent, replicatable, 30 x 30 pixels.
    explicit TVeskBaseGraphicControl(vcl::TComponent* AOwner);

    bool Transparent() const { return transparent_; }
    // A change switches the opaque style and sends CM_TRANSPARENTCHANGED, which redraws a
    // visible control.
    void SetTransparent(bool Value);
    // Nothing without a parent window; a transparent control is invalidated (its parent
    // paints the background first), an opaque one is painted at once.
    void Redraw();

    void ObjectChanged(vcl::TObject* Sender) override;
    bool IsTransparentBackground() override { return transparent_; }
    bool DependsOnBackground() override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    // Transparent off and the opaque style on, without a repaint (for opaque descendants).
    void MakeOpaque();
    // The design frame at design time, else nothing.
    void Paint() override;
    bool IsDesigning() const;

private:
    bool transparent_ = true;
};

class TVeskGraphicControl : public TVeskBaseGraphicControl {
public:
    explicit TVeskGraphicControl(vcl::TComponent* AOwner);
    ~TVeskGraphicControl() override;

    // Owned; its changes call ObjectChanged.
    TVeskBevel* Bevel() const { return bevel_.get(); }
    // Copies Value and sends CM_BEVELCHANGED.
    void SetBevel(TVeskBevel* Value);
    int32_t GetBevelWidth() const { return bevel_->Extent(); }
    int32_t GetBevelSize() const { return 2 * bevel_->Extent(); }

protected:
    // The bevel round the client area (its inside transparent when the control is), unless
    // the control is empty and the bevel has no extent.
    void Paint() override;

private:
    std::unique_ptr<TVeskBevel> bevel_;
};

} // namespace widgets
