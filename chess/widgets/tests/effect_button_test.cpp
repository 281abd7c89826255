// The 3D-effect button: the cells each draw state paints, the caption's press offset, the
// mask hit test (also outside the cells), and the cell bitmap's stream form.
#include "library_fixture.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/buttons/vesk_3d_effect_button.h"

#include "vcl/forms.h"
#include "vcl/messages.h"
#include "vcl/streams.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace widgets;
using namespace widgets::testing;

namespace {

constexpr int kCell = 20;
const vcl::TColor kCellColours[3] = {vcl::clRed, vcl::clLime, vcl::clGray};

// Six cells: red up, lime down, grey disabled, each with the key colour fuchsia in its
// top-left and bottom-left 5 x 5 corners; the up mask white in those corners and black
// elsewhere, the other masks black.
void MakeCells(vcl::TBitmap& Cells) {
    Cells.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    Cells.SetSize(6 * kCell, kCell);
    vcl::TCanvas* c = Cells.Canvas();
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    for (int i = 0; i < 6; ++i) {
        c->Brush()->SetColor(i < 3 ? kCellColours[i] : vcl::clBlack);
        c->FillRect({i * kCell, 0, (i + 1) * kCell, kCell});
    }
    for (int i = 0; i < 4; ++i) {
        c->Brush()->SetColor(i < 3 ? vcl::clFuchsia : vcl::clWhite);
        c->FillRect({i * kCell, 0, i * kCell + 5, 5});
        c->FillRect({i * kCell, kCell - 5, i * kCell + 5, kCell});
    }
}

// Records where the caption goes.
class CaptionProbe : public TVesk3DEffectButton {
public:
    using TVesk3DEffectButton::TVesk3DEffectButton;
    vcl::TRect captionRect;

protected:
    void DrawCaption(vcl::TCanvas* Canvas, const vcl::TRect& Rect) override {
        captionRect = Rect;
        TVesk3DEffectButton::DrawCaption(Canvas, Rect);
    }
};

class EffectButtonTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form = std::make_unique<vcl::TForm>(nullptr);
        form->SetBounds(0, 0, 100, 60);
        form->SetColor(vcl::clBlue);
        button = new CaptionProbe(form.get());
        button->SetParent(form.get());
        button->SetBounds(10, 10, kCell, kCell);
        button->SetColor(vcl::clYellow);
        button->SetCaption("");
        button->OnClick = [this](vcl::TObject*) { ++clicks; };
        vcl::TBitmap cells;
        MakeCells(cells);
        button->Clip()->Assign(&cells, 6);
    }
    void TearDown() override {
        form.reset();
        LibraryTest::TearDown();
    }
    vcl::TColor ShownAt(int X, int Y) {
        const QColor c = form->Grab().pixelColor(button->Left() + X, button->Top() + Y);
        return vcl::RGB(c.red(), c.green(), c.blue());
    }
    void Press(int X, int Y) { button->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(X, Y)); }
    void Release(int X, int Y) { button->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(X, Y)); }

    std::unique_ptr<vcl::TForm> form;
    CaptionProbe* button = nullptr;
    int clicks = 0;
};

TEST_F(EffectButtonTest, EachStatePaintsItsCells) {
    button->AllowTransparency = false;
    EXPECT_EQ(ShownAt(10, 10), vcl::clRed);
    // The white corner of the up mask shows the button's colour.
    EXPECT_EQ(ShownAt(1, 1), vcl::clYellow);
    EXPECT_EQ(button->captionRect, (vcl::TRect{0, 0, kCell, kCell}));

    Press(10, 10);
    ASSERT_EQ(button->State(), bdsPressed);
    EXPECT_EQ(ShownAt(10, 10), vcl::clLime);
    EXPECT_EQ(button->captionRect, (vcl::TRect{1, 1, kCell + 1, kCell + 1}));
    Release(10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ShownAt(10, 10), vcl::clRed);

    // Latched and disabled: the disabled cells, the caption not moved.
    button->SetGroupIndex(1);
    button->SetPressed(true);
    button->SetEnabled(false);
    EXPECT_EQ(button->State(), bdsDisabledDown);
    EXPECT_EQ(ShownAt(10, 10), vcl::clGray);
    EXPECT_EQ(button->captionRect, (vcl::TRect{0, 0, kCell, kCell}));
}

