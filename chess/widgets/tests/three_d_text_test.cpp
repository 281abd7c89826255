// Captions with their effects, compared with the framework's own text drawing at the
// offsets each effect uses.
#include "widgets/foundation/vesk_3d_text.h"

#include "vcl/bitmap.h"
#include "vcl/gdi.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widgets;
using vcl::TColor;
using vcl::TRect;

namespace {

constexpr uint32_t kFormat = vcl::DT_LEFT | vcl::DT_TOP | vcl::DT_SINGLELINE;
// Leaves a margin of 4 pixels on each side of the 120 x 40 surface, so copies shifted by small
// offsets still have room.
const TRect kArea{4, 4, 116, 36};

// One pass of text, its offset counted from kArea. Lists of copies are in drawing order, so a
// later one covers an earlier one.
struct Copy {
    int32_t dx, dy;
    TColor color;
};

// The font is red and the ground white, so in the expected pictures a red copy is the text in the
// font's own colour and not one of the effect's colours.
std::unique_ptr<vcl::TBitmap> Surface() {
    auto b = std::make_unique<vcl::TBitmap>(120, 40);
    b->Canvas()->Brush()->SetColor(vcl::clWhite);
    b->Canvas()->FillRect({0, 0, 120, 40});
    b->Canvas()->Font()->SetName("DejaVu Sans");
    b->Canvas()->Font()->SetSize(14);
    b->Canvas()->Font()->SetColor(vcl::clRed);
    return b;
}

// The copies drawn by the framework's DrawText, each at its offset from kArea, the text
// rectangle narrowed on the right by Narrow.
std::unique_ptr<vcl::TBitmap> Reference(const std::vector<Copy>& Copies, int32_t Narrow) {
    auto b = Surface();
    // With a filled brush each copy would paint its background over the copies drawn before it.
    b->Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    for (const Copy& c : Copies) {
        b->Canvas()->Font()->SetColor(c.color);
        // The right edge moves in by Narrow before the shift. For the copy at 2, 2 with Narrow 2
        // this gives 6, 6, 116, 38, so the right edge ends where kArea's does.
        TRect r{kArea.Left + c.dx, kArea.Top + c.dy, kArea.Right - Narrow + c.dx, kArea.Bottom + c.dy};
        vcl::DrawText(b->Canvas()->Handle(), "Wg3", -1, r, kFormat);
    }
    return b;
}

// Counts the differing pixels and checks once, so a wrong picture gives one failure and not up to
// 4800.
void ExpectSame(vcl::TBitmap& Actual, vcl::TBitmap& Expected) {
    int differences = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x)
            if (Actual.Canvas()->Pixels(x, y) != Expected.Canvas()->Pixels(x, y))
                ++differences;
    EXPECT_EQ(differences, 0);
}

std::unique_ptr<vcl::TBitmap> Drawn(TVesk3DCaption& Caption, uint16_t Flags) {
    auto b = Surface();
    Draw3DText(b->Canvas(), "Wg3", &Caption, kArea, kFormat, Flags, nullptr);
    return b;
}

TEST(ThreeDText, RaisedDepthTwoDrawsTheLightCopyThenTheTextDownRight) {
    TVesk3DCaption caption;
    caption.SetStyle(tdRaised);
    caption.SetDepthByIndex(0, 2);
    caption.SetColorByIndex(0, vcl::clBlack);
    auto drawn = Drawn(caption, dtfEnabled);
    // The light copy stays at the corner and the red text moves by the depth of 2, by which the
    // text rectangle is also narrowed.
    auto expected = Reference({{0, 0, vcl::clBlack}, {2, 2, vcl::clRed}}, 2);
    ExpectSame(*drawn, *expected);
    // Drawing the effect changes the font colour on the way; the caller's red must be back
    // afterwards.
    EXPECT_EQ(drawn->Canvas()->Font()->Color(), vcl::clRed);
}

TEST(ThreeDText, PColorRaisedShowsTheBodyInTheBrushColour) {
    TVesk3DCaption caption;
    caption.SetStyle(tdPColorRaised);
    caption.SetColorByIndex(0, vcl::clBlue);
    caption.SetColorByIndex(1, vcl::clBlack);
    auto drawn = Surface();
    // Set after Surface has painted the white ground, so yellow appears in the body of the text
    // alone.
    drawn->Canvas()->Brush()->SetColor(vcl::clYellow);
    Draw3DText(drawn->Canvas(), "Wg3", &caption, kArea, kFormat, dtfEnabled, nullptr);
    // The colour of index 1 is drawn first at the lower right, then index 0 at the corner, and the
    // body last between them.
    auto expected = Reference({{2, 2, vcl::clBlack}, {0, 0, vcl::clBlue}, {1, 1, vcl::clYellow}}, 2);
    ExpectSame(*drawn, *expected);
}

