// The link label's targets, its failing shell, its colours and looks; the glyph label's
// picture from a bitmap list and its auto size.
#include "paint_host.h"
#include "property_stream.h"

#include "widgets/labels/vesk_glyph_label.h"
#include "widgets/labels/vesk_simple_label.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/dialogs.h"
#include "vcl/filer.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Tests two labels on the host form: one that opens a target when clicked and one that draws a
// picture from a bitmap list beside its caption. For the link, a hook stands in for the shell,
// records each target and reports success or failure through shellWorks, so nothing is really
// opened. For the glyph label, pictures of known size and colour let the tests count exact pixels
// and compute the expected auto size from text, picture and spacing.
class LinkLabelTest : public PaintHostTest {
protected:
    void SetUp() override {
        PaintHostTest::SetUp();
        // The hook captures this fixture, so it must be removed in TearDown before the fixture
        // goes away.
        vcl::SetShellOpenHook([this](const std::string& Target) {
            opened.push_back(Target);
            return shellWorks;
        });
    }
    void TearDown() override {
        vcl::SetShellOpenHook(nullptr);
        PaintHostTest::TearDown();
    }
    TVeskSimpleLabel* MakeLink(const std::string& Caption, TVeskJumpModes Mode) {
        auto* label = Place<TVeskSimpleLabel>({10, 10, 200, 30});
        label->SetCaption(Caption);
        label->SetJumpMode(Mode);
        return label;
    }
    // Sends a full left click, button down and then up, at a point just inside the label's corner.
    // Tests that read the font colour afterwards see the state after the release.
    void Press(TVeskSimpleLabel* Label) {
        Label->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(2, 2));
        Label->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(2, 2));
    }

    std::vector<std::string> opened;
    // The value the hook returns; a test sets it to false before the click to simulate a failing
    // shell.
    bool shellWorks = true;
};

TEST_F(LinkLabelTest, ClickOpensTheTarget) {
    // An empty jump text falls back to the caption, and a filled one wins over it after its outer
    // spaces are trimmed. In internet mode a mail address gets "mailto:" in front, while a web
    // address stays as it is.
    const struct {
        TVeskJumpModes mode;
        const char* caption;
        const char* jump;
        const char* target;
    } cases[] = {
        {jmInternet, "someone@example.org", "", "mailto:someone@example.org"},
        {jmInternet, "Homepage", "  https://example.org/chess  ", "https://example.org/chess"},
        {jmInternet, "https://example.org", "", "https://example.org"},
        {jmApplication, "https://example.org/a", "", "https://example.org/a"},
        {jmApplication, "Caption", " https://example.org/b ", "https://example.org/b"},
    };
    for (const auto& c : cases) {
        opened.clear();
        auto* label = MakeLink(c.caption, c.mode);
        label->Jump = c.jump;
        label->Click();
        // Comparing the whole list also fails when a click opens the target twice.
        EXPECT_EQ(opened, std::vector<std::string>{c.target}) << c.caption;
        delete label;
    }
    // Without a link mode the click is the ordinary one.
    for (TVeskJumpModes mode : {jmNone, jmCustom}) {
        opened.clear();
        int clicks = 0;
        auto* label = MakeLink("https://example.org", mode);
        // The caption looks like a link here, so only the mode can keep the shell from being
        // called.
        label->OnClick = [&](vcl::TObject*) { ++clicks; };
        label->Click();
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(clicks, 1);
        delete label;
    }
}

TEST_F(LinkLabelTest, FailingShellEndsTheLink) {
    shellWorks = false;
    auto* label = MakeLink("https://example.org", jmInternet);
    label->Click();
    // After a failed opening the label is an ordinary one again and disabled, so a second click
    // cannot repeat the failure.
    EXPECT_EQ(label->JumpMode(), jmNone);
    EXPECT_FALSE(label->Enabled());
}

