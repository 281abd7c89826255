// A control's reference into an image list: the list (not owned; its changes arrive through
// a change link and its freeing through the owner's free notification), ImageIndex and
// ListIndex, and the streamed forms of the reference.
#pragma once

#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_fill_object.h"
#include "widgets/lists/vesk_custom_image_list.h"

#include "vcl/filer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace widgets {

class TVeskImageReference {
public:
    // Owner asks the list for free notifications; Changed hears every change of the
    // reference or of the list.
    TVeskImageReference(vcl::TComponent* Owner, std::function<void(vcl::TObject*)> Changed);
    ~TVeskImageReference();

    TVeskCustomImageList* List() const { return list_; }
    // Registers the link and asks for the free notification; Changed follows.
    void SetList(TVeskCustomImageList* Value);
    int32_t ImageIndex() const { return index_[0]; }
    int32_t ListIndex() const { return index_[1]; }
    // Index 0 ImageIndex, 1 ListIndex. A negative or unchanged value changes nothing; a new
    // one is stored and, with a list assigned, Changed follows.
    void SetIndex(int Index, int32_t Value);
    bool IsImageMissing() const;
    // A list is assigned and it is not one of the global container's.
    bool IsListStored() const;
    // From the owner's Notification: a freed list leaves the reference empty (the list has
    // let go of the link already) and Changed follows.
    void Removed(vcl::TComponent* AComponent);

    // Name ("Internal"), the tag of a global list; Read (SetList when none) takes the list
    // read.
    void DefineInternal(vcl::TFiler& Filer, const char* Name = "Internal",
                        std::function<void(TVeskCustomImageList*)> Read = nullptr);
    // "ImageList" (stored when IsListStored), "ImageIndex" and "ListIndex".
    void DefineProperties(vcl::TFiler& Filer);

private:
    vcl::TComponent* owner_;
    std::function<void(vcl::TObject*)> changed_;
    TVeskCustomImageList* list_ = nullptr;
    int32_t index_[2] = {0, 0};
    std::unique_ptr<TVeskChangeLink> link_;
};

// Fill's list bitmap takes image ImageIndex of entry ListIndex of List, or is emptied when
// that image is Missing.
void ShowListPicture(TVeskCustomImageList* List, bool Missing, int32_t ListIndex, int32_t ImageIndex,
                     TVeskFillObject& Fill);

} // namespace widgets
