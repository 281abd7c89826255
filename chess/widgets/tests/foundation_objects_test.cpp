// Property objects, components and change links: who hears a change, how often, and
// that either side of a link can go first.
#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_object.h"

#include <gtest/gtest.h>

#include <memory>

using namespace widgets;

namespace {

// The update lock behaves alike in property objects and components.
template <typename T> class UpdateLock : public ::testing::Test {
protected:
    // The two types are built differently: a component takes an owner, a property object takes
    // nothing. The branch is chosen at compile time, so the constructor a type lacks is never
    // compiled. The null owner leaves the unique_ptr as the one that frees the component.
    std::unique_ptr<T> Make() {
        if constexpr (std::is_constructible_v<T, vcl::TComponent*>)
            return std::make_unique<T>(nullptr);
        else
            return std::make_unique<T>();
    }
};
using Notifiers = ::testing::Types<TVeskObject, TVeskCustomComponent>;
TYPED_TEST_SUITE(UpdateLock, Notifiers);

// EndUpdate's argument decides what becomes of changes made under the lock: false drops them, true
// raises a single notification for however many there were.
TYPED_TEST(UpdateLock, EndUpdateNotifiesOnceOrNotAtAll) {
    auto object = this->Make();
    int changes = 0;
    vcl::TObject* sender = nullptr;
    object->OnChange = [&](vcl::TObject* s) {
        ++changes;
        sender = s;
    };

    object->BeginUpdate();
    object->Change();
    // A change reported by a sub-object has to respect the lock just as a direct Change does.
    object->SubObjectChanged(nullptr);
    object->EndUpdate(false);
    EXPECT_EQ(changes, 0);

    // The count still stands at 0 here, so the two changes under this lock may add exactly one.
    object->BeginUpdate();
    object->Change();
    object->Change();
    object->EndUpdate(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, object.get());

    // The lock has no count: one EndUpdate ends two BeginUpdate calls.
    object->BeginUpdate();
    object->BeginUpdate();
    object->EndUpdate(false);
    // This call gets through because the lock is already open, taking the count from 1 to 2. With
    // a counted lock one level would still be held and the count would stay at 1.
    object->SubObjectChanged(nullptr);
    EXPECT_EQ(changes, 2);
}

// A listener with its own link. The handler captures this, so a Client must stay where it was
// built: copying or moving it would leave the link calling the old address.
struct Client {
    TVeskChangeLink link;
    int heard = 0;
    vcl::TObject* sender = nullptr;
    Client() {
        link.OnChange = [this](vcl::TObject* s) {
            ++heard;
            sender = s;
        };
    }
};

TEST(ChangeLinks, ControllerNotifiesItselfThenItsLinksWithItselfAsSender) {
    TVeskBaseController controller(nullptr);
    Client a;
    Client b;
    // The three handlers write to one list, so the check covers the order of the calls as well as
    // their number.
    std::vector<std::string> order;
    controller.OnChange = [&](vcl::TObject*) { order.push_back("controller"); };
    // Replacing the handler disconnects the one set in Client's constructor, so heard stays 0 in
    // this test.
    a.link.OnChange = [&](vcl::TObject* s) {
        order.push_back("a");
        a.sender = s;
    };
    b.link.OnChange = [&](vcl::TObject*) { order.push_back("b"); };
    controller.RegisterChanges(&a.link);
    controller.RegisterChanges(&b.link);
    // A null link is accepted and adds nothing: the order below still has three entries.
    controller.RegisterChanges(nullptr);
    EXPECT_EQ(a.link.Sender, &controller);

    controller.Change();
    EXPECT_EQ(order, (std::vector<std::string>{"controller", "a", "b"}));
    EXPECT_EQ(a.sender, &controller);
}

TEST(ChangeLinks, LockedOrLoadingControllerIsSilent) {
    TVeskBaseController controller(nullptr);
    Client client;
    int own = 0;
    controller.OnChange = [&](vcl::TObject*) { ++own; };
    controller.RegisterChanges(&client.link);

    // Ending with false matters, since true would raise a notification of its own and spoil the
    // count of zero.
    controller.BeginUpdate();
    controller.Change();
    controller.EndUpdate(false);
    controller.SetLoading(true);
    controller.Change();
    EXPECT_EQ(own + client.heard, 0);
    // Leaving the loading state does not make up for the change dropped during it. The next Change
    // brings both counters to 1, not 2.
    controller.SetLoading(false);
    controller.Change();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(client.heard, 1);
}

// The list does not filter duplicates: a link entered twice is called twice for one change.
TEST(ChangeLinks, TwiceRegisteredLinkHearsTwiceAndUnregistersOneAtATime) {
    TVeskBaseController controller(nullptr);
    Client client;
    controller.RegisterChanges(&client.link);
    controller.RegisterChanges(&client.link);
    controller.Change();
    EXPECT_EQ(client.heard, 2);

    // One of the two entries goes, yet Sender is cleared at once. The entry that is left still
    // works, so the next change takes heard from 2 to 3.
    controller.UnregisterChanges(&client.link);
    EXPECT_EQ(client.link.Sender, nullptr);
    EXPECT_EQ(controller.LinkCount(), 1);
    controller.Change();
    EXPECT_EQ(client.heard, 3);
}

TEST(ChangeLinks, DestroyedLinkLeavesNoEntryBehind) {
    TVeskBaseController controller(nullptr);
    {
        // The clients die in reverse order at the end of this block, once before twice. The second
        // is the hard case: its Sender is already null, so Sender cannot lead it to the entry
        // still listed.
        Client twice;
        controller.RegisterChanges(&twice.link);
        controller.RegisterChanges(&twice.link);
        // Sender is cleared here while one entry is still listed.
        controller.UnregisterChanges(&twice.link);
        Client once;
        controller.RegisterChanges(&once.link);
    }
    EXPECT_EQ(controller.LinkCount(), 0);
    controller.Change(); // under ASan: no call into a freed link
}

TEST(ChangeLinks, ControllerFreedFirstClearsItsLinks) {
    Client client;
    {
        // The inner block frees the controller while the client lives on, with two entries to
        // clear for the same link.
        TVeskBaseController controller(nullptr);
        controller.RegisterChanges(&client.link);
        controller.RegisterChanges(&client.link);
    }
    EXPECT_EQ(client.link.Sender, nullptr);
    // The link's destruction at the end of the test must not touch the freed controller.
}

TEST(ChangeLinks, LinkFreedByAnEarlierHandlerIsNotCalled) {
    TVeskBaseController controller(nullptr);
    Client first;
    auto second = std::make_unique<Client>();
    // This handler runs while the controller is walking its links, so the list shrinks during the
    // walk and the next link is already gone when its turn comes.
    first.link.OnChange = [&](vcl::TObject*) { second.reset(); };
    controller.RegisterChanges(&first.link);
    controller.RegisterChanges(&second->link);
    controller.Change();
    EXPECT_EQ(second, nullptr);
    // What remains is the entry of first, whose handler did the freeing.
    EXPECT_EQ(controller.LinkCount(), 1);
}

TEST(ChangeLinks, ControllerIsNotInheritable) {
    TVeskBaseController controller(nullptr);
    EXPECT_FALSE(controller.ComponentStyle.Contains(vcl::TComponentStyleFlag::csInheritable));
}

} // namespace
