// Background providers: finding the form's provider, mapping points through nested
// containers, and telling the clients that the background changed.
#include "background_doubles.h"

#include "widgets/foundation/intf_vesk_background.h"

#include "vcl/win_control.h"

#include <gtest/gtest.h>

using namespace widgets;
using vcl::TPoint;

namespace {

using namespace widgets::testing;

// Each step up adds the panel's Left and Top until the form is reached: x is 1 + 3 + 5 + 10 = 19
// and y is 1 + 4 + 7 + 20 = 32.
TEST(Background, PointMapsThroughTwoNestedProvidersToTheFormsBitmap) {
    vcl::TForm form(nullptr);
    FormFill fill(&form);
    Panel outer(&form, &form, vcl::Bounds(10, 20, 200, 150));
    Panel inner(&form, &outer, vcl::Bounds(5, 7, 100, 80));
    Panel leaf(&form, &inner, vcl::Bounds(3, 4, 20, 20));

    TPoint mapped;
    MapToParentBackPoint(&leaf, {1, 1}, mapped);
    EXPECT_EQ(mapped, (TPoint{1 + 3 + 5 + 10, 1 + 4 + 7 + 20}));

    IVeskBackground* provider = nullptr;
    ASSERT_TRUE(FindFormBackgroundProvider(&form, provider));
    EXPECT_EQ(provider, static_cast<IVeskBackground*>(&fill));
    // The outer panel sits on the form, so it gets the form fill's bitmap. The lookup for the
    // inner one stops at its parent and doesn't climb on to the form.
    EXPECT_EQ(GetParentBackBitmap(&outer), &fill.bitmap);
    EXPECT_EQ(GetParentBackBitmap(&inner), nullptr); // the outer panel has no bitmap of its own
}

TEST(Background, FormWithoutProviderOffersNothing) {
    vcl::TForm form(nullptr);
    Panel panel(&form, &form, vcl::Bounds(10, 20, 50, 50));
    TPoint mapped;
    MapToParentBackPoint(&panel, {4, 5}, mapped);
    // With no provider above, the point comes back as it was, without the panel's offset of (10,
    // 20).
    EXPECT_EQ(mapped, (TPoint{4, 5}));
    EXPECT_EQ(GetParentBackBitmap(&panel), nullptr);
    EXPECT_FALSE(HasParentBackBitmap(&panel));
    // Starts out non-null to show that a failed search sets it to null.
    IVeskBackground* provider = &panel;
    EXPECT_FALSE(FindFormBackgroundProvider(&form, provider));
    EXPECT_EQ(provider, nullptr);
}

// A bitmap on the parent isn't enough: the child must take part in the protocol and report itself
// transparent.
TEST(Background, ChildOfAProvidingPanelUsesItOnlyWhenTransparent) {
    vcl::TForm form(nullptr);
    Panel parent(&form, &form, vcl::Bounds(0, 0, 100, 100));
    Panel child(&form, &parent, vcl::Bounds(5, 5, 10, 10));
    parent.bitmap.SetSize(100, 100);
    EXPECT_FALSE(HasParentBackBitmap(&child));
    child.transparent = true;
    EXPECT_TRUE(HasParentBackBitmap(&child));
    EXPECT_EQ(GetParentBackPalette(&child), 0u);
    // A control that is no participant itself never has a parent background.
    vcl::TCustomControl plain(&form);
    plain.SetParent(&parent);
    EXPECT_FALSE(HasParentBackBitmap(&plain));
}

TEST(Background, NotifyReachesEveryParticipantButTheSender) {
    vcl::TForm form(nullptr);
    FormFill fill(&form);
    Panel a(&form, &form, vcl::Bounds(0, 0, 10, 10));
    Panel b(&form, &form, vcl::Bounds(20, 0, 10, 10));
    vcl::TCustomControl plain(&form);
    plain.SetParent(&form);

    // The form fill is the container: its children are the form's controls.
    NotifyBackgroundClients(&a, &fill);
    EXPECT_EQ(a.changes, 0);
    EXPECT_EQ(b.changes, 1);

    // Created after the first notification, so its count of 1 comes from UpdateBackgroundClients
    // alone, which tells the children of the panel and not the panel itself.
    Panel child(&form, &a, vcl::Bounds(1, 1, 5, 5));
    UpdateBackgroundClients(&a);
    EXPECT_EQ(child.changes, 1);
    EXPECT_EQ(a.changes, 0);

    // Neither side offers a background: nothing happens.
    NotifyBackgroundClients(&plain, &form);
    EXPECT_EQ(b.changes, 1);
}

TEST(Background, QueryComponentInterface) {
    vcl::TForm form(nullptr);
    Panel panel(&form, &form, vcl::Bounds(0, 0, 10, 10));
    // Non-null at first, so the null check below proves that a failed query clears it.
    void* intf = &panel;
    EXPECT_FALSE(QueryComponentInterface(nullptr, IID_IVeskBackground, &intf));
    EXPECT_EQ(intf, nullptr);
    EXPECT_FALSE(QueryComponentInterface(&form, IID_IVeskBackground, &intf));
    ASSERT_TRUE(QueryComponentInterface(&panel, IID_IVeskBackground, &intf));
    // A panel has several base classes, so its interface part can lie at another address than the
    // object. The query must return the converted pointer.
    EXPECT_EQ(intf, static_cast<IVeskBackground*>(&panel));
}

} // namespace
