// The picture control: auto size with the bevel, the transparency modes, the opaque
// background, another control's picture and the effects on a working copy.
#include "paint_host.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/controls/vesk_n_image.h"

#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::testing;

namespace {

// A W x H picture in Fill with a Key-coloured square at (2, 2, 6, 6) and the bottom-left
// pixel (its transparent colour) in Corner.
void MakePicture(vcl::TBitmap& B, int W, int H, vcl::TColor Fill, vcl::TColor Key, vcl::TColor Corner) {
    B.SetSize(W, H);
    B.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    B.Canvas()->Brush()->SetColor(Fill);
    B.Canvas()->FillRect({0, 0, W, H});
    B.Canvas()->Brush()->SetColor(Key);
    // The right and bottom bounds are exclusive, so the square covers pixels 2 to 5 both ways; the
    // tests sample it at (3, 3).
    B.Canvas()->FillRect({2, 2, 6, 6});
    // The corner is set last because the fills before it would paint over it.
    B.Canvas()->SetPixel(0, H - 1, Corner);
}

TEST(PictureDrawFlags, ClipBitFollowsTheBevel) {
    const struct {
        TVeskBitmapStyle style;
        uint16_t withBevel, withoutBevel;
    } cases[] = {
        {sbNone, 0x0001, 0x0000},      {sbAutosize, 0x0001, 0x0000},   {sbCenter, 0x0009, 0x0008},
        {sbStretch, 0x0010, 0x0011},   {sbTile, 0x0021, 0x0020},       {sbKeepAspRatio, 0x0610, 0x0611},
        {sbKeepWidth, 0x0211, 0x0210}, {sbKeepHeight, 0x0411, 0x0410},
    };
    // The two columns differ in bit 0x0001 alone, but not in the same direction. sbStretch and
    // sbKeepAspRatio have it without a bevel, the other styles with one: sbCenter goes from 0x0008
    // to 0x0009, sbStretch from 0x0011 to 0x0010.
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDrawFlags(c.style, true), c.withBevel) << int(c.style);
        EXPECT_EQ(PictureDrawFlags(c.style, false), c.withoutBevel) << int(c.style);
    }
}

class PictureTest : public PaintHostTest {
protected:
    TVeskNImage* MakeImage(vcl::TRect Bounds) { return Place<TVeskNImage>(Bounds); }
};

TEST_F(PictureTest, AutoSizeTakesThePictureAndTheBevel) {
    auto* image = MakeImage({10, 10, 60, 60});
    image->Bevel()->SetStyleOuter(bvRaised);
    image->Bevel()->SetWidthOuter(2);
    // The bevel size counts both sides, 2 + 2. The bounds expected below are built on it, so the
    // test stops here if it differs.
    ASSERT_EQ(image->GetBevelSize(), 4);
    image->SetStyle(sbAutosize);
    Shot();
    // With no picture the control counts 20 x 20 for it and adds the bevel's 4, so it does not
    // shrink to nothing.
    EXPECT_EQ(image->BoundsRect(), vcl::Bounds(10, 10, 24, 24)) << "an empty picture";
    vcl::TBitmap picture;
    MakePicture(picture, 32, 24, vcl::clLime, vcl::clRed, vcl::clLime);
    image->SetBitmap(&picture);
    Shot();
    // 32 + 4 = 36 and 24 + 4 = 28; the top left corner stays where it was.
    EXPECT_EQ(image->BoundsRect(), vcl::Bounds(10, 10, 36, 28));
    const QImage shot = Shot();
    // Each coordinate is the control's place, the bevel's 2 and then the picture's own pixel: (20,
    // 10) lies outside the square, (3, 3) below lies inside it.
    EXPECT_EQ(PixelAt(shot, 10 + 2 + 20, 10 + 2 + 10), vcl::clLime);
    EXPECT_EQ(PixelAt(shot, 10 + 2 + 3, 10 + 2 + 3), vcl::clRed);
}

TEST_F(PictureTest, TransparencyModes) {
    // The picture: lime with a red square and a fuchsia bottom-left corner (its own
    // transparent colour); TransparentStyle.Color is red.
    const struct {
        // White is the parent showing through. tpRestoreBack lets the picture's own corner colour
        // through, tpRBTranspColor the colour set in TransparentStyle, and tpTransparentColor
        // paints the corner in that set colour and lets nothing through.
        TVeskTransparentMode mode;
        vcl::TColor square, corner;
    } cases[] = {
        {tpNone, vcl::clRed, vcl::clFuchsia},
        {tpRestoreBack, vcl::clRed, vcl::clWhite},
        {tpRBTranspColor, vcl::clWhite, vcl::clFuchsia},
        {tpTransparentColor, vcl::clRed, vcl::clRed},
    };
    // Each mode gets a new control, so no setting carries over. The lime pixel at (10, 10) matches
    // neither transparent colour and must survive in every mode.
    for (const auto& c : cases) {
        auto* image = MakeImage({0, 0, 20, 20});
        vcl::TBitmap picture;
        MakePicture(picture, 20, 20, vcl::clLime, vcl::clRed, vcl::clFuchsia);
        image->SetBitmap(&picture);
        image->TransparentStyle()->SetColor(vcl::clRed);
        image->TransparentStyle()->SetMode(c.mode);
        const QImage shot = Shot();
        EXPECT_EQ(PixelAt(shot, 3, 3), c.square) << int(c.mode);
        EXPECT_EQ(PixelAt(shot, 0, 19), c.corner) << int(c.mode);
        EXPECT_EQ(PixelAt(shot, 10, 10), vcl::clLime) << int(c.mode);
        // All the images take the same place, so each one goes before the next is drawn.
        delete image;
    }
}

