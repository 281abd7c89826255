/*
 * Extensions for item lists, each reaching its list through the controller it is attached to.
 * Drawing or measuring by index first turns the index into an item, then passes it to the text
 * renderer, which takes both the drawn and the measured text from one function. Management calls
 * edit the list directly and raise an error when there is nothing to delete.
 */
#include "data_items_ext.h"

#include "canvas_text.h"

#include "vcl/gdi.h"

namespace components {

namespace {

constexpr const char* kNoTextSupport = "(item does not support the IOxDataItemText interface)";
constexpr const char* kAverageText = "WyWyWyWyWyWyWyWyWyWy";

} // namespace

// ---- One-item renderers ----

std::string TOxDP_ProviderTextOnlyRender::TextOf(IOxDataItem* Item) {
    // A null item also ends up with the fallback text, as Supports answers nullptr for it.
    auto* text = Supports<IOxDataItemText>(Item);
    return text != nullptr ? text->Caption() : kNoTextSupport;
}

void TOxDP_ProviderTextOnlyRender::DrawItem(vcl::TCanvas* Canvas, IOxDataItem* Item, const vcl::TRect& Rect) {
    vcl::TRect r = Rect;
    DrawStringOnCanvas(Canvas, TextOf(Item), -1, r,
                       vcl::DT_LEFT | vcl::DT_VCENTER | vcl::DT_SINGLELINE | vcl::DT_NOPREFIX);
}

vcl::TSize TOxDP_ProviderTextOnlyRender::MeasureItem(vcl::TCanvas* Canvas, IOxDataItem* Item) {
    return Canvas->TextExtent(TextOf(Item));
}

// ---- List renderers ----

IOxDataItem* TOxBaseDataItemsRenderer::CheckedItem(int Index) const {
    TOxBaseDataItems* list = List();
    // A detached renderer counts as an empty list, so every index raises. With three items 0 to 2
    // pass, while -1 and 3 raise.
    const int count = list != nullptr ? list->Count() : 0;
    if (Index < 0 || Index >= count)
        throw EOXCLDataItems(vcl::Format("Listenindex überschreitet das Maximum (%d)", Index));
    return list->Items(Index);
}

void TOxBaseDataItemsRenderer::DrawItemByIndex(vcl::TCanvas* Canvas, int Index, const vcl::TRect& Rect) {
    DrawItem(Canvas, CheckedItem(Index), Rect);
}

vcl::TSize TOxBaseDataItemsRenderer::MeasureItemByIndex(vcl::TCanvas* Canvas, int Index) {
    // Tested before CheckedItem, which would reject -1; drawing has no such case and raises for
    // it.
    if (Index == -1)
        return AverageItemSize(Canvas);
    return MeasureItem(Canvas, CheckedItem(Index));
}

void TOxCustomDataItemsTextRenderer::DrawItem(vcl::TCanvas* Canvas, IOxDataItem* Item,
                                              const vcl::TRect& Rect) {
    render_.DrawItem(Canvas, Item, Rect);
}

vcl::TSize TOxCustomDataItemsTextRenderer::MeasureItem(vcl::TCanvas* Canvas, IOxDataItem* Item) {
    return render_.MeasureItem(Canvas, Item);
}

vcl::TSize TOxCustomDataItemsTextRenderer::AverageItemSize(vcl::TCanvas* Canvas) {
    return Canvas->TextExtent(kAverageText);
}

// ---- Management ----

IOxDataItem* TOxBaseDataItemsListManagement::Add() {
    // The new item has an identifier but no caption extension, so it draws as the fallback text
    // until one is added.
    return List()->Append(std::make_unique<TOxBaseDataItem>());
}

void TOxBaseDataItemsListManagement::Clear() {
    List()->ClearItems();
}

void TOxBaseDataItemsListManagement::Delete(int Index) {
    if (!List()->DeleteAt(Index))
        throw EOXCLDataItems("Item cannot be deleted");
}

void TOxBaseDataItemsListManagement::Remove(IOxDataItem* Item) {
    // An item not in the list gives index -1, which DeleteAt refuses, so it raises the same error
    // as a bad index.
    Delete(List()->IndexOf(Item));
}

} // namespace components
