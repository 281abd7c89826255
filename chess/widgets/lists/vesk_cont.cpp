/*
 * Builds four lists, passes their change signals on, and keeps the one global container whose
 * picture lists form streams name by a tag. While designed, a change in another container's list
 * is copied into the matching global list. The tags are the list file signatures, so the writing
 * and reading functions must use the same kinds.
 */
#include "vesk_cont.h"

#include "vesk_list_files.h"

namespace widgets {

namespace {

TVeskContainer* globalContainer = nullptr;

} // namespace

TVeskContainer::TVeskContainer(vcl::TComponent* AOwner)
    : TVeskBaseController(AOwner), bitmapList_(new TVeskBitmapList(this)),
      imageList_(new TVeskImageList(this)), waveList_(new TVeskWaveList(this)),
      stringList_(new TVeskStringList(this)) {
    for (TVeskCustomContainer* list : Lists())
        list->OnChange = [this](vcl::TObject* Sender) { ListChanged(Sender); };
}

TVeskContainer::~TVeskContainer() {
    for (TVeskCustomContainer* list : Lists()) {
        // Unhooked first, so that nothing a list does while it is destroyed reaches ListChanged.
        list->OnChange = nullptr;
        delete list;
    }
}

std::array<TVeskCustomContainer*, 4> TVeskContainer::Lists() const {
    // ListChanged pairs the lists of two containers by their place here, so the order must be the
    // same for both.
    return {bitmapList_, imageList_, waveList_, stringList_};
}

void TVeskContainer::ListChanged(vcl::TObject* Sender) {
    // The test against globalContainer keeps a list from being assigned to itself, which would
    // begin by clearing it.
    if (ComponentState().Contains(vcl::TComponentStateFlag::csDesigning) && this != globalContainer &&
        globalContainer != nullptr) {
        const auto own = Lists();
        const auto global = globalContainer->Lists();
        for (size_t i = 0; i < own.size(); ++i)
            if (Sender == own[i])
                global[i]->Assign(own[i]);
    }
    Change();
}

TVeskContainer* GlobalContainer() {
    return globalContainer;
}

void CreateGlobalContainer() {
    // It has no owner, so FreeGlobalContainer has to free it. A second call keeps the existing
    // container.
    if (globalContainer == nullptr)
        globalContainer = new TVeskContainer(nullptr);
}

void FreeGlobalContainer() {
    delete globalContainer;
    globalContainer = nullptr;
}

void WriteGlobalListRef(vcl::TWriter& Writer, TVeskCustomImageList* List) {
    // Nothing is written in these cases, yet ReadGlobalListRef always takes a string; callers
    // should write a reference only for a list that IsGlobalList accepts.
    if (globalContainer == nullptr || List == nullptr)
        return;
    if (List == globalContainer->BitmapList())
        Writer.WriteString(ListFileSignature(lkBitmapList));
    else if (List == globalContainer->ImageList())
        Writer.WriteString(ListFileSignature(lkImageList));
}

TVeskCustomImageList* ReadGlobalListRef(vcl::TReader& Reader) {
    // Read before the container is checked, so the stream moves past the tag even when there is no
    // global container.
    const std::string tag = Reader.ReadString();
    if (globalContainer == nullptr)
        return nullptr;
    if (tag == ListFileSignature(lkBitmapList))
        return globalContainer->BitmapList();
    if (tag == ListFileSignature(lkImageList))
        return globalContainer->ImageList();
    return nullptr;
}

bool IsGlobalList(TVeskCustomImageList* List) {
    return List != nullptr && globalContainer != nullptr &&
           (List == globalContainer->BitmapList() || List == globalContainer->ImageList());
}

bool IsBitmapList(TVeskCustomImageList* List) {
    return dynamic_cast<TVeskBitmapList*>(List) != nullptr;
}

bool IsImageListAssigned(TVeskCustomImageList* List) {
    return List != nullptr;
}

} // namespace widgets
