// Strip image lists and the glyph cache: strip growth and its limit, masks by pixels, the
// strip stream, the image-list operations, and glyph images shared per cell size.
#include "item_bytes.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_glyph_text.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"
#include "widgets/lists/vesk_glyph.h"
#include "widgets/lists/vesk_image_list.h"

#include "vcl/bitmap.h"
#include "vcl/filer.h"
#include "vcl/graphic.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;
using vcl::TColor;
using widgets::testing::At;
using widgets::testing::Written;

namespace {

// Serves both ways of keying: AddMasked is given it as the transparent colour, and unmasked images
// find it in their bottom-left pixel.
constexpr TColor Key = vcl::clFuchsia;

// A W x H picture of Fill with a Key border one pixel wide (the transparent part).
void Framed(vcl::TBitmap& B, int W, int H, TColor Fill) {
    B.SetSize(W, H);
    auto* c = B.Canvas();
    c->Brush()->SetColor(Key);
    c->FillRect({0, 0, W, H});
    c->Brush()->SetColor(Fill);
    // Right and bottom are exclusive, so a 16 x 16 picture gets its fill in pixels 1 to 14 and
    // keeps the border on all four sides.
    c->FillRect({1, 1, W - 1, H - 1});
}

void Solid(vcl::TBitmap& B, int W, int H, TColor Fill) {
    B.SetSize(W, H);
    B.Canvas()->Brush()->SetColor(Fill);
    B.Canvas()->FillRect({0, 0, W, H});
}

TEST(ImageStrip, GrowsByAllocByUpToItsLimit) {
    TVeskImageListItem item(nullptr);
    EXPECT_EQ(item.AllocateSlot(), 0);
    // One slot already reserves a whole block: AllocBy 4 times 16 pixels is 64. Slots 1 to 3 fit
    // in it, and the fifth image starts the next block at x = 64.
    EXPECT_EQ(item.ImageStrip()->Width(), 64);
    for (int i = 1; i < 4; ++i)
        item.AllocateSlot();
    EXPECT_EQ(item.ImageStrip()->Width(), 64);
    item.AllocateSlot();
    EXPECT_EQ(item.ImageStrip()->Width(), 128);
    EXPECT_EQ(item.ImageX(4), 64);

    // 2048 images of 16 pixels fill the strip to 32768, its limit.
    while (item.ImageCount() < 2048)
        item.AllocateSlot();
    EXPECT_EQ(item.ImageStrip()->Width(), MaxStripWidth);
    // The refused slot must leave no trace: count, used width and strip width stay as they were.
    EXPECT_THROW(item.AllocateSlot(), vcl::EInvalidGraphicOperation);
    EXPECT_EQ(item.ImageCount(), 2048);
    EXPECT_EQ(item.UsedWidth(), MaxStripWidth);
    EXPECT_EQ(item.ImageStrip()->Width(), MaxStripWidth);
}

TEST(ImageStrip, ImageSizesAreChecked) {
    TVeskImageListItem item(nullptr);
    // No bitmap is answered with false, while a bitmap of the wrong size throws.
    EXPECT_FALSE(item.CheckImageSize(nullptr));
    const struct {
        int w, h;
        // The height must match exactly and the width must be a whole multiple of the item's: 48
        // is three cells of 16, but 20 and 8 are not multiples.
        bool fits;
    } cases[] = {{16, 16, true}, {48, 16, true}, {20, 16, false}, {16, 15, false}, {8, 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        vcl::TBitmap b(c.w, c.h);
        if (c.fits) {
            EXPECT_TRUE(item.CheckImageSize(&b));
        } else {
            EXPECT_THROW(item.CheckImageSize(&b), vcl::EInvalidGraphicOperation);
        }
    }
    vcl::TBitmap wrong(10, 10);
    // The size is checked before a slot is taken, so the count stays 0 after the exception.
    EXPECT_THROW(item.Add(&wrong, nullptr), vcl::EInvalidGraphicOperation);
    EXPECT_EQ(item.ImageCount(), 0);
    // A mask of the wrong size without an image is reported by -1, not by an exception.
    EXPECT_EQ(item.Add(nullptr, &wrong), -1);
    EXPECT_THROW(TVeskImageListItem(0, 16), vcl::EInvalidGraphicOperation);

    // A new size empties the strip; sizes below 1 are ignored.
    vcl::TBitmap b(16, 16);
    item.Add(&b, nullptr);
    int changes = 0;
    // Attached after the Add, so that only the size changes below are counted.
    item.OnChange = [&](vcl::TObject*) { ++changes; };
    item.SetWidth(0);
    // Setting the present width again is no change and must not empty the strip.
    item.SetWidth(16);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(item.ImageCount(), 1);
    item.SetHeight(24);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(item.ImageCount(), 0);
}

// Image strips hold black where transparent, masks white there and black where opaque;
// MaskBlit shows the canvas through the transparent pixels.
TEST(ImageStrip, MasksByPixels) {
    TVeskImageListItem item(nullptr);
    item.SetMasked(true);
    vcl::TBitmap red, blue;
    Framed(red, 16, 16, vcl::clRed);
    Solid(blue, 16, 16, vcl::clBlue);
    // Both slots start as opaque blue. AddMasked then replaces the second one, which leaves the
    // first to show what an image without a mask looks like.
    const int first = item.Add(&blue, nullptr);
    const int second = item.Add(&blue, nullptr);
    item.AddMasked(second, &red, Key);
    // Slot 1 begins at x = 16, so this is the key-coloured corner of the framed picture, and x =
    // 20, y = 5 lies in its red part.
    EXPECT_EQ(At(*item.ImageStrip(), 16, 0), vcl::clBlack);
    EXPECT_EQ(At(*item.ImageStrip(), 20, 5), vcl::clRed);
    EXPECT_EQ(At(*item.MaskStrip(), 16, 0), vcl::clWhite);
    EXPECT_EQ(At(*item.MaskStrip(), 20, 5), vcl::clBlack);
    EXPECT_EQ(At(*item.MaskStrip(), 0, 0), vcl::clBlack); // no mask given: opaque

    vcl::TBitmap canvas;
    Solid(canvas, 40, 20, vcl::clLime);
    // Drawn at 2, 2 the image covers 2 to 17 each way: its corner falls on 2, 2, its red inside on
    // 10, 10, and 30, 10 lies beyond it.
    item.MaskBlit(canvas.Canvas(), 2, 2, second);
    EXPECT_EQ(At(canvas, 2, 2), vcl::clLime);
    EXPECT_EQ(At(canvas, 10, 10), vcl::clRed);
    EXPECT_EQ(At(canvas, 30, 10), vcl::clLime);
    item.DrawImage(canvas.Canvas(), 20, 2, first);
    EXPECT_EQ(At(canvas, 20, 2), vcl::clBlue);

    // Image view 1 shows the mask itself.
    item.ImageView = 1;
    item.DrawImage(canvas.Canvas(), 0, 0, second);
    EXPECT_EQ(At(canvas, 0, 0), vcl::clWhite);
    EXPECT_EQ(At(canvas, 5, 5), vcl::clBlack);
}

TEST(ImageStrip, DrawingStylesBlendOverTheBackground) {
    TVeskImageListItem item(nullptr);
    item.SetMasked(true);
    vcl::TBitmap red;
    Framed(red, 16, 16, vcl::clRed);
    // Add without bitmaps only takes an empty slot and returns its index, which AddMasked then
    // fills.
    item.AddMasked(item.Add(nullptr, nullptr), &red, Key);
    item.BackgroundColor = vcl::clYellow;
    item.BlendColor = vcl::clNavy;
    const struct {
        uint8_t style;
        // The points cover each pairing of odd and even x and y. Style 0 keeps the image only at
        // odd x with odd y, style 1 fits a checkerboard that keeps it where x + y is even, and
        // style 2 blends nothing.
        TColor at33, at44, at34, border;
    } cases[] = {
        {0, vcl::clRed, vcl::clNavy, vcl::clNavy, vcl::clNavy},
        {1, vcl::clRed, vcl::clRed, vcl::clNavy, vcl::clNavy},
        {2, vcl::clRed, vcl::clRed, vcl::clRed, vcl::clYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        item.DrawingStyle = c.style;
        vcl::TBitmap canvas;
        // Lime stands for the old canvas and is expected at none of the points, because DrawImage
        // fills transparent pixels with BackgroundColor or BlendColor.
        Solid(canvas, 16, 16, vcl::clLime);
        item.DrawImage(canvas.Canvas(), 0, 0, 0);
        EXPECT_EQ(At(canvas, 3, 3), c.at33);
        EXPECT_EQ(At(canvas, 4, 4), c.at44);
        EXPECT_EQ(At(canvas, 3, 4), c.at34);
        EXPECT_EQ(At(canvas, 0, 1), c.border);
        // This border pixel has an even x + y, so style 1 leaves it to the background, whereas 0,
        // 1 above is odd and takes the blend colour.
        EXPECT_EQ(At(canvas, 2, 0), c.style == 0 ? vcl::clNavy : vcl::clYellow);
    }
}

TEST(ImageStrip, MaskedOnAndOffKeepsTheImages) {
    TVeskImageListItem item(nullptr);
    vcl::TBitmap blue;
    Solid(blue, 32, 16, vcl::clBlue);
    // The bitmap is two cells wide, yet each Add takes one slot, so two calls give two images.
    item.Add(&blue, nullptr);
    item.Add(&blue, nullptr);
    item.SetMasked(true);
    // The new mask strip must match the image strip slot for slot, and is black because the images
    // so far are opaque.
    EXPECT_EQ(item.MaskStrip()->Width(), item.ImageStrip()->Width());
    EXPECT_TRUE(item.MaskStrip()->Monochrome());
    EXPECT_EQ(At(*item.MaskStrip(), 17, 3), vcl::clBlack);
    EXPECT_EQ(item.ImageCount(), 2);
    item.SetMasked(false);
    // Switching the mask off empties its strip but must not touch the image strip.
    EXPECT_EQ(item.MaskStrip()->Width(), 0);
    EXPECT_EQ(At(*item.ImageStrip(), 17, 3), vcl::clBlue);
}

TEST(ImageStrip, AssignAndAppend) {
    TVeskImageListItem source(nullptr);
    source.SetMasked(true);
    source.Description = "arrows";
    source.AllocBy = 2;
    vcl::TBitmap red;
    Framed(red, 16, 16, vcl::clRed);
    source.AddMasked(source.Add(nullptr, nullptr), &red, Key);
    // Added without a mask, so even its fuchsia border counts as opaque; the copy has to keep this
    // difference between images 0 and 1.
    source.Add(&red, nullptr);

    TVeskImageListItem copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.Description, "arrows");
    EXPECT_EQ(copy.AllocBy, 2);
    EXPECT_TRUE(copy.Masked());
    ASSERT_EQ(copy.ImageCount(), 2);
    EXPECT_EQ(At(*copy.MaskStrip(), 0, 0), vcl::clWhite);
    EXPECT_EQ(At(*copy.MaskStrip(), 16, 0), vcl::clBlack);

    copy.AppendImages(&source);
    EXPECT_EQ(copy.ImageCount(), 4);
    EXPECT_EQ(copy.ImageX(3), 48);
    // x = 36 lies in slot 2, which starts at 32, so this is the first appended image at its pixel
    // 4, 5.
    EXPECT_EQ(At(*copy.ImageStrip(), 36, 5), vcl::clRed);

    TVeskImageListItem other(24, 16);
    EXPECT_THROW(copy.AppendImages(&other), vcl::EInvalidGraphicOperation);
    TVeskImageListItem many(nullptr);
    while (many.ImageCount() < 2047)
        many.AllocateSlot();
    // 2047 + 2 would pass the limit of 2048. The append is refused as a whole, although one of the
    // two images would still fit.
    EXPECT_THROW(many.AppendImages(&source), vcl::EInvalidGraphicOperation);
    EXPECT_EQ(many.ImageCount(), 2047);

    vcl::TComponent notAnItem(nullptr);
    EXPECT_THROW(copy.Assign(&notAnItem), vcl::EConvertError);
}

TEST(ImageStripStream, EmptyStripWritesItsFieldsAndCount) {
    TVeskImageListItem item(nullptr);
    item.SetMasked(true);
    const std::vector<uint8_t> b = Written(item);
    // After the leading byte come three 4-byte integers, a 1-byte flag and the 4-byte count: 12 +
    // 1 + 4 = 17. The checks below look at the lowest byte of each integer, which is stored first.
    ASSERT_EQ(b.size(), 1u + 17);
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 16); // height
    EXPECT_EQ(b[5], 16); // width
    EXPECT_EQ(b[9], 4);  // AllocBy
    EXPECT_EQ(b[13], 1); // masked
    EXPECT_EQ(b[14], 0); // count
}

TEST(ImageStripStream, RoundTripsAtEveryFormat) {
    for (TVeskSavePixelFormat format : {spfDefault, spfMono, spf4bit, spf8bit, spf16bit}) {
        for (bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(format) + (compressed ? " compressed" : ""));
            TVeskImageListItem item(nullptr);
            item.SetMasked(true);
            item.PixelFormat = format;
            item.Compressed = compressed;
            item.Ident = 9;
            // White and the black of transparent pixels survive every format down to one bit, so a
            // single set of expected colours serves all rounds.
            vcl::TBitmap white;
            Framed(white, 16, 16, vcl::clWhite);
            item.AddMasked(item.Add(nullptr, nullptr), &white, Key);
            item.AllocateSlot();
            const std::vector<uint8_t> b = Written(item);
            // Writing changes the item itself: the block of 64 pixels is cut to 2 x 16 = 32.
            EXPECT_EQ(item.ImageStrip()->Width(), 32); // trimmed to the images

            TVeskImageListItem back(nullptr);
            widgets::testing::ByteStream s(b);
            back.ReadData(s);
            // Nothing may be left over, since unread bytes would shift whatever follows in a
            // larger stream.
            EXPECT_EQ(s.Position(), s.Size());
            EXPECT_EQ(back.PixelFormat, format);
            EXPECT_EQ(back.Ident, 9);
            EXPECT_TRUE(back.Masked());
            ASSERT_EQ(back.ImageCount(), 2);
            EXPECT_EQ(At(*back.ImageStrip(), 5, 5), vcl::clWhite);
            EXPECT_EQ(At(*back.ImageStrip(), 0, 0), vcl::clBlack);
            EXPECT_EQ(At(*back.MaskStrip(), 0, 0), vcl::clWhite);
            EXPECT_EQ(At(*back.MaskStrip(), 5, 5), vcl::clBlack);
        }
    }
}

