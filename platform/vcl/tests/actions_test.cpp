/*
 * Tests how actions, their list and its images work with a linked control, and how the standard
 * icons are loaded and drawn. The Actions fixture builds a form with a list, an action and a pane;
 * each of its tests links the pane with SetAction when it needs to, then changes the action and
 * looks at the pane. The icon test stands apart and samples pixels from a bitmap.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/actions.h"
#include "vcl/bitmap.h"
#include "vcl/img_list.h"
#include "vcl/system_icons.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// A control with a checked state of its own, linked as the widget library's buttons are:
// its link hands Checked over, and ActionChange reads the action's picture.
class CheckedPane : public Pane {
public:
    using Pane::Pane;
    bool checked = false;
    int actionChanges = 0;
    // Stays -1 until ActionChange comes from an action that has an image list, so a count of 0 can
    // be told from no call.
    int imageCount = -1;

protected:
    // Carries the action's checked state to the pane's plain field, which the base link knows
    // nothing of.
    class Link : public TControlActionLink {
    public:
        explicit Link(CheckedPane* client) : TControlActionLink(client), client_(client) {}
        // The link holds while both sides agree: once the pane's own value differs from the
        // action's, changes of the action no longer overwrite it.
        bool IsCheckedLinked() const override {
            return TControlActionLink::IsCheckedLinked() && client_->checked == CustomAction()->Checked();
        }
        // The test compares with the action's present value, so the action has to call this before
        // it stores the new one. Going from false to true, both sides are still false here and the
        // pane takes true.
        void SetChecked(bool Value) override {
            if (IsCheckedLinked())
                client_->checked = Value;
        }

    private:
        CheckedPane* client_;
    };
    std::unique_ptr<TControlActionLink> CreateActionLink() override { return std::make_unique<Link>(this); }
    void ActionChange(TObject* Sender, bool CheckDefaults) override {
        // The base class runs first, so the ordinary properties are handled before the counters
        // record the call.
        Pane::ActionChange(Sender, CheckDefaults);
        ++actionChanges;
        if (auto* action = dynamic_cast<TCustomAction*>(Sender);
            action != nullptr && action->Images() != nullptr)
            imageCount = action->Images()->Count();
    }
};

class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        list = new TActionList(&form);
        action = new TAction(&form);
        action->SetActionList(list);
        action->SetCaption("&Flip");
        pane = new CheckedPane(&form, &form, {0, 0, 20, 20}, clRed);
    }
    // Owner of the list, the action and the pane, which is why the fixture has bare pointers and
    // no TearDown.
    TForm form{nullptr};
    TActionList* list = nullptr;
    TAction* action = nullptr;
    CheckedPane* pane = nullptr;
};

TEST_F(Actions, LinkingTakesTheActionsPropertiesAndChangesFollow) {
    pane->SetAction(action);
    EXPECT_EQ(pane->Action(), action);
    EXPECT_EQ(pane->Caption(), "&Flip");
    // Counted after linking, so calls made by SetAction itself cannot satisfy the later
    // comparison.
    const int before = pane->actionChanges;
    action->SetChecked(true);
    EXPECT_TRUE(pane->checked) << "Checked reaches the client through its link";
    EXPECT_GT(pane->actionChanges, before);
    action->SetEnabled(false);
    EXPECT_FALSE(pane->Enabled());
    action->SetHint("Flips the board");
    EXPECT_EQ(pane->Hint, "Flips the board");
    EXPECT_EQ(action->Index(), 0);
    EXPECT_EQ(list->ActionCount(), 1);
}

TEST_F(Actions, AClickExecutesTheActionUnlessTheControlHasItsOwnHandler) {
    pane->SetAction(action);
    std::vector<TComponent*> executedFor;
    action->OnExecute = [&](TObject* sender) {
        EXPECT_EQ(sender, action);
        // ActionComponent is read while the handler runs, to show which control set the action
        // off.
        executedFor.push_back(action->ActionComponent);
    };
    pane->Click();
    EXPECT_EQ(executedFor, (std::vector<TComponent*>{pane}));
    action->SetEnabled(false);
    pane->Click();
    EXPECT_EQ(executedFor.size(), 1u) << "a disabled action does not run";
    action->SetEnabled(true);
    bool own = false;
    // A handler that differs from the action's takes over the click, so the execution count stays
    // at 1.
    pane->OnClick = [&](TObject*) { own = true; };
    pane->Click();
    EXPECT_TRUE(own);
    EXPECT_EQ(executedFor.size(), 1u);
}

TEST_F(Actions, FreedActionsAndImageListsAreForgotten) {
    auto* images = new TImageList(&form);
    list->SetImages(images);
    pane->SetAction(action);
    // Deleted while the list still refers to it; the list must drop its pointer by itself, as the
    // pane must for the action below.
    delete images;
    EXPECT_EQ(list->Images(), nullptr);
    delete action;
    EXPECT_EQ(pane->Action(), nullptr);
    pane->Click(); // nothing left to execute
    EXPECT_EQ(list->ActionCount(), 0);
}

TEST_F(Actions, TheActionsPictureComesFromItsListsImages) {
    auto* images = new TImageList(&form);
    // Two 16-pixel pictures side by side. AddMasked answers the index of the first, 0, and the
    // count becomes 2.
    TBitmap strip(32, 16);
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect({0, 0, 32, 16});
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect({20, 4, 28, 12}); // in the second picture
    EXPECT_EQ(images->AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(images->Count(), 2);
    EXPECT_EQ(images->Add(nullptr, nullptr), -1);
    list->SetImages(images);
    action->SetImageIndex(1);
    pane->SetAction(action);
    EXPECT_EQ(pane->imageCount, 2);

    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect({0, 0, 16, 16});
    // Picture 1 starts at x = 16 in the strip, so glyph point (8, 8) is strip point (24, 8),
    // inside the blue square, and (1, 1) is (17, 1), in the mask colour.
    images->Draw(glyph.Canvas(), 0, 0, action->ImageIndex());
    EXPECT_EQ(glyph.Canvas()->Pixels(8, 8), clBlue);
    EXPECT_EQ(glyph.Canvas()->Pixels(1, 1), clWhite) << "the mask colour stays transparent";
    images->Draw(glyph.Canvas(), 0, 0, 7); // no such picture: nothing drawn
    EXPECT_EQ(glyph.Canvas()->Pixels(1, 1), clWhite);
}

TEST(SystemIcons, TheStandardIconsAreDrawnAndOthersRefused) {
    struct Case {
        uintptr_t name;
        QPoint at;
        TColor expected; // the dominant channel's colour at that point
    } const cases[] = {
        {IDI_HAND, {5, 16}, clRed},
        {IDI_QUESTION, {5, 16}, clBlue},
        {IDI_ASTERISK, {5, 16}, clBlue},
        {IDI_EXCLAMATION, {8, 26}, clYellow},
    };
    for (const Case& c : cases) {
        HICON icon = LoadIcon(0, c.name);
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->Width(), 32);
        EXPECT_EQ(LoadIcon(0, c.name), icon) << "shared";
        TBitmap canvas(32, 32);
        canvas.Canvas()->Brush()->SetColor(clWhite);
        canvas.Canvas()->FillRect({0, 0, 32, 32});
        ASSERT_TRUE(DrawIcon(canvas.Canvas(), 0, 0, icon));
        const QRgb p = canvas.Image().pixel(c.at);
        // Each channel is pushed to 0 or 255 around 150, so shades need not match exactly: the
        // triangle's (250, 200, 20) becomes (255, 255, 0), which is clYellow.
        const TColor seen = RGB(qRed(p) > 150 ? 255 : 0, qGreen(p) > 150 ? 255 : 0, qBlue(p) > 150 ? 255 : 0);
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(canvas.Canvas()->Pixels(0, 0), clWhite) << "corners are transparent";
    }
    // One below IDI_HAND, so just outside the accepted range; the next line has a valid name but a
    // non-zero instance.
    EXPECT_EQ(LoadIcon(0, 32512), nullptr);
    EXPECT_EQ(LoadIcon(1, IDI_HAND), nullptr);
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, LoadIcon(0, IDI_HAND)));
}

} // namespace
