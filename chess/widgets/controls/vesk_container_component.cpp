/*
 * Gives a non-visual component an image reference, to which it forwards streaming and removal
 * notices and which reports changes back through a callback.
 */
#include "vesk_container_component.h"

namespace widgets {

TVeskContainerComponent::TVeskContainerComponent(vcl::TComponent* AOwner)
    : TVeskCustomComponent(AOwner), image_(this, [this](vcl::TObject*) { ImageListChanged(); }) {}

void TVeskContainerComponent::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    image_.DefineInternal(Filer, "Internal", [this](TVeskCustomImageList* List) { InternalListRead(List); });
    image_.DefineProperties(Filer);
}

void TVeskContainerComponent::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskCustomComponent::Notification(AComponent, Operation);
    // The removed component may be the referenced list, which must not be used once freed.
    if (Operation == vcl::TOperation::opRemove)
        image_.Removed(AComponent);
}

} // namespace widgets
