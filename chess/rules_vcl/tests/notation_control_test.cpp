/*
 * Checks how the notation control lays out and draws a game: the bounds of its children, fonts and
 * line height, wrapping, indents, the marked move and scrolling. The tests set properties, load a
 * game into the fixture's record and read the result back, either from getters and the record or
 * from the pixels of a grabbed image. Expected text sizes are measured on a scratch bitmap with
 * the same fonts, so they follow whatever fonts are installed. Rectangles from the control are
 * relative to its paintbox, so pixel reads add SurfaceOffset to them.
 */
#include "notation_fixture.h"

#include <QImage>

#include "vcl/bitmap.h"
#include "vcl/virtual_keys.h"

namespace rules::testing {
namespace {

using namespace vcl;

// Pure red gives a grey of 87 and so still counts as dark, while light antialiased glyph edges do
// not.
bool IsDark(QRgb c) {
    return qGray(c) < 96;
}

// Share of black pixels in the text of a move's rectangle on the drawing surface (the
// line spacing below it left out), in per cent.
int BlackShare(const QImage& panel, TPoint offset, const TRect& r) {
    int black = 0, all = 0;
    for (int y = r.Top; y < r.Bottom - 3; ++y)
        for (int x = r.Left; x < r.Right; ++x, ++all)
            black += panel.pixel(x + offset.X, y + offset.Y) == qRgb(0, 0, 0);
    // Whole per cent, rounded down: 50 black of 120 pixels give 41. An empty rectangle gives 0
    // instead of dividing by zero.
    return all ? black * 100 / all : 0;
}

// The leftmost dark pixel of a row of lines, or -1 when the row is blank.
int FirstInkX(const QImage& panel, TPoint offset, int top, int height, int width) {
    for (int x = 0; x < width; ++x)
        for (int y = top; y < top + height; ++y)
            if (IsDark(panel.pixel(x + offset.X, y + offset.Y)))
                return x;
    return -1;
}

int TextWidthIn(const std::string& text, TFont* font) {
    TBitmap bitmap(1, 1);
    bitmap.Canvas()->Font()->Assign(font);
    return bitmap.Canvas()->TextWidth(text);
}

class DisplayTest : public NotationTest {
protected:
    TPoint SurfaceOffset() { return {notation->Paintbox()->Left(), notation->Paintbox()->Top()}; }
    // The keys of Lines are 1-based start positions in the notation text, and a line ends just
    // before the next key. With keys 1 and 20 the first line ends at 19 and takes 19 characters
    // from offset 0; the last line runs to the end of the text.
    std::string LineText(size_t index) {
        auto line = std::next(Record().Lines.begin(), static_cast<long>(index));
        const auto next = std::next(line);
        const size_t end = next == Record().Lines.end() ? Record().NotationText.size() : next->first - 1;
        return Record().NotationText.substr(line->first - 1, end - line->first + 1);
    }
};

TEST_F(DisplayTest, ChildrenFollowTheBevelAndBorderWidths) {
    const struct {
        uint16_t bevel, border;
        int inset;                                 // border + bevel of the panel
    } cases[] = {{1, 0, 1}, {3, 2, 5}, {0, 4, 5}}; // bevel 0 keeps the panel's bevel of 1
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bevel) + "/" + std::to_string(c.border));
        // Back to 1 first, as the case before leaves its own bevel behind and a 0 must be seen to
        // keep 1.
        notation->SetBevelWidthNotat(1);
        notation->SetBevelWidthNotat(c.bevel);
        notation->SetBorderWidthNotat(c.border);
        const TControl* box = notation->Paintbox();
        const TControl* bar = notation->Scrollbar();
        // 260 by 200 is the size set by the fixture and 17 the width of the scrollbar. An inset of
        // 5 gives the paintbox 5 to 238 across and 5 to 195 down, with the bar from 238 to 255.
        EXPECT_EQ(box->BoundsRect(), (TRect{c.inset, c.inset, 260 - 17 - c.inset, 200 - c.inset}));
        EXPECT_EQ(bar->BoundsRect(), (TRect{260 - 17 - c.inset, c.inset, 260 - c.inset, 200 - c.inset}));
    }
}

