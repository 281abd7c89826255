/*
 * Keeps one reference to an image list in step with the list's lifetime and contents. SetList
 * moves the change link from the old list to the new one, Removed drops a list that is being
 * freed, and both report through the callback given at construction. Reading from a stream goes
 * through the same setters, so a loaded value is checked and reported like an assigned one.
 */
#include "vesk_image_reference.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/lists/vesk_cont.h"

namespace widgets {

TVeskImageReference::TVeskImageReference(vcl::TComponent* Owner, std::function<void(vcl::TObject*)> Changed)
    : owner_(Owner), changed_(std::move(Changed)), link_(std::make_unique<TVeskChangeLink>()) {
    link_->OnChange = [this](vcl::TObject* Sender) { changed_(Sender); };
}

TVeskImageReference::~TVeskImageReference() {
    // Cleared first, so that nothing raised while the link goes can call back into an owner that
    // is being destroyed.
    link_->OnChange = nullptr;
    // The link unregisters itself from the list.
    link_.reset();
}

void TVeskImageReference::SetList(TVeskCustomImageList* Value) {
    if (list_ != nullptr)
        list_->UnregisterChanges(link_.get());
    list_ = Value;
    if (list_ != nullptr) {
        list_->RegisterChanges(link_.get());
        list_->FreeNotification(owner_);
    }
    changed_(nullptr);
}

void TVeskImageReference::SetIndex(int Index, int32_t Value) {
    if (Value < 0 || index_[Index] == Value)
        return;
    index_[Index] = Value;
    // Without a list the index shows nothing yet; the later SetList reports for both.
    if (list_ != nullptr)
        changed_(nullptr);
}

bool TVeskImageReference::IsImageMissing() const {
    return list_ == nullptr || !list_->IsValidIndex(ListIndex(), ImageIndex());
}

bool TVeskImageReference::IsListStored() const {
    return list_ != nullptr && list_->Owner() != GlobalContainer();
}

void TVeskImageReference::Removed(vcl::TComponent* AComponent) {
    if (AComponent == nullptr || AComponent != list_)
        return;
    list_ = nullptr;
    changed_(nullptr);
}

void TVeskImageReference::DefineInternal(vcl::TFiler& Filer, const char* Name,
                                         std::function<void(TVeskCustomImageList*)> Read) {
    // The default callback holds this object's address, so the reference must outlive the reading.
    if (!Read)
        Read = [this](TVeskCustomImageList* List) { SetList(List); };
    Filer.DefineProperty(
        Name, [Read](vcl::TReader& r) { Read(ReadGlobalListRef(r)); },
        [this](vcl::TWriter& w) { WriteGlobalListRef(w, list_); }, IsGlobalList(list_));
}

void TVeskImageReference::DefineProperties(vcl::TFiler& Filer) {
    Filer.DefineProperty(
        "ImageList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetList(dynamic_cast<TVeskCustomImageList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(list_); }, IsListStored());
    // Negative numbers from a stream are dropped by SetIndex and leave the index as it was.
    DefineInteger(Filer, "ImageIndex", index_[0], 0, [this](int32_t v) { SetIndex(0, v); });
    DefineInteger(Filer, "ListIndex", index_[1], 0, [this](int32_t v) { SetIndex(1, v); });
}

void ShowListPicture(TVeskCustomImageList* List, bool Missing, int32_t ListIndex, int32_t ImageIndex,
                     TVeskFillObject& Fill) {
    // List is not touched when Missing is set, so it may be null then.
    if (Missing) {
        Fill.SetListBitmap(nullptr);
        return;
    }
    vcl::TBitmap picture;
    List->CopyImage(ListIndex, ImageIndex, &picture);
    Fill.SetListBitmap(&picture);
}

} // namespace widgets
