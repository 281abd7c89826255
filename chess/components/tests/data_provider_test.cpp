/*
 * Exercises a tree of data items, its contexts and its consumers through a small provider that
 * lives on each test's stack. Items sit in lists, get their abilities from extensions such as text
 * or image, and are found by path or identifier. Several tests write such objects to a memory
 * stream and read them back, which works only after the classes have been registered by name. The
 * consumer tests attach to the provider first, since contexts, items and the flattened view all
 * depend on it.
 */
#include "components/data_provider.h"

#include "vcl/application.h"
#include "vcl/class_registry.h"
#include "vcl/gdi.h"
#include "vcl/streams.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace components;
using namespace vcl;

namespace {

// A provider of a small tree: Board > (White, Black > Knight), and Clock; two contexts.
class TestProvider : public IOxDataProvider {
public:
    // Registration comes with every provider, so tests that stream objects without making one must
    // call it themselves. Clock is left without sub-items, and no pointer to it is kept.
    TestProvider() {
        RegisterDataProviderClasses();
        root.SetProvider(this);
        board = Add(&root, "Board");
        white = Add(board->NeedSubItems(), "White");
        black = Add(board->NeedSubItems(), "Black");
        knight = Add(black->NeedSubItems(), "Knight");
        Add(&root, "Clock");
    }
    // The list takes ownership and hands back a plain pointer, through which the text extension is
    // added once the item is already in the list.
    static TOxBaseDataItem* Add(TOxBaseDataItems* list, const std::string& caption) {
        TOxBaseDataItem* item = list->Append(std::make_unique<TOxBaseDataItem>());
        auto text = std::make_unique<TOxDataItemTextImpl>();
        text->SetCaption(caption);
        item->AddExtension(std::move(text));
        return item;
    }
    HRESULT QueryInterface(const TGUID&, void** Obj) override {
        *Obj = nullptr;
        return E_NOINTERFACE;
    }
    // The constant answers mean that references are not counted: the provider lives as long as its
    // scope, whatever its users do.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    IOxDataItems* Items() override { return &root; }
    // Clearing withContexts makes the provider lose its contexts in the middle of a test.
    IOxDataContexts* Contexts() override { return withContexts ? &contexts : nullptr; }
    void RegisterConsumer(IOxDataConsumer* c) override { consumers.insert(c); }
    void UnregisterConsumer(IOxDataConsumer* c) override { consumers.erase(c); }

