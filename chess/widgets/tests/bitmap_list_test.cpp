// The bitmap list: item bytes against the framework's BMP writer, every pixel format, the
// image-list operations by index, the storage sources, and the global container's tags.
#include "item_bytes.h"
#include "library_fixture.h"
#include "list_file_writer.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_cont.h"
#include "widgets/lists/vesk_list_files.h"

#include "os/resources.h"
#include "os_testing/temp_folder.h"
#include "vcl/bitmap.h"
#include "vcl/filer.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace widgets;
using widgets::testing::At;
using widgets::testing::Written;
using Bytes = std::vector<uint8_t>;

namespace {

// The position check after the read means an item that stops short of its last byte, or leaves
// trailing bytes unread, fails here and not in some later test that reads several items in a row.
void ReadBack(const Bytes& B, TVeskListItem& Item) {
    widgets::testing::ByteStream s(B);
    Item.ReadData(s);
    EXPECT_EQ(s.Position(), s.Size());
}

// Red left half, blue right half.
void Halves(vcl::TBitmap& B, int W, int H) {
    // FillRect leaves out the right and bottom edges, so the two rectangles meet without
    // overlapping. An odd width gives the spare column to blue: at 21 wide, red has columns 0 to 9
    // and blue 10 to 20.
    B.SetSize(W, H);
    B.Canvas()->Brush()->SetColor(vcl::clRed);
    B.Canvas()->FillRect({0, 0, W / 2, H});
    B.Canvas()->Brush()->SetColor(vcl::clBlue);
    B.Canvas()->FillRect({W / 2, 0, W, H});
}

// The framework's writer is the yardstick for the item's own bytes. The result depends on the
// bitmap's current pixel format, so set the format before calling.
Bytes BmpOf(vcl::TBitmap& B) {
    vcl::TMemoryStream s;
    B.SaveToStream(s);
    return s.Bytes();
}

TEST(BitmapListItem, InternalBytes) {
    TVeskBitmapListItem empty(nullptr);
    // An empty item is just its flag byte with no bit set: no length and no bitmap follow.
    EXPECT_EQ(Written(empty), Bytes{0x00});
    TVeskBitmapListItem emptyBack(nullptr);
    ReadBack({0x00}, emptyBack);
    EXPECT_TRUE(emptyBack.IsEmpty());

    vcl::TBitmap picture;
    Halves(picture, 36, 36);
    // Fixing the format at 24 bits makes the size predictable: 54 bytes of BMP headers plus 36
    // rows of 36 * 3 = 108 bytes, which need no padding, gives 3942.
    picture.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    const Bytes bmp = BmpOf(picture);
    ASSERT_EQ(bmp.size(), 3942u);

    TVeskBitmapListItem item(nullptr);
    item.SetBitmap(&picture);
    item.Ident = 3;
    // The flag byte 0x0C is 0x08 for a bitmap plus 0x04 for an Ident. The Ident follows in four
    // bytes, low byte first, then the bitmap's length in four more: 3942 is 0x0F66, hence 66 0F 00
    // 00.
    Bytes expected = {0x0C, 0x03, 0x00, 0x00, 0x00, 0x66, 0x0F, 0x00, 0x00};
    expected.insert(expected.end(), bmp.begin(), bmp.end());
    EXPECT_EQ(Written(item), expected);

    // An Ident of 0 is not written at all: bit 0x04 goes and so do its four bytes, leaving 1 + 4 +
    // 3942 = 3947.
    item.Ident = 0;
    const Bytes plain = Written(item);
    ASSERT_EQ(plain.size(), 3947u);
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 7), (Bytes{0x08, 0x66, 0x0F, 0x00, 0x00, 'B', 'M'}));

    TVeskBitmapListItem back(nullptr);
    ReadBack(expected, back);
    EXPECT_EQ(back.Ident, 3);
    // The flag byte read here has none of the pixel format bits, which is how the default format
    // is stored.
    EXPECT_EQ(back.PixelFormat, spfDefault);
    EXPECT_EQ(BmpOf(*back.GetBitmap()), bmp);
}

