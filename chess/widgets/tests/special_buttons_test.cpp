// The special buttons inside an edit: the speed button each item makes, the layout request
// the collection posts, settings forwarded to the button, the click order, and freeing in
// either order.
#include "library_fixture.h"

#include "widgets/buttons/vesk_special_buttons.h"

#include "vcl/forms.h"
#include "vcl/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// An edit that hears of its buttons' clicks and counts its WM_SIZE messages.
class ButtonEdit : public vcl::TCustomControl, public IVeskButtonEdit {
public:
    // The log is held by reference and shared with the item's handler, so one list records the
    // order of both; it has to outlive the edit.
    ButtonEdit(vcl::TComponent* AOwner, std::vector<std::string>& Log)
        : vcl::TCustomControl(AOwner), log_(Log) {}

    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override {
        // Both identifiers give the same interface pointer, and an unknown one leaves null behind
        // along with the error code.
        if (vcl::IsEqualGUID(IID, IID_IVeskButtonEdit) || vcl::IsEqualGUID(IID, vcl::IID_IInterface)) {
            *Obj = static_cast<IVeskButtonEdit*>(this);
            return vcl::S_OK;
        }
        *Obj = nullptr;
        return vcl::E_NOINTERFACE;
    }
    // The form owns the edit, so references are not counted and releasing the interface never
    // frees it.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    void SpecialButtonClicked(TVeskSpeedButton* Button, int Index) override {
        log_.push_back("edit " + std::to_string(Index) + (Button != nullptr ? " button" : ""));
    }
    void WndProc(vcl::TMessage& Message) override {
        // Only a WM_SIZE with both parameters zero counts as a layout request; an ordinary resize
        // carries the new size in LParam. Each message still goes on to the base class.
        if (Message.Msg == vcl::WM_SIZE && Message.WParam == 0 && Message.LParam == 0)
            ++sizes;
        vcl::TCustomControl::WndProc(Message);
    }

    int sizes = 0;

private:
    std::vector<std::string>& log_;
};

class SpecialButtonsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form = std::make_unique<vcl::TForm>(nullptr);
        edit = new ButtonEdit(form.get(), log);
        edit->SetParent(form.get());
        // Asking for the handle creates the window, which posted messages need as their target.
        edit->Handle();
        // With true the collection posts layout requests to the edit; the last test passes false
        // to show the quiet case.
        buttons = std::make_unique<TVeskSpecialButtons>(edit, true);
    }
    void TearDown() override {
        // The usual order frees the collection while its edit still lives. A test that has already
        // reset either pointer is fine, since resetting an empty one does nothing.
        buttons.reset();
        form.reset();
        LibraryTest::TearDown();
    }

    // Declared before the form, the log is destroyed after it and so outlives the edit that refers
    // to it.
    std::vector<std::string> log;
    std::unique_ptr<vcl::TForm> form;
    ButtonEdit* edit = nullptr;
    std::unique_ptr<TVeskSpecialButtons> buttons;
};

TEST_F(SpecialButtonsTest, EachItemShowsASpeedButtonInsideTheEdit) {
    TVeskSpecialButton* first = buttons->Add();
    TVeskSpecialButton* second = buttons->Add();
    ASSERT_NE(second->SpeedButton(), nullptr);
    EXPECT_EQ(second->SpeedButton()->Parent(), edit);
    EXPECT_EQ(second->SpeedButton()->Owner(), edit);
    EXPECT_TRUE(second->SpeedButton()->Visible());
    // The tag carries the item's index, starting at 0, the same number the click handlers report.
    EXPECT_EQ(first->SpeedButton()->Tag, 0);
    EXPECT_EQ(second->SpeedButton()->Tag, 1);
    EXPECT_FALSE(second->SpeedButton()->GetCtlXP());
    EXPECT_FALSE(second->SpeedButton()->HideHint);
    // Advancing by zero delivers the posted messages without moving the time on. Two items give
    // two requests, so they are not merged into one.
    Advance(0);
    EXPECT_EQ(edit->sizes, 2);
}

