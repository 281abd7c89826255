// The control bases: bounds-change kinds, mouse enter and exit, the theme switch, the
// image-list reference with its change link and free notification, streaming, and the
// background a windowless control copies from its provider.
#include "background_doubles.h"
#include "library_fixture.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/controls/vesk_base_control.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_cont.h"

#include "vcl/class_registry.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// A control that counts repaint requests and records its bounds-change kinds.
class Probe : public TVeskBaseControl {
public:
    explicit Probe(vcl::TComponent* AOwner) : TVeskBaseControl(AOwner) {}

    // Counts first and then forwards, so the base class still reacts as it would in a real
    // control.
    void ObjectChanged(vcl::TObject* Sender) override {
        ++repaints;
        TVeskBaseControl::ObjectChanged(Sender);
    }
    bool IsTransparentBackground() override { return transparent; }
    // Adds the image reference and the background effects to what is streamed. Without these two
    // calls the form stream test would find neither in the copy.
    void DefineProperties(vcl::TFiler& Filer) override {
        TVeskBaseControl::DefineProperties(Filer);
        DefineImageProperties(Filer);
        DefineBackFXProperty(Filer);
    }

    int repaints = 0;
    bool transparent = false;
    std::vector<int> kinds;

protected:
    // Records each call separately, so a test can tell one call with both bits from two calls with
    // one bit each.
    void BoundsChanged(int Kind) override {
        kinds.push_back(Kind);
        TVeskBaseControl::BoundsChanged(Kind);
    }
};

// A control that draws with the platform theme.
class ThemedProbe : public Probe {
public:
    using Probe::Probe;
    bool IsThemeCapable() override { return true; }
};

TEST(VeskControl, BoundsChangeKinds) {
    // All rows start from (10, 10, 30, 20). A move together with a resize arrives as one call with
    // both bits set, and setting the same bounds again makes no call.
    const struct {
        vcl::TRect bounds;
        std::vector<int> kinds;
    } cases[] = {
        {vcl::Bounds(20, 10, 30, 20), {bckPosition}},
        {vcl::Bounds(10, 10, 31, 20), {bckSize}},
        {vcl::Bounds(0, 0, 5, 5), {bckPosition | bckSize}},
        {vcl::Bounds(10, 10, 30, 20), {}},
    };
    for (const auto& c : cases) {
        Probe probe(nullptr);
        probe.SetBounds(10, 10, 30, 20);
        // The first SetBounds is itself reported and must not be mixed with the change under test.
        probe.kinds.clear();
        probe.SetBoundsRect(c.bounds);
        EXPECT_EQ(probe.kinds, c.kinds);
    }
    Probe loading(nullptr);
    // While a control is loading, its bounds come from the stream and are not reported as changes.
    loading.SetLoading(true);
    loading.SetBounds(1, 2, 3, 4);
    EXPECT_TRUE(loading.kinds.empty());
}

TEST(VeskControl, EnterAndExitOnlyWhileEnabledAndNotDesigned) {
    const struct {
        // Either condition alone is enough to silence both events; the control must be enabled and
        // not in design mode.
        bool enabled, designing, fires;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        Probe probe(nullptr);
        probe.SetEnabled(c.enabled);
        probe.SetDesigning(c.designing);
        int enters = 0, exits = 0;
        probe.OnMouseEnter = [&](vcl::TObject*) { ++enters; };
        probe.OnMouseExit = [&](vcl::TObject*) { ++exits; };
        probe.Perform(vcl::CM_MOUSEENTER);
        EXPECT_TRUE(probe.MouseInControl()); // the framework's handler still runs
        probe.Perform(vcl::CM_MOUSELEAVE);
        EXPECT_EQ(enters, c.fires ? 1 : 0);
        EXPECT_EQ(exits, c.fires ? 1 : 0);
    }
}

using VeskControlThemes = LibraryTest;

TEST_F(VeskControlThemes, NeverInUseHere) {
    Probe plain(nullptr);
    ThemedProbe themed(nullptr);
    // The wish for themes is stored and read back, but UseThemes stays false even for the control
    // that can draw with them.
    for (Probe* p : {&plain, static_cast<Probe*>(&themed)}) {
        p->SetCtlXP(true);
        EXPECT_TRUE(p->GetCtlXP());
        EXPECT_FALSE(p->UseThemes());
    }
    void* intf = nullptr;
    ASSERT_TRUE(QueryComponentInterface(&themed, IID_IVeskThemeControl, &intf));
    // The query hands back an untyped pointer to the interface part of the object. It must be cast
    // to exactly the interface asked for, since that part need not start at the object's own
    // address.
    EXPECT_TRUE(static_cast<IVeskThemeControl*>(intf)->IsThemeCapable());
    EXPECT_NE(BackgroundOf(&themed), nullptr);
}

