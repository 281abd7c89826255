// The combo boxes: the picture of each item, ImagesOnly following its list, the measured
// item heights, and the focus hand-over after a pick.
#include "paint_host.h"
#include "property_stream.h"

#include "widgets/edits/vesk_custom_image_combo_box.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/std_ctrls.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Opens up what the tests must reach: MeasureItem can be called with a height of the test's
// choosing, a key can be pressed without a message, and the open list can be grabbed as an image.
class Combo : public TVeskImageComboBox {
public:
    using TVeskImageComboBox::MeasureItem;
    using TVeskImageComboBox::TVeskImageComboBox;
    // Calls the key handler directly with an empty shift state. No selection notice comes with it,
    // so tests that need one send it themselves.
    void PressKey(uint16_t Key) { KeyDown(Key, {}); }
    // Qt shows the drop-down list in a top-level window of its own, so a grab of the form would
    // miss it. view()->window() reaches that window, and the list must be dropped down first.
    QImage GrabList() { return vcl::TCustomComboBox::Combo()->view()->window()->grab().toImage(); }
};

class ComboTest : public PaintHostTest {
protected:
    void SetUp() override {
        PaintHostTest::SetUp();
        list = new TVeskBitmapList(&form);
        // The pictures are 10, 20, 30, 40 and 50 pixels square, so a picture's size tells its
        // index. The height test depends on these numbers.
        for (int i = 0; i < 5; ++i)
            AddPicture(10 + i * 10);
        combo = new Combo(&form);
        combo->SetParent(&form);
        combo->SetBounds(10, 10, 200, 24);
        combo->SetImageList(list);
    }
    // A Size x Size picture in Color.
    void AddPicture(int Size, vcl::TColor Color = vcl::clGray) {
        vcl::TBitmap picture(Size, Size);
        picture.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        picture.Canvas()->Brush()->SetColor(Color);
        picture.Canvas()->FillRect({0, 0, Size, Size});
        list->GetItem(list->Add(nullptr))->SetBitmap(&picture);
    }

    TVeskBitmapList* list = nullptr;
    Combo* combo = nullptr;
};

// With lboImageListOrder the item's position wins over a number in its text: "b|3" shows picture
// 1, and items 5 and 6 lie past the five pictures and get -1. Without it the number counts, so
// "b|3" shows 3. The last row shows that DefaultItem serves only items without a delimiter: "a"
// gets 2, but "c|x", whose number cannot be read, gets -1. lboCheckImageNr decides whether the
// number is cut from the text.
TEST_F(ComboTest, ImageOfEachItem) {
    for (const char* item : {"a", "b|3", "c|x", "d", "e", "f", "g|1"})
        combo->Items()->Add(item);
    const struct {
        TVeskImageBoxOptions options;
        int32_t defaultItem;
        int images[7];
        const char* text1;
    } cases[] = {
        {lboImageListOrder | lboCheckImageNr, -1, {0, 1, 2, 3, 4, -1, -1}, "b"},
        {lboCheckImageNr, -1, {-1, 3, -1, -1, -1, -1, 1}, "b"},
        {0, 2, {2, 3, -1, 2, 2, 2, 1}, "b|3"},
    };
    for (const auto& c : cases) {
        combo->SetOptions(c.options);
        combo->SetDefaultItem(c.defaultItem);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(combo->GetImageIndex(i), c.images[i]) << int(c.options) << " item " << i;
        EXPECT_EQ(combo->GetItemText(1), c.text1);
    }
    // Without a list the answer is -1, even for "b|3" with a DefaultItem still set.
    combo->SetImageList(nullptr);
    EXPECT_EQ(combo->GetImageIndex(1), -1);
}

TEST_F(ComboTest, ImagesOnlyFollowsTheList) {
    combo->SetImagesOnly(true);
    ASSERT_EQ(combo->Items()->Count(), 5);
    // The stored string is one space while GetItemText gives an empty text, so code that reads
    // Items directly sees something else than the drawing does.
    EXPECT_EQ(combo->Items()->Get(4), " ");
    EXPECT_EQ(combo->GetItemText(0), "");
    // The picture is added to the list, not to the combo; the sixth item appears because the combo
    // hears of the change.
    AddPicture(12);
    EXPECT_EQ(combo->Items()->Count(), 6);
    combo->SetImagesOnly(false);
    EXPECT_EQ(combo->Items()->Count(), 0);
}

// A picture needs its size plus 2: picture 1 gives 20 + 2 = 22 and picture 4 gives 50 + 2 = 52.
// Picture 0 would give 12 and stays at ItemHeight 16. Item 2 would give 32 but is the selected
// one, so it keeps 16, as index -1 does.
TEST_F(ComboTest, MeasuredHeightsKeepTheSelectedItem) {
    combo->SetOptions(lboImageListOrder | lboCalcHeight);
    combo->SetItemHeight(16);
    combo->SetImagesOnly(true);
    // Comes after SetImagesOnly, which creates the items; before it there is no item 2 to select.
    combo->SetItemIndex(2);
    const struct {
        int index;
        int height;
    } cases[] = {{-1, 16}, {0, 16}, {1, 22}, {2, 16}, {4, 52}};
    for (const auto& c : cases) {
        int height = 16;
        combo->MeasureItem(c.index, height);
        EXPECT_EQ(height, c.height) << c.index;
    }
}

