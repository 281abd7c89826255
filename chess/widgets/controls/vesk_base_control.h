// The base of the library's image-bearing windowless controls: a reference into an image
// list (ListIndex selects the entry, ImageIndex the image in it) with change notification,
// the form streaming of references to the global lists, and the background effects BackFX.
#pragma once

#include "vesk_control.h"
#include "vesk_image_reference.h"

#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_bitmap_effect_object.h"
#include "widgets/lists/vesk_custom_image_list.h"

#include <cstdint>
#include <memory>

namespace widgets {

class TVeskBaseControl : public TVeskControl {
public:
    explicit TVeskBaseControl(vcl::TComponent* AOwner);
    ~TVeskBaseControl() override;

    // Not owned. Setting a list registers the change link and asks for the list's free
    // notification; freeing the list leaves the reference empty and repaints.
    TVeskCustomImageList* ImageList() const { return image_.List(); }
    void SetImageList(TVeskCustomImageList* Value);
    int32_t ImageIndex() const { return image_.ImageIndex(); }
    int32_t ListIndex() const { return image_.ListIndex(); }
    // Index 0 ImageIndex, 1 ListIndex. A negative or unchanged value changes nothing; a new
    // one is stored and, with a list assigned, ImageListChanged follows.
    void SetImageByIndex(int Index, int32_t Value);
    // Owned; its changes call ObjectChanged.
    TVeskBitmapEffectObject* BackFX() const { return backFX_.get(); }
    void SetBackFX(TVeskBitmapEffectObject* Value);

    // False only when a list is assigned and holds image ImageIndex of entry ListIndex.
    bool IsImageMissing() const;
    // A list is assigned and it is not one of the global container's.
    bool IsImageListStored() const;
    vcl::TRect ClientRectToScreen(const vcl::TRect& R) const;

    // The control shows its parent's background through itself (descendants answer).
    virtual bool DependsOnBackground() { return false; }
    // The list or the reference changed: ObjectChanged.
    virtual void ImageListChanged(vcl::TObject* Sender);

    // While visible: repaints (unless loading) when DependsOnBackground, and drops the
    // effects' buffer.
    void BackgroundChanged() override;

    // The framework's properties and "Internal", the tag of a global list.
    void DefineProperties(vcl::TFiler& Filer) override;
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    // For descendants that publish them: "ImageList" (a component reference, stored when
    // IsImageListStored), "ImageIndex", "ListIndex" and "BackFX".
    void DefineImageProperties(vcl::TFiler& Filer);
    void DefineBackFXProperty(vcl::TFiler& Filer);

private:
    TVeskImageReference image_;
    std::unique_ptr<TVeskBitmapEffectObject> backFX_;
};

} // namespace widgets