TEST_F(DisplayTest, ThePageStepIsOneLineLessThanTheViewAndAtLeastOne) {
    const int lh = notation->LineHeight();
    // The view is 2 pixels less than the height, one of inset at each edge. Five lines give a step
    // of 4; a single line would give 0 and is raised to 1.
    const struct {
        int height;
        int pageStep;
    } cases[] = {{lh + 2, 1}, {2 * lh + 2, 1}, {5 * lh + 2, 4}, {200, 198 / lh - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        notation->SetHeight(c.height);
        EXPECT_EQ(notation->Scrollbar()->LargeChange, c.pageStep);
    }
    // The line height is text height plus spacing. The spacing so far is 3, so lh + 3 adds lh and
    // doubles it. The height is still the 200 of the last case.
    notation->SetZeilenabstand(lh + 3);
    EXPECT_EQ(notation->LineHeight(), 2 * lh);
    EXPECT_EQ(notation->Scrollbar()->LargeChange, 198 / (2 * lh) - 1);
}

TEST_F(DisplayTest, TheMainLineFontSetsTheSizeOfTheOthers) {
    TFont red;
    red.SetColor(clRed);
    red.SetStyle({TFontStyle::fsItalic});
    red.SetSize(20);
    notation->SetFont1Var(&red);
    EXPECT_EQ(notation->Font1Var()->Color(), clRed);
    EXPECT_NE(notation->Font1Var()->Size(), 20) << "only colour and style are taken";
    TFont big;
    big.SetSize(14);
    notation->SetFontComment(&big);
    EXPECT_EQ(notation->FontComment()->Size(), notation->Font0Var()->Size()) << "no larger than the lines";

    const int before = notation->LineHeight();
    TFont main;
    main.SetName("Arial");
    main.SetSize(12);
    notation->SetFont0Var(&main);
    // Set again now that the main font is larger, as the first call cut the size to the old one;
    // 14 is cut to 12 this time.
    notation->SetFontComment(&big);
    for (TFont* font : {notation->Font1Var(), notation->Font2Var()}) {
        EXPECT_EQ(font->Size(), 12);
        EXPECT_EQ(font->Name(), "Arial");
    }
    EXPECT_EQ(notation->Font1Var()->Color(), clRed);
    EXPECT_TRUE(notation->Font1Var()->Style().Contains(TFontStyle::fsItalic));
    EXPECT_EQ(notation->FontComment()->Size(), 12);
    TBitmap bitmap(1, 1);
    bitmap.Canvas()->Font()->Assign(&main);
    EXPECT_EQ(notation->LineHeight(), bitmap.Canvas()->TextHeight("Mg") + 3);
    EXPECT_GT(notation->LineHeight(), before);
}

TEST_F(DisplayTest, PropertiesRebuildTheText) {
    Load(kBranchingGame);
    notation->SetEnglish(false);
    EXPECT_NE(Record().NotationText.find("2.Sf3"), std::string::npos);
    notation->SetUeberschrift(true);
    EXPECT_EQ(Record().NotationText.rfind("Anna - Bert", 0), 0u);
}

TEST_F(DisplayTest, VariationsAreDrawnIndentedInTheirFonts) {
    Load(kBranchingGame);
    const QImage panel = notation->Grab();
    const int lh = notation->LineHeight();
    const int width = notation->Paintbox()->Width();
    // Lines: main, first variation, its inner variation, first variation again, second
    // variation, main line again.
    const int indents[] = {2, 10, 18, 10, 10, 2};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const int x = FirstInkX(panel, SurfaceOffset(), row * lh, lh, width);
        // The indents grow by 8 for each level. Up to 5 pixels more are accepted for the blank
        // margin left of a glyph, and a blank row yields -1 and fails.
        EXPECT_GE(x, indents[row]);
        EXPECT_LT(x, indents[row] + 6);
    }
    EXPECT_EQ(Record().Lines.at(1), TNotationFont::MainBold) << "the main line is bold beside variations";
}

TEST_F(DisplayTest, TheCurrentMoveIsDrawnWhiteOnBlackWithItsNumber) {
    Load(kBranchingGame);
    ASSERT_TRUE(notation->GotoTextPos(PosOf("2.Nf3")));
    const TRect nf3 = notation->MarkedRect();
    EXPECT_TRUE(notation->MarkedMoveShown());
    TFont bold;
    bold.Assign(notation->Font0Var());
    bold.SetStyle({TFontStyle::fsBold});
    // The main line starts at an indent of 2 and is bold because the game has variations, so the
    // text before the move is measured in bold.
    EXPECT_EQ(nf3.Left, 2 + TextWidthIn("1.e4 e5 ", &bold));
    EXPECT_EQ(nf3.Width(), TextWidthIn("2.Nf3", &bold));
    EXPECT_EQ(nf3.Top, 0);
    EXPECT_EQ(nf3.Height(), notation->LineHeight());
    EXPECT_GT(BlackShare(notation->Grab(), SurfaceOffset(), nf3), 50);

    answer = [](TVariationDialog& dialog) { dialog.List()->Perform(WM_KEYDOWN, VK_RETURN, 0); };
    notation->NextMove();
    const TRect nc6 = notation->MarkedRect();
    const QImage after = notation->Grab();
    EXPECT_GT(BlackShare(after, SurfaceOffset(), nc6), 50);
    EXPECT_LT(BlackShare(after, SurfaceOffset(), nf3), 20) << "the previous move is drawn normally again";
}

