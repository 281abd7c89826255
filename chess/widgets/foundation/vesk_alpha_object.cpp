/*
 * Keeps a fill, a strength and a reference to an image list, and blends the fill into a bitmap. A
 * change in the list, the indexes or the reference leads to UpdateListBitmap, which refreshes the
 * fill's copy of the picture and signals the change to the outside. The fill's own changes are
 * passed on separately. The list is tied in twice, by a change link for its contents and by a
 * watch for its removal, and SetImageList keeps both in step with the pointer.
 */
#include "vesk_alpha_object.h"

#include "stream_properties.h"
#include "vesk_bitmap_effects.h"

#include "widgets/lists/vesk_cont.h"

#include "vcl/filer.h"

#include <cmath>
#include <cstdio>

namespace widgets {

namespace {

// A component that hears of another one's removal on behalf of an object that is none.
class RemovalWatch : public vcl::TComponent {
public:
    explicit RemovalWatch(std::function<void(vcl::TComponent*)> Removed)
        : vcl::TComponent(nullptr), removed_(std::move(Removed)) {}

    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override {
        vcl::TComponent::Notification(AComponent, Operation);
        if (Operation == vcl::TOperation::opRemove && removed_)
            removed_(AComponent);
    }

private:
    std::function<void(vcl::TComponent*)> removed_;
};

// Strength is stored unless it is the default 0.6, compared in millionths.
bool StrengthStored(float Strength) {
    // The float 0.6 widens to about 0.60000002, so a direct comparison with the double 0.6 would
    // fail; scaled and truncated it gives 600000 and is left out. A strength of 0.5 gives 500000
    // and is stored.
    return static_cast<int64_t>(std::trunc(static_cast<double>(Strength) * 1000000.0)) != 600000;
}

} // namespace

TVeskAlphaObject::TVeskAlphaObject()
    : changeLink_(std::make_unique<TVeskChangeLink>()), fillObject_(std::make_unique<TVeskFillObject>()) {
    changeLink_->OnChange = [this](vcl::TObject* Sender) { UpdateListBitmap(Sender); };
    fillObject_->OnChange = [this](vcl::TObject* Sender) { SubObjectChanged(Sender); };
    listWatch_ = std::make_unique<RemovalWatch>([this](vcl::TComponent* Gone) {
        // Removals of other components can be reported here too; only that of the current list
        // counts.
        if (Gone != imageList_)
            return;
        // The list has already let go of the change link.
        imageList_ = nullptr;
        UpdateListBitmap(nullptr);
    });
}

TVeskAlphaObject::~TVeskAlphaObject() {
    // The handlers capture this object, so they are cleared first: nothing set off while the
    // members go can call back into it.
    changeLink_->OnChange = nullptr;
    fillObject_->OnChange = nullptr;
    listWatch_.reset();
    changeLink_.reset();
}

void TVeskAlphaObject::SetImageList(TVeskCustomImageList* Value) {
    if (imageList_ != nullptr) {
        // Both ties to the old list are undone before the pointer is overwritten, or that list
        // would go on reporting here. Setting the same list again renews the link instead of
        // adding a second one.
        imageList_->UnregisterChanges(changeLink_.get());
        if (imageList_ != Value)
            imageList_->RemoveFreeNotification(listWatch_.get());
    }
    imageList_ = Value;
    if (imageList_ != nullptr) {
        imageList_->RegisterChanges(changeLink_.get());
        imageList_->FreeNotification(listWatch_.get());
    }
    UpdateListBitmap(nullptr);
}

void TVeskAlphaObject::SetImageByIndex(int Index, int32_t Value) {
    // Index must be 0 or 1; it is not checked. Value may be out of range, since UpdateListBitmap
    // tests it against the list. That lets indexes and list be set in either order, as when
    // loading.
    index_[Index] = Value;
    UpdateListBitmap(nullptr);
}

void TVeskAlphaObject::SetStrength(float Value) {
    if (StoreChanged(strength_, Value))
        Change();
}

void TVeskAlphaObject::SetFillObject(TVeskFillObject* Value) {
    // Copies into the owned fill, so pointers from FillObject() stay valid and Value remains the
    // caller's.
    fillObject_->Assign(Value);
}

void TVeskAlphaObject::UpdateListBitmap(vcl::TObject*) {
    if (imageList_ == nullptr || !imageList_->IsValidIndex(ListIndex(), ImageIndex()))
        fillObject_->SetListBitmap(nullptr);
    else
        imageList_->CopyImage(ListIndex(), ImageIndex(), fillObject_->ListBitmap());
    Change();
}

bool TVeskAlphaObject::IsActive() const {
    return fillObject_->Style() != sfNone && strength_ != 1.0f;
}

void TVeskAlphaObject::BlendFill(vcl::TBitmap* Bitmap) {
    if (fillObject_->Style() == sfNone)
        return;
    // The fill gets a bitmap of the same size, and where it leaves pixels open the result blends
    // towards white. At strength 0.6 a picture byte of 200 and a fill byte of 100 give 120 + 40 =
    // 160.
    vcl::TBitmap fill(Bitmap->Width(), Bitmap->Height());
    fillObject_->PaintFill(fill.Canvas(), fill.Canvas()->ClipRect(), vcl::clWhite);
    Bitmap->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    fill.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    AlphaBlendBitmaps(Bitmap, &fill, {0, 0, Bitmap->Width(), Bitmap->Height()}, {0, 0}, Bitmap, strength_,
                      {0, 0});
}

void TVeskAlphaObject::Assign(vcl::TPersistent* Source) {
    if (Source == this)
        return;
    auto* source = dynamic_cast<TVeskAlphaObject*>(Source);
    if (source == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    // Strength and indexes are written directly and before the list, so that the update inside
    // SetImageList already picks the new picture and signals the change for them as well.
    fillObject_->Assign(source->fillObject_.get());
    strength_ = source->strength_;
    index_[0] = source->index_[0];
    index_[1] = source->index_[1];
    // Through the setter, so that the copy hears the list's changes and its removal.
    SetImageList(source->imageList_);
}

void TVeskAlphaObject::DefineProperties(vcl::TFiler& Filer) {
    // A list owned by the global container is not written as a component reference; the "Internal"
    // entry is there for global lists. When reading, both go through SetImageList, so the ties to
    // the list are made, and a component of another class becomes no list.
    Filer.DefineProperty(
        "ImageList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetImageList(dynamic_cast<TVeskCustomImageList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(imageList_); },
        imageList_ != nullptr && imageList_->Owner() != GlobalContainer());
    Filer.DefineProperty(
        "Internal", [this](vcl::TReader& r) { SetImageList(ReadGlobalListRef(r)); },
        [this](vcl::TWriter& w) { WriteGlobalListRef(w, imageList_); }, IsGlobalList(imageList_));
    DefineInteger(Filer, "ImageIndex", index_[0], 0, [this](int32_t v) { SetImageByIndex(0, v); });
    DefineInteger(Filer, "ListIndex", index_[1], 0, [this](int32_t v) { SetImageByIndex(1, v); });
    Filer.DefineProperty(
        "Strength", [this](vcl::TReader& r) { SetStrength(static_cast<float>(r.ReadFloat())); },
        [this](vcl::TWriter& w) { w.WriteSingle(strength_); }, StrengthStored(strength_));
    Filer.DefineObject("FillObject", fillObject_.get());
}

std::string TVeskAlphaObject::GetSummaryText() {
    const TVeskFillStyle style = fillObject_->Style();
    if (style == sfNone)
        return "{Disabled}";
    // A style not named here leaves the brackets empty.
    const char* kind = style == sfBrush                             ? "brush"
                       : style == sfBitmap || style == sfBitmapList ? "bmp"
                       : style == sfGradient                        ? "grad"
                                                                    : "";
    char strength[32];
    std::snprintf(strength, sizeof strength, "%.3f", static_cast<double>(strength_));
    return std::string("{Enabled (") + kind + "), strength: " + strength + "}";
}

} // namespace widgets