TEST(ThreeDText, DisabledLooks) {
    struct Case {
        TVeskDisabledStyle disabled;
        uint16_t flags;
        std::vector<Copy> copies;
    };
    // dsAuto follows the sunken flag. dsStandard and ds3d are each given the flag that would lead
    // dsAuto to the other look, so their rows show that the style decides. dsNone keeps the raised
    // arrangement with the text in the font's red.
    const Case cases[] = {
        {dsAuto, dtfSunkenDisabled, {{1, 1, vcl::clBtnHighlight}, {0, 0, vcl::clGrayText}}},
        {dsAuto, 0, {{0, 0, vcl::clBtnHighlight}, {1, 1, vcl::clGrayText}}},
        {dsStandard, dtfSunkenDisabled, {{0, 0, vcl::clBtnHighlight}, {1, 1, vcl::clGrayText}}},
        {ds3d, 0, {{1, 1, vcl::clBtnHighlight}, {0, 0, vcl::clGrayText}}},
        {dsNone, dtfSunkenDisabled, {{0, 0, vcl::clBtnHighlight}, {1, 1, vcl::clRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.disabled));
        TVesk3DCaption caption;
        caption.SetStyle(tdRaised);
        caption.SetDisabledStyle(c.disabled);
        // None of the rows contains dtfEnabled, which is what selects the disabled look; the style
        // stays raised with its default depth, an offset of 1.
        auto drawn = Drawn(caption, c.flags);
        auto expected = Reference(c.copies, 1);
        ExpectSame(*drawn, *expected);
    }
}

TEST(ThreeDText, ExtrusionTrailsAndDepthZeroDrawsOnlyTheText) {
    TVesk3DCaption caption;
    caption.SetStyle(tdExtrude);
    // Extrusion takes its depth from index 1, as the shadow below does, while the raised style
    // uses index 0.
    caption.SetDepthByIndex(1, 0);
    auto flat = Drawn(caption, dtfEnabled);
    // The temporary bitmap lives until the end of the full expression, so dereferencing it inside
    // the call is sound.
    ExpectSame(*flat, *Reference({{0, 0, vcl::clRed}}, 0));

    caption.SetDepthByIndex(1, 2);
    caption.SetColorByIndex(1, vcl::clNavy);
    caption.SetOrientation(toBottomRight);
    auto trailing = Drawn(caption, dtfEnabled);
    // Shifted by 3, then one step up-left per copy; the text at the last position.
    ExpectSame(*trailing, *Reference({{2, 2, vcl::clNavy}, {1, 1, vcl::clNavy}, {1, 1, vcl::clRed}}, 0));
}

TEST(ThreeDText, ShadowAndPlacedFxCaption) {
    TVeskFxCaption caption;
    caption.SetStyle(tdShadow);
    caption.SetDepthByIndex(1, 3);
    caption.SetPosByIndex(0, 5);
    auto drawn = Drawn(caption, dtfEnabled);
    // The horizontal position of 5 moves both copies, and the shadow adds its depth of 3: it lands
    // at 8, 3 and the text at 5, 0.
    ExpectSame(*drawn, *Reference({{8, 3, vcl::clBtnShadow}, {5, 0, vcl::clRed}}, 3));
}

TEST(ThreeDText, RotatedTextIsPlainOutputAtItsPositionAndTheFontIsPutBack) {
    TVeskFxCaption caption;
    caption.SetAngle(90);
    caption.SetPos(2, 30);
    auto b = Surface();
    Draw3DText(b->Canvas(), "Wg3", &caption, kArea, kFormat, dtfEnabled | dtfClip, nullptr);
    // The font is turned for the output and the area is set as clip region; both have to be undone
    // when the call returns.
    EXPECT_EQ(b->Canvas()->Font()->Orientation(), 0);
    EXPECT_FALSE(b->Canvas()->ClipRegion().has_value());

    auto expected = Surface();
    vcl::TCanvas* c = expected->Canvas();
    c->SetClipRegion(QRegion(kArea.Left, kArea.Top, kArea.Width(), kArea.Height()));
    c->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    // Font orientation counts tenths of a degree, so the caption's 90 is 900 here.
    c->Font()->SetOrientation(900);
    // The caption's position is relative to the area: 4 + 2 and 4 + 30 put the text at 6, 34, low
    // enough for it to run upwards.
    c->TextOut(kArea.Left + 2, kArea.Top + 30, "Wg3");
    c->SetClipRegion(std::nullopt);
    ExpectSame(*b, *expected);
    // Two blank bitmaps would also be equal, so the ink is counted to show that the text was
    // really drawn.
    int inked = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x)
            inked += b->Canvas()->Pixels(x, y) != vcl::clWhite;
    EXPECT_GT(inked, 20);
}

