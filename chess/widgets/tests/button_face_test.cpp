// Button faces in their draw states, the themed choice of part and state, the styles'
// stream names, and the standard symbol glyphs.
#include "library_fixture.h"
#include "pixels.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_button_base.h"

#include "os/log.h"
#include "os/resources.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace widgets;
using vcl::TColor;
using vcl::TRect;
using widgets::testing::At;
using widgets::testing::Rgb;

namespace {

constexpr TColor kGrey = 0x808080;
// The right and bottom edges are exclusive: the last pixel of the face is (39, 23).
const TRect kFace{0, 0, 40, 24};

// Gives each test a white surface. White is not the face colour, so a pixel that is still white
// was not painted. Tests that draw several faces clear the surface again where an earlier face
// could be mistaken for the new one.
class ButtonFace : public widgets::testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        InitBitmap(&surface, kFace, vcl::clWhite);
    }
    // DrawButtonFace takes the outer rectangle and shrinks it to the area left for the caption, so
    // content is reset on each call; otherwise repeated calls would shrink it further. The final 0
    // means no theme data, so faces drawn through here are not the theme's.
    bool Draw(TVeskUserButtonStyle Style, uint8_t State, uint16_t Flags, bool Hot = false) {
        content = kFace;
        return DrawButtonFace(nullptr, surface.Canvas(), Hot, content, Style, State, Flags, vcl::clBtnFace,
                              0);
    }

    vcl::TBitmap surface;
    TRect content;
};

TEST_F(ButtonFace, LatchedCorvaneShowsTheTintedFaceAndTheGreyInnerLines) {
    EXPECT_TRUE(Draw(ubsCorvane, 3, 0));
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 23}, {39, 23}, {1, 23}})
        EXPECT_EQ(At(surface, x, y), vcl::clBlack) << x << "," << y;
    for (const auto& [x, y] : {std::pair{1, 1}, {38, 1}, {1, 22}})
        EXPECT_EQ(At(surface, x, y), kGrey) << x << "," << y;
    EXPECT_EQ(At(surface, 39, 1), vcl::clBlack);
    // The area is 34 by 18 and sits off centre, 4 pixels from the left and top but 2 from the
    // right and bottom, so the caption moves with the button.
    EXPECT_EQ(content, TRect(4, 4, 38, 22));
}

// A switch that is on must not pass for one that is off: the latched face is one solid colour
// (no faint dots) far from the face colour, also while disabled and while hot.
TEST_F(ButtonFace, LatchedFacesAreFilledPlainlyApartFromReleasedOnes) {
    // States 3 and 7 are latched, enabled and disabled. Each is compared with a released state of
    // the same kind, 7 with 1 for example, so that the difference measured comes from latching and
    // not from disabling.
    struct Case {
        TVeskUserButtonStyle style;
        uint8_t latched, released;
        bool hot;
    };
    const Case cases[] = {
        {ubsWin40, 3, 0, false},    {ubsWin40, 7, 1, false}, {ubsWin31, 3, 0, false},
        {ubsCorvane, 3, 0, false},  {ubsFlat, 3, 2, true},   {ubsIntegrated, 3, 0, false},
        {ubsWin40Ext, 7, 1, false},
    };
    // Sums the differences of the three colour channels, from 0 for equal colours to 765 for black
    // against white. White against 0x808080 gives 3 * 127 = 381.
    auto distance = [](TColor a, TColor b) {
        auto channel = [](TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
        int sum = 0;
        for (int shift : {0, 8, 16})
            sum += std::abs(channel(a, shift) - channel(b, shift));
        return sum;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " state " + std::to_string(c.latched));
        InitBitmap(&surface, kFace, vcl::clWhite);
        Draw(c.style, c.released, bffRaisedBorder, c.hot);
        const TColor off = At(surface, 20, 12);
        // Starting again from white keeps the released face from showing through wherever the
        // latched one leaves pixels alone.
        InitBitmap(&surface, kFace, vcl::clWhite);
        Draw(c.style, c.latched, bffRaisedBorder, c.hot);
        const TColor on = At(surface, 20, 12);
        // The first three points are direct neighbours, across and down: a dotted pattern, which
        // alternates from pixel to pixel, could not give all of them the colour of the centre.
        for (const auto& [x, y] : {std::pair{8, 8}, {9, 8}, {8, 9}, {30, 15}})
            EXPECT_EQ(At(surface, x, y), on) << x << "," << y;
        // Half way to the selection blue when enabled, a quarter while disabled.
        EXPECT_GT(distance(on, off), c.latched == 3 ? 120 : 60);
    }
}

