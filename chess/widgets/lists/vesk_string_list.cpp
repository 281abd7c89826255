/*
 * Streams a list of strings as one text behind the item header and provides the container that
 * creates such items. A flag bit in the header tells the reader whether a text follows, so
 * GetStreamFlags(), WriteData() and ReadData() have to agree on when there is one. Edits to the
 * strings are passed on as changes of the item.
 */
#include "vesk_string_list.h"

#include "vesk_block_stream.h"

#include "vcl/filer.h"
#include "vcl/sysutils.h"

#include <string>

namespace widgets {

namespace {

void WriteStringsPayload(vcl::TStream& Stream, const vcl::TStrings& Strings, bool Compressed) {
    const std::string text = Strings.Text();
    if (Compressed) {
        vcl::TMemoryStream source;
        source.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
        source.SetPosition(0);
        CompressToStream(source, Stream, source.Size());
        return;
    }
    // The length is reserved, the text written and the length patched in behind it.
    const int64_t at = Stream.Position();
    uint32_t length = 0;
    Stream.WriteBuffer(&length, 4);
    Stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    const int64_t end = Stream.Position();
    // For a text of 6 bytes written at position 100, end is 110 and the length 110 - 100 - 4 = 6.
    // The stream must be seekable, and it is put back to the end so that later data follows the
    // text.
    length = static_cast<uint32_t>(end - at - 4);
    Stream.SetPosition(at);
    Stream.WriteBuffer(&length, 4);
    Stream.SetPosition(end);
}

std::string ReadStringsPayload(vcl::TStream& Stream, bool Compressed) {
    if (Compressed) {
        vcl::TMemoryStream text;
        DecompressFromStream(Stream, text);
        return {text.Bytes().begin(), text.Bytes().end()};
    }
    uint32_t length = 0;
    Stream.ReadBuffer(&length, 4);
    // Compared before the string is allocated, so a damaged length cannot ask for up to 4 GB.
    if (length > Stream.Size() - Stream.Position())
        throw vcl::EReadError("Stream read error");
    std::string text(length, '\0');
    if (length > 0)
        Stream.ReadBuffer(text.data(), static_cast<int32_t>(length));
    return text;
}

} // namespace

TVeskStringListItem::TVeskStringListItem(vcl::TComponent* AOwner) : TVeskListItem(AOwner) {
    strings_.OnChange = [this](vcl::TObject*) { Change(); };
}

uint8_t TVeskStringListItem::GetStreamFlags() {
    // Tests the number of strings, not the text, just as WriteData() does; a single empty string
    // therefore counts as payload.
    return TVeskListItem::GetStreamFlags() | (strings_.Count() == 0 ? 0 : ihfPayload);
}

void TVeskStringListItem::WriteData(vcl::TStream& Stream) {
    WriteHeader(Stream);
    if (strings_.Count() > 0)
        WriteStringsPayload(Stream, strings_, Compressed);
}

void TVeskStringListItem::ReadData(vcl::TStream& Stream) {
    const uint8_t flags = ReadHeader(Stream);
    // The payload is read completely before SetText() runs, so an exception on the way leaves the
    // strings alone.
    if (flags & ihfPayload)
        strings_.SetText(ReadStringsPayload(Stream, Compressed));
    else
        strings_.Clear();
}

void TVeskStringListItem::Assign(vcl::TPersistent* Source) {
    if (auto* source = dynamic_cast<TVeskStringListItem*>(Source)) {
        AssignHeader(source);
        strings_.Assign(&source->strings_);
    } else if (auto* strings = dynamic_cast<vcl::TStrings*>(Source)) {
        // A plain string list has no header to give, so the item keeps its own.
        strings_.Assign(strings);
    } else {
        TVeskListItem::Assign(Source);
    }
}

void TVeskStringListItem::DefineProperties(vcl::TFiler& Filer) {
    TVeskListItem::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Internal", [this](vcl::TStream& S) { ReadData(S); }, [this](vcl::TStream& S) { WriteData(S); },
        true);
}

TVeskStringList::TVeskStringList(vcl::TComponent* AOwner) : TVeskCustomContainer(AOwner) {
    SetListKind(lkStringList);
    RegisterItemClass<TVeskStringListItem>();
}

TVeskListItem* TVeskStringList::CreateItem() {
    return new TVeskStringListItem(this);
}

TVeskStringListItem* TVeskStringList::GetItem(int Index) const {
    // The cast relies on CreateItem() and the registered class, both of which give
    // TVeskStringListItem.
    return static_cast<TVeskStringListItem*>(GetListItem(Index));
}

} // namespace widgets
