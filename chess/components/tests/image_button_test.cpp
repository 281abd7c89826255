/*
 * Drives the image button by properties, messages and direct clicks, and judges it by its state
 * and by the pixels it draws. Drawing goes through the owner-draw message into a bitmap, where a
 * bounding box of the pixels that differ from the face colour tells where caption or image landed.
 * Time, help and popup menus are replaced by callbacks that capture local variables, so a test
 * that installs one takes it out again before it ends.
 */
#include "components/image_button.h"

#include "control_fixtures.h"

#include "vcl/bitmap.h"
#include "vcl/streams.h"
#include "vcl/sysutils.h"

#include "os/resources.h"
#include "vcl_testing/message_wait.h"

#include <string>
#include <vector>

using namespace components;
using namespace components::testing_helpers;
using namespace vcl;

namespace {

// Shows what the button would draw as its caption.
class ProbeButton : public TOxImgBtn {
public:
    using TOxImgBtn::CaptionText;
    using TOxImgBtn::TOxImgBtn;
};

// The bounding box of the pixels in Image that are not Background.
TRect InkBox(const QImage& Image, TRect Within, TColor Background) {
    // The box starts inside out, so the first differing pixel sets all four sides. Right and
    // Bottom are exclusive: a single pixel at x = 10 gives 10 and 11. Without any ink the box
    // comes back inside out, and its size means nothing.
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = Within.Top; y < Within.Bottom; ++y)
        for (int x = Within.Left; x < Within.Right; ++x)
            if (PixelAt(Image, x, y) != Background) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// Draws the button as CN_DRAWITEM asks, in the given item state, on a fresh bitmap.
QImage DrawnAs(TOxCustomImageButton& Button, UINT State) {
    TBitmap bitmap;
    bitmap.SetSize(Button.Width(), Button.Height());
    // The message carries the address of this local structure, which is enough because Perform
    // returns only after the button has drawn.
    TDrawItemStruct item;
    item.CtlType = ODT_BUTTON;
    item.ItemState = State;
    item.hDC = bitmap.Canvas();
    item.RcItem = Button.ClientRect();
    Button.Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

using ImageButton = FormFixture;

TEST_F(ImageButton, KindsSetModalResultRolesAndCaptions) {
    struct Row {
        TOxImgBtnKind kind;
        TModalResult result;
        const char* caption;
        bool isDefault, isCancel;
    };
    const Row rows[] = {
        {TOxImgBtnKind::bkOK, mrOk, "OK", true, false},
        {TOxImgBtnKind::bkCancel, mrCancel, "Abbrechen", false, true},
        {TOxImgBtnKind::bkHelp, mrNone, "&Hilfe", false, false},
        {TOxImgBtnKind::bkYes, mrYes, "&Ja", true, false},
        {TOxImgBtnKind::bkNo, mrNo, "&Nein", false, true},
        {TOxImgBtnKind::bkClose, mrNone, "&Schließen", false, false},
        {TOxImgBtnKind::bkAbort, mrAbort, "Abbruch", false, false},
        {TOxImgBtnKind::bkRetry, mrRetry, "&Wiederholen", false, false},
        {TOxImgBtnKind::bkIgnore, mrIgnore, "&Ignorieren", false, false},
        {TOxImgBtnKind::bkAll, mrAll, "&Alle", false, false},
    };
    for (const Row& row : rows) {
        // Every row needs a new button, because the caption is cleared on leaving bkCustom, the
        // kind a button starts with.
        auto* button = Place<ProbeButton>({0, 0, 90, 29});
        button->SetCaption("Own");
        button->SetKind(row.kind);
        EXPECT_EQ(button->ModalResult, row.result) << row.caption;
        EXPECT_EQ(button->CaptionText(), row.caption) << "leaving bkCustom clears the caption";
        EXPECT_EQ(button->Default, row.isDefault) << row.caption;
        EXPECT_EQ(button->Cancel, row.isCancel) << row.caption;
        button->SetCaption("Mine");
        EXPECT_EQ(button->CaptionText(), "Mine") << "an own caption wins";
    }
    auto* custom = Place<ProbeButton>({0, 0, 90, 29});
    // Going back to bkCustom resets the modal result, but Default keeps the value that bkOK gave
    // it.
    custom->SetKind(TOxImgBtnKind::bkOK);
    custom->SetKind(TOxImgBtnKind::bkCustom);
    EXPECT_EQ(custom->ModalResult, mrNone);
    EXPECT_TRUE(custom->Default) << "bkCustom leaves the roles alone";
}

TEST_F(ImageButton, BarBreaksTheCaptionOnlyWithWordWrap) {
    auto* button = Place<ProbeButton>({0, 0, 90, 40});
    button->SetCaption("Update|list");
    EXPECT_EQ(button->CaptionText(), "Update\nlist");
    // The search area stays five pixels inside the button so that the raised frame does not count
    // as ink.
    const TRect wrapped = InkBox(DrawnAs(*button, 0), {5, 5, 85, 35}, Rgb(clBtnFace));
    button->SetWordWrap(false);
    EXPECT_EQ(button->CaptionText(), "Update|list");
    const TRect single = InkBox(DrawnAs(*button, 0), {5, 5, 85, 35}, Rgb(clBtnFace));
    EXPECT_GT(wrapped.Height(), 2 * single.Height() - 4) << "two lines";
    EXPECT_GT(single.Width(), wrapped.Width()) << "one line holds both words";
}

TEST_F(ImageButton, MarginAndAlignmentKeepEachOtherConsistent) {
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    // The margin remains at -1, the value that stands for centred content.
    button->SetMargin(-5);
    EXPECT_EQ(button->Margin(), -1) << "below -1 is refused";
    button->SetAlignment(TAlignment::taLeftJustify);
    EXPECT_EQ(button->Margin(), 0) << "an alignment ends centring";
    // Returning the margin from 6 to -1 must also bring the alignment back to centred.
    button->SetMargin(6);
    button->SetMargin(-1);
    EXPECT_EQ(button->Alignment(), TAlignment::taCenter);
}

TEST_F(ImageButton, HelpKindShowsTheNearestHelpContextInsteadOfClicking) {
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    button->SetKind(TOxImgBtnKind::bkHelp);
    int clicks = 0;
    std::vector<int32_t> shown;
    button->OnClick = [&](TObject*) { ++clicks; };
    Application->OnHelpContext = [&](int32_t context) { shown.push_back(context); };
    button->Click();
    EXPECT_EQ(clicks, 1) << "no help context: a normal click";
    // The button has no help context of its own, so the search goes on to the form that holds it.
    form.HelpContext = 42;
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shown, (std::vector<int32_t>{42}));
    // The handler belongs to the global application object and refers to a local vector, so it
    // must not outlive the test.
    Application->OnHelpContext = nullptr;
}

TEST_F(ImageButton, PressedContentMovesRightAndDown) {
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    button->SetCaption("Go");
    // Far enough from the edges to leave out the frame, which looks different when pressed, yet
    // wide enough for content moved by one pixel.
    const TRect inner{6, 6, 84, 23};
    const TRect up = InkBox(DrawnAs(*button, 0), inner, Rgb(clBtnFace));
    const TRect down = InkBox(DrawnAs(*button, ODS_SELECTED), inner, Rgb(clBtnFace));
    EXPECT_EQ(down.Left, up.Left + 1);
    EXPECT_EQ(down.Top, up.Top + 1);
    const TRect disabled = InkBox(DrawnAs(*button, ODS_SELECTED | ODS_DISABLED), inner, Rgb(clBtnFace));
    EXPECT_EQ(disabled.Top, up.Top) << "a disabled button does not press in";
}

TEST_F(ImageButton, DoubleClickPressesASecondTime) {
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    // The mouse messages below are meant for a window, so its handle is created first.
    button->HandleNeeded();
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    const LPARAM at = MakeLParam(10, 10);
    // Windows sends this order for a double click: the WM_LBUTTONDBLCLK takes the place of the
    // second button press, so the button must treat it as one to reach two clicks.
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    button->Perform(WM_LBUTTONUP, 0, at);
    button->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    button->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ImageButton, AnimationAdvancesOnTimerOneAndWrapsPastTheFrames) {
    uint32_t now = 1000;
    // The clock reads the local variable, so raising it by 200 makes the timer due without
    // waiting. It has to be removed again before the variable goes away.
    SetTickCountSource([&] { return now; });
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    button->SetAnimate(true);
    ASSERT_TRUE(button->Animating());
    EXPECT_EQ(button->CurrentFrame(), 1);
    for (int tick = 0; tick < 3; ++tick) {
        now += 200;
        vcl::testing::ProcessMessages();
        EXPECT_EQ(button->CurrentFrame(), 1) << "no frames: always back to 1";
    }
    button->SetAnimateFrames(3);
    std::vector<int> frames;
    for (int tick = 0; tick < 4; ++tick) {
        // Sends the timer message directly, without the clock; the answer 1 means that the button
        // handled it.
        EXPECT_EQ(button->Perform(WM_TIMER, 1), 1);
        frames.push_back(button->CurrentFrame());
    }
    // Starting from frame 1 with three frames, four ticks give 2, 3, then back to 1, then 2.
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(button->Perform(WM_TIMER, 2), 0) << "other timers are not the animation's";
    button->SetAnimate(false);
    EXPECT_FALSE(button->Animating());
    EXPECT_EQ(button->CurrentFrame(), 0);
    SetTickCountSource(nullptr);
}

TEST_F(ImageButton, ImageListGivesAnimatedFramesAndForgetsAFreedList) {
    auto* list = new TImageList(&form);
    list->SetSize(4, 4);
    TBitmap strip;
    strip.SetSize(16, 4);
    const TColor colours[] = {clRed, clLime, clBlue, clYellow};
    for (int i = 0; i < 4; ++i) {
        strip.Canvas()->Brush()->SetColor(colours[i]);
        strip.Canvas()->FillRect({i * 4, 0, i * 4 + 4, 4});
    }
    // The strip is cut into four images of 4 by 4. Olive is the transparent colour and does not
    // occur in the strip, so every pixel stays visible.
    list->AddMasked(&strip, clOlive);
    auto* button = Place<ProbeButton>({0, 0, 40, 29});
    button->SetImages(list);
    // Index 1 is the lime square. By the formula below it starts at (14 + 4, 4 + 9) = (18, 13), so
    // the pixel read at (19, 14) lies one step inside its corner.
    button->SetImageIndex(1);
    // Centred: the image sits at ((32 - 3) div 2 + 4, 4 + (21 - 3) div 2).
    EXPECT_EQ(PixelAt(DrawnAs(*button, 0), 19, 14), clLime);
    button->SetAnimateFrames(3);
    button->SetAnimate(true);
    // One tick leads from frame 1 to frame 2, which draws image index 1 + 2 - 1 = 2.
    button->Perform(WM_TIMER, 1);
    EXPECT_EQ(PixelAt(DrawnAs(*button, 0), 19, 14), clBlue) << "frame 2 draws index 2";
    // The handler has the last word on the index: 3 picks the yellow square whatever the frame.
    button->OnGetAnimateIndex = [](TObject*, uint8_t, int& index) { index = 3; };
    EXPECT_EQ(PixelAt(DrawnAs(*button, 0), 19, 14), clYellow);
    // Freeing the list must clear both the reference and the index, or the next drawing would
    // reach into a deleted object.
    delete list;
    EXPECT_EQ(button->Images(), nullptr);
    EXPECT_EQ(button->ImageIndex(), -1);
}

TEST_F(ImageButton, ActionGivesItsImageListAndIndex) {
    auto* list = new TImageList(&form);
    auto* actions = new TActionList(&form);
    actions->SetImages(list);
    auto* action = new TAction(&form);
    action->SetActionList(actions);
    action->SetImageIndex(2);
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    // The button gets the image list by way of the action's list, and later changes to the
    // action's index must reach it too.
    button->SetAction(action);
    EXPECT_EQ(button->Images(), list);
    EXPECT_EQ(button->ImageIndex(), 2);
    action->SetImageIndex(4);
    EXPECT_EQ(button->ImageIndex(), 4);
}

TEST_F(ImageButton, DropDownMenuOpensBelowTheButtonAfterTheClick) {
    auto* menu = new TPopupMenu(&form);
    auto* button = Place<ProbeButton>({20, 30, 110, 59});
    button->SetDropDownMenu(menu);
    std::vector<std::string> order;
    button->OnClick = [&](TObject*) { order.push_back("click"); };
    TPoint shownAt;
    // The hook takes the place of the real menu, and the null it returns means that no item was
    // chosen. It writes to local variables and is therefore removed below.
    SetPopupMenuHook([&](TPopupMenu&, TPoint at) -> TMenuItem* {
        order.push_back("menu");
        shownAt = at;
        return nullptr;
    });
    button->Click();
    EXPECT_EQ(order, (std::vector<std::string>{"click", "menu"}));
    // The button is 90 wide and 29 high, so (0, 29) is its lower left corner; the centred menu
    // below is anchored at 90 / 2 = 45.
    EXPECT_EQ(shownAt, button->ClientToScreen({0, 29}));
    menu->Alignment = TPopupAlignment::paCenter;
    button->Click();
    EXPECT_EQ(shownAt, button->ClientToScreen({45, 29}));

    bool asked = false;
    // Sets both flags in one statement: asked for the test and handled for the button, which then
    // leaves its menu closed.
    button->OnDropDownMenu = [&](TObject*, TPoint, bool& handled) { asked = handled = true; };
    order.clear();
    button->Click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(order, (std::vector<std::string>{"click"})) << "handled: no menu";
    SetPopupMenuHook(nullptr);
    delete menu;
    EXPECT_EQ(button->DropDownMenu(), nullptr);
}

TEST_F(ImageButton, HotTrackFontFollowsTheFontAndShowsWhileTheMouseIsOver) {
    auto* button = Place<ProbeButton>({0, 0, 90, 29});
    button->HotTrack = true;
    button->HotTrackFont()->SetColor(clRed);
    button->Font()->SetName("Times New Roman");
    EXPECT_EQ(button->HotTrackFont()->Name(), "Times New Roman") << "the name follows";
    EXPECT_EQ(button->HotTrackFont()->Color(), clRed) << "the colour is preserved";
    const TColor normal = button->Font()->Color();
    // While the mouse is over the button, the hot-track font takes the place of the normal one.
    // Leaving must restore the old colour and keep red in the hot-track font.
    button->Perform(CM_MOUSEENTER);
    EXPECT_EQ(button->Font()->Color(), clRed);
    button->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(button->Font()->Color(), normal);
    EXPECT_EQ(button->HotTrackFont()->Color(), clRed);
}

TEST_F(ImageButton, OpenGamesButtonsShowTheirCaptionCentredOnAClassicFace) {
    for (const char* caption : {"Update list", "Connect"}) {
        auto* button = Place<ProbeButton>({0, 0, 90, 29});
        button->SetCaption(caption);
        // The hot-track font is made different from the normal one, although the mouse is not over
        // the button in this drawing.
        button->HotTrackFont()->SetName("Tahoma");
        button->HotTrackFont()->SetHeight(-11);
        const QImage shot = DrawnAs(*button, 0);
        EXPECT_EQ(PixelAt(shot, 0, 14), Rgb(clBtnHighlight)) << caption << ": raised left edge";
        EXPECT_EQ(PixelAt(shot, 89, 14), Rgb(cl3DDkShadow)) << caption << ": dark right edge";
        EXPECT_EQ(PixelAt(shot, 10, 5), Rgb(clBtnFace)) << caption;
        const TRect ink = InkBox(shot, {4, 4, 86, 25}, Rgb(clBtnFace));
        // For exactly centred ink the two sides add up to the width, as 20 + 70 = 90. A difference
        // of 3 in the sum allows the ink to be one and a half pixels off.
        EXPECT_LE(std::abs((ink.Left + ink.Right) - 90), 3) << caption << ": centred across";
        EXPECT_LE(std::abs((ink.Top + ink.Bottom) - 29), 3) << caption << ": centred down";
    }
}

TEST(ImageButtonGlyphs, TheSharedListCutsTheRegisteredStrip) {
    TBitmap strip;
    // Ten glyphs of 18 by 18 side by side, which is the count expected of the list.
    strip.SetSize(180, 18);
    strip.Canvas()->Brush()->SetColor(clOlive);
    strip.Canvas()->FillRect({0, 0, 180, 18});
    strip.Canvas()->Brush()->SetColor(clNavy);
    strip.Canvas()->FillRect({36 + 4, 4, 36 + 14, 14}); // glyph 2, the OK kind's
    TMemoryStream stream;
    strip.SaveToStream(stream);
    const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
    os::RegisterResource("OxCustomImageButtonDEFAULT", std::vector<uint8_t>(bytes, bytes + stream.Size()));
    // Drops a list that may have been cut earlier, so that the next request builds it from the
    // strip just registered.
    FreeDefaultImgBtnGlyphs();
    TForm form(nullptr);
    // Declared after the form, so it is destroyed before its owner.
    TOxImgBtn button(&form);
    ASSERT_EQ(DefaultImgBtnGlyphs()->Count(), 10);
    button.SetBounds(0, 0, 90, 29);
    button.SetKind(TOxImgBtnKind::bkOK);
    const QImage shot = DrawnAs(button, 0);
    // The navy square measures 10 by 10, so exactly 100 pixels must arrive on the button.
    int navy = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 90; ++x)
            navy += PixelAt(shot, x, y) == clNavy;
    EXPECT_EQ(navy, 100) << "the glyph's square, olive left out";
    FreeDefaultImgBtnGlyphs();
}

} // namespace
