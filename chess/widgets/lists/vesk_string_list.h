// The string list: an ordered list of string lists, each with a description and an ident,
// streamed inside the form (the item's "Internal" property) as CR LF text.
#pragma once

#include "vesk_custom_container.h"

#include "vcl/string_list.h"

namespace widgets {

class TVeskStringListItem : public TVeskListItem {
public:
    explicit TVeskStringListItem(vcl::TComponent* AOwner);

    vcl::TStrings* GetItems() { return &strings_; }
    vcl::TStrings* Items() { return &strings_; }
    // Takes a copy of Value's strings.
    void SetItems(vcl::TStrings* Value) { strings_.Assign(Value); }

    void Clear() override { strings_.Clear(); }
    bool IsEmpty() override { return strings_.Count() == 0; }
    // The header bits and 0x08 with at least one string.
    uint8_t GetStreamFlags() override;
    // Header, then with strings their text behind its 32-bit length, or as a block stream.
    void WriteData(vcl::TStream& Stream) override;
    // Without the payload bit the strings are cleared. A damaged payload raises EReadError
    // and leaves the strings as they were.
    void ReadData(vcl::TStream& Stream) override;
    // From a framework string list: its strings; from a string-list item: header and
    // strings; others: the framework's Assign.
    void Assign(vcl::TPersistent* Source) override;
    // "Internal": header and strings, always stored.
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    vcl::TStringList strings_;
};

class TVeskStringList : public TVeskCustomContainer {
public:
    explicit TVeskStringList(vcl::TComponent* AOwner);

    // EListError outside 0..Count-1.
    TVeskStringListItem* GetItem(int Index) const;
    TVeskStringListItem* Items(int Index) const { return GetItem(Index); }

protected:
    TVeskListItem* CreateItem() override;
};

} // namespace widgets
