/*
 * Reads single items out of list files. ReadListFileIndex() takes the kind, the count and the
 * table of positions from the front of a file, and LoadListFileItem() uses such a table to jump to
 * one item and let it read itself. Each call opens the file anew and closes it on return or
 * exception, so a caller loading many items saves work by reading the table once and passing it
 * in.
 */
#include "vesk_list_files.h"

#include "os/paths.h"
#include "vcl/sysutils.h"

#include <memory>

namespace widgets {

namespace {

constexpr uint8_t SignatureLength = 8;

std::unique_ptr<vcl::TFileStream> OpenListFile(const std::string& FileName) {
    return std::make_unique<vcl::TFileStream>(os::ResolvePath(FileName),
                                              vcl::fmOpenRead | vcl::fmShareDenyWrite);
}

} // namespace

std::string ListFileSignature(int Kind) {
    // The order must follow the list kind numbers, since ReadListFileIndex() takes the matching
    // index as the kind.
    static const char* const signatures[] = {"VIMGLIST", "VBMPLIST", "VWAVLIST",
                                             "VSTRLIST", "VGLYLIST", "VRTFLIST"};
    if (Kind < 0 || Kind > 5)
        return {};
    return signatures[Kind];
}

int ReadListFileIndex(const std::string& FileName, int32_t& Count, std::vector<int32_t>* Positions) {
    Count = -1;
    auto file = OpenListFile(FileName);
    uint8_t signature[1 + SignatureLength];
    file->ReadBuffer(signature, sizeof signature);
    int kind = lkUnknown;
    if (signature[0] == SignatureLength) {
        const std::string name(reinterpret_cast<const char*>(signature + 1), SignatureLength);
        for (int k = 0; k <= lkRichTextList && kind == lkUnknown; ++k)
            if (name == ListFileSignature(k))
                kind = k;
    }
    file->ReadBuffer(&Count, 4);
    if (kind == lkUnknown || Positions == nullptr)
        return kind;
    // Computed in 64 bits: a count of 2000000000 would need 8000000000 bytes, which 32 bits cannot
    // hold.
    if (Count < 0 || static_cast<int64_t>(Count) * 4 > file->Size() - file->Position())
        throw vcl::EReadError(vcl::Format("List file damaged: %d items cannot follow", Count));
    Positions->assign(static_cast<size_t>(Count), 0);
    if (Count > 0)
        file->ReadBuffer(Positions->data(), Count * 4);
    return kind;
}

bool LoadListFileItem(const std::string& FileName, int ExpectedKind, const std::vector<int32_t>* Positions,
                      int Index, TVeskListItem* Item) {
    std::vector<int32_t> read;
    // ExpectedKind is compared only here; a caller that passes Positions has to know the kind
    // already.
    if (Positions == nullptr) {
        int32_t count = -1;
        if (ReadListFileIndex(FileName, count, &read) != ExpectedKind)
            throw vcl::Exception("Cannot open file: " + FileName);
        Positions = &read;
    }
    if (Index < 0 || Index >= static_cast<int>(Positions->size()))
        return false;
    auto file = OpenListFile(FileName);
    const int32_t position = (*Positions)[static_cast<size_t>(Index)];
    if (position < 0 || position >= file->Size())
        throw vcl::EReadError(vcl::Format("List file damaged: item %d lies outside the file", Index));
    file->SetPosition(position);
    Item->ReadData(*file);
    return true;
}

} // namespace widgets