TEST(ImageStripStream, DamagedStripKeepsTheImages) {
    TVeskImageListItem item(nullptr);
    vcl::TBitmap blue;
    Solid(blue, 16, 16, vcl::clBlue);
    item.Add(&blue, nullptr);
    std::vector<uint8_t> b = Written(item);
    // Offset 14 is the low byte of the image count. Five images need 80 pixels, but the strip was
    // trimmed to 16 when written.
    b[14] = 5; // five images announced, one in the strip

    TVeskImageListItem back(nullptr);
    back.Add(&blue, nullptr);
    back.Add(&blue, nullptr);
    widgets::testing::ByteStream s(b);
    // The contradiction has to be found before the old images are given up: both remain, and x =
    // 20 reads the second.
    EXPECT_THROW(back.ReadData(s), vcl::EReadError);
    EXPECT_EQ(back.ImageCount(), 2);
    EXPECT_EQ(At(*back.ImageStrip(), 20, 3), vcl::clBlue);
}

TEST(ImageStripStream, FormStreamAndTheLegacyBitmapProperty) {
    vcl::TComponent root(nullptr);
    root.SetName("Module");
    auto* list = new TVeskImageList(&root);
    list->SetName("Images");
    list->DefaultPixelFormat = spf8bit;
    auto* item = list->GetItem(list->Add(nullptr));
    vcl::TBitmap red;
    Framed(red, 16, 16, vcl::clRed);
    item->Add(&red, nullptr);
    vcl::TComponent copyRoot(nullptr);
    auto* copy = new TVeskImageList(&copyRoot);
    copy->SetName("Images");
    // The checks go through the list created beforehand, so the stream has to fill that one and
    // not leave its data in another.
    widgets::testing::CopyComponentThroughStream(root, copyRoot);
    EXPECT_EQ(copy->DefaultPixelFormat, spf8bit);
    ASSERT_EQ(copy->GetCount(), 1);
    EXPECT_EQ(copy->GetImageCount(0), 1);
    EXPECT_EQ(copy->GetPixel({5, 5}, 0, 0), vcl::clRed);

    // "Bitmap" carries the strip from the image count on, for the item's own sizes.
    std::vector<uint8_t> full = Written(*item);
    vcl::TMemoryStream legacy;
    // Skips the leading byte, three 4-byte integers and the masked flag, 1 + 12 + 1 = 14 bytes, so
    // the data starts at the count. The sizes then come from the reading item, whose default of 16
    // x 16 fits.
    legacy.WriteBuffer(full.data() + 14, static_cast<int32_t>(full.size() - 14));
    TVeskImageListItem old(nullptr);
    {
        vcl::TMemoryStream props;
        vcl::TWriter w(props);
        w.WritePropName("Bitmap");
        // A count of 0 makes CopyFrom rewind the source and copy all of it, so the stream needs no
        // repositioning after the write.
        w.WriteBinary([&](vcl::TStream& S) { S.CopyFrom(legacy, 0); });
        // The end mark stops ReadProperties, which reads properties until it meets one.
        w.WriteListEnd();
        props.SetPosition(0);
        vcl::TReader r(props);
        r.ReadProperties(&old);
    }
    EXPECT_EQ(old.ImageCount(), 1);
    EXPECT_EQ(At(*old.ImageStrip(), 5, 5), vcl::clRed);
}

