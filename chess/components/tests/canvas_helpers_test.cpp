/*
 * Checks text drawing and measuring on a canvas, the derivation of a hot-track font, the theme
 * services and the drag cursors, mostly against what the framework itself measures, holds or
 * shows. The text tests draw on a bitmap that the fixture paints white, so a pixel that is not
 * white proves that something was drawn. The font test compares two fonts before and after a
 * derivation, which yields the list of what was copied. The cursor test first marks two framework
 * cursors and then looks for the marks under the library's ids.
 */
#include "components/canvas_text.h"
#include "components/drag_cursors.h"
#include "components/hot_track_font.h"
#include "components/theme_services.h"

#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/forms.h"
#include "vcl/gdi.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace components;
using namespace vcl;

namespace {

// A white bitmap with a black, non-antialiased Arial: fonts need the GUI application.
class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::testing::ProcessMessages();
        bitmap.SetSize(200, 40);
        Canvas().Brush()->SetColor(clWhite);
        Canvas().FillRect({0, 0, 200, 40});
        Canvas().Font()->SetName("Arial");
        Canvas().Font()->SetHeight(-13);
        Canvas().Font()->SetColor(clBlack);
        Canvas().Font()->SetQuality(TFontQuality::fqNonAntialiased);
        SetBkMode(&Canvas(), TRANSPARENT);
    }
    TCanvas& Canvas() { return *bitmap.Canvas(); }
    // Counts by adding each comparison as 0 or 1. The count means ink only because SetUp has
    // filled the whole bitmap with white.
    int InkPixels() {
        int n = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                n += Canvas().Pixels(x, y) != clWhite;
        return n;
    }
    TBitmap bitmap;
};

using CanvasText = CanvasFixture;