TEST_F(DisplayTest, ACommentInASmallerFontIsCentredInItsLine) {
    TFont large, small;
    large.SetSize(16);
    small.SetSize(7);
    notation->SetFont0Var(&large);
    notation->SetFontComment(&small);
    Load("[Event \"?\"]\n[Result \"*\"]\n\n1.e4 {xx} e5 *\n");
    ASSERT_TRUE(notation->GotoTextPos(PosOf("1.e4")));
    // One space in the main font separates the move from the comment; the braces get no width.
    const int left = notation->MarkedRect().Right + TextWidthIn(" ", &large);
    const int width = TextWidthIn("xx", &small);
    const auto inkTop = [](const QImage& image, TPoint offset, int from, int to) {
        for (int y = 0; y < image.height() - offset.Y; ++y)
            for (int x = from; x < to; ++x)
                if (IsDark(image.pixel(x + offset.X, y + offset.Y)))
                    return y;
        return -1;
    };
    TBitmap alone(width, 40);
    alone.Canvas()->Font()->Assign(&small);
    alone.Canvas()->TextOut(0, 0, "xx");
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(&large);
    const int lineHeight = measure.Canvas()->TextHeight("Wg");
    measure.Canvas()->Font()->Assign(&small);
    const int offset = (lineHeight - measure.Canvas()->TextHeight("Wg")) / 2;
    // With equal heights the shift would be 0 and the comparison would prove nothing about
    // centring.
    ASSERT_GT(offset, 0);
    EXPECT_EQ(inkTop(notation->Grab(), SurfaceOffset(), left, left + width),
              inkTop(alone.Image(), {0, 0}, 0, width) + offset);
}

TEST_F(DisplayTest, TheCurrentMoveIsScrolledIntoTheMiddleOnlyWhenOutOfView) {
    notation->SetHeight(6 * notation->LineHeight() + 2); // six rows
    Load(ShuffleGame(80));
    ASSERT_GT(Record().Lines.size(), 12u);
    EXPECT_EQ(notation->Scrollbar()->Max(), static_cast<int>(Record().Lines.size()) - 6);

    notation->GotoEnd();
    const auto lineOfCurrent = [&] {
        const auto line = Record().Lines.upper_bound(Record().CurrentNode->TextPos);
        return static_cast<int>(std::distance(Record().Lines.begin(), line)); // 1-based
    };
    int line = lineOfCurrent();
    EXPECT_GE(line, notation->FirstVisibleLine());
    EXPECT_LE(line, notation->LastVisibleLine());
    EXPECT_TRUE(notation->MarkedMoveShown());

    notation->GotoStart();
    EXPECT_EQ(notation->Scrollbar()->Position(), 0);
    EXPECT_FALSE(notation->MarkedMoveShown());

    // A move far below the view comes to its middle.
    notation->NextBranch(); // the end, without variations
    notation->GotoStart();
    const int first = notation->FirstVisibleLine(), last = notation->LastVisibleLine();
    ASSERT_TRUE(notation->GotoTextPos(PosOf("30.")));
    line = lineOfCurrent();
    EXPECT_EQ(notation->Scrollbar()->Position(), line - 1 - (last - first) / 2);
    EXPECT_EQ(line - notation->FirstVisibleLine(), (last - first) / 2);

    // A step within the view does not scroll.
    const int position = notation->Scrollbar()->Position();
    notation->PrevMove();
    notation->PrevMove();
    EXPECT_EQ(notation->Scrollbar()->Position(), position);
    EXPECT_GT(BlackShare(notation->Grab(), SurfaceOffset(), notation->MarkedRect()), 50);
}

TEST_F(DisplayTest, LinesAreWrappedToTheWidthInTheControlsFont) {
    notation->SetWidth(140);
    Load(ShuffleGame(12));
    const size_t narrow = Record().Lines.size();
    const int room = notation->Paintbox()->Width() - notation->Indent0Var();
    for (size_t i = 0; i + 1 < narrow; ++i) {
        SCOPED_TRACE(LineText(i));
        std::string text = LineText(i);
        // The blanks at a line's end may stick out past the width, so they are removed before
        // measuring.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        EXPECT_LE(TextWidthIn(text, notation->Font0Var()), room);
    }
    notation->SetWidth(400);
    EXPECT_LT(Record().Lines.size(), narrow) << "a wider control re-wraps into fewer lines";
}

TEST_F(DisplayTest, AWordTooWideForALineIsCut) {
    notation->SetWidth(120);
    const std::string word(40, 'W');
    Load("[Event \"?\"]\n[Result \"*\"]\n\n1.e4 {" + word + "} e5 *\n");
    const int32_t wordStart = PosOf(word);
    bool cutInside = false;
    for (const auto& [start, font] : Record().Lines)
        cutInside = cutInside || (start > wordStart && start < wordStart + 40);
    EXPECT_TRUE(cutInside);
    const int room = notation->Paintbox()->Width() - notation->Indent0Var();
    for (size_t i = 0; i < Record().Lines.size(); ++i) {
        std::string text = LineText(i);
        std::erase(text, '{');
        std::erase(text, '}');
        EXPECT_LE(TextWidthIn(text, notation->FontComment()), room) << text;
    }
}

} // namespace
} // namespace rules::testing