TEST_F(LinkLabelTest, LinkLookAndPressedColour) {
    auto* label = MakeLink("https://example.org", jmInternet);
    label->Jump = "https://example.org";
    EXPECT_EQ(label->Font()->Color(), vcl::clBlue);
    EXPECT_TRUE(label->Font()->Style().Contains(vcl::TFontStyle::fsUnderline));
    EXPECT_EQ(label->Cursor(), vcl::crHandPoint);
    Press(label);
    EXPECT_EQ(label->PressCount(), 1);
    EXPECT_EQ(label->Font()->Color(), vcl::clPurple) << "a pressed link keeps ActiveColor after the release";

    // The mode is left while the font still has the pressed colour, which shows that black is
    // restored rather than the link's blue.
    label->SetJumpMode(jmNone);
    EXPECT_EQ(label->Font()->Color(), vcl::clBlack);
    EXPECT_FALSE(label->Font()->Style().Contains(vcl::TFontStyle::fsUnderline));
    EXPECT_EQ(label->Cursor(), vcl::crDefault);
    // Without a link mode a press must not recolour the font.
    Press(label);
    EXPECT_EQ(label->Font()->Color(), vcl::clBlack);
}

TEST_F(LinkLabelTest, LegacyUseAsJumpMakesALinkThatReturnsToItsColour) {
    vcl::TMemoryStream stream;
    {
        // The writer gets its own scope because it buffers its output; it has to be destroyed
        // before the stream is rewound and read.
        vcl::TWriter writer(stream);
        writer.WritePropName("UseAsJump");
        writer.WriteBoolean(true);
        // The end mark closes the property list, so the reader knows where to stop.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    auto* label = Place<TVeskSimpleLabel>({10, 10, 200, 30});
    label->SetCaption("https://example.org");
    // Imitates a form being loaded: the properties are read in the loading state, which is cleared
    // before Loaded is called, and only then is the mode checked.
    label->SetLoading(true);
    vcl::TReader reader(stream);
    reader.ReadProperties(label);
    label->SetLoading(false);
    label->Loaded();
    EXPECT_EQ(label->JumpMode(), jmInternet);
    // Index 1 is the inactive colour; index 0 is the active one.
    label->SetColorByIndex(1, vcl::clNavy);
    EXPECT_EQ(label->Font()->Color(), vcl::clNavy) << "a legacy link takes InActiveColor at once";
    Press(label);
    EXPECT_EQ(label->Font()->Color(), vcl::clNavy) << "and returns to it after the release";
}

TEST_F(LinkLabelTest, PublishedSettingsTravelThroughAStream) {
    TVeskSimpleLabel source(nullptr);
    source.Jump = "https://example.org";
    source.SetColorByIndex(0, vcl::clRed);
    source.SetJumpMode(jmApplication);
    source.SetMultiLine(true);
    source.Font3D()->SetStyle(tdRaised);
    TVeskSimpleLabel copy(nullptr);
    CopyThroughStream(source, copy);
    EXPECT_EQ(copy.Jump, "https://example.org");
    EXPECT_EQ(copy.ActiveColor(), vcl::clRed);
    EXPECT_EQ(copy.JumpMode(), jmApplication);
    EXPECT_TRUE(copy.MultiLine());
    EXPECT_EQ(copy.Font3D()->Style(), tdRaised);
}

// A list of two pictures: 12 x 12 red and 16 x 16 green.
class GlyphLabelTest : public PaintHostTest {
protected:
    void SetUp() override {
        PaintHostTest::SetUp();
        // The form owns the list, so the fixture does not delete it.
        list = new TVeskBitmapList(&form);
        AddPicture(12, vcl::clRed);
        AddPicture(16, vcl::clLime);
    }
    void AddPicture(int Size, vcl::TColor Color) {
        vcl::TBitmap picture(Size, Size);
        picture.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        picture.Canvas()->Brush()->SetColor(Color);
        picture.Canvas()->FillRect({0, 0, Size, Size});
        // The bottom-left pixel is the transparent colour.
        picture.Canvas()->SetPixel(0, Size - 1, vcl::clFuchsia);
        // Add returns the index of the new item, so the red picture gets index 0 and the green one
        // index 1.
        list->GetItem(list->Add(nullptr))->SetBitmap(&picture);
    }
    TVeskGlyphLabel* MakeLabel(int ListIndex) {
        auto* label = Place<TVeskGlyphLabel>({10, 10, 100, 30});
        label->Font()->SetName("Arial");
        label->Font()->SetHeight(-14);
        label->Font()->SetColor(vcl::clBlack);
        label->Font()->SetQuality(vcl::TFontQuality::fqNonAntialiased);
        label->SetImageList(list);
        // Index 1 selects the position in the image list, the value that ListIndex() returns.
        label->SetImageByIndex(1, ListIndex);
        label->SetCaption("Move");
        return label;
    }

    TVeskBitmapList* list = nullptr;
};

TEST_F(GlyphLabelTest, ShowsTheListsPictureBesideTheCaption) {
    auto* label = MakeLabel(1);
    const QImage shot = Shot();
    // The picture has 256 pixels, and the one transparent corner pixel leaves 255 green.
    EXPECT_EQ(Ink(shot, label->BoundsRect(), vcl::clLime), 16 * 16 - 1);
    EXPECT_GT(Ink(shot, label->BoundsRect(), vcl::clBlack), 0);
    // The caption lies right of the picture (AlignText2Glyph taRight).
    const vcl::TRect r = label->BoundsRect();
    // Both start at the right edge, one past the last column. If no green were found, its value
    // would stay there and the comparison below would fail.
    int leftmostGreen = r.Right, leftmostBlack = r.Right;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            if (PixelAt(shot, x, y) == vcl::clLime)
                leftmostGreen = std::min(leftmostGreen, x);
            if (PixelAt(shot, x, y) == vcl::clBlack)
                leftmostBlack = std::min(leftmostBlack, x);
        }
    EXPECT_LT(leftmostGreen, leftmostBlack);

    // The list holds indexes 0 and 1, so 2 is just past its end: the label draws no picture but
    // keeps its caption.
    auto* beyond = MakeLabel(2);
    // Moves the label clear of the first one, whose green pixels would otherwise be counted.
    beyond->SetTop(100);
    const QImage alone = Shot();
    EXPECT_EQ(Ink(alone, beyond->BoundsRect(), vcl::clLime) + Ink(alone, beyond->BoundsRect(), vcl::clRed),
              0);
    EXPECT_GT(Ink(alone, beyond->BoundsRect(), vcl::clBlack), 0);

    // A picture without a caption is content too.
    auto* pictureOnly = MakeLabel(0);
    pictureOnly->SetCaption("");
    pictureOnly->SetTop(150);
    EXPECT_FALSE(pictureOnly->IsContentEmpty());
    // The 12 by 12 picture leaves 143 red pixels after its transparent corner.
    EXPECT_EQ(Ink(Shot(), pictureOnly->BoundsRect(), vcl::clRed), 12 * 12 - 1);
}

