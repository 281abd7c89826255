/*
 * Checks ownership, notification, naming and assignment of components, then collections and the
 * pointer list, using throwaway objects and no window. Watcher writes what it hears and its own
 * destruction into a log vector held by the test, so a test can compare the whole order of events
 * at the end. Item and CountingCollection do the same for collections by carrying a value and
 * counting updates. The log must outlive its watchers, so the tests declare it before the owners
 * that free them.
 */
#include "vcl/classes.h"
#include "vcl/collections.h"
#include "vcl/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// Records the notifications it hears, and its own destruction.
class Watcher : public TComponent {
public:
    Watcher(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TComponent(owner), log_(log), tag_(std::move(name)) {}
    // This body runs before the TComponent destructor, so "freed" is logged ahead of anything the
    // base class tells other components.
    ~Watcher() override { log_->push_back(tag_ + " freed"); }

    TComponent* Reference = nullptr;

    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // Only the removal of the very object held in Reference counts. Clearing the pointer here
        // keeps the watcher from holding a dead address.
        if (op == TOperation::opRemove && c == Reference) {
            Reference = nullptr;
            log_->push_back(tag_ + " lost reference");
        }
    }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

TEST(Component, OwnerFreesOwnedComponentsLastFirst) {
    std::vector<std::string> log;
    auto* owner = new TComponent(nullptr);
    new Watcher(owner, &log, "a");
    new Watcher(owner, &log, "b");
    EXPECT_EQ(owner->ComponentCount(), 2);
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"b freed", "a freed"}));
}

TEST(Component, FreeingAnOwnedComponentRemovesItAndTellsItsSiblings) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* target = new TComponent(&owner);
    auto* sibling = new Watcher(&owner, &log, "sibling");
    sibling->Reference = target;
    delete target;
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), sibling);
    EXPECT_EQ(sibling->Reference, nullptr);
}

TEST(Component, FreeNotificationWorksAcrossOwnersBothWays) {
    std::vector<std::string> log;
    TComponent formA(nullptr);
    TComponent formB(nullptr);
    auto* user = new Watcher(&formA, &log, "user");
    auto* list = new Watcher(&formB, &log, "list");
    user->Reference = list;
    // The two watchers have different owners, so this asks list to tell user when it is destroyed.
    list->FreeNotification(user);
    list->Reference = user;
    delete list;
    EXPECT_EQ(user->Reference, nullptr);
    // The dead component is forgotten: freeing the user later must not touch it.
    delete user;
    // "list lost reference" must not appear: list still pointed at user when it died, and by the
    // time user is freed it can hear nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"list freed", "user lost reference", "user freed"}));
}

TEST(Component, NamesMustBeIdentifiersAndUniqueUnderOneOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    EXPECT_EQ(owner.FindComponent("button1"), a);
    EXPECT_THROW(b->SetName("BUTTON1"), EComponentError);
    EXPECT_THROW(b->SetName("1Button"), EComponentError);
    EXPECT_THROW(b->SetName("Bad Name"), EComponentError);
    b->SetName("Button2");
    // The uniqueness check ignores case, so it has to skip the component being renamed, or this
    // call would clash with itself.
    a->SetName("button1"); // a case change of its own name is fine
    EXPECT_EQ(a->Name(), "button1");
}

TEST(Component, ClassNameIsTheUnqualifiedClass) {
    TComponent c(nullptr);
    EXPECT_EQ(c.ClassName(), "TComponent");
}

TEST(Persistent, AssignBetweenUnrelatedClassesRaisesConversionError) {
    TComponent a(nullptr);
    TComponent b(nullptr);
    try {
        a.Assign(&b);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
    }
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

class Item : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    int Value = 0;
    // The cast gives null for a null source as well as for another class, and both then fall
    // through to the base class.
    void Assign(TPersistent* source) override {
        if (auto* other = dynamic_cast<Item*>(source)) {
            Value = other->Value;
            return;
        }
        TCollectionItem::Assign(source);
    }
};

class CountingCollection : public TOwnedCollection {
public:
    using TOwnedCollection::TOwnedCollection;
    int updates = 0;

protected:
    void Update(TCollectionItem*) override { ++updates; }
};

TEST(Collection, AddDeleteMoveAndAssign) {
    TComponent owner(nullptr);
    CountingCollection c(&owner, CollectionItemClass<Item>());
    for (int v : {10, 20, 30})
        static_cast<Item*>(c.Add())->Value = v;
    EXPECT_EQ(c.updates, 3);
    // The values go from 10, 20, 30 to 30, 10, 20, so the delete below removes the 10 and leaves
    // 30, 20.
    c.Items(2)->SetIndex(0);
    EXPECT_EQ(static_cast<Item*>(c.Items(0))->Value, 30);
    EXPECT_EQ(c.Items(0)->Index(), 0);
    delete c.Items(1); // freeing an item takes it out of its collection
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(static_cast<Item*>(c.Items(1))->Value, 20);
    EXPECT_EQ(c.GetOwner(), &owner);

    CountingCollection copy(nullptr, CollectionItemClass<Item>());
    // This item is there to be replaced: after Assign the count is 2, not 3.
    copy.Add();
    copy.Assign(&c);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<Item*>(copy.Items(0))->Value, 30);
    EXPECT_EQ(copy.updates, 2); // the add, then one for the whole assignment
    EXPECT_THROW(copy.Items(2), EListError);
}

} // namespace

namespace {

TEST(List, KeepsPointersInOrderAndNamesBadIndexes) {
    int a = 1, b = 2, c = 3;
    TList list;
    list.Add(&a);
    list.Add(&c);
    list.Insert(1, &b);
    EXPECT_EQ(list.IndexOf(&b), 1);
    // The list goes from a, b, c to b, c, a here, then to c, b, a after the exchange.
    list.Move(0, 2);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list.Last(), &a);
    list.Exchange(0, 1);
    EXPECT_EQ(list.First(), &c);
    EXPECT_EQ(list.Remove(&c), 0);
    EXPECT_EQ(list.Remove(&c), -1);
    list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    EXPECT_EQ(list[0], &a);
    try {
        list.Delete(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    // Two pointers remain, so index 3 lies beyond even the end position, 2.
    EXPECT_THROW(list.Insert(3, &a), EListError);
}

} // namespace