class BaseControlTest : public LibraryTest {
protected:
    // A list whose entry 0 holds a picture and entry 1 none.
    TVeskBitmapList* NewList(vcl::TComponent* Owner) {
        // With a null Owner the caller has to delete the list.
        auto* list = new TVeskBitmapList(Owner);
        vcl::TBitmap picture(4, 4);
        list->GetItem(list->Add(nullptr))->SetBitmap(&picture);
        list->Add(nullptr);
        return list;
    }
};

TEST_F(BaseControlTest, IndexesRepaintOnlyWhenTheyMatter) {
    Probe probe(nullptr);
    probe.SetImageByIndex(0, 5); // no list: stored without a repaint
    EXPECT_EQ(probe.ImageIndex(), 5);
    EXPECT_EQ(probe.repaints, 0);
    TVeskBitmapList* list = NewList(nullptr);
    probe.SetImageList(list);
    EXPECT_EQ(probe.repaints, 1);
    // The first argument selects the field: 0 is the image index, 1 the list index. A negative
    // list index is ignored, so ListIndex stays 0, and setting the image index to 5 again changes
    // nothing; neither repaints.
    probe.SetImageByIndex(1, -1);
    probe.SetImageByIndex(0, 5);
    EXPECT_EQ(probe.repaints, 1);
    EXPECT_EQ(probe.ListIndex(), 0);
    EXPECT_FALSE(probe.IsImageMissing());
    // Entry 1 exists but has no picture, so the move repaints and the image then counts as
    // missing.
    probe.SetImageByIndex(1, 1);
    EXPECT_EQ(probe.repaints, 2);
    EXPECT_TRUE(probe.IsImageMissing());
    list->Change(); // the list's own changes arrive through the link
    EXPECT_EQ(probe.repaints, 3);
    delete list;
}

TEST_F(BaseControlTest, FreedListLeavesTheReferenceEmptyAndRepaints) {
    Probe probe(nullptr);
    TVeskBitmapList* list = NewList(nullptr);
    probe.SetImageList(list);
    // The list is now referenced from two places, the control and its alpha blend effect. Each has
    // to let go by itself when the list is freed.
    probe.BackFX()->AlphaBlend()->SetImageList(list);
    probe.repaints = 0;
    delete list;
    EXPECT_EQ(probe.ImageList(), nullptr);
    EXPECT_EQ(probe.BackFX()->AlphaBlend()->ImageList(), nullptr);
    // Both references may ask for a repaint, so the test requires at least one and does not fix
    // the number.
    EXPECT_GE(probe.repaints, 1);
    EXPECT_TRUE(probe.IsImageMissing());
}

TEST_F(BaseControlTest, BackgroundChangeDropsTheEffectsBuffer) {
    Probe probe(nullptr);
    // The buffer is kept only in buffered mode, and it is Apply that fills it. Both steps are
    // needed before there is something to drop.
    probe.BackFX()->SetByIndex(TVeskBitmapEffectObject::fxBuffered, true);
    vcl::TBitmap picture(2, 2);
    picture.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    probe.BackFX()->Apply(&picture);
    ASSERT_TRUE(probe.BackFX()->BufferValid());
    probe.repaints = 0;
    probe.BackgroundChanged();
    // The buffered result was made from the old background, so it must be rebuilt even when the
    // control does not repaint at once.
    EXPECT_FALSE(probe.BackFX()->BufferValid());
    EXPECT_EQ(probe.repaints, 0); // it does not depend on the background
}

TEST_F(BaseControlTest, ListReferencesSurviveAFormStream) {
    // The second form starts empty, so the reader has to create the controls and the list from
    // their class names, which requires registered classes. The static makes this happen once per
    // process.
    static const bool registered = [] {
        vcl::RegisterClass<Probe>();
        vcl::RegisterClass<TVeskBitmapList>();
        return true;
    }();
    (void)registered;
    vcl::TForm form(nullptr);
    form.SetName("Form1");
    // The control comes first, so its reference is resolved once the list is read.
    auto* own = new Probe(&form);
    own->SetName("Own");
    own->SetParent(&form);
    auto* global = new Probe(&form);
    global->SetName("Global");
    global->SetParent(&form);
    TVeskBitmapList* list = NewList(&form);
    list->SetName("Pictures");
    own->SetImageList(list);
    own->SetImageByIndex(1, 1);
    own->BackFX()->SetByIndex(TVeskBitmapEffectObject::fxInvert, true);
    own->BackFX()->AlphaBlend()->SetImageList(list);
    // This list belongs to the global container and not to the form, so the stream cannot refer to
    // it as one of the form's components.
    global->SetImageList(GlobalContainer()->BitmapList());

    vcl::TForm copy(nullptr);
    CopyComponentThroughStream(form, copy);
    auto* ownCopy = dynamic_cast<Probe*>(copy.FindComponent("Own"));
    auto* globalCopy = dynamic_cast<Probe*>(copy.FindComponent("Global"));
    auto* listCopy = dynamic_cast<TVeskBitmapList*>(copy.FindComponent("Pictures"));
    ASSERT_NE(ownCopy, nullptr);
    ASSERT_NE(listCopy, nullptr);
    // The reference must lead to the list in the new form; pointing at the original would tie the
    // copy to another form's lifetime.
    EXPECT_EQ(ownCopy->ImageList(), listCopy);
    EXPECT_EQ(ownCopy->ListIndex(), 1);
    EXPECT_TRUE(ownCopy->BackFX()->Invert());
    EXPECT_EQ(ownCopy->BackFX()->AlphaBlend()->ImageList(), listCopy);
    // The global list reports itself as not stored, yet the copy ends up with the very same list
    // object.
    EXPECT_EQ(globalCopy->ImageList(), GlobalContainer()->BitmapList());
    EXPECT_FALSE(globalCopy->IsImageListStored());
    EXPECT_TRUE(ownCopy->IsImageListStored());
}

