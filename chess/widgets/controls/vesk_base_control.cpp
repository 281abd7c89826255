#include "vesk_base_control.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/lists/vesk_cont.h"

#include "vcl/filer.h"

namespace widgets {

TVeskBaseControl::TVeskBaseControl(vcl::TComponent* AOwner)
    : TVeskControl(AOwner), imageChangeLink_(std::make_unique<TVeskChangeLink>()),
      backFX_(std::make_unique<TVeskBitmapEffectObject>()) {
    imageChangeLink_->OnChange = [this](vcl::TObject* Sender) { ImageListChanged(Sender); };
    backFX_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskBaseControl::~TVeskBaseControl() {
    imageChangeLink_->OnChange = nullptr;
    backFX_->OnChange = nullptr;
    backFX_.reset();
    // The link unregisters itself from the list.
    imageChangeLink_.reset();
}

void TVeskBaseControl::SetImageList(TVeskCustomImageList* Value) {
    if (imageList_ != nullptr)
        imageList_->UnregisterChanges(imageChangeLink_.get());
    imageList_ = Value;
    if (imageList_ != nullptr) {
        imageList_->RegisterChanges(imageChangeLink_.get());
        imageList_->FreeNotification(this);
    }
    ImageListChanged(nullptr);
}

void TVeskBaseControl::SetImageByIndex(int Index, int32_t Value) {
    if (Value < 0 || index_[Index] == Value)
        return;
    index_[Index] = Value;
    if (imageList_ != nullptr)
        ImageListChanged(nullptr);
}

void TVeskBaseControl::SetBackFX(TVeskBitmapEffectObject* Value) {
    backFX_->Assign(Value);
}

bool TVeskBaseControl::IsImageMissing() const {
    return imageList_ == nullptr || !imageList_->IsValidIndex(ListIndex(), ImageIndex());
}

bool TVeskBaseControl::IsImageListStored() const {
    return imageList_ != nullptr && imageList_->Owner() != GlobalContainer();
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
    if (!IsLoading() && DependsOnBackground())
        ObjectChanged(nullptr);
    backFX_->InvalidateBuffer();
}

void TVeskBaseControl::DefineProperties(vcl::TFiler& Filer) {
    TVeskControl::DefineProperties(Filer);
    Filer.DefineProperty(
        "Internal", [this](vcl::TReader& r) { SetImageList(ReadGlobalListRef(r)); },
        [this](vcl::TWriter& w) { WriteGlobalListRef(w, imageList_); }, IsGlobalList(imageList_));
}

void TVeskBaseControl::DefineImageProperties(vcl::TFiler& Filer) {
    Filer.DefineProperty(
        "ImageList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetImageList(dynamic_cast<TVeskCustomImageList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(imageList_); }, IsImageListStored());
    DefineInteger(Filer, "ImageIndex", index_[0], 0, [this](int32_t v) { SetImageByIndex(0, v); });
    DefineInteger(Filer, "ListIndex", index_[1], 0, [this](int32_t v) { SetImageByIndex(1, v); });
}

void TVeskBaseControl::DefineBackFXProperty(vcl::TFiler& Filer) {
    Filer.DefineObject("BackFX", backFX_.get());
}

void TVeskBaseControl::Loaded() {
    TVeskControl::Loaded();
    if (imageList_ != nullptr)
        ImageListChanged(nullptr);
}

void TVeskBaseControl::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskControl::Notification(AComponent, Operation);
    // The list's controller part is gone by now and has let go of the change link, so the
    // reference is dropped without unregistering. BackFX's alpha object lets go of the same
    // list by itself.
    if (Operation == vcl::TOperation::opRemove && AComponent != nullptr && AComponent == imageList_) {
        imageList_ = nullptr;
        ImageListChanged(nullptr);
    }
}

} // namespace widgets
