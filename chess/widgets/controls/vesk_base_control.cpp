/*
 * Joins an image reference and a background effects object to the control's repainting. Both
 * report changes through callbacks that end in ObjectChanged, the image's by way of the virtual
 * ImageListChanged so that descendants can step in. Streaming and free notifications are passed on
 * to the image reference, which keeps the list and both indexes.
 */
#include "vesk_base_control.h"

#include "vcl/filer.h"

namespace widgets {

TVeskBaseControl::TVeskBaseControl(vcl::TComponent* AOwner)
    : TVeskControl(AOwner), image_(this, [this](vcl::TObject* Sender) { ImageListChanged(Sender); }),
      backFX_(std::make_unique<TVeskBitmapEffectObject>()) {
    backFX_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskBaseControl::~TVeskBaseControl() {
    // The callback captures this, so it is unhooked before the effects object and the rest of the
    // control are torn down.
    backFX_->OnChange = nullptr;
}

void TVeskBaseControl::SetImageList(TVeskCustomImageList* Value) {
    image_.SetList(Value);
}

void TVeskBaseControl::SetImageByIndex(int Index, int32_t Value) {
    image_.SetIndex(Index, Value);
}

void TVeskBaseControl::SetBackFX(TVeskBitmapEffectObject* Value) {
    backFX_->Assign(Value);
}

bool TVeskBaseControl::IsImageMissing() const {
    return image_.IsImageMissing();
}

bool TVeskBaseControl::IsImageListStored() const {
    return image_.IsListStored();
}

vcl::TRect TVeskBaseControl::ClientRectToScreen(const vcl::TRect& R) const {
    const vcl::TPoint topLeft = ClientToScreen(R.TopLeft());
    const vcl::TPoint bottomRight = ClientToScreen(R.BottomRight());
    return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TVeskBaseControl::ImageListChanged(vcl::TObject* Sender) {
    ObjectChanged(Sender);
}

void TVeskBaseControl::BackgroundChanged() {
    if (!Visible())
        return;
    // Loading suppresses the repaint but not the buffer reset below, so effects drawn later do not
    // reuse the old background.
    if (!IsLoading() && DependsOnBackground())
        ObjectChanged(nullptr);
    backFX_->InvalidateBuffer();
}

void TVeskBaseControl::DefineProperties(vcl::TFiler& Filer) {
    TVeskControl::DefineProperties(Filer);
    // Defined for every descendant, whereas ImageList and its indexes are streamed only where
    // DefineImageProperties is called.
    image_.DefineInternal(Filer);
}

void TVeskBaseControl::DefineImageProperties(vcl::TFiler& Filer) {
    image_.DefineProperties(Filer);
}

void TVeskBaseControl::DefineBackFXProperty(vcl::TFiler& Filer) {
    Filer.DefineObject("BackFX", backFX_.get());
}

void TVeskBaseControl::Loaded() {
    TVeskControl::Loaded();
    if (ImageList() != nullptr)
        ImageListChanged(nullptr);
}

void TVeskBaseControl::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskControl::Notification(AComponent, Operation);
    // BackFX's alpha object lets go of the same list by itself.
    if (Operation == vcl::TOperation::opRemove)
        image_.Removed(AComponent);
}

} // namespace widgets