    TOxDataItemsList root;
    TOxDataContexts contexts{this};
    bool withContexts = true;
    std::set<IOxDataConsumer*> consumers;
    // Plain pointers to items that belong to the lists under root; they hold only as long as those
    // lists keep the items.
    TOxBaseDataItem *board, *white, *black, *knight;
};

// A failed search becomes ordinary text, so found and missing items fit in the same table of rows.
std::string CaptionOf(IOxDataItem* item) {
    return item != nullptr ? TOxDP_ProviderTextOnlyRender::TextOf(item) : "(none)";
}

TEST(DataItems, IdentifiersAre32HexDigitsAndNew) {
    // The set drops duplicates, so a repeated identifier would leave fewer than 50 entries.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        TOxBaseDataItem item;
        EXPECT_TRUE(std::regex_match(item.ID(), std::regex("[0-9A-F]{32}"))) << item.ID();
        seen.insert(item.ID());
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(DataItems, PathsFindItemsAcrossLevels) {
    TestProvider p;
    // A search starts in a list, not at an item. From Black's own list, ".." therefore means Black
    // itself, "..\White" finds its sibling, and "../../Clock" climbs to the root list.
    IOxDataItems* blackList = p.black->SubItems();
    struct Row {
        IOxDataItems* from;
        std::string path;
        std::string expected;
    };
    // Both separators work, case is ignored, a leading separator starts at the root, and an
    // identifier may stand for a caption. The 32 letters f have the form of an identifier but
    // belong to no item.
    const Row rows[] = {
        {&p.root, "Board\\Black\\Knight", "Knight"},
        {&p.root, "board/black/KNIGHT", "Knight"},
        {blackList, "..", "Black"},
        {blackList, "..\\White", "White"},
        {blackList, "../../Clock", "Clock"},
        {blackList, "\\Clock", "Clock"},
        {blackList, "/Board/White", "White"},
        {&p.root, "Board\\" + p.white->ID(), "White"},
        {&p.root, "Board\\" + std::string(p.white->ID().size(), 'f'), "(none)"},
        {&p.root, "..", "(none)"},
        {&p.root, "Clock\\Hands", "(none)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CaptionOf(FindDataItem(row.from, &p.root, row.path)), row.expected) << row.path;
}

TEST(DataItems, ASecondExtensionOfOneClassIsRefused) {
    // The refusal must leave the first extension in place, which the count of 1 shows. Supports
    // then finds an interface only where an extension provides it.
    TOxBaseDataItem item;
    item.AddExtension(std::make_unique<TOxDataItemTextImpl>());
    try {
        item.AddExtension(std::make_unique<TOxDataItemTextImpl>());
        FAIL();
    } catch (const EOXCLException& e) {
        EXPECT_STREQ(e.what(), "Implementation of that class already exists");
    }
    EXPECT_EQ(item.ExtensionCount(), 1);
    EXPECT_NE(Supports<IOxDataItemText>(static_cast<IOxDataItem*>(&item)), nullptr);
    EXPECT_EQ(Supports<IOxDataItemImage>(static_cast<IOxDataItem*>(&item)), nullptr);
}

// Writes the properties of From and reads them into Into.
void StoreInto(TPersistent& From, TPersistent& Into) {
    // WriteListEnd closes the properties, which tells the reader where to stop. The stream must
    // then go back to position 0, because writing left it at the end.
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteProperties(&From);
    writer.WriteListEnd();
    stream.SetPosition(0);
    TReader reader(stream);
    reader.ReadProperties(&Into);
}

// Writes the list's properties and reads them into a fresh list.
std::unique_ptr<TOxDataItemsList> RoundTrip(TOxDataItemsList& list) {
    // The new list has no provider and no items, so whatever it holds afterwards came from the
    // stream.
    auto copy = std::make_unique<TOxDataItemsList>();
    StoreInto(list, *copy);
    return copy;
}

TEST(DataItems, ATreeWithExtensionsIsStoredAndReadBack) {
    TestProvider p;
    auto image = std::make_unique<TOxDataItemImageImpl>();
    image->SetImageIndex(3);
    image->Alignment = TAlignment::taCenter;
    p.knight->AddExtension(std::move(image));
    p.root.AddExtension(std::make_unique<TOxCustomDataItemsTextRenderer>());

    auto copy = RoundTrip(p.root);
    // Ends the test on a wrong count, since the next line takes the first item.
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->DataItem(0)->ID(), p.board->ID());
    IOxDataItem* knight = FindDataItem(copy.get(), copy.get(), "Board/Black/Knight");
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->ID(), p.knight->ID());
    auto* readImage = Supports<IOxDataItemImage>(knight);
    ASSERT_NE(readImage, nullptr);
    EXPECT_EQ(readImage->ImageIndex(), 3);
    // The alignment is read from the implementing class, which needs the cast from the interface
    // back to the item.
    EXPECT_EQ(static_cast<TOxBaseDataItem*>(knight)->Extension<TOxDataItemImageImpl>()->Alignment,
              TAlignment::taCenter);
    EXPECT_NE(copy->Extension<TOxCustomDataItemsTextRenderer>(), nullptr) << "the list's own extension";
    EXPECT_EQ(knight->Owner()->ParentItem()->ID(), p.black->ID()) << "sub-items know their parent";
}

// An item holds one extension of a class: a stored one of a class it already has gives that
// one its values instead of being added.
TEST(DataItems, AStoredExtensionOfAClassTheItemHasGivesItItsValues) {
    // No TestProvider is made here, so the classes have to be registered directly.
    RegisterDataProviderClasses();
    TOxBaseDataItem stored;
    auto image = std::make_unique<TOxDataItemImageImpl>();
    image->SetImageIndex(3);
    stored.AddExtension(std::move(image));
    TOxBaseDataItem item;
    item.AddExtension(std::make_unique<TOxDataItemImageImpl>());
    item.AddExtension(std::make_unique<TOxDataItemTextImpl>());

    // The item has two extensions and the stream holds one, of a class already present. The count
    // stays 2, and the image index becomes 3 in the existing extension.
    StoreInto(stored, item);
    EXPECT_EQ(item.ExtensionCount(), 2);
    ASSERT_NE(item.Extension<TOxDataItemImageImpl>(), nullptr);
    EXPECT_EQ(item.Extension<TOxDataItemImageImpl>()->ImageIndex(), 3);
    EXPECT_NE(item.Extension<TOxDataItemTextImpl>(), nullptr) << "an extension of another class stays";
}

TEST(DataItems, ReadingRefusesMalformedCollections) {
    RegisterDataProviderClasses();
    struct Row {
        const char* name;
        std::function<void(TWriter&)> write;
        const char* error;
    };
    // Builds a writer of a collection with one element that has nothing but a class name. The
    // first WriteListEnd closes the element, the second the collection.
    auto element = [](const char* className) {
        return [className](TWriter& w) {
            w.WriteValue(TValueType::vaCollection);
            w.WriteListBegin();
            w.WritePropName("ClassName");
            w.WriteString(className);
            w.WriteListEnd();
            w.WriteListEnd();
        };
    };
    const Row rows[] = {
        {"no collection", [](TWriter& w) { w.WriteString("Board"); }, "Expected collection"},
        {"first property not ClassName",
         [](TWriter& w) {
             // The same shape as above, but the element begins with its ID, so the reader meets a
             // property before it knows which class to create.
             w.WriteValue(TValueType::vaCollection);
             w.WriteListBegin();
             w.WritePropName("ID");
             w.WriteString("1234");
             w.WriteListEnd();
             w.WriteListEnd();
         },
         "Missing ClassName property"},
        {"an extension where items belong", element("TOxDataItemTextImpl"), "Invalid class type"},
        {"an unknown class", element("TOxNoSuchItem"), "Invalid class type"},
    };
    for (const Row& row : rows) {
        TMemoryStream stream;
        TWriter writer(stream);
        // Each stream is the property name Items, the row's value and a list end, so only the
        // value differs between rows.
        writer.WritePropName("Items");
        row.write(writer);
        writer.WriteListEnd();
        stream.SetPosition(0);
        TOxDataItemsList list;
        TReader reader(stream);
        try {
            reader.ReadProperties(&list);
            // ADD_FAILURE lets the remaining rows run, where FAIL would leave the test.
            ADD_FAILURE() << row.name << ": read without error";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), row.error) << row.name;
        }
        // A refused element must not stay behind in the list.
        EXPECT_EQ(list.Count(), 0) << row.name;
    }
}

