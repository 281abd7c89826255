// A minimal list kind for the container tests: items that carry a text payload, stored
// plainly behind a 32-bit length or as a compressed block stream.
#pragma once

#include "widgets/lists/vesk_block_stream.h"
#include "widgets/lists/vesk_custom_container.h"

#include "vcl/class_registry.h"
#include "vcl/filer.h"
#include "vcl/sysutils.h"

#include <string>

namespace widgets::testing {

class TTextItem : public TVeskListItem {
public:
    using TVeskListItem::TVeskListItem;

    std::string Text;

    void Clear() override { Text.clear(); }
    bool IsEmpty() override { return Text.empty(); }
    // The payload bit is set exactly when the text is not empty, the same condition under which
    // WriteData stores something after the header. ReadData relies on the two agreeing.
    uint8_t GetStreamFlags() override {
        return static_cast<uint8_t>(TVeskListItem::GetStreamFlags() | (Text.empty() ? 0 : ihfPayload));
    }
    void WriteData(vcl::TStream& Stream) override {
        WriteHeader(Stream);
        if (Text.empty())
            return;
        // The compressor reads from a stream, so the text is first copied into one and rewound to
        // its start.
        vcl::TMemoryStream text;
        text.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
        text.SetPosition(0);
        if (Compressed) {
            CompressToStream(text, Stream, text.Size());
        } else {
            // The plain form is a 32-bit length and then the bytes: "abc" takes 4 + 3 = 7 bytes
            // after the header.
            const auto n = static_cast<int32_t>(Text.size());
            Stream.WriteBuffer(&n, 4);
            Stream.WriteBuffer(Text.data(), n);
        }
    }
    void ReadData(vcl::TStream& Stream) override {
        // The header comes first in both directions and its flags tell whether a payload follows;
        // reading on without one would consume the next item's bytes.
        const uint8_t flags = ReadHeader(Stream);
        if ((flags & ihfPayload) == 0)
            return;
        vcl::TMemoryStream text;
        if (Compressed) {
            DecompressFromStream(Stream, text);
        } else {
            int32_t n = 0;
            Stream.ReadBuffer(&n, 4);
            // Checked before the buffer is sized, so a damaged length neither allocates a huge
            // block nor reads past the end of the stream.
            if (n < 0 || n > Stream.Size() - Stream.Position())
                throw vcl::EReadError("text too long");
            text.SetSize(n);
            Stream.ReadBuffer(text.Memory(), n);
        }
        Text.assign(text.Bytes().begin(), text.Bytes().end());
    }
    void Assign(vcl::TPersistent* Source) override {
        auto* source = dynamic_cast<TTextItem*>(Source);
        // A source of another class is left to the base class, which decides whether it can be
        // assigned.
        if (source == nullptr)
            return TVeskListItem::Assign(Source);
        AssignHeader(source);
        Text = source->Text;
    }
    void DefineProperties(vcl::TFiler& Filer) override {
        TVeskListItem::DefineProperties(Filer);
        // The final true marks the property as having data, so an empty item is written too and
        // its header is kept.
        Filer.DefineBinaryProperty(
            "Internal", [this](vcl::TStream& S) { ReadData(S); }, [this](vcl::TStream& S) { WriteData(S); },
            true);
    }
};

class TTextList : public TVeskCustomContainer {
public:
    explicit TTextList(vcl::TComponent* AOwner) : TVeskCustomContainer(AOwner) {
        SetListKind(lkStringList);
        // Streaming creates items from their class name, which needs the class to be registered.
        vcl::RegisterClass<TTextItem>();
    }
    // The unchecked cast holds because CreateItem makes nothing but TTextItem objects.
    TTextItem* Item(int Index) { return static_cast<TTextItem*>(GetListItem(Index)); }
    TTextItem* AddText(const std::string& Text, uint16_t Ident = 0) {
        // Add returns the index of the new item, which is then looked up to fill in its fields.
        auto* item = static_cast<TTextItem*>(GetListItem(Add(nullptr)));
        item->Text = Text;
        item->Ident = Ident;
        return item;
    }

protected:
    TVeskListItem* CreateItem() override { return new TTextItem(this); }
};

} // namespace widgets::testing
