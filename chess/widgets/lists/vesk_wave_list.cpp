/*
 * Holds one sound per list item and streams it behind the item's header. The payload bit in the
 * header's flags tells whether a sound follows, and Compressed picks its format, so WriteData and
 * ReadData must test both alike or the reader loses its place in the stream. CreateItem supplies
 * the list with items of this type.
 */
#include "vesk_wave_list.h"

#include "vcl/filer.h"

namespace widgets {

TVeskWaveListItem::TVeskWaveListItem(vcl::TComponent* AOwner) : TVeskListItem(AOwner) {
    // A change of the sound counts as a change of the item. The captured pointer stays valid
    // because the sound is a member of that item.
    wave_.OnChange = [this](vcl::TObject*) { Change(); };
}

uint8_t TVeskWaveListItem::GetStreamFlags() {
    return TVeskListItem::GetStreamFlags() | (wave_.IsEmpty() ? 0 : ihfPayload);
}

void TVeskWaveListItem::WriteData(vcl::TStream& Stream) {
    WriteHeader(Stream);
    if (wave_.IsEmpty())
        return;
    if (Compressed)
        wave_.SaveToCompressedStream(Stream);
    else
        wave_.WriteSized(Stream);
}

void TVeskWaveListItem::ReadData(vcl::TStream& Stream) {
    const uint8_t flags = ReadHeader(Stream);
    if (!(flags & ihfPayload))
        wave_.Clear();
    else if (Compressed)
        wave_.LoadFromCompressedStream(Stream);
    else
        wave_.ReadSized(Stream);
}

void TVeskWaveListItem::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskWaveListItem*>(Source);
    if (source == nullptr) {
        TVeskListItem::Assign(Source);
        return;
    }
    AssignHeader(source);
    wave_.Assign(&source->wave_);
}

void TVeskWaveListItem::DefineProperties(vcl::TFiler& Filer) {
    TVeskListItem::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Internal", [this](vcl::TStream& S) { ReadData(S); }, [this](vcl::TStream& S) { WriteData(S); },
        true);
}

TVeskWaveList::TVeskWaveList(vcl::TComponent* AOwner) : TVeskCustomContainer(AOwner) {
    SetListKind(lkWaveList);
    RegisterItemClass<TVeskWaveListItem>();
}

TVeskListItem* TVeskWaveList::CreateItem() {
    return new TVeskWaveListItem(this);
}

TVeskWaveListItem* TVeskWaveList::GetItem(int Index) const {
    // The cast is unchecked and relies on CreateItem making TVeskWaveListItem objects.
    return static_cast<TVeskWaveListItem*>(GetListItem(Index));
}

} // namespace widgets