TEST(ImageListOperations, ByListAndImageIndex) {
    TVeskImageList list(nullptr);
    auto* plain = list.GetItem(list.Add(nullptr));
    auto* masked = list.GetItem(list.Add(nullptr));
    masked->SetMasked(true);
    vcl::TBitmap red, blue;
    Framed(red, 16, 16, vcl::clRed);
    Solid(blue, 16, 16, vcl::clBlue);
    plain->Add(&blue, nullptr);
    plain->Add(&red, nullptr);
    masked->AddMasked(masked->Add(nullptr, nullptr), &red, Key);

    vcl::TRect r;
    // The first index picks the list entry and the second the image in it; image 1 spans x = 16 to
    // 32.
    list.GetImageRect(0, 1, r);
    EXPECT_EQ(r, (vcl::TRect{16, 0, 32, 16}));
    EXPECT_EQ(list.GetCanvas(0), plain->ImageStrip()->Canvas());
    EXPECT_EQ(list.GetDimension(0, 0), 16);
    EXPECT_EQ(list.GetDimension(1, 1), 16);
    // Queries with an unknown dimension or entry return 0 and do not throw.
    EXPECT_EQ(list.GetDimension(0, 2), 0);
    EXPECT_EQ(list.GetDimension(2, 0), 0);
    EXPECT_EQ(list.GetImageCount(0), 2);
    // A missing entry gives -1, which keeps it apart from an entry without images.
    EXPECT_EQ(list.GetImageCount(2), -1);
    EXPECT_TRUE(list.IsValidIndex(0, 1));
    EXPECT_FALSE(list.IsValidIndex(0, 2));
    EXPECT_FALSE(list.IsValidIndex(2, 0));
    EXPECT_FALSE(list.IsValidIndex(-1, 0));
    EXPECT_FALSE(list.IsMasked(0));
    EXPECT_TRUE(list.IsMasked(1));
    EXPECT_EQ(list.GetPalette(0), 0u);
    // The transparent colour is read from the image's own bottom-left pixel, here the key border;
    // a missing entry gives white.
    EXPECT_EQ(list.GetTransparentColor(0, 1), Key);
    EXPECT_EQ(list.GetTransparentColor(5, 0), vcl::clWhite);
    EXPECT_EQ(list.GetPixel({3, 3}, 0, 1), vcl::clRed);
    EXPECT_EQ(list.GetPixel({3, 3}, 5, 0), vcl::clWhite);
    // Unlike the queries above, GetItem has no neutral answer for a bad index and throws.
    EXPECT_THROW(list.GetItem(2), vcl::EListError);

    vcl::TBitmap copy;
    list.CopyImage(0, 1, &copy);
    EXPECT_EQ(copy.Width(), 16);
    EXPECT_EQ(At(copy, 0, 0), Key);
    // Without a target bitmap the call must simply do nothing.
    list.CopyImage(0, 1, nullptr);

    // Unmasked images are keyed on their bottom-left pixel, masked ones go through the mask.
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        // Picks the red framed picture in both entries: image 1 of the plain one, image 0 of the
        // masked one.
        const int image = entry == 0 ? 1 : 0;
        vcl::TBitmap canvas;
        Solid(canvas, 20, 20, vcl::clLime);
        vcl::TRect drawn;
        list.DrawAligned(canvas.Canvas(), {2, 2, 18, 18}, entry == 0 ? dbfTransparent : 0, entry, image,
                         drawn);
        // The target is exactly 16 x 16, so whatever the alignment, the image fills it and the
        // reported rectangle is the same.
        EXPECT_EQ(drawn, (vcl::TRect{2, 2, 18, 18}));
        EXPECT_EQ(At(canvas, 2, 2), vcl::clLime);
        EXPECT_EQ(At(canvas, 9, 9), vcl::clRed);

        // Repainted so that the second drawing call is judged alone and not by what DrawAligned
        // left behind.
        Solid(canvas, 20, 20, vcl::clLime);
        list.DrawStyled(canvas.Canvas(), {0, 0, 20, 20}, entry == 0 ? dbfTransparent : 0, 0, Key, entry,
                        image);
        EXPECT_EQ(At(canvas, 0, 0), vcl::clLime);
        EXPECT_EQ(At(canvas, 5, 5), vcl::clRed);
    }
    vcl::TBitmap canvas;
    Solid(canvas, 20, 20, vcl::clLime);
    list.Draw(canvas.Canvas(), 1, 1, 0, 0);
    EXPECT_EQ(At(canvas, 1, 1), vcl::clBlue);
}

