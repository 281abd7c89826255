// The data-provider framework's interfaces: a provider of a tree of items, item lists,
// items, named contexts (views of one provider) and the consumers that link a control to
// them; plus the interfaces that extensions add to items, item lists and consumers.
#pragma once

#include "vcl/canvas.h"
#include "vcl/classes.h"
#include "vcl/interfaces.h"
#include "vcl/sysutils.h"

#include <string>

namespace components {

using TOxDataItemID = std::string;
using TOxDataContextID = std::string;

class IOxDataItems;
class IOxDataContext;
class IOxDataContexts;
class IOxDataConsumer;

// The library's own error and the framework's families of it.
class EOXCLException : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};
VCL_DECLARE_EXCEPTION(EOXCLDataProvider, EOXCLException)
VCL_DECLARE_EXCEPTION(EOXCLDataConsumer, EOXCLDataProvider)
VCL_DECLARE_EXCEPTION(EOXCLDataItems, EOXCLDataProvider)
VCL_DECLARE_EXCEPTION(EOXCLDataContexts, EOXCLDataProvider)

// Asks Object for the interface I (each interface names its identifier as I::IID);
// nullptr when it has none.
template <class I> I* Supports(vcl::IInterface* Object) {
    void* found = nullptr;
    if (Object == nullptr || Object->QueryInterface(I::IID, &found) != vcl::S_OK)
        return nullptr;
    return static_cast<I*>(static_cast<vcl::IInterface*>(found));
}

class IOxDataItem : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x03}};
    virtual TOxDataItemID ID() const = 0;
    // The list the item is in, or nullptr.
    virtual IOxDataItems* Owner() const = 0;
    // The item's own sub-items, or nullptr when it has none.
    virtual IOxDataItems* SubItems() = 0;

protected:
    ~IOxDataItem() = default;
};

class IOxDataItems : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x02}};
    virtual int Count() const = 0;
    virtual IOxDataItem* Items(int Index) const = 0;
    // The item with that identifier in this list (not below it), compared without regard to
    // case; nullptr when none.
    virtual IOxDataItem* ItemByID(const TOxDataItemID& ID) const = 0;
    virtual int IndexOf(const IOxDataItem* Item) const = 0;
    // The item whose sub-items these are (nullptr for a root list) and the provider.
    virtual IOxDataItem* ParentItem() const = 0;
    virtual class IOxDataProvider* Provider() const = 0;

protected:
    ~IOxDataItems() = default;
};

class IOxDataContext : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x04}};
    virtual TOxDataContextID Name() const = 0;
    // The context this one derives from, or nullptr.
    virtual IOxDataContext* Ancestor() const = 0;
    // The list the context belongs to.
    virtual IOxDataContexts* Contexts() const = 0;
    // The root items this context shows.
    virtual IOxDataItems* Items() = 0;

protected:
    ~IOxDataContext() = default;
};

class IOxDataContexts : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x05}};
    virtual int Count() const = 0;
    virtual IOxDataContext* Contexts(int Index) const = 0;
    virtual IOxDataContext* ContextByName(const TOxDataContextID& Name) const = 0;
    virtual class IOxDataProvider* Provider() const = 0;

protected:
    ~IOxDataContexts() = default;
};

// A source of items. Consumers register to hear of changes: Changing before the items
// change, Changed afterwards.
class IOxDataProvider : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x01}};
    // The root items without a context.
    virtual IOxDataItems* Items() = 0;
    // The provider's contexts, or nullptr when it has none.
    virtual IOxDataContexts* Contexts() = 0;
    virtual void RegisterConsumer(IOxDataConsumer* Consumer) = 0;
    virtual void UnregisterConsumer(IOxDataConsumer* Consumer) = 0;

protected:
    ~IOxDataProvider() = default;
};

class IOxDataConsumer : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x06}};
    virtual IOxDataProvider* Provider() const = 0;
    // The provider is about to change its items, and has changed them.
    virtual void ProviderChanging() = 0;
    virtual void ProviderChanged() = 0;

protected:
    ~IOxDataConsumer() = default;
};

// Extension interfaces.
class IOxDataItemText : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x10}};
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& Value) = 0;

protected:
    ~IOxDataItemText() = default;
};

class IOxDataItemImage : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x11}};
    virtual int ImageIndex() const = 0;
    virtual int SelectedIndex() const = 0;

protected:
    ~IOxDataItemImage() = default;
};

class IOxDataItemsRenderer : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x20}};
    // Draws item Index of the list in Rect; raises EOXCLDataItems outside the list.
    virtual void DrawItemByIndex(vcl::TCanvas* Canvas, int Index, const vcl::TRect& Rect) = 0;
    virtual void DrawItem(vcl::TCanvas* Canvas, IOxDataItem* Item, const vcl::TRect& Rect) = 0;
    // The size item Index needs; -1 answers the average item size.
    virtual vcl::TSize MeasureItemByIndex(vcl::TCanvas* Canvas, int Index) = 0;
    virtual vcl::TSize MeasureItem(vcl::TCanvas* Canvas, IOxDataItem* Item) = 0;

protected:
    ~IOxDataItemsRenderer() = default;
};

class IOxDataItemsManagement : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x21}};
    // Adds a new item (with a fresh identifier) and answers it.
    virtual IOxDataItem* Add() = 0;
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Remove(IOxDataItem* Item) = 0;

protected:
    ~IOxDataItemsManagement() = default;
};

class IOxDataItemSubItems : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x12}};
    virtual IOxDataItems* SubItemList() = 0;

protected:
    ~IOxDataItemSubItems() = default;
};

class IOxDataItemsImages : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x22}};
    virtual vcl::TComponent* Images() const = 0;
    virtual vcl::TComponent* DisabledImages() const = 0;
    virtual vcl::TComponent* HotImages() const = 0;

protected:
    ~IOxDataItemsImages() = default;
};

class IOxDataConsumerItemSelect : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x30}};
    virtual TOxDataItemID Item() const = 0;
    virtual void SetItem(const TOxDataItemID& Value) = 0;

protected:
    ~IOxDataConsumerItemSelect() = default;
};

class IOxDataConsumerViewList : public vcl::IInterface {
public:
    static constexpr vcl::TGUID IID{
        0x6F4E5A20, 0x3B1D, 0x4C8E, {0x9A, 0x71, 0x1F, 0x0E, 0x2D, 0x3C, 0x4B, 0x31}};
    virtual int Count() const = 0;
    virtual IOxDataItem* Item(int Index) const = 0;
    virtual int Level(int Index) const = 0;

protected:
    ~IOxDataConsumerViewList() = default;
};

} // namespace components
