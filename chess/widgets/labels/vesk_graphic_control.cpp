/*
 * Gives windowless controls their transparency, their redraw policy and, in the second class, a
 * bevel. Changes of the transparency and of the bevel's own settings end in Redraw, the first by
 * way of a message and the second through ObjectChanged. Redraw then chooses between Invalidate
 * and Repaint by transparent_, which is kept in step with the csOpaque style.
 */
#include "vesk_graphic_control.h"

#include "widgets/foundation/intf_vesk_background.h"

namespace widgets {

using vcl::TControlStyleFlag;

TVeskBaseGraphicControl::TVeskBaseGraphicControl(vcl::TComponent* AOwner) : TVeskBaseControl(AOwner) {
    ControlStyle.Exclude(TControlStyleFlag::csOpaque);
    ControlStyle.Include(TControlStyleFlag::csReplicatable);
    SetBounds(Left(), Top(), 30, 30);
}

bool TVeskBaseGraphicControl::IsDesigning() const {
    return ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
}

void TVeskBaseGraphicControl::SetTransparent(bool Value) {
    if (transparent_ == Value)
        return;
    if (Value)
        ControlStyle.Exclude(TControlStyleFlag::csOpaque);
    else
        ControlStyle.Include(TControlStyleFlag::csOpaque);
    // Set before the message is sent, because WndProc answers it with Redraw, which reads this
    // field.
    transparent_ = Value;
    Perform(CM_TRANSPARENTCHANGED);
}

void TVeskBaseGraphicControl::MakeOpaque() {
    transparent_ = false;
    ControlStyle.Include(TControlStyleFlag::csOpaque);
}

void TVeskBaseGraphicControl::Redraw() {
    if (Parent() == nullptr || !Parent()->HandleAllocated())
        return;
    if (transparent_)
        Invalidate();
    else
        Repaint();
}

void TVeskBaseGraphicControl::ObjectChanged(vcl::TObject*) {
    Redraw();
}

bool TVeskBaseGraphicControl::DependsOnBackground() {
    return transparent_ && HasParentBackBitmap(this);
}

void TVeskBaseGraphicControl::WndProc(vcl::TMessage& Message) {
    if (Message.Msg == CM_TRANSPARENTCHANGED) {
        if (Visible())
            Redraw();
        // The message ends here and is not passed on to TVeskBaseControl.
        return;
    }
    TVeskBaseControl::WndProc(Message);
}

void TVeskBaseGraphicControl::Paint() {
    if (IsDesigning())
        DrawDesignFrame();
}

TVeskGraphicControl::TVeskGraphicControl(vcl::TComponent* AOwner)
    : TVeskBaseGraphicControl(AOwner), bevel_(std::make_unique<TVeskBevel>()) {
    bevel_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskGraphicControl::~TVeskGraphicControl() {
    // The bevel's handler captures this, so it is detached before the bevel is freed.
    bevel_->OnChange = nullptr;
}

void TVeskGraphicControl::SetBevel(TVeskBevel* Value) {
    bevel_->Assign(Value);
    Perform(CM_BEVELCHANGED);
}

void TVeskGraphicControl::Paint() {
    if (IsLoading())
        return;
    // An empty control whose bevel has no extent would be invisible on a form, so the base draws
    // its design frame at design time.
    if (!IsContentEmpty() || bevel_->Extent() != 0)
        bevel_->PaintBevel(Canvas(), ClientRect(), Transparent());
    else
        TVeskBaseGraphicControl::Paint();
}

} // namespace widgets