TEST_F(GlyphLabelTest, PublishedSettingsTravelThroughAStream) {
    TVeskGlyphLabel source(nullptr);
    source.SetImageByIndex(1, 1);
    source.Layout()->SetAlignText2Glyph(taTop);
    source.Bevel()->SetStyleOuter(bvLowered);
    source.SetTransparent(false);
    TVeskGlyphLabel copy(nullptr);
    CopyThroughStream(source, copy);
    EXPECT_EQ(copy.ListIndex(), 1);
    EXPECT_EQ(copy.Layout()->AlignText2Glyph(), taTop);
    EXPECT_EQ(copy.Bevel()->StyleOuter(), bvLowered);
    EXPECT_FALSE(copy.Transparent());
}

TEST_F(GlyphLabelTest, AutoSizeAddsThePictureAndTheSpacing) {
    // Without a picture the caption beside it still keeps the spacing of 2.
    auto* alone = MakeLabel(5);
    // Index 5 has no picture, so removing the spacing of 2 leaves the width of the text alone, the
    // base for the sums below.
    const int32_t textWidth = alone->Width() - 2;
    auto* above = MakeLabel(1);
    above->Layout()->SetAlignText2Glyph(taTop);
    // With the picture above the text the heights add up, text plus 2 plus 16, and the width is
    // the larger of the two.
    EXPECT_EQ(above->Height(), alone->Height() + 2 + 16);
    EXPECT_EQ(above->Width(), std::max(textWidth, 16));
    auto* beside = MakeLabel(0);
    // Side by side the widths add up instead, text plus 12 plus 2, and the height is the larger of
    // the two.
    EXPECT_EQ(beside->Width(), textWidth + 12 + 2);
    EXPECT_EQ(beside->Height(), std::max(alone->Height(), 12));
    // Index 0 is the horizontal offset, which auto size adds to the width.
    beside->Layout()->SetOffsetByIndex(0, 5);
    EXPECT_EQ(beside->Width(), textWidth + 12 + 2 + 5);
}

} // namespace