// A panel that shows its parent's background through itself, as a transparent panel does.
class PassThroughPanel : public Panel {
public:
    using Panel::Panel;
    // Both questions are passed on to the parent, so nested panels form a chain that ends at
    // whatever really supplies a background.
    vcl::TBitmap* BackgroundBitmap() override { return GetParentBackBitmap(this); }
    bool HasBackgroundBitmap() override { return HasParentBackBitmap(this); }
    bool IsTransparentBackground() override { return true; }
};

// The form fill's bitmap with pixel (x, y) in RGB(x, y, 9).
void Paint(FormFill& Fill) {
    // Each pixel's colour holds its own position, so a colour read from a drawn control tells
    // which spot of the background was copied. The size of 100 keeps x and y within one colour
    // byte.
    Fill.bitmap.SetSize(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            Fill.bitmap.Canvas()->SetPixel(x, y, vcl::RGB(x, y, 9));
}

vcl::TColor DrawnCorner(Probe& Control) {
    vcl::TBitmap target(6, 6);
    EXPECT_TRUE(Control.DrawBackground(target.Canvas(), {0, 0, 6, 6}, {0, 0}));
    return At(target, 0, 0);
}

TEST(VeskControlBackground, CopiesThePieceUnderItself) {
    // Locals are destroyed in reverse order. The form must come first so that the controls, which
    // it owns, are gone before it is; otherwise it would try to free objects on the stack.
    vcl::TForm form(nullptr);
    FormFill fill(&form);
    Paint(fill);
    Probe direct(&form);
    direct.SetParent(&form);
    direct.SetBounds(10, 20, 6, 6);
    EXPECT_TRUE(direct.HasBackgroundBitmap());
    EXPECT_EQ(DrawnCorner(direct), vcl::RGB(10, 20, 9));

    PassThroughPanel outer(&form, &form, vcl::Bounds(30, 5, 60, 60));
    PassThroughPanel inner(&form, &outer, vcl::Bounds(4, 7, 40, 40));
    Probe deep(&form);
    deep.SetParent(&inner);
    deep.SetBounds(2, 3, 6, 6);
    deep.transparent = true;
    EXPECT_TRUE(deep.HasBackgroundBitmap());
    // The offsets of all levels add up: 30 + 4 + 2 = 36 across and 5 + 7 + 3 = 15 down. Point (1,
    // 1) of the control is therefore (37, 16), and its corner shows the pixel at (36, 15).
    EXPECT_EQ(deep.MapToBackground({1, 1}), (vcl::TPoint{37, 16}));
    EXPECT_EQ(DrawnCorner(deep), vcl::RGB(36, 15, 9));
}

TEST(VeskControlBackground, PlainParentGivesNothingButAnswersTrue) {
    vcl::TForm form(nullptr);
    vcl::TPanel panel(&form);
    panel.SetParent(&form);
    Probe probe(&form);
    probe.SetParent(&panel);
    probe.SetBounds(1, 1, 6, 6);
    probe.transparent = true;
    EXPECT_FALSE(probe.HasBackgroundBitmap());
    EXPECT_EQ(probe.BackgroundBitmap(), nullptr);
    vcl::TBitmap target(6, 6);
    // Filled beforehand so that an untouched target can be recognised: DrawBackground answers true
    // although there is no background to copy, and the lime must still be there.
    target.Canvas()->Brush()->SetColor(vcl::clLime);
    target.Canvas()->FillRect({0, 0, 6, 6});
    EXPECT_TRUE(probe.DrawBackground(target.Canvas(), {0, 0, 6, 6}, {0, 0}));
    EXPECT_EQ(At(target, 3, 3), vcl::clLime);
}

} // namespace
