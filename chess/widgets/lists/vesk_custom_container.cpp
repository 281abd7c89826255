/*
 * Keeps an ordered list of items, copies it between containers of the same class and moves it to
 * and from streams. An item's listedIn_ and the container's items_ must agree: InsertItem sets
 * both and Forget clears both. Deleting an item takes it out of its list through Forget, and the
 * clearing loops depend on that. Bulk changes run between BeginUpdate and EndUpdate, and the
 * latter is reached on failure too. Each item writes and reads its own data, starting with a flags
 * byte that tells which header fields follow.
 */
#include "vesk_custom_container.h"

#include "vcl/filer.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <typeinfo>

namespace widgets {

namespace {

constexpr size_t MaxDescription = 255;

// Text cut to at most Limit bytes, never inside a UTF-8 sequence.
std::string CutUtf8(const std::string& Text, size_t Limit) {
    if (Text.size() <= Limit)
        return Text;
    size_t n = Limit;
    // Text[n] is the first byte cut off. While it continues a character, the cut moves back: a
    // two-byte character at 254 and 255 is dropped whole, leaving 254 bytes.
    while (n > 0 && (static_cast<uint8_t>(Text[n]) & 0xC0) == 0x80)
        --n;
    return Text.substr(0, n);
}

// Limit is itself allowed: InsertItem passes the count so that an item can go at the end,
// GetListItem the count less one, which refuses every index of an empty list.
void CheckIndex(int Index, int Limit) {
    if (Index < 0 || Index > Limit)
        throw vcl::EListError(vcl::Format("List index out of bounds (%d)", Index));
}

} // namespace

std::string ListFileExtension(int Kind, bool WithDot) {
    static const char* const extensions[] = {"iml", "bmp", "wav", "txt", "*", "rtf"};
    if (Kind < 0 || Kind > 5)
        return {};
    return (WithDot ? "." : "") + std::string(extensions[Kind]);
}

// ---- TVeskListItem -------------------------------------------------------------------

TVeskListItem::TVeskListItem(vcl::TComponent* AOwner) : TVeskCustomComponent(AOwner) {}

TVeskListItem::~TVeskListItem() {
    // Without this the list would keep a pointer to a deleted item.
    if (listedIn_ != nullptr)
        listedIn_->Forget(this);
}

// WriteHeader stores the description and ident only when their bits are set here, so an override
// must keep these bits.
uint8_t TVeskListItem::GetStreamFlags() {
    uint8_t flags = 0;
    if (Compressed)
        flags |= ihfCompressed;
    if (!Description.empty())
        flags |= ihfDescription;
    if (Ident != 0)
        flags |= ihfIdent;
    return flags;
}

uint8_t TVeskListItem::ReadHeader(vcl::TStream& Stream) {
    uint8_t flags = 0;
    Stream.ReadBuffer(&flags, 1);
    // The fields are read into locals and set together at the end, so a stream that ends early
    // leaves the item's header unchanged.
    std::string description;
    if (flags & ihfDescription) {
        uint8_t n = 0;
        Stream.ReadBuffer(&n, 1);
        description.resize(n);
        if (n > 0)
            Stream.ReadBuffer(description.data(), n);
    }
    uint32_t ident = 0;
    if (flags & ihfIdent) {
        uint8_t b[4];
        Stream.ReadBuffer(b, 4);
        ident =
            b[0] | (b[1] << 8) | (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    Compressed = (flags & ihfCompressed) != 0;
    Description = description;
    // The stream has 32 bits for the ident but only the low 16 are kept: 0x00010002 becomes 2.
    Ident = static_cast<uint16_t>(ident);
    return flags;
}

void TVeskListItem::WriteHeader(vcl::TStream& Stream) {
    const uint8_t flags = GetStreamFlags();
    Stream.WriteBuffer(&flags, 1);
    if (flags & ihfDescription) {
        // Cut to 255 bytes because the length in front is a single byte.
        const std::string text = CutUtf8(Description, MaxDescription);
        const auto n = static_cast<uint8_t>(text.size());
        Stream.WriteBuffer(&n, 1);
        Stream.WriteBuffer(text.data(), n);
    }
    if (flags & ihfIdent) {
        const uint8_t b[4] = {static_cast<uint8_t>(Ident), static_cast<uint8_t>(Ident >> 8), 0, 0};
        Stream.WriteBuffer(b, 4);
    }
}

void TVeskListItem::AssignHeader(TVeskListItem* Source) {
    Compressed = Source->Compressed;
    Description = Source->Description;
    Ident = Source->Ident;
}

TVeskCustomContainer* TVeskListItem::Container() const {
    return dynamic_cast<TVeskCustomContainer*>(Owner());
}

void TVeskListItem::Change() {
    if (Updating())
        return;
    TVeskCustomComponent::Change();
    // The container told is the item's owner, which need not be the list it stands in.
    if (TVeskCustomContainer* container = Container())
        container->ItemChanged(this);
}

void TVeskListItem::SetParentComponent(vcl::TComponent* Value) {
    auto* container = dynamic_cast<TVeskCustomContainer*>(Value);
    // The framework's reader calls this to attach a loaded item; one that is already listed is not
    // added a second time.
    if (container != nullptr && listedIn_ == nullptr)
        container->Add(this);
}

vcl::TComponent* TVeskListItem::GetParentComponent() const {
    return listedIn_;
}

// ---- TVeskCustomContainer ------------------------------------------------------------

TVeskCustomContainer::TVeskCustomContainer(vcl::TComponent* AOwner) : TVeskBaseController(AOwner) {}

TVeskCustomContainer::~TVeskCustomContainer() {
    // Each delete shrinks items_ through the item's destructor and Forget. It has to happen here,
    // while items_ still exists.
    while (!items_.empty())
        delete items_.back();
}

TVeskListItem* TVeskCustomContainer::GetListItem(int Index) const {
    CheckIndex(Index, GetCount() - 1);
    return items_[static_cast<size_t>(Index)];
}

int TVeskCustomContainer::InsertItem(int Index, TVeskListItem* Item) {
    CheckIndex(Index, GetCount());
    if (Item == nullptr)
        Item = CreateItem();
    else if (Item->listedIn_ != nullptr)
        Item->listedIn_->Forget(Item);
    items_.insert(items_.begin() + Index, Item);
    Item->listedIn_ = this;
    Change();
    return Index;
}

int TVeskCustomContainer::Add(TVeskListItem* Item) {
    return InsertItem(GetCount(), Item);
}

void TVeskCustomContainer::Insert(int Index, TVeskListItem* Item) {
    InsertItem(Index, Item);
}

// Neither deletes the item nor signals a change; both are left to the caller.
void TVeskCustomContainer::Forget(TVeskListItem* Item) {
    std::erase(items_, Item);
    Item->listedIn_ = nullptr;
}

void TVeskCustomContainer::Clear() {
    while (!items_.empty())
        delete items_.back();
    Change();
}

void TVeskCustomContainer::AssignItems(TVeskCustomContainer* Source) {
    // When the caller already holds an update, as Assign does, ending it is left to the caller.
    const bool wasUpdating = Updating();
    BeginUpdate();
    try {
        for (int i = 0; i < Source->GetCount(); ++i) {
            TVeskListItem* item = CreateItem();
            // Listed before it is filled, so an item whose Assign raises still belongs to the
            // list.
            InsertItem(GetCount(), item);
            item->Assign(Source->GetListItem(i));
        }
    } catch (...) {
        if (!wasUpdating)
            EndUpdate(true);
        throw;
    }
    if (!wasUpdating)
        EndUpdate(true);
}

bool TVeskCustomContainer::IsSameClass(vcl::TPersistent* Source) const {
    // Compares exact classes: a derived container does not count as the same, which also makes the
    // cast in Assign valid.
    return Source != nullptr && typeid(*Source) == typeid(*this);
}

void TVeskCustomContainer::Assign(vcl::TPersistent* Source) {
    if (!IsSameClass(Source)) {
        TVeskBaseController::Assign(Source);
        return;
    }
    auto* source = static_cast<TVeskCustomContainer*>(Source);
    BeginUpdate();
    try {
        Clear();
        AssignSettings(source);
        AssignItems(source);
    } catch (...) {
        // Ends the update on failure too, or the container would stay silent afterwards. The items
        // copied so far remain.
        EndUpdate(true);
        throw;
    }
    EndUpdate(true);
}

void TVeskCustomContainer::AssignSettings(TVeskCustomContainer* Source) {
    DefaultCompressed = Source->DefaultCompressed;
}

void TVeskCustomContainer::ItemChanged(TVeskListItem* Item) {
    // The sender is the item, not the container, so a handler that compares it with lists, as
    // TVeskContainer::ListChanged does, finds no match.
    if (OnChange)
        OnChange(Item);
}

void TVeskCustomContainer::LoadFromStream(vcl::TStream& Stream, bool WithIndex) {
    int32_t count = 0;
    Stream.ReadBuffer(&count, 4);
    // Every item has at least its flags byte (and a 4-byte position with an index).
    const int64_t left = Stream.Size() - Stream.Position();
    // Tested before Clear, so an impossible count leaves the list as it was. Ten items with an
    // index need at least 50 bytes; the product is taken in 64 bits so that a huge count cannot
    // overflow.
    if (count < 0 || static_cast<int64_t>(count) * (WithIndex ? 5 : 1) > left)
        throw vcl::EReadError(vcl::Format("List stream damaged: %d items cannot follow", count));
    BeginUpdate();
    try {
        Clear();
        // The positions are skipped, not used: the items follow one another and are read in order.
        if (WithIndex && count > 0)
            Stream.Seek(static_cast<int64_t>(count) * 4, vcl::TSeekOrigin::soCurrent);
        for (int32_t i = 0; i < count; ++i) {
            TVeskListItem* item = GetListItem(Add(nullptr));
            try {
                item->ReadData(Stream);
            } catch (...) {
                // Takes the half-read item out of the list again; the items before it stay.
                delete item;
                throw;
            }
        }
    } catch (...) {
        EndUpdate(true);
        throw;
    }
    EndUpdate(true);
}

void TVeskCustomContainer::SaveToStream(vcl::TStream& Stream, bool WithIndex) {
    const int32_t count = GetCount();
    Stream.WriteBuffer(&count, 4);
    if (!WithIndex) {
        for (TVeskListItem* item : items_)
            item->WriteData(Stream);
        return;
    }
    // An empty list has no index, which matches the reader's test for count > 0.
    if (count == 0)
        return;
    const int64_t indexAt = Stream.Position();
    // Zeros reserve the index until the positions are known. For two items saved from position 0,
    // the count takes bytes 0 to 3, the index 4 to 11, and the first item's position is 12.
    std::vector<int32_t> positions(static_cast<size_t>(count), 0);
    Stream.WriteBuffer(positions.data(), count * 4);
    for (int32_t i = 0; i < count; ++i) {
        // Counted from the stream's beginning, not from the count.
        positions[static_cast<size_t>(i)] = static_cast<int32_t>(Stream.Position());
        items_[static_cast<size_t>(i)]->WriteData(Stream);
    }
    const int64_t end = Stream.Position();
    Stream.SetPosition(indexAt);
    Stream.WriteBuffer(positions.data(), count * 4);
    Stream.SetPosition(end);
}

void TVeskCustomContainer::DefineProperties(vcl::TFiler& Filer) {
    TVeskBaseController::DefineProperties(Filer);
    // The last argument stores the property only when it is true.
    Filer.DefineProperty(
        "DefaultCompressed", [this](vcl::TReader& R) { DefaultCompressed = R.ReadBoolean(); },
        [this](vcl::TWriter& W) { W.WriteBoolean(DefaultCompressed); }, DefaultCompressed);
}

void TVeskCustomContainer::GetChildren(const std::function<void(vcl::TComponent*)>& Proc, vcl::TComponent*) {
    // Handed out in list order, so a form stream brings the items back in the same order.
    for (TVeskListItem* item : items_)
        Proc(item);
}

} // namespace widgets