TEST_F(CanvasText, DrawsAndMeasuresLikeTheFrameworksDrawText) {
    // The width of 500 is only a starting value: DT_CALCRECT replaces it with the extent of the
    // text, which the comparison with TextWidth proves.
    TRect measured{0, 0, 500, 0};
    const int height =
        DrawStringOnCanvas(&Canvas(), "Update list", -1, measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, CanvasTextHeight(&Canvas()));
    EXPECT_EQ(measured.Width(), Canvas().TextWidth("Update list"));
    EXPECT_EQ(InkPixels(), 0) << "measuring draws nothing";

    // The length 6 covers "Update" and stops before the space, so the rest of the string must not
    // widen the rectangle.
    TRect part{0, 0, 500, 0};
    DrawStringOnCanvas(&Canvas(), "Update list", 6, part, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(part.Width(), Canvas().TextWidth("Update")) << "only Length bytes count";

    char text[] = "Connect";
    // With a text height of 15, the answer expected below is (40 - 15) / 2 + 15 = 12 + 15 = 27,
    // the division rounding down.
    TRect cell{0, 0, 200, 40};
    // Centred vertically, the answer reaches from the top to the text's bottom.
    EXPECT_EQ(DrawTextOnCanvas(&Canvas(), text, -1, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE),
              (40 - height) / 2 + height);
    EXPECT_GT(InkPixels(), 0);
}

TEST_F(CanvasText, OnlyTheBufferVersionWritesTheCutTextBack) {
    // DT_MODIFYSTRING asks DrawText to write the shortened text back into the caller's string;
    // together with DT_END_ELLIPSIS that is the text ending in dots.
    const uint32_t cut = DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING;
    const std::string caption = "a caption far too long for its cell";
    const std::string before = caption;
    TRect narrow{0, 0, 50, 20};
    DrawStringOnCanvas(&Canvas(), caption, -1, narrow, cut);
    EXPECT_EQ(caption, before);

    // DrawText may write up to four characters more than it was given when it modifies the string,
    // so the buffer must have room beyond the caption's 35 characters and the terminator.
    char buffer[64] = {};
    std::strcpy(buffer, caption.c_str());
    DrawTextOnCanvas(&Canvas(), buffer, -1, narrow, cut);
    EXPECT_NE(std::string(buffer), caption);
    EXPECT_LE(Canvas().TextWidth(buffer), 50);
}

TEST_F(CanvasText, TextHeightFollowsTheCurrentFont) {
    // The fixture's height of -13 asks for a character height of 13, and the cell adds the
    // internal leading to it, hence a lower bound and no exact value.
    const int small = CanvasTextHeight(&Canvas());
    EXPECT_GE(small, 13) << "the cell holds at least the character height";
    Canvas().Font()->SetHeight(-30);
    EXPECT_GT(CanvasTextHeight(&Canvas()), small);
    Canvas().Font()->SetHeight(14); // a positive height asks for the cell
    EXPECT_LE(CanvasTextHeight(&Canvas()), 14);
    EXPECT_EQ(CanvasTextHeight(nullptr), 0);
}

TEST_F(CanvasText, NoCanvasDrawsNothing) {
    // The rectangle is checked afterwards as well, because a call without a canvas must leave it
    // as it was.
    TRect r{0, 0, 10, 10};
    char text[] = "x";
    EXPECT_EQ(DrawTextOnCanvas(nullptr, text, -1, r, 0), 0);
    EXPECT_EQ(DrawStringOnCanvas(nullptr, "x", -1, r, 0), 0);
    EXPECT_EQ(r, (TRect{0, 0, 10, 10}));
}

// The attributes in which Hot equals Source; the fonts start different in every one.
std::vector<std::string> Shared(const TFont& Hot, const TFont& Source) {
    // The names are added in alphabetical order, and the lists of expected names must keep that
    // order because the vectors are compared element by element.
    std::vector<std::string> same;
    if (Hot.Charset() == Source.Charset())
        same.push_back("charset");
    if (Hot.Color() == Source.Color())
        same.push_back("color");
    if (Hot.Height() == Source.Height())
        same.push_back("height");
    if (Hot.Name() == Source.Name())
        same.push_back("name");
    if (Hot.Pitch() == Source.Pitch())
        same.push_back("pitch");
    if (Hot.Style() == Source.Style())
        same.push_back("style");
    return same;
}

TEST(HotTrackFont, CopiesWhatIsNotPreservedAndOnlyWhenFollowing) {
    using enum THotTrackFontOption;
    struct Case {
        const char* name;
        THotTrackFontOptions options;
        std::vector<std::string> copied;
    };
    // Without hoFollowFont nothing is copied, even though the first case preserves the colour
    // alone. With it, whatever has no preserve option is copied.
    const Case cases[] = {
        {"not following", {hoPreserveColor}, {}},
        {"following everything", {hoFollowFont}, {"charset", "color", "height", "name", "pitch", "style"}},
        {"the button's default",
         {hoFollowFont, hoPreserveColor, hoPreserveStyle},
         {"charset", "height", "name", "pitch"}},
        {"preserving all",
         {hoFollowFont, hoPreserveCharSet, hoPreserveColor, hoPreserveHeight, hoPreserveName, hoPreservePitch,
          hoPreserveStyle},
         {}},
        {"keeping charset, height and name",
         {hoFollowFont, hoPreserveCharSet, hoPreserveHeight, hoPreserveName},
         {"color", "pitch", "style"}},
    };
    TFont source;
    source.SetCharset(0);
    source.SetColor(clBlue);
    source.SetHeight(-20);
    source.SetName("Tahoma");
    source.SetPitch(TFontPitch::fpFixed);
    source.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Only colour and style are set here; the other four attributes differ from the source
        // through the defaults of a new font.
        TFont hot;
        hot.SetColor(clRed);
        hot.SetStyle({TFontStyle::fsItalic});
        // If an attribute were equal beforehand, it would later count as copied although nothing
        // had touched it.
        ASSERT_TRUE(Shared(hot, source).empty());
        DeriveHotTrackFont(&hot, &source, k.options);
        EXPECT_EQ(Shared(hot, source), k.copied);
    }
    // No expectation follows: the two calls pass if a null font on either side is tolerated.
    TFont font;
    DeriveHotTrackFont(nullptr, &font, {hoFollowFont});
    DeriveHotTrackFont(&font, nullptr, {hoFollowFont});
}

TEST(ThemeServices, AnswerTheFrameworksThemesWhichAreNeverActive) {
    // An assertion that ends the test, because the lines after it go through the pointer.
    ASSERT_NE(CurrentThemeServices(), nullptr);
    EXPECT_EQ(CurrentThemeServices(), ThemeServices());
    EXPECT_FALSE(CurrentThemeServices()->ThemesEnabled());
    EXPECT_FALSE(CurrentThemeServices()->ThemesAvailable());
}

TEST(DragCursors, TheLibraryIdsShowTheFrameworksDragCursors) {
    vcl::testing::ProcessMessages();
    // Distinct pictures for the two framework cursors show which one each id got.
    QImage picture(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    picture.fill(Qt::black);
    // Both cursors get the same picture, so the hot spot alone tells them apart: (1, 1) is
    // crMultiDrag and (2, 2) is crDrag. They must be set before StartUpDragCursors for its ids to
    // show these marks.
    Screen->SetCursors(crMultiDrag, picture, 1, 1);
    Screen->SetCursors(crDrag, picture, 2, 2);

    StartUpDragCursors();
    // Only id 101 takes the single drag cursor; 100, 102 and 103 take the one for several items.
    const std::vector<std::pair<TCursor, QPoint>> expected = {
        {100, {1, 1}}, {101, {2, 2}}, {102, {1, 1}}, {103, {1, 1}}};
    for (const auto& [id, hotSpot] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Screen->Cursors(id).hotSpot(), hotSpot);
    }
    EXPECT_EQ(Screen->Cursors(104).shape(), Qt::ArrowCursor) << "no other id is touched";
}

} // namespace