TEST_F(ButtonFace, ContentAreaAndAnswerByStyleAndState) {
    struct Case {
        TVeskUserButtonStyle style;
        uint8_t state;
        uint16_t flags;
        TRect content;
        bool classic;
    };
    // At rest ubsWin40 leaves a margin of 3, and focus takes one more pixel on each side: {3, 3,
    // 37, 21} becomes {4, 4, 36, 20}. Pressing moves the area by one without resizing it, giving
    // {4, 4, 38, 22}. ubsWin31 starts from a margin of 4. The last field is the function's return
    // value, which is false for the two Office styles.
    const Case cases[] = {
        {ubsWin40, 0, 0, {3, 3, 37, 21}, true},          {ubsWin40, 4, 0, {4, 4, 38, 22}, true},
        {ubsWin40, 0, bffFocused, {4, 4, 36, 20}, true}, // the frame of the focused button
        {ubsWin40, 4, bffDefault, {4, 4, 38, 22}, true}, // no frame while pressed
        {ubsWin31, 0, 0, {4, 4, 36, 20}, true},          {ubsWin31, 7, 0, {5, 5, 37, 21}, true},
        {ubsExplorer, 0, 0, {3, 3, 37, 21}, true},       {ubsCombo, 6, 0, {4, 4, 38, 22}, true},
        {ubsOffice, 0, 0, {3, 3, 37, 21}, false},        {ubsOfficeTransp, 4, 0, {4, 4, 38, 22}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " state " + std::to_string(c.state));
        // Draw has to come first, since it fills the content rectangle checked next.
        EXPECT_EQ(Draw(c.style, c.state, c.flags), c.classic);
        EXPECT_EQ(content, c.content);
    }
}

TEST_F(ButtonFace, IntegratedFaceRaisedAndPressed) {
    Draw(ubsIntegrated, 0, 0);
    EXPECT_EQ(At(surface, 39, 23), vcl::clBlack);
    // clBtnFace is a system colour constant and not a pixel value, so it is resolved before the
    // comparison.
    EXPECT_EQ(At(surface, 0, 0), Rgb(vcl::clBtnFace));
    EXPECT_EQ(At(surface, 1, 1), vcl::clWhite);
    EXPECT_EQ(At(surface, 38, 2), kGrey);
    EXPECT_EQ(At(surface, 2, 22), kGrey);
    // The surface is not cleared in between: the pressed face has to paint over the raised one,
    // turning the black corner at (39, 23) grey.
    Draw(ubsIntegrated, 4, 0);
    EXPECT_EQ(At(surface, 0, 0), kGrey);
    EXPECT_EQ(At(surface, 39, 23), kGrey);
}

TEST_F(ButtonFace, OfficeStylesHighlightOnlyWhenHotOrPressed) {
    struct Case {
        TVeskUserButtonStyle style;
        uint8_t state;
        bool hot;
        TColor inside, border;
    };
    // Colour values hold blue in the high byte and red in the low one, so the border 0xC66931 is
    // red 0x31, green 0x69, blue 0xC6. State 4 is highlighted even without the mouse, while state
    // 0 needs it. The transparent style at rest leaves the white surface as it is.
    const Case cases[] = {
        {ubsOffice, 0, false, Rgb(vcl::clBtnFace), Rgb(vcl::clBtnFace)},
        {ubsOfficeTransp, 0, false, vcl::clWhite, vcl::clWhite},
        {ubsOfficeTransp, 4, false, 0xF7DFD6, 0xC66931},
        {ubsOffice, 3, true, 0xE0A88D, 0xC66931},
        {ubsOffice, 0, true, 0xEFD3C6, 0xC66931},
        {ubsOffice, 6, true, 0xEFD3C6, 0xC66931},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " state " + std::to_string(c.state));
        // Needed because the transparent style paints nothing at rest and would otherwise show the
        // face of the case before.
        InitBitmap(&surface, kFace, vcl::clWhite);
        Draw(c.style, c.state, 0, c.hot);
        EXPECT_EQ(At(surface, 20, 12), c.inside);
        EXPECT_EQ(At(surface, 0, 0), c.border);
    }
}