TEST(BitmapListItem, EveryPixelFormatCompressedAndNot) {
    vcl::TBitmap picture;
    Halves(picture, 21, 9);
    const struct {
        TVeskSavePixelFormat format;
        uint8_t flag;
    } cases[] = {{spfDefault, 0x00}, {spfMono, 0x10}, {spf4bit, 0x20}, {spf8bit, 0x40}, {spf16bit, 0x80}};
    for (const auto& c : cases) {
        // Compression and pixel format are independent, so each format is written and read both
        // ways.
        for (bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(c.format) + (compressed ? " compressed" : ""));
            TVeskBitmapListItem item(nullptr);
            item.SetBitmap(&picture);
            item.PixelFormat = c.format;
            item.Compressed = compressed;
            item.Description = "board";
            const Bytes b = Written(item);
            // The bits add up: 0x08 for the bitmap, 0x02 for the description, 0x01 for compression
            // and one for the format. A compressed spf4bit item gives 0x20 + 0x08 + 0x02 + 0x01 =
            // 0x2B. The Ident is left at its initial value, so 0x04 must be absent.
            EXPECT_EQ(b[0], c.flag | 0x08 | 0x02 | (compressed ? 0x01 : 0x00));
            TVeskBitmapListItem back(nullptr);
            ReadBack(b, back);
            EXPECT_EQ(back.PixelFormat, c.format);
            EXPECT_EQ(back.Description, "board");
            EXPECT_EQ(back.Compressed, compressed);
            ASSERT_EQ(back.GetBitmap()->Width(), 21);
            // Blue and red stay at 4 bits and more; at two colours both are dark.
            const vcl::TColor left = c.format == spfMono ? vcl::clBlack : vcl::clRed;
            EXPECT_EQ(At(*back.GetBitmap(), 1, 1), left);
            // The last column of the bottom row is the pixel that goes wrong first if rows are
            // padded or ordered differently on writing and reading.
            EXPECT_EQ(At(*back.GetBitmap(), 20, 8), c.format == spfMono ? vcl::clBlack : vcl::clBlue);
        }
    }
}

TEST(BitmapListItem, FirstPixelFormatBitWinsAndDamageKeepsTheBitmap) {
    vcl::TBitmap picture;
    Halves(picture, 8, 8);
    TVeskBitmapListItem item(nullptr);
    item.SetBitmap(&picture);
    Bytes b = Written(item);
    // The byte goes from 0x08 to 0x38, so the mono bit 0x10 and the 4-bit bit 0x20 are both set.
    // The reader has to settle on the lower one. The stored bitmap data stays as it was.
    b[0] |= 0x30;
    TVeskBitmapListItem back(nullptr);
    ReadBack(b, back);
    EXPECT_EQ(back.PixelFormat, spfMono);

    Bytes damaged = b;
    // With no Ident and no description, the bitmap starts right after one flag byte and four
    // length bytes, so offset 5 is the 'B' of its signature. Adding either field to the item would
    // move it.
    damaged[5] = 'X'; // not "BM"
    widgets::testing::ByteStream s(damaged);
    EXPECT_THROW(back.ReadData(s), vcl::EInvalidGraphic);
    // This is the bitmap of the earlier good read: a failed read must not leave the item empty or
    // half filled. That it is still blue also shows that a mono flag on reading does not recolour
    // the pixels.
    EXPECT_EQ(At(*back.GetBitmap(), 7, 7), vcl::clBlue);
}

class BitmapListTest : public widgets::testing::LibraryTest {
protected:
    // Appends an item and gives it a picture. The local bitmap is gone when this returns, while
    // callers go on reading the item's picture, so they rely on SetBitmap keeping its own copy.
    // The picture is set after Add, which matters to tests that watch change notifications.
    TVeskBitmapListItem* AddPicture(TVeskBitmapList& List, int W, int H) {
        vcl::TBitmap picture;
        Halves(picture, W, H);
        auto* item = List.GetItem(List.Add(nullptr));
        item->SetBitmap(&picture);
        return item;
    }
};