TEST(DataItems, TextRendererDrawsCaptionsAndRefusesIndexesOutsideTheList) {
    vcl::testing::ProcessMessages();
    TestProvider p;
    // This item gets no text extension. It is the third in the list after Board and Clock, so the
    // valid indexes are 0 to 2.
    TOxBaseDataItem* bare = p.root.Append(std::make_unique<TOxBaseDataItem>());
    auto* renderer = static_cast<TOxCustomDataItemsTextRenderer*>(
        p.root.AddExtension(std::make_unique<TOxCustomDataItemsTextRenderer>()));
    TCanvas* canvas = GetDC(0);
    EXPECT_EQ(renderer->MeasureItemByIndex(canvas, 0), canvas->TextExtent("Board"));
    // An item without text is measured as the message that says so, and index -1 is measured as a
    // sample text; neither is an error.
    EXPECT_EQ(renderer->MeasureItem(canvas, bare),
              canvas->TextExtent("(item does not support the IOxDataItemText interface)"));
    EXPECT_EQ(renderer->MeasureItemByIndex(canvas, -1), canvas->TextExtent("WyWyWyWyWyWyWyWyWyWy"));
    // 3 is the first index past the end. -2 stands for the negative ones, because -1 has a meaning
    // of its own when measuring.
    for (int bad : {3, -2}) {
        try {
            renderer->DrawItemByIndex(canvas, bad, {0, 0, 50, 20});
            ADD_FAILURE();
        } catch (const EOXCLDataItems& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Listenindex überschreitet das Maximum (" + std::to_string(bad) + ")");
        }
    }
    EXPECT_NE(Supports<IOxDataItemsRenderer>(static_cast<IOxDataItems*>(&p.root)), nullptr)
        << "the list answers for its extension";
}