TEST(ImageListOperations, AssignCopiesTheDefaults) {
    TVeskImageList source(nullptr);
    source.DefaultPixelFormat = spf4bit;
    // A width other than the default shows that Assign copies the entries with their sizes, and
    // not just the list's own fields.
    source.GetItem(source.Add(nullptr))->SetWidth(24);
    TVeskImageList copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.DefaultPixelFormat, spf4bit);
    EXPECT_EQ(copy.GetDimension(0, 0), 24);
}

// ---- glyphs ------------------------------------------------------------------------------

// A glyph bitmap of Cells square cells of Size, each in its own colour on a white ground.
void Cells(vcl::TBitmap& B, int Cells, int Size, int Width = 0) {
    static const TColor colours[] = {vcl::clRed, vcl::clGreen, vcl::clBlue, vcl::clMaroon, vcl::clTeal};
    B.SetSize(Width != 0 ? Width : Cells * Size, Size);
    auto* c = B.Canvas();
    c->Brush()->SetColor(vcl::clWhite);
    c->FillRect({0, 0, B.Width(), Size});
    // Stops at five, the number of colours in the table.
    for (int i = 0; i < Cells && i < 5; ++i) {
        c->Brush()->SetColor(colours[i]);
        // The margin of 2 leaves 12 x 12 coloured pixels in a cell of 16, which is the count of
        // 144 that the drawing test expects.
        c->FillRect({i * Size + 2, 2, i * Size + Size - 2, Size - 2});
    }
}