TEST_F(BitmapListTest, ImageListOperationsByIndex) {
    TVeskBitmapList list(nullptr);
    AddPicture(list, 20, 10);
    // Index 0 now has a picture, index 1 is present but empty, and 2 is the first index past the
    // end. The checks below keep these three cases apart.
    list.Add(nullptr); // an empty item

    vcl::TRect r;
    // An item is one image, so the second index has no effect: 99 still yields the full picture.
    list.GetImageRect(0, 99, r);
    EXPECT_EQ(r, (vcl::TRect{0, 0, 20, 10}));
    EXPECT_EQ(list.GetCanvas(0), list.Items(0)->GetBitmap()->Canvas());
    EXPECT_EQ(list.GetDimension(0, 0), 20);
    EXPECT_EQ(list.GetDimension(0, 1), 10);
    // Dimension 0 is the width and 1 the height; 2 is answered with 0 and does not raise.
    EXPECT_EQ(list.GetDimension(0, 2), 0);
    EXPECT_EQ(list.GetImageCount(0), 1);
    EXPECT_EQ(list.GetImageCount(1), 0);
    // Validity depends on the item having a picture, not on the image index, so 5 passes although
    // the image count is 1.
    EXPECT_TRUE(list.IsValidIndex(0, 5));
    EXPECT_FALSE(list.IsValidIndex(1, 0));
    EXPECT_FALSE(list.IsMasked(0));
    EXPECT_EQ(list.GetTransparentColor(0, 0), vcl::clRed); // bottom-left
    EXPECT_EQ(list.GetPixel({15, 2}, 0, 0), vcl::clBlue);

    // Past the end: the answers of an absent list; a negative index raises everywhere.
    EXPECT_EQ(list.GetDimension(2, 0), 0);
    EXPECT_EQ(list.GetImageCount(2), 0);
    EXPECT_FALSE(list.IsValidIndex(2, 0));
    EXPECT_EQ(list.GetTransparentColor(2, 0), vcl::clWhite);
    EXPECT_EQ(list.GetPixel({0, 0}, 2, 0), vcl::clWhite);
    EXPECT_EQ(list.GetPalette(2), 0u);
    // Unlike the queries above, these two have no neutral answer and raise for an index past the
    // end as well.
    EXPECT_THROW(list.GetCanvas(2), vcl::EListError);
    EXPECT_THROW(list.IsMasked(2), vcl::EListError);
    EXPECT_THROW(list.GetImageCount(-1), vcl::EListError);
    EXPECT_THROW(list.GetPixel({0, 0}, -1, 0), vcl::EListError);
    EXPECT_THROW(list.Items(2), vcl::EListError);

    vcl::TBitmap copy;
    list.CopyImage(0, 0, &copy);
    EXPECT_EQ(copy.Width(), 20);
    // A null destination is accepted; the check is simply that the call returns.
    list.CopyImage(0, 0, nullptr);

    vcl::TBitmap canvas(40, 30);
    canvas.Canvas()->Brush()->SetColor(vcl::clLime);
    canvas.Canvas()->FillRect({0, 0, 40, 30});
    // A 20 by 10 picture at (2, 3) covers columns 2 to 21 and rows 3 to 12. So (21, 12) is its
    // last pixel and (22, 3) the first one outside.
    list.Draw(canvas.Canvas(), 2, 3, 0, 0);
    EXPECT_EQ(At(canvas, 2, 3), vcl::clRed);
    EXPECT_EQ(At(canvas, 21, 12), vcl::clBlue);
    EXPECT_EQ(At(canvas, 22, 3), vcl::clLime);

    // Aligned with the transparent colour: the red half is left out.
    vcl::TRect drawn;
    // The target is 40 wide but the picture keeps its 20, placed at the left, and the rectangle
    // returned is the part covered. Red is the transparent colour because it is the bottom-left
    // pixel, so the lime background must survive there.
    list.DrawAligned(canvas.Canvas(), {0, 20, 40, 30}, dbfTransparent, 0, 0, drawn);
    EXPECT_EQ(drawn, (vcl::TRect{0, 20, 20, 30}));
    EXPECT_EQ(At(canvas, 2, 25), vcl::clLime);
    EXPECT_EQ(At(canvas, 15, 25), vcl::clBlue);
    // The target is half as wide as the picture. Clipped, its column 5 shows the picture's column
    // 5, which is red; shrunk to fit, the same pixel would come from the blue half.
    list.DrawStyled(canvas.Canvas(), {30, 0, 40, 10}, dbfClip, 0, vcl::clNone, 0, 0);
    EXPECT_EQ(At(canvas, 35, 5), vcl::clRed);
}