TEST_F(ButtonFace, ThemedFaceChoosesPartAndStateAndDrawsThroughTheTheme) {
    struct Case {
        TVeskUserButtonStyle style;
        uint8_t state;
        uint16_t flags;
        bool hot;
        int part, themeState;
    };
    // The order of precedence is in the rows: the default flag gives state 5, but the mouse over
    // the button beats it with 2, and ubsCombo ignores the flag. For ubsFlat, 5 and 6 mean latched
    // without and with the mouse, so a state number only makes sense together with its style. If
    // both split flags are set, the arrow part 4 wins over part 3.
    const Case cases[] = {
        {ubsWin40, 0, 0, false, 1, 1},
        {ubsWin40, 0, bffDefault, false, 1, 5},
        {ubsWin40, 0, bffDefault, true, 1, 2},
        {ubsWin40, 4, 0, true, 1, 3},
        {ubsWin40, 7, 0, false, 1, 4},
        {ubsCombo, 0, bffDefault, false, 1, 1},
        {ubsFlat, 3, 0, true, 1, 6},
        {ubsFlat, 3, 0, false, 1, 5},
        {ubsFlat, 6, bffSplitMain, false, 3, 3},
        {ubsFlat, 1, bffSplitMain | bffSplitArrow, false, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " state " + std::to_string(c.state));
        const ThemedFace face = ThemedFacePart(c.style, c.state, c.flags, c.hot);
        EXPECT_EQ(face.part, c.part);
        EXPECT_EQ(face.state, c.themeState);
    }
    // The push styles' theme rectangle is 1 larger; the theme here draws nothing.
    TRect r = kFace;
    EXPECT_TRUE(
        DrawButtonFace(nullptr, surface.Canvas(), false, r, ubsWin40, 0, bffThemed, vcl::clBtnFace, 1));
    // The larger theme rectangle leaves a margin of 2 where ubsCombo, below, keeps 3.
    EXPECT_EQ(r, TRect(2, 2, 38, 22));
    r = kFace;
    EXPECT_TRUE(
        DrawButtonFace(nullptr, surface.Canvas(), false, r, ubsCombo, 0, bffThemed, vcl::clBtnFace, 1));
    EXPECT_EQ(r, TRect(3, 3, 37, 21));
    // The surface is still white, which proves that no classic face was painted underneath the
    // theme's.
    EXPECT_EQ(At(surface, 0, 0), vcl::clWhite);
    // Without theme data the classic face is drawn.
    EXPECT_TRUE(Draw(ubsWin40, 0, bffThemed));
    EXPECT_NE(At(surface, 20, 12), vcl::clWhite);
}

