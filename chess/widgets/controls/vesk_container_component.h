// A non-visual component with a reference into an image list (the message box's background
// picture).
#pragma once

#include "vesk_image_reference.h"

#include "widgets/foundation/vesk_custom_component.h"

#include <cstdint>

namespace widgets {

class TVeskContainerComponent : public TVeskCustomComponent {
public:
    explicit TVeskContainerComponent(vcl::TComponent* AOwner);

    TVeskCustomImageList* ImageList() const { return image_.List(); }
    // Moves the change link and asks for the list's free notification; ImageListChanged.
    void SetImageList(TVeskCustomImageList* Value) { image_.SetList(Value); }
    int32_t ImageIndex() const { return image_.ImageIndex(); }
    int32_t ListIndex() const { return image_.ListIndex(); }
    // Index 0 ImageIndex, 1 ListIndex; negative or unchanged values are ignored, and with a
    // list ImageListChanged follows.
    void SetImageByIndex(int Index, int32_t Value) { image_.SetIndex(Index, Value); }
    // A list that is not one of the global container's.
    bool IsImageListStored() const { return image_.IsListStored(); }
    bool IsImageMissing() const { return image_.IsImageMissing(); }

    // "Internal" for a global list, then "ImageList", "ImageIndex" and "ListIndex".
    void DefineProperties(vcl::TFiler& Filer) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    // The reference or the list changed: nothing here.
    virtual void ImageListChanged() {}
    // A global list read as "Internal": becomes ImageList here.
    virtual void InternalListRead(TVeskCustomImageList* List) { SetImageList(List); }

private:
    TVeskImageReference image_;
};

} // namespace widgets