TEST_F(BitmapListTest, FormStreamCarriesTheBitmaps) {
    vcl::TComponent module(nullptr);
    module.SetName("DModul");
    auto* list = new TVeskBitmapList(&module);
    list->SetName("BoardPictures");
    AddPicture(*list, 12, 6)->Description = "wood";
    auto* second = AddPicture(*list, 4, 4);
    second->Compressed = true;
    second->PixelFormat = spf4bit;
    // An empty item at the end must survive streaming too, or the indexes of a copied list would
    // shift.
    list->Add(nullptr);
    vcl::TComponent copyModule(nullptr);
    // The receiving module already has an empty list of the same name, and the checks look at that
    // very object, so the stream has to fill it and not create a second one.
    auto* copy = new TVeskBitmapList(&copyModule);
    copy->SetName("BoardPictures");
    widgets::testing::CopyComponentThroughStream(module, copyModule);
    ASSERT_EQ(copy->GetCount(), 3);
    EXPECT_EQ(copy->Items(0)->Description, "wood");
    EXPECT_EQ(copy->Items(0)->Bitmap()->Width(), 12);
    EXPECT_EQ(copy->Items(1)->PixelFormat, spf4bit);
    EXPECT_EQ(At(*copy->Items(1)->Bitmap(), 3, 3), vcl::clBlue);
    EXPECT_TRUE(copy->Items(2)->IsEmpty());
}

// A list whose bitmaps live in single files "<3 letters><Ident>.bmp" beside the file name.
TEST_F(BitmapListTest, SingleFilesLoadWhenFirstAskedFor) {
    os::testing::TempFolder folder;
    // The widths 10 and 20 identify which file was loaded.
    for (int ident : {1, 2}) {
        vcl::TBitmap picture;
        Halves(picture, 10 * ident, 8);
        picture.SaveToFile(folder.Path() + "/BRE" + std::to_string(ident) + ".BMP");
    }
    TVeskBitmapList list(nullptr);
    list.StorageSource = bssSingleFile;
    list.PathPrefix = ppFixed;
    // The backslash and the mixed case differ on purpose from the files written above: "Brett"
    // gives the letters "Bre", while the files on disk start with "BRE".
    list.FileName = folder.Path() + "\\Brett.lst";
    // The items sit at indexes 0, 1 and 2, so index and Ident never agree and a lookup by index
    // would be noticed. Setting the Ident loads nothing yet.
    for (uint16_t ident : {1, 2, 7}) {
        auto* item = list.GetItem(list.Add(nullptr));
        item->Ident = ident;
        EXPECT_TRUE(item->IsEmpty());
    }
    EXPECT_EQ(list.Items(1)->Bitmap()->Width(), 20);
    // Item 0 has not been asked for its bitmap before, so this shows that the list's queries
    // trigger the load by themselves.
    EXPECT_EQ(list.GetDimension(0, 0), 10);
    EXPECT_EQ(list.GetImageCount(0), 1);
    EXPECT_TRUE(list.IsValidIndex(1, 0));
    EXPECT_EQ(list.GetPixel({15, 1}, 1, 0), vcl::clBlue);
    // No file was written for Ident 7, and that only comes out when the bitmap is wanted.
    EXPECT_THROW(list.Items(2)->Bitmap(), vcl::EFOpenError);

    // Assign loads the source's file first.
    TVeskBitmapList other(nullptr);
    other.StorageSource = bssSingleFile;
    other.PathPrefix = ppFixed;
    other.FileName = list.FileName;
    auto* fresh = other.GetItem(other.Add(nullptr));
    fresh->Ident = 2;
    // The target belongs to no list and so has no source to load from: the picture has to arrive
    // with the assignment.
    TVeskBitmapListItem target(nullptr);
    target.Assign(fresh);
    EXPECT_EQ(target.GetBitmap()->Width(), 20);
    EXPECT_EQ(target.Ident, 2);
}