TEST(ThreeDText, AngleAndSummaries) {
    TVeskFxCaption caption;
    // A full turn is accepted and stored as 0; 361 is out of range and throws.
    caption.SetAngle(360);
    EXPECT_EQ(caption.Angle(), 0);
    EXPECT_THROW(caption.SetAngle(361), vcl::ERangeError);
    EXPECT_EQ(caption.GetSummaryText(), "{Disabled}");
    caption.SetAngle(90);
    // The two escaped bytes are the degree sign in UTF-8. Without a style the place before "rot"
    // stays a blank.
    EXPECT_EQ(caption.GetSummaryText(), "{ rot: 90\xC2\xB0}");
    caption.SetStyle(tdRaised);
    EXPECT_EQ(caption.GetSummaryText(), "{raised, rot: 90\xC2\xB0}");
    int changes = 0;
    // Attached after the angle and the style were set, so the counter sees SetPos alone, which
    // must store the position without reporting a change.
    caption.OnChange = [&](vcl::TObject*) { ++changes; };
    caption.SetPos(3, 4);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(caption.PosX(), 3);
}

TEST(ThreeDText, MeasuringGrowsByTheDepthAndAnEmptyTextIsABlank) {
    vcl::TFont font;
    font.SetName("DejaVu Sans");
    font.SetSize(12);
    TVesk3DCaption caption;
    TRect plain{0, 0, 200, 100};
    CalcTextRect("Wg", &caption, plain, &font, false, false, 0, 0);
    // The same caption measured before and after the style is set, so the difference of 2 in each
    // direction is the room the effect needs at its default depths.
    caption.SetStyle(tdRaisedShadow);
    TRect deep{0, 0, 200, 100};
    CalcTextRect("Wg", &caption, deep, &font, false, false, 0, 0);
    EXPECT_EQ(deep.Right, plain.Right + 2);
    EXPECT_EQ(deep.Bottom, plain.Bottom + 2);

    TRect empty{0, 0, 200, 100}, blank{0, 0, 200, 100};
    // Empty text is measured as one blank, which keeps the height of a line where a zero height
    // would make the caption collapse.
    CalcTextRect("", nullptr, empty, &font, false, false, 0, 0);
    CalcTextRect(" ", nullptr, blank, &font, false, false, 0, 0);
    EXPECT_EQ(empty, blank);
    EXPECT_GT(empty.Height(), 2);
    TRect amp{0, 0, 200, 100};
    // With prefix handling on, a lone "&" is a mark and not a visible character, so it also
    // measures as a blank.
    CalcTextRect("&", nullptr, amp, &font, false, true, 0, 0);
    EXPECT_EQ(amp, blank);
    TRect inflated{0, 0, 200, 100};
    // The inflation of 2 applies on both sides, so the width grows by 4.
    CalcTextRect(" ", nullptr, inflated, &font, false, false, 2, 0);
    EXPECT_EQ(inflated.Right, blank.Right + 4);

    EXPECT_EQ(CaptionFontHeight(&caption, &font), CaptionFontHeight(nullptr, &font) + 2);
}

TEST(ThreeDText, RotatedMeasureOverwritesThePosition) {
    vcl::TFont font;
    font.SetName("DejaVu Sans");
    font.SetSize(12);
    TVeskFxCaption caption;
    caption.SetAngle(90);
    // Values that the measuring must replace: for a turned caption it writes the starting point of
    // the text back into the caption, inside the measured rectangle. A position set earlier does
    // not survive the call.
    caption.SetPos(99, 99);
    TRect r{0, 0, 200, 200};
    CalcTextRect("Wide text", &caption, r, &font, false, false, 0, 0);
    // At 90 degrees the length of the text runs down the rectangle, so a wide text measures taller
    // than wide.
    EXPECT_GT(r.Height(), r.Width());
    EXPECT_NE(caption.PosY(), 99);
    EXPECT_LT(caption.PosX(), r.Width());
    EXPECT_LE(caption.PosY(), r.Height());
}

TEST(ThreeDText, AlignPlacesTheMeasuredText) {
    vcl::TFont font;
    font.SetName("DejaVu Sans");
    font.SetSize(12);
    TRect measured{0, 0, 99, 50};
    CalcTextRect("Wg", nullptr, measured, &font, false, false, 0, 0);
    TRect placed;
    AlignTextRect(agBottomRight, "Wg", nullptr, {0, 0, 100, 50}, &font, false, false, 0, placed);
    // Right and bottom edges coincide with the area's, and left and top follow from the measured
    // size.
    EXPECT_EQ(placed, (TRect{100 - measured.Width(), 50 - measured.Height(), 100, 50}));
}

} // namespace
