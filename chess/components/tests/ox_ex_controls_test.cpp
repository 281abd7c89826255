/*
 * Tests the behaviour that the extended controls add around the framework's message handling,
 * chiefly whether each addition runs before or after the base. Messages are sent straight to
 * controls placed on the fixture's form, and events or the recording ProbeGrid show what ran and
 * in what order. The conversions for dialog codes and key data are tested as plain functions, and
 * the highlight frame by reading pixels from a grabbed image.
 */
#include "components/ox_ex_controls.h"

#include "control_fixtures.h"

#include "vcl/gdi.h"

#include <string>
#include <vector>

using namespace components;
using namespace components::testing_helpers;
using namespace vcl;

namespace {

// A grid that records the layer's operations and can change the dialog code.
class ProbeGrid : public TOxExStringGrid {
public:
    using TOxExStringGrid::TOxExStringGrid;
    // Creating the window handle may add entries too, so tests clear this list after HandleNeeded
    // and before the message they examine.
    std::vector<std::string> calls;
    bool dropNative = false;
    bool dialogCodeSeen = false;

protected:
    // Codes arrives with the base's wishes already in it. While dcNative stays in the set the
    // base's answer is returned as it is; once it is excluded, the answer is rebuilt from the set.
    void HandleDialogCode(TDialogCodes& Codes) override {
        dialogCodeSeen = true;
        if (dropNative) {
            Codes.Exclude(TDialogCode::dcNative);
            Codes.Include(TDialogCode::dcWantTab);
        }
    }
    bool HandleEraseBackground(TCanvas* Canvas, LPARAM Param) override {
        calls.push_back("erase " + std::to_string(Param));
        Canvas->Brush()->SetColor(clRed); // put back by the layer afterwards
        return true;
    }
    void HandleBoundsChanged() override { calls.push_back("bounds"); }
};

using ExtensionLayer = FormFixture;

TEST_F(ExtensionLayer, MouseEnterFiresBeforeTheBaseAndLeaveAfterIt) {
    auto* grid = Place<ProbeGrid>({10, 10, 110, 60});
    std::vector<std::string> seen;
    // The framework's control sets its own mouse flag in its handling of the message.
    grid->OnMouseEnter = [&](TObject*) {
        seen.push_back(grid->MouseInControl() ? "enter after" : "enter before");
    };
    grid->OnMouseLeave = [&](TObject*) {
        seen.push_back(grid->MouseInControl() ? "leave before" : "leave after");
    };
    grid->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(grid->MouseOver());
    grid->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(grid->MouseOver());
    EXPECT_EQ(seen, (std::vector<std::string>{"enter before", "leave after"})) << "each event fires once";
}

TEST_F(ExtensionLayer, DialogCodeStaysTheBasesUnlessNativeIsDropped) {
    auto* grid = Place<ProbeGrid>({10, 10, 110, 60});
    const LRESULT base = DLGC_WANTARROWS | DLGC_WANTCHARS;
    EXPECT_EQ(grid->Perform(WM_GETDLGCODE), base);
    EXPECT_TRUE(grid->dialogCodeSeen);
    grid->dropNative = true;
    // The base's arrow and character bits survive the rebuild, and the tab bit is added to them.
    EXPECT_EQ(grid->Perform(WM_GETDLGCODE), base | DLGC_WANTTAB);
}

TEST(DialogCodes, MapBothWaysAndIgnoreOtherBits) {
    const LRESULT all =
        DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_BUTTON | DLGC_HASSETSEL | DLGC_WANTTAB;
    EXPECT_EQ(DialogCodesToDlgc(DlgcToDialogCodes(all)), all);
    // This flag has no counterpart in the set, so it is dropped without an error.
    EXPECT_TRUE(DlgcToDialogCodes(DLGC_DEFPUSHBUTTON).Empty());
    // dcNative is a marker for the layer and yields no bit of its own, leaving just the tab flag.
    TDialogCodes withNative{TDialogCode::dcNative, TDialogCode::dcWantTab};
    EXPECT_EQ(DialogCodesToDlgc(withNative), DLGC_WANTTAB);
}

TEST(KeyData, ShiftStatesPackIntoTheHighBits) {
    struct Row {
        TShiftState shift;
        LPARAM data;
    };
    // Each modifier has its own bit, so the combined row is the sum 0x20000000 + 0x10000000 +
    // 0x08000000 = 0x38000000.
    const Row rows[] = {{{}, 0},
                        {{TShiftFlag::ssAlt}, 0x20000000},
                        {{TShiftFlag::ssCtrl}, 0x10000000},
                        {{TShiftFlag::ssShift}, 0x08000000},
                        {{TShiftFlag::ssAlt, TShiftFlag::ssCtrl, TShiftFlag::ssShift}, 0x38000000}};
    for (const Row& row : rows) {
        EXPECT_EQ(ShiftStateToKeyData(row.shift), row.data);
        EXPECT_EQ(KeyDataToShiftState(row.data), row.shift);
    }
}

TEST_F(ExtensionLayer, HintColourFollowsItsRule) {
    // This is application-wide state, so the test sets it back at its end to keep later tests
    // independent.
    Application->HintColor = clYellow;
    auto* outer = Place<TOxExStringGrid>({0, 0, 200, 100});
    outer->HintColor = clLime;
    auto* inner = new TOxExButton(&form);
    inner->SetParent(outer);

    struct Row {
        const char* name;
        TControl* control;
        TColor own;
        TColor expected;
    };
    // With neither owner nor parent, this button has nobody to ask when its colour is clDefault.
    TOxExButton orphan(nullptr);
    const Row rows[] = {{"explicit colour", inner, clAqua, clAqua},
                        {"none: the application's", inner, clNone, clYellow},
                        {"default: the parent's answer", inner, clDefault, clLime},
                        {"default without a parent: unchanged", &orphan, clDefault, clFuchsia}};
    for (const Row& row : rows) {
        THintInfo info;
        // A colour used nowhere else in the table, so finding it afterwards proves that the rule
        // left the field alone.
        info.HintColor = clFuchsia;
        ResolveHintColor(info, row.control, row.own);
        EXPECT_EQ(info.HintColor, row.expected) << row.name;
    }

    // Through the message: the base answers 0, so the tooltip shows in the parent's colour.
    THintInfo info;
    EXPECT_EQ(inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintColor, clLime);
    Application->HintColor = clInfoBk;
}

TEST_F(ExtensionLayer, EraseWithoutCanvasGoesToTheBaseAndWithOneToTheOperation) {
    auto* grid = Place<ProbeGrid>({10, 10, 110, 60});
    grid->HandleNeeded();
    // Drops whatever creating the handle recorded, leaving only the effects of the erase messages.
    grid->calls.clear();
    EXPECT_EQ(grid->Perform(WM_ERASEBKGND, 0, 7), 0) << "the base has nothing to erase on";
    EXPECT_TRUE(grid->calls.empty());
    TCanvas* canvas = GetDC(0);
    canvas->Brush()->SetColor(clBlue);
    // WParam carries the canvas pointer itself. The operation returned true, which becomes the
    // answer 1, and its LParam of 7 arrives unchanged.
    EXPECT_EQ(grid->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 7), 1);
    EXPECT_EQ(grid->calls, (std::vector<std::string>{"erase 7"}));
    EXPECT_EQ(canvas->Brush()->Color(), clBlue) << "the canvas's tools are put back";
}