TEST_F(PictureTest, OpaqueImagePaintsItsColourRoundASmallPicture) {
    auto* image = MakeImage({0, 0, 40, 40});
    vcl::TBitmap picture;
    MakePicture(picture, 10, 10, vcl::clLime, vcl::clLime, vcl::clLime);
    image->SetBitmap(&picture);
    // Centred in 40 x 40, the 10 x 10 picture covers pixels 15 to 24, so (2, 2) is background and
    // (20, 20) is picture.
    image->SetStyle(sbCenter);
    EXPECT_EQ(PixelAt(Shot(), 2, 2), vcl::clWhite) << "transparent: the parent shows";
    // The control must stop following its parent's colour for its own yellow to hold.
    image->SetParentColor(false);
    image->SetColor(vcl::clYellow);
    image->SetTransparent(false);
    const QImage shot = Shot();
    EXPECT_EQ(PixelAt(shot, 2, 2), vcl::clYellow);
    EXPECT_EQ(PixelAt(shot, 20, 20), vcl::clLime);
}

TEST_F(PictureTest, AnotherControlsPicture) {
    // The source stands clear of the sampled place, so blue at (10, 10) can only come from the
    // image that borrows the picture.
    auto* source = MakeImage({100, 0, 20, 20});
    vcl::TBitmap picture;
    MakePicture(picture, 20, 20, vcl::clBlue, vcl::clBlue, vcl::clBlue);
    source->SetBitmap(&picture);
    auto* image = MakeImage({0, 0, 20, 20});
    image->SetControl(image);
    EXPECT_EQ(image->Control(), nullptr) << "itself is ignored";
    image->SetControl(source);
    EXPECT_EQ(PixelAt(Shot(), 10, 10), vcl::clBlue);
    // Deleting the source must clear the reference, or the next drawing would use a freed control.
    // The image has no picture of its own, so the parent's white shows afterwards.
    delete source;
    EXPECT_EQ(image->Control(), nullptr);
    EXPECT_EQ(PixelAt(Shot(), 10, 10), vcl::clWhite);
}

TEST_F(PictureTest, EffectsWorkOnACopy) {
    auto* image = MakeImage({0, 0, 20, 20});
    vcl::TBitmap picture;
    MakePicture(picture, 20, 20, vcl::clRed, vcl::clRed, vcl::clRed);
    image->SetBitmap(&picture);
    image->BackFX()->SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    const vcl::TColor shown = PixelAt(Shot(), 10, 10);
    // Pure red has unequal channels, so equal ones show that the greying reached the screen.
    EXPECT_EQ(vcl::GetRValue(shown), vcl::GetGValue(shown));
    EXPECT_EQ(vcl::GetGValue(shown), vcl::GetBValue(shown));
    // The stored bitmap is still red: the effect was applied to a copy, so drawing again does not
    // pile one effect on another.
    EXPECT_EQ(Rgb(image->Bitmap()->Canvas()->Pixels(10, 10)), vcl::clRed);
}

TEST_F(PictureTest, PublishedSettingsTravelThroughAStream) {
    TVeskNImage source(nullptr);
    vcl::TBitmap picture;
    MakePicture(picture, 12, 8, vcl::clLime, vcl::clRed, vcl::clBlue);
    source.SetBitmap(&picture);
    source.SetStyle(sbKeepAspRatio);
    source.SetTransparent(false);
    source.TransparentStyle()->SetMode(tpRBTranspColor);
    source.TransparentStyle()->SetColor(vcl::clRed);
    source.BackFX()->SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    // Neither control has an owner or a parent, so the settings have to travel without a window.
    TVeskNImage copy(nullptr);
    CopyThroughStream(source, copy);
    // The size is asserted first because the next check reads a pixel, (3, 3) in the red square,
    // which an empty bitmap would not have.
    ASSERT_EQ(copy.Bitmap()->Width(), 12);
    EXPECT_EQ(Rgb(copy.Bitmap()->Canvas()->Pixels(3, 3)), vcl::clRed);
    EXPECT_EQ(copy.Style(), sbKeepAspRatio);
    EXPECT_FALSE(copy.Transparent());
    EXPECT_EQ(copy.TransparentStyle()->Mode(), tpRBTranspColor);
    EXPECT_EQ(copy.TransparentStyle()->Color(), vcl::clRed);
    EXPECT_TRUE(copy.BackFX()->GrayScale());
}

} // namespace
