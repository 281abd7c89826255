/*
 * Fills the data module's bitmap lists from picture files, registers the files of the same folder
 * as program resources, and puts a list's picture on a panel. The constructor loads BmpList first,
 * because PanelList takes its one picture from there. Missing or unreadable pictures leave empty
 * entries, which ApplyPanelPicture passes over.
 */
#include "dmodul.h"

#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "os/resources.h"

#include "vcl/bitmap.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace shell {

TDModul* DModul = nullptr;

namespace {

constexpr const char* ResourceFolder = "Data/Resources";

void FillFromPictures(widgets::TVeskBitmapList& List) {
    for (int item = 0; item < TDModul::ItemCount; ++item) {
        // The entry is added before its picture is looked for, so an item's index always equals
        // the number in the file name, even when earlier pictures are missing.
        auto* entry = new widgets::TVeskBitmapListItem(&List);
        List.Add(entry);
        const std::string name = std::string(ResourceFolder) + "/BmpList" + std::to_string(item) + ".bmp";
        const std::optional<std::string> path = os::FindPath(name);
        if (!path)
            continue; // not every item has a picture; users of an empty item draw nothing
        try {
            vcl::TBitmap picture;
            picture.LoadFromFile(*path);
            entry->SetBitmap(&picture);
        } catch (const std::exception& error) {
            // One unreadable picture costs only its own entry; the loop goes on with the next.
            os::Log("data module: " + name + ": " + error.what());
        }
    }
}

} // namespace

TDModul::TDModul(vcl::TComponent* AOwner) : vcl::TDataModule(AOwner) {
    SetName("DModul");
    BmpList = new widgets::TVeskBitmapList(this);
    BmpList->SetName("BmpList");
    FillFromPictures(*BmpList);
    GlyphList = new widgets::TVeskBitmapList(this);
    GlyphList->SetName("GlyphList");
    PanelList = new widgets::TVeskBitmapList(this);
    PanelList->SetName("PanelList");
    // The side panel's fill: the message panel's picture.
    auto* panelItem = new widgets::TVeskBitmapListItem(PanelList);
    PanelList->Add(panelItem);
    // Item 2 exists even without its file, as FillFromPictures adds all seven entries; it must
    // therefore run before this line.
    panelItem->SetBitmap(BmpList->GetItem(2)->GetBitmap());
}

int RegisterProgramResources() {
    const std::optional<std::string> folder = os::FindPath(ResourceFolder);
    if (!folder)
        return 0;
    int count = 0;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop and a count of 0
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        os::RegisterResource(entry.path().stem().string(), std::move(data));
        ++count;
    }
    return count;
}

void ApplyPanelPicture(widgets::TVeskPanelFill& Panel, widgets::TVeskBitmapList* List, int Index) {
    if (List == nullptr || List->GetCount() <= Index)
        return;
    vcl::TBitmap* picture = List->GetItem(Index)->GetBitmap();
    // An entry without a picture leaves the panel's present fill untouched.
    if (picture->Empty())
        return;
    widgets::TVeskFillObject* fill = Panel.FillObject();
    fill->SetBitmap(picture);
    fill->SetStyle(widgets::sfBitmap);
    fill->SetTileMode(widgets::tmStretch);
}

} // namespace shell