TEST(ButtonStyles, StreamNamesOldThemedNamesAndUnknownOnes) {
    struct Case {
        const char* name;
        TVeskUserButtonStyle style;
        bool themed;
    };
    // The older names stand for an ordinary style plus the themed flag: "ubsWinXPCombo" reads as
    // ubsCombo with themed set. Current names leave the flag false.
    const Case cases[] = {{"ubsWinXP", ubsWin40, true},
                          {"ubsWinXPCombo", ubsCombo, true},
                          {"ubsWinXPTool", ubsExplorer, true},
                          {"ubsOfficeTransp", ubsOfficeTransp, false},
                          {"ubsWin31", ubsWin31, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vcl::TMemoryStream stream;
        // The writer is a temporary, destroyed at the end of the statement, so its buffer is
        // flushed before the stream is rewound.
        vcl::TWriter(stream).WriteIdent(c.name);
        stream.SetPosition(0);
        vcl::TReader reader(stream);
        // The starting value is a style that none of the cases expects, so a reader that leaves it
        // untouched is caught.
        TVeskUserButtonStyle style = ubsFlat;
        bool themed = false;
        ReadUserButtonStyle(reader, style, themed);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(themed, c.themed);
    }
    vcl::TMemoryStream stream;
    vcl::TWriter(stream).WriteIdent("ubsMetal");
    stream.SetPosition(0);
    vcl::TReader reader(stream);
    TVeskUserButtonStyle style = ubsFlat;
    bool themed = false;
    EXPECT_THROW(ReadUserButtonStyle(reader, style, themed), vcl::EReadError);
    // An unknown name raises before the output is touched, so the caller keeps the style it had.
    EXPECT_EQ(style, ubsFlat);
}

TEST(ButtonStyles, BorderWidthsAndHotFrames) {
    // The top bit is not part of the style: 0x80 combined with ubsWin31 has the width of ubsWin31.
    EXPECT_EQ(ButtonFaceBorderWidth(0x80 | ubsWin31), 3);
    EXPECT_EQ(ButtonFaceBorderWidth(ubsWin40Ext), 2);
    EXPECT_EQ(ButtonFaceBorderWidth(ubsNavigator), 2);
    EXPECT_EQ(ButtonFaceBorderWidth(ubsCombo), 1);
    EXPECT_EQ(ButtonFaceBorderWidth(ubsExplorer), 1);
    EXPECT_TRUE(IsHotFrameStyle(ubsCorvane));
    EXPECT_TRUE(IsHotFrameStyle(ubsOfficeTransp));
    EXPECT_FALSE(IsHotFrameStyle(ubsWin40));
    EXPECT_FALSE(IsHotFrameStyle(ubsIntegrated));
}

TEST(ButtonGlyphs, CellsOfTheRegisteredStrip) {
    // A strip of eight cells, each one colour.
    const TColor colours[] = {vcl::clRed,  vcl::clLime, vcl::clBlue,   vcl::clYellow,
                              vcl::clAqua, vcl::clNavy, vcl::clPurple, vcl::clOlive};
    vcl::TBitmap strip;
    InitBitmap(&strip, {0, 0, 8 * 13, 14}, vcl::clBlack);
    for (int i = 0; i < 8; ++i) {
        strip.Canvas()->Brush()->SetColor(colours[i]);
        // Bounds takes a width and height, not a right and bottom edge: cell i covers columns i *
        // 13 to i * 13 + 12, and the last one ends at column 103.
        strip.Canvas()->FillRect(vcl::Bounds(i * 13, 0, 13, 14));
    }
    vcl::TMemoryStream data;
    strip.SaveToStream(data);
    os::RegisterResource("VeskBMPGLYPH", data.Bytes());

    std::vector<std::string> notices;
    // The sink writes into a local vector, so it has to be taken out again before the test
    // returns.
    os::SetLogSink([&](std::string_view line) { notices.emplace_back(line); });
    // Indexes count from 1 and the top bit is ignored: 0x83 is glyph 3, which starts at column (3
    // - 1) * 13 = 26 and is blue.
    const std::pair<uint8_t, TColor> cases[] = {
        {1, vcl::clRed}, {3, vcl::clBlue}, {8, vcl::clOlive}, {0x83, vcl::clBlue}, {0x81, vcl::clRed}};
    for (const auto& [index, colour] : cases) {
        SCOPED_TRACE(index);
        vcl::TBitmap glyph;
        LoadButtonGlyph(&glyph, index);
        EXPECT_EQ(glyph.Width(), 13);
        EXPECT_EQ(glyph.Height(), 14);
        EXPECT_EQ(At(glyph, 0, 0), colour);
        // Together with the opposite corner this shows that the cut is neither shifted nor
        // spilling into the next cell.
        EXPECT_EQ(At(glyph, 12, 13), colour);
    }
    EXPECT_TRUE(notices.empty());
    vcl::TBitmap outside;
    // There are eight cells, so 9 is out of range: the first glyph is used instead and exactly one
    // line is logged.
    LoadButtonGlyph(&outside, 9);
    EXPECT_EQ(At(outside, 0, 0), vcl::clRed);
    EXPECT_EQ(outside.Width(), 13);
    EXPECT_EQ(notices.size(), 1u);
    // A null destination must be tolerated.
    LoadButtonGlyph(nullptr, 2);
    os::SetLogSink(nullptr);
}

} // namespace
