// The base of the library's list components (bitmap, image, wave and string lists): the
// list item with its stream header, and the container that owns items, streams them as a
// list (with or without an index of item positions) and as its children in a form stream.
#pragma once

#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_text_utils.h"

#include "vcl/class_registry.h"
#include "vcl/streams.h"

#include <cstdint>
#include <string>
#include <vector>

namespace widgets {

class TVeskCustomContainer;

// Item header flags (the first byte of every item's data).
enum : uint8_t {
    ihfCompressed = 0x01,
    ihfDescription = 0x02,
    ihfIdent = 0x04,
    ihfPayload = 0x08,
    ihfPixelFormatMask = 0xF0,
};

// The kinds of list, as numbered in list files.
enum : uint8_t {
    lkImageList = 0,
    lkBitmapList = 1,
    lkWaveList = 2,
    lkStringList = 3,
    lkGlyphList = 4,
    lkRichTextList = 5,
    lkUnknown = 6,
};

// "iml", "bmp", "wav", "txt", "*", "rtf" for kinds 0..5 (with a leading "." when WithDot);
// "" for any other kind.
std::string ListFileExtension(int Kind, bool WithDot);

// One entry of a list. Its owner is its container, which frees it; freeing an item
// elsewhere takes it out of its container's list.
class TVeskListItem : public TVeskCustomComponent {
public:
    explicit TVeskListItem(vcl::TComponent* AOwner);
    ~TVeskListItem() override;

    bool Compressed = false;
    std::string Description;
    uint16_t Ident = 0; // 0: none

    // Empties the payload.
    virtual void Clear() {}
    virtual bool IsEmpty() { return false; }
    // The item's data: header and payload. Short or damaged data raises EReadError.
    virtual void ReadData(vcl::TStream&) {}
    virtual void WriteData(vcl::TStream&) {}
    // Bit 0 Compressed, bit 1 a description, bit 2 an ident; kinds add the payload and
    // pixel-format bits.
    virtual uint8_t GetStreamFlags();

    // Reads the header, sets Compressed, Description and Ident, answers the flags byte.
    uint8_t ReadHeader(vcl::TStream& Stream);
    // Writes the header with GetStreamFlags; a description is cut to 255 bytes (never
    // inside a UTF-8 character).
    void WriteHeader(vcl::TStream& Stream);
    // Copies Compressed, Description and Ident.
    void AssignHeader(TVeskListItem* Source);

    // The owner as a container, or nullptr.
    TVeskCustomContainer* Container() const;

    // Inherited handling, then the container's ItemChanged; nothing while updating.
    void Change() override;
    // Read from a form: the item appends itself to the container it is read into.
    void SetParentComponent(vcl::TComponent* Value) override;
    vcl::TComponent* GetParentComponent() const override;

private:
    friend class TVeskCustomContainer;
    TVeskCustomContainer* listedIn_ = nullptr; // the container whose list holds the item
};

class TVeskCustomContainer : public TVeskBaseController {
public:
    explicit TVeskCustomContainer(vcl::TComponent* AOwner);
    // Frees every item.
    ~TVeskCustomContainer() override;

    bool DefaultCompressed = false;
    uint8_t StorageSource = 0; // 0: items embedded in the form stream
    TVeskPathPrefix PathPrefix = ppProgram;
    std::string FileName;

    uint8_t ListKind() const { return listKind_; }

    virtual int GetCount() const { return static_cast<int>(items_.size()); }
    virtual bool IsEmpty() { return items_.empty(); }
    // Raises EListError outside 0..Count-1.
    virtual TVeskListItem* GetListItem(int Index) const;
    // Replaces the items by those of a list stream. The count is checked against the
    // stream before anything changes; a damaged item raises EReadError and the items read
    // before it stay.
    virtual void LoadFromStream(vcl::TStream& Stream, bool WithIndex);
    // Writes the count, the index (when WithIndex and there are items) and the items.
    virtual void SaveToStream(vcl::TStream& Stream, bool WithIndex);

    // Appends Item (a new item of the container's kind, owned by it, when nullptr) and
    // answers its index.
    int Add(TVeskListItem* Item);
    // As Add, at Index (0..Count; EListError otherwise).
    void Insert(int Index, TVeskListItem* Item);
    void Clear();
    // Appends a copy of every item of Source; one change signal at the end.
    void AssignItems(TVeskCustomContainer* Source);
    // From a container of the same class: the items and DefaultCompressed, one change
    // signal. Other sources raise EConvertError.
    void Assign(vcl::TPersistent* Source) override;
    // OnChange with Item as Sender.
    void ItemChanged(TVeskListItem* Item);

    void DefineProperties(vcl::TFiler& Filer) override;
    // The items are the container's children in a form stream, and it owns them.
    void GetChildren(const std::function<void(vcl::TComponent*)>& Proc, vcl::TComponent* Root) override;
    vcl::TComponent* GetChildOwner() override { return this; }

protected:
    // A new, empty item of this kind of container, owned by it.
    virtual TVeskListItem* CreateItem() = 0;
    void SetListKind(uint8_t Kind) { listKind_ = Kind; }
    // Registers the item class by name once, so that form streams can create its items.
    template <typename Item> static void RegisterItemClass() {
        static const bool registered = (vcl::RegisterClass<Item>(), true);
        (void)registered;
    }
    // Whether Source is a container this one may take items and settings from.
    bool IsSameClass(vcl::TPersistent* Source) const;
    // The settings Assign copies besides the items: DefaultCompressed.
    virtual void AssignSettings(TVeskCustomContainer* Source);

private:
    friend class TVeskListItem;
    void Forget(TVeskListItem* Item);
    int InsertItem(int Index, TVeskListItem* Item);

    std::vector<TVeskListItem*> items_;
    uint8_t listKind_ = lkUnknown;
};

} // namespace widgets