// A button taller than its cells still keys on the image cell's bottom-left pixel.
TEST_F(EffectButtonTest, KeyColourComesFromTheCell) {
    button->SetBounds(10, 10, kCell, kCell + 10);
    EXPECT_EQ(ShownAt(1, kCell - 2), vcl::clYellow);
    EXPECT_EQ(ShownAt(1, 1), vcl::clYellow);
    EXPECT_EQ(ShownAt(10, 10), vcl::clRed);
    EXPECT_EQ(ShownAt(10, kCell + 5), vcl::clYellow);
}

TEST_F(EffectButtonTest, WithoutCellsAFrameAndTheColour) {
    button->Clip()->Reset();
    button->SetBounds(10, 10, 30, 30);
    EXPECT_EQ(ShownAt(0, 0), Rgb(vcl::clBtnText));
    EXPECT_EQ(ShownAt(15, 15), vcl::clYellow);
    button->SetTransparent(true);
    EXPECT_EQ(ShownAt(15, 15), vcl::clBlue);
}

TEST_F(EffectButtonTest, MaskDecidesWherePressesCount) {
    const struct {
        int x, y;
        bool counts;
    } cases[] = {
        {10, 10, true},  // black up mask
        {2, 2, false},   // white up mask
        {25, 10, false}, // right of the cells: outside the mask
        {10, 25, false}, // below the cells
    };
    button->SetBounds(10, 10, 30, 30);
    for (const auto& c : cases) {
        clicks = 0;
        Press(c.x, c.y);
        EXPECT_EQ(button->State(), c.counts ? bdsPressed : bdsUp) << c.x << "," << c.y;
        Release(c.x, c.y);
        EXPECT_EQ(clicks, c.counts ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(EffectButtonTest, CellBitmapStreamForm) {
    vcl::TMemoryStream stream;
    {
        vcl::TWriter writer(stream);
        writer.WriteProperties(button);
        writer.WriteListEnd();
    }
    const std::string bytes(reinterpret_cast<const char*>(stream.Memory()),
                            static_cast<size_t>(stream.Size()));
    const size_t name = bytes.find("CellBitmap");
    ASSERT_NE(name, std::string::npos);
    EXPECT_LT(bytes.find("CellCount"), bytes.find("CellWidth"));
    EXPECT_LT(bytes.find("CellWidth"), name);
    // Name, the binary tag and its 32-bit size, then: not compressed, the image's length, "BM".
    const size_t value = name + 10 + 1 + 4;
    EXPECT_EQ(bytes[value], 0);
    EXPECT_EQ(bytes.substr(value + 5, 2), "BM");

    TVesk3DEffectButton copy(nullptr);
    CopyThroughStream(*button, copy);
    EXPECT_EQ(copy.Clip()->CellCount(), 6);
    EXPECT_EQ(copy.Clip()->CellWidth(), kCell);
    EXPECT_EQ(copy.Clip()->CellHeight(), kCell);
    EXPECT_EQ(Rgb(copy.Clip()->Bitmap()->Canvas()->Pixels(kCell + 10, 10)), vcl::clLime);

    // Without cells nothing of them is written.
    TVesk3DEffectButton empty(nullptr);
    vcl::TMemoryStream none;
    {
        vcl::TWriter writer(none);
        writer.WriteProperties(&empty);
        writer.WriteListEnd();
    }
    const std::string noneBytes(reinterpret_cast<const char*>(none.Memory()),
                                static_cast<size_t>(none.Size()));
    EXPECT_EQ(noneBytes.find("Cell"), std::string::npos);
}

TEST(VeskClip, CellCountCutsTheBitmap) {
    vcl::TBitmap cells;
    MakeCells(cells);
    TVeskClip clip;
    EXPECT_TRUE(clip.IsEmpty());
    clip.Assign(&cells, 6);
    EXPECT_EQ(clip.CellWidth(), kCell);
    vcl::TBitmap cell;
    clip.GetCell(-3, &cell);
    EXPECT_EQ(cell.Width(), kCell);
    EXPECT_EQ(Rgb(cell.Canvas()->Pixels(10, 10)), vcl::clRed);
    vcl::TBitmap untouched;
    clip.GetCell(6, &untouched);
    EXPECT_TRUE(untouched.Empty());
    clip.SetCellCount(3);
    EXPECT_EQ(clip.CellWidth(), 2 * kCell);
    clip.SetCellCount(0);
    EXPECT_TRUE(clip.IsEmpty());
}

} // namespace
