// The container of lists and the library's global container: controls that show a picture
// from one of the global container's lists name it in form streams by a tag (the string
// property "Internal") instead of a component name.
#pragma once

#include "vesk_bitmap_list.h"
#include "vesk_image_list.h"
#include "vesk_string_list.h"
#include "vesk_wave_list.h"

#include "vcl/filer.h"

#include <array>

namespace widgets {

// Owns a bitmap list, an image list, a wave list and a string list and hears their changes.
class TVeskContainer : public TVeskBaseController {
public:
    explicit TVeskContainer(vcl::TComponent* AOwner);
    ~TVeskContainer() override;

    TVeskBitmapList* BitmapList() const { return bitmapList_; }
    TVeskImageList* ImageList() const { return imageList_; }
    TVeskWaveList* WaveList() const { return waveList_; }
    TVeskStringList* StringList() const { return stringList_; }

    // While designed, a container other than the global one hands a changed list on to the
    // global container's list of the same kind; then its own change signal.
    void ListChanged(vcl::TObject* Sender);

private:
    // The four lists in a fixed order.
    std::array<TVeskCustomContainer*, 4> Lists() const;

    TVeskBitmapList* bitmapList_;
    TVeskImageList* imageList_;
    TVeskWaveList* waveList_;
    TVeskStringList* stringList_;
};

// The container made when the library starts and freed when it ends; nullptr outside.
TVeskContainer* GlobalContainer();
void CreateGlobalContainer();
void FreeGlobalContainer();

// The global bitmap list's tag for it, the global image list's for that, nothing for any
// other list.
void WriteGlobalListRef(vcl::TWriter& Writer, TVeskCustomImageList* List);
// The global list a tag names, or nullptr.
TVeskCustomImageList* ReadGlobalListRef(vcl::TReader& Reader);
// List is one of the global container's lists.
bool IsGlobalList(TVeskCustomImageList* List);
bool IsBitmapList(TVeskCustomImageList* List);
bool IsImageListAssigned(TVeskCustomImageList* List);

} // namespace widgets