TEST_F(ComboTest, SceneChooserShowsOnePicturePerItem) {
    // The main window's set-up: pictures only, 125 high, four at a time, black.
    list->Clear();
    const vcl::TColor colors[] = {vcl::clRed, vcl::clLime, vcl::clBlue, vcl::clYellow};
    for (vcl::TColor color : colors)
        AddPicture(120, color);
    combo->SetOptions(lboImageListOrder | lboCalcHeight);
    // 120 + 2 = 122 is below 125, so ItemHeight decides the height of each row here.
    combo->SetItemHeight(125);
    combo->DropDownCount = 4;
    combo->Layout()->SetAlignment(agTopLeft);
    combo->Layout()->SetSpacing(0);
    combo->SetColor(vcl::clBlack);
    combo->SetImagesOnly(true);
    ASSERT_EQ(combo->Items()->Count(), 4);
    combo->SetDroppedDown(true);
    // Pending messages must run while the list is open, or the grab could catch it before it is
    // laid out and painted.
    vcl::testing::ProcessMessages();
    const QImage open = combo->GrabList();
    combo->SetDroppedDown(false);
    // A whole picture covers 120 * 120 = 14400 pixels. The limit of 10000 allows some loss at the
    // edges but fails when a picture is absent or mostly covered.
    for (vcl::TColor color : colors)
        EXPECT_GT(Ink(open, {0, 0, open.width(), open.height()}, color), 100 * 100) << std::hex << color;
    EXPECT_EQ(combo->GetItemText(0), "") << "no text beside the pictures";
}

TEST_F(ComboTest, PublishedSettingsTravelThroughAStream) {
    TVeskImageComboBox source(nullptr);
    source.SetOptions(lboImageListOrder | lboCalcHeight);
    source.SetDelimiter(';');
    source.SetDefaultItem(3);
    source.SetListIndex(2);
    source.SetMultiLine(true);
    source.SetFlat(true);
    source.SetDropDownWidth(300);
    source.Layout()->SetSpacing(0);
    TVeskImageComboBox copy(nullptr);
    CopyThroughStream(source, copy);
    EXPECT_EQ(copy.Options(), lboImageListOrder | lboCalcHeight);
    EXPECT_EQ(copy.Delimiter(), ';');
    EXPECT_EQ(copy.DefaultItem(), 3);
    EXPECT_EQ(copy.ListIndex(), 2);
    EXPECT_TRUE(copy.MultiLine());
    EXPECT_TRUE(copy.Flat());
    EXPECT_EQ(copy.DropDownWidth(), 300);
    EXPECT_EQ(copy.Layout()->Spacing(), 0);
}

TEST_F(ComboTest, FocusMovesOnAPickAndEnterNotOnArrows) {
    auto* next = new vcl::TEdit(&form);
    next->SetParent(&form);
    next->SetBounds(10, 60, 100, 24);
    for (const char* item : {"a", "b", "c"})
        combo->Items()->Add(item);
    combo->SetFocusControl(next);
    // The notification code sits in the high word of wParam, as Windows packs it for WM_COMMAND,
    // hence the shift by 16.
    const auto select = [&] {
        combo->Perform(vcl::CN_COMMAND, static_cast<vcl::WPARAM>(vcl::CBN_SELCHANGE) << 16, 0);
    };
    // The same selection notice follows a mouse press and a key press, so only the input before it
    // decides whether focus moves. The rows share one combo and their order matters: the arrow row
    // runs after the mouse row and shows that the earlier press is not remembered.
    const struct {
        const char* name;
        std::function<void()> act;
        bool moved;
    } cases[] = {
        {"mouse pick",
         [&] {
             combo->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, 0);
             select();
         },
         true},
        {"arrow key pick",
         [&] {
             combo->PressKey(vcl::VK_DOWN);
             select();
         },
         false},
        {"page key pick",
         [&] {
             combo->PressKey(vcl::VK_NEXT);
             select();
         },
         false},
        {"enter", [&] { combo->PressKey(vcl::VK_RETURN); }, true},
    };
    for (const auto& c : cases) {
        combo->SetFocus();
        ASSERT_EQ(vcl::FocusedControl(), combo);
        c.act();
        EXPECT_EQ(vcl::FocusedControl() == next, c.moved) << c.name;
    }
    // Freeing the target must clear the combo's reference to it, or the next pick would use a
    // dangling pointer.
    delete next;
    EXPECT_EQ(combo->FocusControl(), nullptr);
}

} // namespace