TEST_F(ExtensionLayer, SizeHandlingIsFollowedByBoundsChanged) {
    auto* grid = Place<ProbeGrid>({10, 10, 110, 60});
    grid->HandleNeeded();
    grid->calls.clear();
    // Width and height change together, yet one notification is expected rather than one for each.
    grid->SetBounds(10, 10, 150, 80);
    EXPECT_EQ(grid->calls, (std::vector<std::string>{"bounds"}));
}

TEST_F(ExtensionLayer, ParentColourChangeFiresAfterTheBase) {
    auto* grid = Place<TOxExStringGrid>({10, 10, 110, 60});
    grid->SetParentColor(true);
    TColor seen = clNone;
    // Reading the colour inside the handler shows the order: teal is visible only if the base has
    // already taken over the parent's colour.
    grid->OnParentColorChange = [&](TObject*) { seen = grid->Color(); };
    form.SetColor(clTeal);
    EXPECT_EQ(seen, clTeal);
}

TEST_F(ExtensionLayer, NoControlAnswersTheForeignInterfaceQuery) {
    auto* grid = Place<TOxExStringGrid>({10, 10, 110, 60});
    // The message stays unanswered even though the control does support the interface, which
    // callers obtain through QueryInterface below.
    EXPECT_EQ(grid->Perform(CM_OXEXQUERY), 0);
    void* found = nullptr;
    EXPECT_EQ(grid->QueryInterface(IID_IOxExControl, &found), S_OK);
    EXPECT_NE(found, nullptr);
}

TEST_F(ExtensionLayer, HighlightFrameIsDrawnAroundTheWholeWindow) {
    auto* grid = Place<TOxExStringGrid>({10, 10, 110, 60});
    grid->SetColor(clYellow);
    grid->DotNetHighlighting = true;
    // The control is 100 by 50 pixels, so x = 0 and x = 1 at mid-height hit the two lines of the
    // left edge, and (99, 49) is the last pixel of the opposite corner.
    QImage shot = grid->Grab();
    EXPECT_EQ(PixelAt(shot, 0, 30), 0x808080) << "idle outer line";
    EXPECT_EQ(PixelAt(shot, 1, 30), clYellow) << "idle inner line in the control's colour";
    EXPECT_EQ(PixelAt(shot, 99, 49), 0x808080);

    grid->Perform(CM_MOUSEENTER);
    shot = grid->Grab();
    EXPECT_EQ(PixelAt(shot, 0, 30), 0x733800) << "mouse over: outer line";
    EXPECT_EQ(PixelAt(shot, 1, 30), 0x733800) << "mouse over: inner line";

    // The mouse still counts as over the grid, so the missing highlight is due to the option
    // alone.
    grid->DotNetHighlighting = false;
    grid->Invalidate();
    shot = grid->Grab();
    EXPECT_NE(PixelAt(shot, 0, 30), 0x733800) << "no frame without the option";
}

} // namespace
