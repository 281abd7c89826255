// What item lists can be extended with: drawing and measuring their items as text,
// adding and removing items, and image lists; and the one-item renderers they use.
#pragma once

#include "data_items.h"

#include "vcl/img_list.h"

namespace components {

// Draws and measures one item.
class TOxDP_ProviderBaseRender : public vcl::TObject {
public:
    virtual void DrawItem(vcl::TCanvas* Canvas, IOxDataItem* Item, const vcl::TRect& Rect) = 0;
    virtual vcl::TSize MeasureItem(vcl::TCanvas* Canvas, IOxDataItem* Item) = 0;
};

// An item as its caption; an item without a text extension as the text
// "(item does not support the IOxDataItemText interface)".
class TOxDP_ProviderTextOnlyRender : public TOxDP_ProviderBaseRender {
public:
    void DrawItem(vcl::TCanvas* Canvas, IOxDataItem* Item, const vcl::TRect& Rect) override;
    vcl::TSize MeasureItem(vcl::TCanvas* Canvas, IOxDataItem* Item) override;
    static std::string TextOf(IOxDataItem* Item);
};

class TOxDataItemsAggregatedObject : public TAggregatedPersistentEx {
public:
    // The list it extends, or nullptr while detached.
    TOxBaseDataItems* List() const { return dynamic_cast<TOxBaseDataItems*>(Controller()); }
};

class TOxBaseDataItemsRenderer : public TImplements<TOxDataItemsAggregatedObject, IOxDataItemsRenderer> {
public:
    void DrawItemByIndex(vcl::TCanvas* Canvas, int Index, const vcl::TRect& Rect) override;
    vcl::TSize MeasureItemByIndex(vcl::TCanvas* Canvas, int Index) override;

protected:
    // The size of an average item (measuring index -1).
    virtual vcl::TSize AverageItemSize(vcl::TCanvas* Canvas) = 0;

private:
    IOxDataItem* CheckedItem(int Index) const;
};

// Items as text; the average item is as large as "WyWyWyWyWyWyWyWyWyWy".
class TOxCustomDataItemsTextRenderer : public TOxBaseDataItemsRenderer {
public:
    void DrawItem(vcl::TCanvas* Canvas, IOxDataItem* Item, const vcl::TRect& Rect) override;
    vcl::TSize MeasureItem(vcl::TCanvas* Canvas, IOxDataItem* Item) override;

protected:
    vcl::TSize AverageItemSize(vcl::TCanvas* Canvas) override;

private:
    TOxDP_ProviderTextOnlyRender render_;
};

class TOxBaseDataItemsManagement : public TImplements<TOxDataItemsAggregatedObject, IOxDataItemsManagement> {
};

// Adds plain items with new identifiers; "Item cannot be deleted" for an index or item
// that is not in the list.
class TOxBaseDataItemsListManagement : public TOxBaseDataItemsManagement {
public:
    IOxDataItem* Add() override;
    void Clear() override;
    void Delete(int Index) override;
    void Remove(IOxDataItem* Item) override;
};

class TOxBaseDataItemsImagesImpl : public TImplements<TOxDataItemsAggregatedObject, IOxDataItemsImages> {
public:
    vcl::TComponent* Images() const override { return images_; }
    vcl::TComponent* DisabledImages() const override { return disabledImages_; }
    vcl::TComponent* HotImages() const override { return hotImages_; }
    void SetImages(vcl::TCustomImageList* Value) { images_ = Value; }
    void SetDisabledImages(vcl::TCustomImageList* Value) { disabledImages_ = Value; }
    void SetHotImages(vcl::TCustomImageList* Value) { hotImages_ = Value; }

private:
    vcl::TCustomImageList* images_ = nullptr;
    vcl::TCustomImageList* disabledImages_ = nullptr;
    vcl::TCustomImageList* hotImages_ = nullptr;
};

// The published class of the three lists. They are references to components of a form,
// which the stream reader here cannot resolve, so they are set in code, not streamed.
class TOxCustomDataItemsImages : public TOxBaseDataItemsImagesImpl {};

} // namespace components
