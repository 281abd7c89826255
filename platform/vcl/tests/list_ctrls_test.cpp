/*
 * Tests list boxes and combo boxes from both sides: through the control's own methods and through
 * the Qt widget beneath it. Picks are made on the widget and must arrive as ItemIndex changes and
 * events, while changes made in code must stay silent. Owner drawing is checked by giving each
 * item its own colour and reading pixels back from a grabbed image. Several combo tests hook
 * WindowProc to see the order of messages and events, or recreate the window to see which settings
 * survive.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/list_ctrls.h"
#include "vcl_testing/message_wait.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 200);
        form.Show();
    }
    TForm form{nullptr};
};

// Indexed by item number in the draw handlers, so the lists that use it must not hold more than
// three items.
const TColor kItemColours[] = {clRed, clLime, clBlue};

TEST_F(Lists, ListBoxItemsSelectionAndSorting) {
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->Items()->Add("Rook");
    list->Items()->Add("Bishop");
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    // Qt's own view is driven directly below, which depends on the list box being backed by a
    // QListWidget.
    auto* view = static_cast<QListWidget*>(list->Widget());
    EXPECT_EQ(view->count(), 2);
    view->setCurrentRow(1); // the user picks "Bishop"
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    list->SetItemIndex(0);
    EXPECT_EQ(view->currentRow(), 0);
    EXPECT_EQ(clicks, 1) << "setting ItemIndex in code does not click";
    // Sorting covers the items already present as well as the new one: Rook, Bishop and then King
    // end up as Bishop, King, Rook.
    list->Sorted = true;
    list->Items()->Add("King");
    EXPECT_EQ(view->item(0)->text(), "Bishop");
    EXPECT_EQ(view->item(2)->text(), "Rook");
    list->Items()->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(Lists, OwnerDrawnListBoxDrawsItsItemsAndTakesTheirHeights) {
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 150, 150);
    list->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
    for (const char* s : {"a", "b", "c"})
        list->Items()->Add(s);
    // Gives heights of 10, 20 and 30 for items 0, 1 and 2, so a single shared height could not
    // pass the checks below.
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 10 * index; };
    list->OnDrawItem = [list](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        list->Canvas()->Brush()->SetColor(kItemColours[index]);
        list->Canvas()->FillRect(rect);
    };
    // Lets queued work run before the item rectangles are read.
    vcl::testing::ProcessMessages();
    EXPECT_EQ(list->ItemRect(0).Height(), 10);
    EXPECT_EQ(list->ItemRect(2).Height(), 30);
    const QImage shot = list->Grab();
    for (int i = 0; i < 3; ++i) {
        const TRect r = list->ItemRect(i);
        // Sampled at mid-height, away from the borders between items, where a wrong offset for one
        // item would show its neighbour's colour.
        EXPECT_EQ(PixelAt(shot, r.Left + 5, (r.Top + r.Bottom) / 2), kItemColours[i]) << i;
    }
}

TEST_F(Lists, ComboBoxSelectionTextAndUserPicks) {
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* s : {"Easy", "Normal", "Hard"})
        combo->Items()->Add(s);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    // Selecting in code updates the text but does not raise OnChange, which is kept for the user's
    // picks.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->GetText(), "Normal");
    EXPECT_EQ(changes, 0);
    auto* view = static_cast<QComboBox*>(combo->Widget());
    view->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, since Qt keeps that signal for user
    // interaction, so it is invoked by hand.
    QMetaObject::invokeMethod(view, "activated", Q_ARG(int, 2)); // as the user's pick reports it
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    // In a drop-down list the text can only be one of the items, so setting it selects the
    // matching item, or none (-1) if there is no match.
    combo->SetText("Easy");
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->SetText("Impossible"); // not an item of a drop-down list
    EXPECT_EQ(combo->ItemIndex(), -1);
}

// Frames itself in red on its window's canvas in WM_PAINT, as a flat combo of the widget
// library does.
class FramedCombo : public TComboBox {
public:
    using TComboBox::TComboBox;
    void WndProc(TMessage& Message) override {
        // The inherited handling paints first; a frame drawn before it would be covered.
        TComboBox::WndProc(Message);
        if (Message.Msg != WM_PAINT)
            return;
        TCanvas* c = WholeWindowCanvas();
        c->Brush()->SetColor(clRed);
        c->FrameRect({0, 0, Width(), Height()});
    }
};

TEST_F(Lists, ComboBoxShowsWhatItsControlPaintsOverIt) {
    // Both styles are tried because one is drawn by the library and the other by the owner, and
    // the frame must end up on top in either case.
    for (TComboBoxStyle style : {TComboBoxStyle::csDropDownList, TComboBoxStyle::csOwnerDrawFixed}) {
        auto* combo = new FramedCombo(&form);
        combo->SetParent(&form);
        combo->SetStyle(style);
        combo->Items()->Add("Easy");
        combo->SetItemIndex(0);
        combo->SetBounds(10, 10, 120, 24);
        const QImage shot = combo->Widget()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::red));
        // The box is 120 by 24, so (119, 23) is its last pixel. The centre must not be red, which
        // shows that a frame was drawn and not a filled box.
        EXPECT_EQ(shot.pixelColor(119, 23), QColor(Qt::red));
        EXPECT_NE(shot.pixelColor(60, 12), QColor(Qt::red));
        // Removed before the next round so that the two combos do not share the same place on the
        // form.
        delete combo;
    }
}

TEST_F(Lists, OwnerDrawnComboBoxDrawsTheItemsOfItsList) {
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
    combo->SetItemHeight(20);
    for (const char* s : {"a", "b", "c"})
        combo->Items()->Add(s);
    std::vector<int> drawn;
    combo->OnDrawItem = [&](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        drawn.push_back(index);
        combo->Canvas()->Brush()->SetColor(kItemColours[index]);
        combo->Canvas()->FillRect(rect);
    };
    // Paint the list's second item as the drop-down list would.
    auto* view = static_cast<QComboBox*>(combo->Widget())->view();
    QStyleOptionViewItem option;
    option.initFrom(view);
    // With items 20 high, the second row starts at y = 20 and ends before 40.
    option.rect = QRect(0, 20, 100, 20);
    const QModelIndex second = view->model()->index(1, 0);
    EXPECT_EQ(view->itemDelegate()->sizeHint(option, second).height(), 20);
    QImage shot(100, 60, QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        // The scope ends the painter before the image's pixels are read.
        QPainter painter(&shot);
        view->itemDelegate()->paint(&painter, option, second);
    }
    EXPECT_EQ(drawn, (std::vector<int>{1}));
    // y = 30 lies in the painted second row and takes colour 1, lime. y = 10 lies in the first
    // row, which was not painted and must keep the white fill.
    EXPECT_EQ(PixelAt(shot, 5, 30), clLime);
    EXPECT_EQ(PixelAt(shot, 5, 10), clWhite);
}

// Adds a factory for a combo with three known items. The form owns the result, so the tests do not
// delete it.
class ComboNotices : public Lists {
protected:
    TComboBox* Combo(TComboBoxStyle style) {
        auto* combo = new TComboBox(&form);
        combo->SetParent(&form);
        combo->SetStyle(style);
        for (const char* s : {"Easy", "Normal", "Hard"})
            combo->Items()->Add(s);
        return combo;
    }
};

TEST_F(ComboNotices, APickIsReflectedBeforeTheEventsAndTheListClosingIsHeard) {
    auto* combo = Combo(TComboBoxStyle::csDropDownList);
    std::vector<std::string> seen;
    const TWndMethod previous = combo->WindowProc;
    combo->WindowProc = [&](TMessage& m) {
        // Recorded before the message is passed on, so the log shows whether the notice precedes
        // the events it causes. The high word of WParam carries the notification code: 1
        // accompanies the pick and 8 the closing of the list. ItemIndex is logged too, since it
        // must already be 2 when the notice arrives.
        if (m.Msg == CN_COMMAND)
            seen.push_back("command " + std::to_string(m.WParam >> 16) + " at " +
                           std::to_string(combo->ItemIndex()));
        previous(m);
    };
    combo->OnSelect = [&](TObject*) { seen.push_back("select"); };
    combo->OnChange = [&](TObject*) { seen.push_back("change"); };
    combo->OnCloseUp = [&](TObject*) { seen.push_back("close up"); };
    combo->SetDroppedDown(true);
    auto* view = static_cast<QComboBox*>(combo->Widget());
    view->setCurrentIndex(2);
    QMetaObject::invokeMethod(view, "activated", Q_ARG(int, 2));
    combo->SetDroppedDown(false);
    combo->SetDroppedDown(false); // closed already: no second notice
    EXPECT_EQ(seen,
              (std::vector<std::string>{"command 1 at 2", "select", "change", "command 8 at 2", "close up"}));
}

TEST_F(ComboNotices, TheDroppedWidthIsPostedAndSurvivesANewWindow) {
    auto* combo = Combo(TComboBoxStyle::csDropDownList);
    // Posted, not sent, so the width takes effect when the queue is pumped on the next line.
    PostMessage(combo->Handle(), CB_SETDROPPEDWIDTH, 300, 0);
    vcl::testing::ProcessMessages();
    EXPECT_EQ(static_cast<QComboBox*>(combo->Widget())->view()->minimumWidth(), 300);
    combo->RecreateWnd();
    // RecreateWnd may replace the widget, so the view is fetched again instead of being kept from
    // before.
    EXPECT_EQ(static_cast<QComboBox*>(combo->Widget())->view()->minimumWidth(), 300);
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), 300);
}

TEST_F(ComboNotices, VariableHeightsAreMeasuredPerItemAndAgainForANewWindow) {
    auto* combo = Combo(TComboBoxStyle::csOwnerDrawVariable);
    std::vector<UINT> types;
    const TWndMethod previous = combo->WindowProc;
    combo->WindowProc = [&](TMessage& m) {
        if (m.Msg == CN_MEASUREITEM)
            types.push_back(reinterpret_cast<TMeasureItemStruct*>(m.LParam)->CtlType);
        previous(m);
    };
    combo->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 12 + 4 * index; };
    // A function and not a stored pointer, because the view has to be looked up afresh after
    // RecreateWnd.
    auto view = [&] { return static_cast<QComboBox*>(combo->Widget())->view(); };
    // Expects 12, 16 and 20, one measurement per item.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view()->sizeHintForRow(i), 12 + 4 * i) << i;
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), UINT{ODT_COMBOBOX});
    // The handler changes before the window is recreated. Heights carried over from the old window
    // would still give 12 and 16 for the first two items.
    combo->OnMeasureItem = [](TWinControl*, int, int& height) { height = 20; };
    combo->RecreateWnd();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view()->sizeHintForRow(i), 20) << i;
}

TEST_F(ComboNotices, AnOwnerDrawnComboBoxDrawsItsClosedField) {
    auto* combo = Combo(TComboBoxStyle::csOwnerDrawFixed);
    combo->SetItemIndex(1);
    std::vector<std::pair<int, bool>> drawn;
    combo->OnDrawItem = [&](TWinControl*, int index, const TRect& rect, TOwnerDrawState state) {
        // The odComboBoxEdit flag tells a draw of the closed field from a draw of an item in the
        // open list.
        drawn.push_back({index, state.Contains(TOwnerDrawFlag::odComboBoxEdit)});
        combo->Canvas()->Brush()->SetColor(kItemColours[index]);
        combo->Canvas()->FillRect(rect);
    };
    const QImage shot = combo->Grab();
    ASSERT_FALSE(drawn.empty());
    // The last draw is the one that counts: item 1, in the closed field, hence lime at mid-height
    // below.
    EXPECT_EQ(drawn.back(), (std::pair<int, bool>{1, true}));
    EXPECT_EQ(PixelAt(shot, 12, shot.height() / 2), clLime);
}

TEST_F(ComboNotices, TheEditFieldsFocusMessagesReachTheControl) {
    class EditWatcher : public TComboBox {
    public:
        using TComboBox::TComboBox;
        std::vector<UINT> editMessages;

    protected:
        // Records without forwarding to the inherited method, so the log holds just what the edit
        // field received.
        void EditWndProc(TMessage& Message) override { editMessages.push_back(Message.Msg); }
    };
    auto* combo = new EditWatcher(&form);
    combo->SetParent(&form);
    auto* other = new TComboBox(&form);
    other->SetParent(&form);
    other->SetTop(50);
    // Qt gives keyboard focus to widgets of the active window, so the form is activated first.
    form.Widget()->activateWindow();
    combo->SetFocus();
    vcl::testing::ProcessMessages();
    // Moving focus to a second control is what makes the first one's edit field lose it.
    other->SetFocus();
    vcl::testing::ProcessMessages();
    EXPECT_EQ(combo->editMessages, (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
}

} // namespace