TEST(Glyph, NumGlyphsFromTheBitmapShape) {
    const struct {
        int width;
        int numGlyphs;
    } cases[] = {{64, 4}, {96, 1}, {50, 3}, {16, 1}, {80, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TVeskGlyph glyph;
        // Set first to show when the old count survives: 50 is no multiple of the height 16 and
        // keeps 3, while 64 / 16 = 4 and 80 / 16 = 5 replace it. 96 / 16 = 6 is too many and falls
        // back to 1.
        glyph.SetNumGlyphs(3);
        vcl::TBitmap b;
        Cells(b, 1, 16, c.width);
        glyph.SetBitmap(&b);
        EXPECT_EQ(glyph.NumGlyphs(), c.numGlyphs);
    }
}

TEST(Glyph, StatesMapToImagesAndSlots) {
    const struct {
        int numGlyphs;
        uint8_t style;
        int states[8]; // the image each state 0..7 shows: 0 sub-image 0, 1 disabled, 2 and 4
                       // plain copies of sub-image 0, 5 shaded, 1x sub-image x
    } cases[] = {
        {1, 0, {0, 1, 0, 0, 0, 0, 0, 1}},
        {1, 1, {5, 1, 2, 2, 2, 2, 4, 1}},
        {4, 0, {0, 1, 12, 13, 0, 0, 0, 1}},
        {2, 1, {5, 11, 2, 2, 2, 2, 4, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.numGlyphs) + " style " + std::to_string(c.style));
        TVeskGlyph glyph;
        vcl::TBitmap b;
        Cells(b, c.numGlyphs, 16);
        glyph.SetBitmap(&b);
        glyph.SetStyle(c.style);
        ASSERT_EQ(glyph.NumGlyphs(), c.numGlyphs);
        // States that show one glyph image share its slot; other images take other slots.
        for (int s = 0; s < 8; ++s)
            for (int t = 0; t < 8; ++t) {
                SCOPED_TRACE(std::to_string(s) + " vs " + std::to_string(t));
                // Compares which states share a slot, not the slot numbers, since those depend on
                // the order of the requests. In the first row states 1 and 7 share one slot and
                // the other six share another.
                EXPECT_EQ(glyph.GetGlyphIndex(s) == glyph.GetGlyphIndex(t), c.states[s] == c.states[t]);
            }
        TVeskGlyphList* list = glyph.GlyphList();
        ASSERT_NE(list, nullptr);
        // The up image of style 0 is sub-image 0 unchanged; the disabled one is no copy.
        const int up = glyph.GetGlyphIndex(bdsUp);
        // Adding 8 to the slot's left edge gives the centre of the 16-pixel cell, well inside the
        // coloured square.
        const TColor upCentre = At(*list->ImageStrip(), list->ImageX(up) + 8, 8);
        EXPECT_EQ(upCentre == vcl::clRed, c.style == 0);
        // With more than two sub-images the hot state has its own, the third, which Cells paints
        // blue; otherwise it falls back to the red first one.
        const int hot = glyph.GetGlyphIndex(bdsHot);
        EXPECT_EQ(At(*list->ImageStrip(), list->ImageX(hot) + 8, 8),
                  c.numGlyphs > 2 ? vcl::clBlue : vcl::clRed);
    }
}

TEST(Glyph, ListsAreSharedAndFreedWithTheirLastUser) {
    // The cache exists only while some glyph is alive, so a glyph left over from an earlier test
    // would fail here.
    ASSERT_EQ(GlyphCache(), nullptr);
    vcl::TBitmap b;
    Cells(b, 1, 16);
    {
        TVeskGlyph first;
        TVeskGlyph second;
        ASSERT_NE(GlyphCache(), nullptr);
        first.SetBitmap(&b);
        second.SetBitmap(&b);
        first.GetGlyphIndex(bdsUp);
        second.GetGlyphIndex(bdsDisabled);
        second.GetGlyphIndex(bdsUp);
        EXPECT_EQ(first.GlyphList(), second.GlyphList());
        // One slot for the first glyph's up image and two for the second's: equal bitmaps share
        // the list but not their slots.
        EXPECT_EQ(first.GlyphList()->UseCount(), 3);

        TVeskGlyph other;
        vcl::TBitmap big;
        Cells(big, 1, 24);
        other.SetBitmap(&big);
        other.GetGlyphIndex(bdsUp);
        // Lists are kept per cell size, so cells of 24 cannot go into the list of 16.
        EXPECT_NE(other.GlyphList(), first.GlyphList());

        // A changed bitmap gives its slots back; a free slot is used again.
        int changes = 0;
        first.OnChange = [&](vcl::TObject*) { ++changes; };
        // Painting on the bitmap's canvas has to reach the glyph as a change, because its cached
        // images no longer match.
        first.Bitmap()->Canvas()->SetPixel(0, 0, vcl::clBlack);
        EXPECT_EQ(changes, 1);
        // The glyph holds no list again until the next GetGlyphIndex, which then gets the freed
        // slot 0. The second glyph's two slots are untouched.
        EXPECT_EQ(first.GlyphList(), nullptr);
        EXPECT_EQ(second.GlyphList()->UseCount(), 2);
        EXPECT_EQ(first.GetGlyphIndex(bdsUp), 0);
        EXPECT_FALSE(GlyphCache()->IsEmpty());
    }
    EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(Glyph, ListSlotsAreReusedAndChecked) {
    TVeskGlyphList list(16, 16);
    vcl::TBitmap b;
    Cells(b, 1, 16);
    EXPECT_EQ(list.AddGlyph(&b, vcl::clWhite), 0);
    EXPECT_EQ(list.AddGlyph(&b, vcl::clWhite), 1);
    list.ReleaseGlyph(0);
    // Releasing a free slot again must be ignored; otherwise the use count would drop to 0 while
    // slot 1 is still in use.
    list.ReleaseGlyph(0);
    EXPECT_EQ(list.UseCount(), 1);
    EXPECT_EQ(list.AddGlyph(&b, vcl::clWhite), 0);
    // The freed slot was filled again, so the strip did not grow.
    EXPECT_EQ(list.ImageCount(), 2);
    // White (the key) is transparent in the glyph list's mask.
    EXPECT_EQ(At(*list.MaskStrip(), 0, 0), vcl::clWhite);
    EXPECT_EQ(At(*list.MaskStrip(), 8, 8), vcl::clBlack);

    vcl::TBitmap wrong(10, 16);
    EXPECT_THROW(list.AddGlyph(&wrong, vcl::clWhite), vcl::EInvalidGraphicOperation);
    // The rejected bitmap must not leave a slot marked as used.
    EXPECT_EQ(list.UseCount(), 2);
    // Both existing slots are taken, so a third is appended.
    EXPECT_EQ(list.AllocateGlyph(), 2);
}

int CountColour(vcl::TBitmap& B, TColor Colour) {
    int n = 0;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            n += At(B, x, y) == Colour;
    return n;
}

// The image of the state goes through the glyph list's mask; the caption follows it.
TEST(Glyph, DrawsTheStatesImageWithItsCaption) {
    vcl::TBitmap b;
    Cells(b, 2, 16); // red up, green disabled on white
    TVeskGlyph glyph;
    glyph.SetBitmap(&b);
    TVeskGlyphTextLayout layout;
    const struct {
        std::string name;
        int state;
        std::string caption;
        // A drawn cell shows its full 12 x 12 = 144 pixels of colour, and the other cell's colour
        // must not appear at all.
        int red, green;
        bool text;
    } cases[] = {
        {"up", bdsUp, "", 144, 0, false},
        {"disabled", bdsDisabled, "", 0, 144, false},
        {"up with a caption", bdsUp, "Ab", 144, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vcl::TBitmap canvas;
        canvas.SetSize(80, 30);
        canvas.Canvas()->Brush()->SetColor(vcl::clLime);
        canvas.Canvas()->FillRect({0, 0, 80, 30});
        canvas.Canvas()->Font()->SetColor(vcl::clBlack);
        glyph.Draw(canvas.Canvas(), c.caption, nullptr, {0, 0, 80, 30}, c.state, &layout, gtfEnabled, false,
                   0);
        EXPECT_EQ(CountColour(canvas, vcl::clRed), c.red);
        EXPECT_EQ(CountColour(canvas, vcl::clGreen), c.green);
        EXPECT_EQ(CountColour(canvas, vcl::clWhite), 0); // the key colour stays out
        // Every other changed pixel belongs to the caption.
        const int changed = 80 * 30 - CountColour(canvas, vcl::clLime);
        // Of the 2400 pixels, those no longer lime are exactly the 144 of the image when there is
        // no caption; a caption must add more.
        EXPECT_EQ(changed > c.red + c.green, c.text);
    }

    // Without a bitmap only the caption is drawn.
    TVeskGlyph empty;
    vcl::TBitmap canvas;
    canvas.SetSize(80, 30);
    canvas.Canvas()->Brush()->SetColor(vcl::clLime);
    canvas.Canvas()->FillRect({0, 0, 80, 30});
    empty.Draw(canvas.Canvas(), "Ab", nullptr, {0, 0, 80, 30}, bdsUp, &layout, gtfEnabled, false, 0);
    EXPECT_GT(80 * 30 - CountColour(canvas, vcl::clLime), 0);
    EXPECT_EQ(CountColour(canvas, vcl::clRed), 0);
}

} // namespace