TEST_F(SpecialButtonsTest, SettingsReachTheSpeedButton) {
    TVeskSpecialButton* item = buttons->Add();
    // The button is fetched once; the settings below must reach this same object and not a
    // replacement.
    TVeskSpeedButton* button = item->SpeedButton();
    item->SetCaption("...");
    item->SetHint("Browse");
    EXPECT_EQ(button->Caption(), "...");
    EXPECT_EQ(button->Hint, "Browse");
    item->SetGroupIndex(3);
    item->SetAllowAllUp(true);
    item->SetEnabled(false);
    item->SetCursor(vcl::crHandPoint);
    EXPECT_EQ(button->GroupIndex(), 3);
    EXPECT_TRUE(item->AllowAllUp());
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Cursor(), vcl::crHandPoint);

    vcl::TBitmap glyph(8, 8);
    item->SetGlyph(&glyph);
    item->Layout()->SetArrow(true);
    EXPECT_TRUE(button->ButtonLayout()->Arrow());
    item->Font()->SetSize(14);
    EXPECT_EQ(button->Font()->Size(), 14);
    // The glyph is checked after the layout and font changes, so it must have survived them.
    EXPECT_EQ(button->Glyph()->Width(), 8);
    item->Font()->SetName("Arial");
    item->FontFX()->SetAngle(90);
    EXPECT_EQ(button->FontFX()->Angle(), 90);

    const int sizes = edit->sizes;
    Advance(0);
    EXPECT_GT(edit->sizes, sizes);
}

TEST_F(SpecialButtonsTest, ItemHearsOfTheClickBeforeTheEdit) {
    buttons->Add();
    // The second item is the one clicked, so the index 1 cannot be mistaken for a default of 0.
    TVeskSpecialButton* item = buttons->Add();
    item->OnClick = [this](vcl::TObject* Sender, int Index) {
        log.push_back("item " + std::to_string(Index) + (Sender != nullptr ? " sender" : ""));
    };
    // One click makes two entries, and comparing the whole list checks their order and that
    // neither comes twice.
    item->SpeedButton()->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"item 1 sender", "edit 1 button"}));
}

TEST_F(SpecialButtonsTest, AssignCopiesTheSettings) {
    TVeskSpecialButton* source = buttons->Add();
    source->SetCaption("x");
    source->SetGroupIndex(2);
    source->SetEnabled(false);
    TVeskSpecialButton* target = buttons->Add();
    // Assign has to pass the values on to the target's own button as well as store them in the
    // item.
    target->Assign(source);
    EXPECT_EQ(target->Caption(), "x");
    EXPECT_EQ(target->SpeedButton()->Caption(), "x");
    EXPECT_EQ(target->GroupIndex(), 2);
    EXPECT_FALSE(target->SpeedButton()->Enabled());
}

TEST_F(SpecialButtonsTest, ItemOrEditMayGoFirst) {
    TVeskSpecialButton* item = buttons->Add();
    // The count is taken with the item's button in place, so deleting the item must lower it by
    // exactly one.
    const int before = edit->ComponentCount();
    delete item;
    EXPECT_EQ(edit->ComponentCount(), before - 1);

    TVeskSpecialButton* kept = buttons->Add();
    // Here the button goes first. The item must drop its pointer, and the caption set below must
    // work with no button to forward to.
    delete kept->SpeedButton();
    EXPECT_EQ(kept->SpeedButton(), nullptr);
    kept->SetCaption("still safe");
    // The edit frees its remaining buttons, then the collection its items.
    buttons->Add();
    form.reset();
    // Freeing the form takes the edit and its buttons but leaves the items: the kept one and the
    // one just added, as the first was deleted.
    EXPECT_EQ(buttons->Count(), 2);
    buttons.reset();
}

TEST_F(SpecialButtonsTest, WithoutArrangeNothingIsPosted) {
    TVeskSpecialButtons quiet(edit, false);
    // The fixture's own collection is empty here, so any request counted would come from this one.
    quiet.Add()->SetCaption("a");
    Advance(0);
    EXPECT_EQ(edit->sizes, 0);
}

} // namespace