TEST(DataItems, ManagementAddsAndRefusesToDeleteWhatIsNotThere) {
    TOxDataItemsList list;
    auto* manage = static_cast<TOxBaseDataItemsListManagement*>(
        list.AddExtension(std::make_unique<TOxBaseDataItemsListManagement>()));
    // Add creates the item itself and returns it, and each new item has its own identifier.
    IOxDataItem* first = manage->Add();
    manage->Add();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_NE(first->ID(), list.Items(1)->ID());
    manage->Remove(first);
    EXPECT_EQ(list.Count(), 1);
    // One item is left at this point, so 5 lies outside the list.
    EXPECT_THROW(manage->Delete(5), EOXCLDataItems);
    EXPECT_THROW(manage->Remove(first), EOXCLDataItems) << "already gone";
    manage->Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(DataContexts, NamesPathsAncestorsAndRefusals) {
    TestProvider p;
    auto* all = p.contexts.Add<TOxFixedDataContext>("All");
    auto* mine = p.contexts.Add<TOxManagedDataContext>("Mine");
    auto* derived = p.contexts.Add<TOxDataContext>("Derived");
    // Derived has no items of its own here: it shows those of Mine, its ancestor, while All has no
    // ancestor and falls back to the provider's list.
    derived->SetAncestor(mine);
    // The item goes into the list that belongs to Mine, not into the provider's root, so finding
    // it through Derived proves the inheritance.
    TestProvider::Add(static_cast<TOxBaseDataItems*>(mine->Items()), "Own");

    EXPECT_THROW(p.contexts.Add<TOxDataContext>("mine"), EOXCLDataContexts) << "names ignore case";
    try {
        TOxDataContext orphan(nullptr);
        FAIL();
    } catch (const EOXCLDataContexts& e) {
        EXPECT_STREQ(e.what(), "Cannot create a context without a context list owner");
    }
    EXPECT_EQ(all->Items(), &p.root) << "without ancestor: the provider's items";
    EXPECT_EQ(CaptionOf(derived->Items()->Items(0)), "Own") << "the ancestor's items";

    struct Row {
        std::string path;
        IOxDataContext* expected;
    };
    // In a context path ".." leads to the ancestor: from Derived to Mine, and from Mine, which has
    // none, to null. In the fourth row the doubled separator leads away from Mine to All in the
    // provider's list.
    const Row rows[] = {{"derived", derived},
                        {"Derived\\..", mine},
                        {"Derived/../..", nullptr},
                        {"Mine/\\ALL", all},
                        {"Nowhere", nullptr}};
    for (const Row& row : rows)
        EXPECT_EQ(p.contexts.FindContext(row.path), row.expected) << row.path;

    EXPECT_THROW(p.contexts.Delete(all), EOXCLDataContexts) << "fixed";
    // Deleting Mine also clears it as the ancestor of Derived, so no pointer to it stays behind.
    // Of the three contexts two remain.
    EXPECT_TRUE(p.contexts.Delete(mine));
    EXPECT_EQ(derived->Ancestor(), nullptr);
    EXPECT_EQ(p.contexts.Count(), 2);
}

TEST(DataConsumers, ContextAndItemSelectionRefuseWhatTheProviderLacks) {
    TestProvider p;
    p.contexts.Add<TOxDataContext>("All");
    TestProvider other;
    // It has the same name as the context of the first provider, so its refusal shows that the
    // owner is compared and not the name.
    auto* foreign = other.contexts.Add<TOxDataContext>("All");
    TOxDataConsumer consumer;
    auto* select = static_cast<TOxDataConsumerItemSelect*>(
        consumer.AddExtension(std::make_unique<TOxDataConsumerItemSelect>()));

    // Turns a call into the message it throws, or into a fixed text if it throws nothing, so both
    // outcomes are checked in the same way.
    auto error = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const EOXCLDataConsumer& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(error([&] { consumer.SetContext("All"); }),
              "You must specify a provider before setting the context");
    EXPECT_EQ(error([&] { select->SetItem(p.white->ID()); }),
              "You must specify a provider before setting the item");
    // Setting the provider also registers the consumer with it; setting null at the end removes it
    // again.
    consumer.SetProvider(&p);
    EXPECT_EQ(p.consumers.count(&consumer), 1u);
    EXPECT_EQ(error([&] { consumer.SetContext("Some"); }), "Provider has no context named \"Some\"");
    EXPECT_EQ(error([&] { consumer.SetContextObject(foreign); }),
              "The specified context is not part of the same provider");
    EXPECT_EQ(error([&] { consumer.SetContext("all"); }), "(no error)");
    // The name is given back as the context spells it, although it was set in lower case.
    EXPECT_EQ(consumer.Context(), "All");
    EXPECT_EQ(error([&] { select->SetItem(p.knight->ID()); }), "(no error)") << "found through the tree";
    EXPECT_EQ(select->Item(), p.knight->ID());
    EXPECT_EQ(error([&] { select->SetItem("0123"); }), "Item not found in the selected context");
    p.withContexts = false;
    EXPECT_EQ(error([&] { consumer.SetContext("All"); }), "Provider does not support contexts");
    consumer.SetProvider(nullptr);
    EXPECT_TRUE(p.consumers.empty());
}

TEST(DataConsumers, ViewListFlattensTheExpandedTree) {
    TestProvider p;
    TOxDataConsumer consumer;
    auto* view = static_cast<TOxDataConsumerViewList*>(
        consumer.AddExtension(std::make_unique<TOxDataConsumerViewList>()));
    EXPECT_EQ(view->LevelIndent, 16);
    consumer.SetProvider(&p);
    // Writes one dash for each level before the caption, so an item on level 2 appears as
    // "--Knight".
    auto shown = [&] {
        std::string s;
        for (int i = 0; i < view->Count(); ++i)
            s += std::string(static_cast<size_t>(view->Level(i)), '-') + CaptionOf(view->Item(i)) + " ";
        return s;
    };
    EXPECT_EQ(shown(), "Board Clock ");
    EXPECT_TRUE(view->HasChildren(0));
    // Board must be expanded first: only then does Black have a row that IndexOf can find.
    view->SetExpanded(0, true);
    view->SetExpanded(view->IndexOf(p.black), true);
    EXPECT_EQ(shown(), "Board -White -Black --Knight Clock ");
    // The rows are now Board 0, White 1, Black 2, Knight 3 and Clock 4. The sibling after Board is
    // therefore 4, past all its descendants, and Knight has none, which gives -1.
    EXPECT_EQ(view->Parent(3), 2);
    EXPECT_EQ(view->NextSibling(1), 2);
    EXPECT_EQ(view->NextSibling(0), 4);
    EXPECT_EQ(view->PrevSibling(4), 0);
    EXPECT_EQ(view->NextSibling(3), -1);
    EXPECT_THROW(view->Item(9), EOXCLDataConsumer);

    // The two calls bracket a change to the tree. The view is empty between them and is rebuilt by
    // the second, with Board and Black still expanded.
    consumer.ProviderChanging();
    EXPECT_EQ(view->Count(), 0) << "empty while the provider changes";
    TestProvider::Add(&p.root, "Notes");
    consumer.ProviderChanged();
    EXPECT_EQ(shown(), "Board -White -Black --Knight Clock Notes ") << "rebuilt, expansion kept";
}

TEST(DataProviderUnit, RegistersItsThirteenClassesByName) {
    RegisterDataProviderClasses();
    ASSERT_EQ(DataProviderClassNames().size(), 13u);
    for (const std::string& name : DataProviderClassNames())
        EXPECT_TRUE(IsClassRegistered(name)) << name;
    // The class is found in spite of the lower case, and the object reports its name in the
    // registered spelling. The caller owns what is created.
    std::unique_ptr<TPersistent> item(CreateRegisteredClass("toxbasedataitem"));
    EXPECT_NE(dynamic_cast<TOxBaseDataItem*>(item.get()), nullptr);
    EXPECT_EQ(item->ClassName(), "TOxBaseDataItem");
}

} // namespace