TEST_F(BitmapListTest, ListFileResourceAndLibrarySources) {
    os::testing::TempFolder folder;
    TVeskBitmapList stored(nullptr);
    AddPicture(stored, 6, 6);
    AddPicture(stored, 9, 3);
    // Both files hold the same two pictures and differ in the kind they are marked with, which the
    // refusal further down depends on.
    widgets::testing::WriteListFile(folder.Path() + "/pictures.bmp", lkBitmapList, stored);
    widgets::testing::WriteListFile(folder.Path() + "/images.iml", lkImageList, stored);

    TVeskBitmapList list(nullptr);
    list.StorageSource = bssListFile;
    list.PathPrefix = ppFixed;
    list.FileName = folder.Path() + "/Pictures.BMP";
    // For a list file the Ident is the zero-based position inside the file: 1 picks the second
    // picture, 9 by 3.
    list.GetItem(list.Add(nullptr))->Ident = 1;
    EXPECT_EQ(list.GetDimension(0, 0), 9);
    list.FileName = folder.Path() + "/images.iml";
    // Without Clear the item would keep the picture it already loaded and the new file would not
    // be opened. The file does hold pictures, so it is its kind that gets it refused.
    list.Items(0)->Clear();
    EXPECT_THROW(list.Items(0)->Bitmap(), vcl::Exception);

    vcl::TBitmap picture;
    Halves(picture, 5, 5);
    vcl::TMemoryStream bmp;
    picture.SaveToStream(bmp);
    // Ident 42 is looked up under the name "#42", the number sign followed by the decimal number.
    os::RegisterResource("#42", bmp.Bytes());
    list.StorageSource = bssResource;
    list.Items(0)->Ident = 42;
    EXPECT_EQ(list.GetDimension(0, 0), 5);
    list.Items(0)->Clear();
    list.Items(0)->Ident = 43;
    EXPECT_THROW(list.Items(0)->Bitmap(), vcl::EResNotFound);

    list.StorageSource = bssLibrary;
    // Item 0 still has no picture after the failed load. From this source, a picture that cannot
    // be had is an empty bitmap, not an exception as with files and resources.
    EXPECT_TRUE(list.Items(0)->Bitmap()->Empty());
    EXPECT_EQ(list.GetImageCount(0), 0);
}

TEST_F(BitmapListTest, GlobalListsAreStreamedByTag) {
    TVeskContainer* global = GlobalContainer();
    ASSERT_NE(global, nullptr);
    TVeskBitmapList own(nullptr);
    vcl::TMemoryStream s;
    {
        // The writer's scope closes before the stream is rewound, because its destructor flushes
        // what it has buffered.
        vcl::TWriter w(s);
        WriteGlobalListRef(w, global->BitmapList());
        WriteGlobalListRef(w, global->ImageList());
        WriteGlobalListRef(w, &own);
        w.WriteString("something else");
    }
    s.SetPosition(0);
    vcl::TReader r(s);
    EXPECT_EQ(ReadGlobalListRef(r), global->BitmapList());
    EXPECT_EQ(ReadGlobalListRef(r), global->ImageList());
    // A reference that names no global list is answered with null, without an exception.
    EXPECT_EQ(ReadGlobalListRef(r), nullptr);
    EXPECT_EQ(s.Position(), s.Size());

    EXPECT_TRUE(IsGlobalList(global->ImageList()));
    EXPECT_FALSE(IsGlobalList(&own));
    EXPECT_FALSE(IsGlobalList(nullptr));
    EXPECT_TRUE(IsBitmapList(&own));
    EXPECT_FALSE(IsBitmapList(global->ImageList()));
    // The list has no items, so "assigned" is about the pointer being set, not about there being
    // pictures.
    EXPECT_TRUE(IsImageListAssigned(&own));
    EXPECT_FALSE(IsImageListAssigned(nullptr));
}

TEST_F(BitmapListTest, ADesignedContainerFeedsTheGlobalOne) {
    TVeskContainer* global = GlobalContainer();
    TVeskContainer designed(nullptr);
    int changes = 0;
    designed.OnChange = [&](vcl::TObject*) { ++changes; };
    AddPicture(*designed.BitmapList(), 3, 3);
    // AddPicture both adds an item and then sets its bitmap, yet only the Add is counted.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(global->BitmapList()->GetCount(), 0);

    // While designed, each structural change copies the list into the global one.
    designed.SetDesigning(true);
    // The picture is set before the item is added because it is Add that triggers the copy. With
    // AddPicture the global list would have been copied while the item was still empty.
    auto* item = new TVeskBitmapListItem(designed.BitmapList());
    vcl::TBitmap picture;
    Halves(picture, 4, 4);
    item->SetBitmap(&picture);
    designed.BitmapList()->Add(item);
    EXPECT_EQ(changes, 2);
    // The count is 2, not 1: the full list is copied, including the picture added before designing
    // was switched on.
    ASSERT_EQ(global->BitmapList()->GetCount(), 2);
    EXPECT_EQ(global->BitmapList()->GetDimension(1, 0), 4);
    // The global list gets an item of its own, so the two containers do not share objects.
    EXPECT_NE(global->BitmapList()->Items(1), item);
}

} // namespace
