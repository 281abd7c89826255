// Containers and list items: item headers, compressed block streams, list streams with and
// without an index, form streams, bitmap payloads and list files.
#include "item_bytes.h"
#include "list_file_writer.h"
#include "property_stream.h"
#include "text_list_fixture.h"

#include "widgets/lists/vesk_bitmap_payload.h"
#include "widgets/lists/vesk_block_stream.h"
#include "widgets/lists/vesk_list_files.h"

#include "os_testing/temp_folder.h"
#include "vcl/bitmap.h"
#include "vcl/filer.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace widgets;
using widgets::testing::ByteStream;
using widgets::testing::TTextItem;
using widgets::testing::TTextList;
using widgets::testing::Written;
using Bytes = std::vector<uint8_t>;

namespace {

// memcpy is used because At is often not a multiple of 4, for example 257. The bytes are read in
// the host's order, so the expected values hold on a little-endian machine. The caller must make
// sure that At + 4 lies within B.
uint32_t U32At(const Bytes& B, size_t At) {
    uint32_t v = 0;
    std::memcpy(&v, B.data() + At, 4);
    return v;
}

// An item is written as a flags byte, then a length byte with the description, then a 4-byte
// ident. Parts that are empty are left out, so a bare item is the single byte 0x00.
TEST(ListItemHeader, LayoutAndLimits) {
    TTextItem item(nullptr);
    EXPECT_EQ(Written(item), Bytes{0x00});

    // One length byte can count to 255, so 300 characters are cut to 255. The header is then 1 + 1
    // + 255 + 4 = 261 bytes, and the ident starts at 1 + 1 + 255 = 257.
    item.Description = std::string(300, 'd');
    item.Ident = 3;
    item.Compressed = true;
    const Bytes header = Written(item);
    ASSERT_EQ(header.size(), 1u + 1 + 255 + 4);
    EXPECT_EQ(header[0], 0x07);
    EXPECT_EQ(header[1], 255);
    EXPECT_EQ(U32At(header, 257), 3u);

    // The same item is used for each read below, which shows that ReadHeader resets fields the new
    // header does not carry instead of keeping the old ones.
    TTextItem back(nullptr);
    ByteStream s(header);
    EXPECT_EQ(back.ReadHeader(s), 0x07);
    EXPECT_EQ(back.Description, std::string(255, 'd'));
    EXPECT_EQ(back.Ident, 3);
    EXPECT_TRUE(back.Compressed);

    // A 32-bit ident keeps its low 16 bits; an absent description and ident read as empty.
    ByteStream wide({0x04, 0x70, 0x11, 0x01, 0x00});
    EXPECT_EQ(back.ReadHeader(wide), 0x04);
    // The four bytes are 0x00011170 = 70000 in little-endian order; 70000 - 65536 = 4464 is what
    // remains in 16 bits.
    EXPECT_EQ(back.Ident, 70000 & 0xFFFF);
    EXPECT_EQ(back.Ident, 4464);
    EXPECT_EQ(back.Description, "");
    EXPECT_FALSE(back.Compressed);

    // The length byte promises 10 characters but only 2 follow, which must raise and not return a
    // short text.
    ByteStream cut({0x02, 10, 'a', 'b'});
    EXPECT_THROW(back.ReadHeader(cut), vcl::EReadError);
}

TEST(ListItemHeader, DescriptionIsNeverCutInsideACharacter) {
    TTextItem item(nullptr);
    // The two-byte character takes bytes 255 and 256. A plain cut at 255 would keep its first half
    // and leave invalid UTF-8, so the cut moves back to 254.
    item.Description = std::string(254, 'a') + "\xC3\xA4" + "bc";
    const Bytes header = Written(item);
    EXPECT_EQ(header[1], 254);
}

TEST(ListFileExtensions, ByKind) {
    const struct {
        int kind;
        std::string plain;
    } cases[] = {{0, "iml"}, {1, "bmp"}, {2, "wav"}, {3, "txt"}, {4, "*"}, {5, "rtf"}, {6, ""}, {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ListFileExtension(c.kind, false), c.plain);
        // The dot is added only to a non-empty extension; a kind outside the known range gives an
        // empty string and not a lone dot.
        EXPECT_EQ(ListFileExtension(c.kind, true), c.plain.empty() ? "" : "." + c.plain);
    }
}

// ---- compressed block streams ----------------------------------------------------------

Bytes BlockStreamOf(const Bytes& Data) {
    ByteStream source(Data);
    vcl::TMemoryStream target;
    CompressToStream(source, target, static_cast<int64_t>(Data.size()));
    return target.Bytes();
}

Bytes Restored(const Bytes& Stream) {
    ByteStream source(Stream);
    vcl::TMemoryStream target;
    DecompressFromStream(source, target);
    // The reader must stop exactly at the end of the block stream, since other data may follow it
    // in a larger stream.
    EXPECT_EQ(source.Position(), source.Size());
    return target.Bytes();
}

// Random bytes give the compressor nothing to shorten, so the block sizes can be predicted. The
// seed is the length, which makes the same data come back on each run.
Bytes Noise(size_t N) {
    std::mt19937 rng(static_cast<uint32_t>(N));
    Bytes b(N);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

TEST(BlockStream, BlockBoundaries) {
    // Empty input still writes the total, which is then 0, and no block.
    EXPECT_EQ(BlockStreamOf({}), (Bytes{0, 0, 0, 0}));

    // 32781 is the most data one block takes. Noise is stored as it is behind one extra byte,
    // giving 32782. The block's length goes before it, and the stream's total, which does not
    // count its own 4 bytes, before that.
    const Bytes full = Noise(32781);
    const Bytes one = BlockStreamOf(full);
    ASSERT_EQ(one.size(), 4u + 4 + 32782);
    EXPECT_EQ(U32At(one, 0), 4u + 32782);
    EXPECT_EQ(U32At(one, 4), 32782u);
    EXPECT_EQ(Restored(one), full);

    // One byte more opens a second block: 4 bytes of length, the extra byte and the data byte
    // 0x42. Its length field is found at 8 + 32782, right behind the first block.
    Bytes more = full;
    more.push_back(0x42);
    const Bytes two = BlockStreamOf(more);
    ASSERT_EQ(two.size(), 4u + 4 + 32782 + 4 + 2);
    EXPECT_EQ(U32At(two, 0), two.size() - 4);
    EXPECT_EQ(U32At(two, 8 + 32782), 2u);
    EXPECT_EQ(two.back(), 0x42);
    EXPECT_EQ(Restored(two), more);

    const Bytes repeats(100000, 7);
    const Bytes small = BlockStreamOf(repeats);
    // 100000 bytes need 4 blocks of at most 32781. A run covers up to 4095 bytes and takes 4, so a
    // block needs at most 9 runs, plus 3 bytes around them and 4 for its length. That makes the
    // limit 4 + 4 * 43 = 176 bytes.
    EXPECT_LT(small.size(), 4u + 4 * (4 + 3 + 9 * 4));
    EXPECT_EQ(Restored(small), repeats);
}

// Builds the bytes by shifting, so the test data is little-endian on any host.
Bytes Le32(uint32_t V) {
    return {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
            static_cast<uint8_t>(V >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> Parts) {
    Bytes out;
    for (const auto& p : Parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(BlockStream, DamagedStreamsRaiseAndKeepEarlierBlocks) {
    // This valid block restores to "ok". Each case below starts with it, so what reaches the
    // target shows how far reading got. With its length field it takes 4 + 3 = 7 bytes, the 7 in
    // the totals below.
    const Bytes good = {0x80, 'o', 'k'};
    // Nine runs of 4095 bytes restore to more than one block may hold.
    Bytes tooLarge = {0x40, 0xFF, 0x80};
    // 9 * 4095 = 36855 bytes, which is more than the 32781 a block may restore to, though the
    // packed block itself is short.
    for (int i = 0; i < 9; ++i)
        tooLarge.insert(tooLarge.end(), {0x00, 0x0F, 0xEF, 'r'});
    // Each row breaks one rule and keeps the rest of the stream consistent, so that the intended
    // check is the one that raises. In the second row the total leaves 8 bytes after the good
    // block: 4 for a length and 4 of data, while that length claims 9. In the third the total
    // matches the bytes present, so only the block size is wrong.
    const struct {
        std::string name;
        Bytes stream;
    } cases[] = {
        {"total past the end", Cat({Le32(1000), Le32(3), good})},
        {"block longer than the total", Cat({Le32(7 + 8), Le32(3), good, Le32(9), {0x80, 1, 2, 3}})},
        {"block above 65535 bytes", Cat({Le32(7 + 70004), Le32(3), good, Le32(70000), Bytes(70000, 0x80)})},
        {"block length cut", Cat({Le32(7 + 2), Le32(3), good, {0, 0}})},
        {"block restores past 32781 bytes",
         Cat({Le32(7 + 4 + static_cast<uint32_t>(tooLarge.size())), Le32(3), good,
              Le32(static_cast<uint32_t>(tooLarge.size())), tooLarge})},
        {"damaged block",
         Cat({Le32(7 + 4 + 6), Le32(3), good, Le32(6), {0x40, 0x40, 0x00, 'x', 0x00, 0x2B}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteStream source(c.stream);
        vcl::TMemoryStream target;
        EXPECT_THROW(DecompressFromStream(source, target), vcl::EReadError);
        // Output from blocks before the damage stays in the target, so a caller that catches the
        // error holds partial data. For a total past the end, the target's content is left
        // unchecked.
        if (c.name != "total past the end") {
            EXPECT_EQ(target.Bytes(), (Bytes{'o', 'k'}));
        }
    }
}

// ---- containers ------------------------------------------------------------------------

TEST(Container, StructuralChangesSignalAndItemsReportThroughTheContainer) {
    TTextList list(nullptr);
    int changes = 0;
    vcl::TObject* sender = nullptr;
    // The handler is set before the first AddText, so each structural change from here on is
    // counted.
    list.OnChange = [&](vcl::TObject* s) {
        ++changes;
        sender = s;
    };
    list.AddText("a");
    list.AddText("c");
    // Given null, Insert makes the item itself. It becomes owned by the list and pushes "c" from
    // position 1 to 2.
    list.Insert(1, nullptr);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(sender, &list);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Item(1)->Owner(), &list);
    EXPECT_EQ(list.Item(2)->Text, "c");
    // Valid indexes run from 0 to Count - 1, so with three items 3 is already out of range.
    EXPECT_THROW(list.GetListItem(3), vcl::EListError);
    EXPECT_THROW(list.GetListItem(-1), vcl::EListError);
    EXPECT_THROW(list.Insert(5, nullptr), vcl::EListError);

    // An item's own change goes through the same OnChange, but with the item as sender. A handler
    // can so tell a changed item from a changed list.
    list.Item(0)->Change();
    EXPECT_EQ(sender, list.Item(0));

    // An item freed elsewhere leaves the list.
    delete list.Item(1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Item(1)->Text, "c");

    // Clear signals once for the whole list, not once per item, and frees the items along with
    // removing them.
    changes = 0;
    list.Clear();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.ComponentCount(), 0);
}

TEST(Container, AssignCopiesItemsFromTheSameClassOnly) {
    TTextList source(nullptr);
    source.DefaultCompressed = true;
    source.AddText("one", 1)->Description = "first";
    source.AddText("two", 2);
    TTextList copy(nullptr);
    copy.AddText("old");
    int changes = 0;
    // Attached after "old" was added, so the count covers Assign alone: replacing one item by two
    // must give a single signal.
    copy.OnChange = [&](vcl::TObject*) { ++changes; };
    copy.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(copy.DefaultCompressed);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.Item(0)->Text, "one");
    EXPECT_EQ(copy.Item(0)->Description, "first");
    EXPECT_EQ(copy.Item(1)->Ident, 2);
    // Assign makes items of its own, so the two lists can be changed and freed independently.
    EXPECT_NE(copy.Item(0), source.Item(0));

    // An object of another class is refused before the old items are dropped; the count of 2
    // afterwards proves it.
    vcl::TComponent other(nullptr);
    EXPECT_THROW(copy.Assign(&other), vcl::EConvertError);
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST(ListStream, WithAndWithoutIndex) {
    TTextList list(nullptr);
    // The three items cover the shapes an item can take in the stream: ident with payload, nothing
    // at all, and a compressed payload.
    list.AddText("alpha", 7);
    list.AddText("");
    list.AddText(std::string(5000, 'z'))->Compressed = true;

    for (bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex);
        vcl::TMemoryStream s;
        list.SaveToStream(s, withIndex);
        const Bytes b = s.Bytes();
        EXPECT_EQ(U32At(b, 0), 3u);
        if (withIndex) {
            // Each position points at the item's flags byte.
            EXPECT_EQ(U32At(b, 4), 16u);
            EXPECT_EQ(b[U32At(b, 4)], ihfIdent | ihfPayload);
            EXPECT_EQ(b[U32At(b, 8)], 0x00);
            // The empty item is only its flags byte, so the next one begins one byte later.
            EXPECT_EQ(U32At(b, 12), U32At(b, 8) + 1);
            EXPECT_EQ(b[U32At(b, 12)], ihfCompressed | ihfPayload);
        }
        TTextList back(nullptr);
        back.AddText("replaced");
        s.SetPosition(0);
        // The caller must pass the same withIndex the stream was saved with: the leading count is
        // 3 in both forms and does not tell them apart.
        back.LoadFromStream(s, withIndex);
        ASSERT_EQ(back.GetCount(), 3);
        EXPECT_EQ(back.Item(0)->Text, "alpha");
        EXPECT_EQ(back.Item(0)->Ident, 7);
        EXPECT_EQ(back.Item(1)->Text, "");
        EXPECT_EQ(back.Item(2)->Text, std::string(5000, 'z'));
        EXPECT_EQ(s.Position(), s.Size());
    }

    // Without items there are no positions either, so even with an index only the count is
    // written. Loading it must still empty a list that held three items.
    TTextList empty(nullptr);
    vcl::TMemoryStream s;
    empty.SaveToStream(s, true);
    EXPECT_EQ(s.Bytes(), (Bytes{0, 0, 0, 0}));
    s.SetPosition(0);
    list.LoadFromStream(s, true);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListStream, DamagedStreamKeepsTheItemsReadBefore) {
    TTextList list(nullptr);
    list.AddText("first");
    list.AddText("second");
    vcl::TMemoryStream s;
    list.SaveToStream(s, false);
    Bytes b = s.Bytes();
    // The lost bytes belong to the end of "second". That item is not kept half read; only the
    // complete one before it remains.
    b.resize(b.size() - 3);

    TTextList back(nullptr);
    ByteStream cut(b);
    EXPECT_THROW(back.LoadFromStream(cut, false), vcl::EReadError);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.Item(0)->Text, "first");

    // A count the stream cannot hold is refused before anything changes.
    ByteStream huge(Cat({Le32(0x7FFFFFFF), {0x00}}));
    EXPECT_THROW(back.LoadFromStream(huge, false), vcl::EReadError);
    EXPECT_EQ(back.GetCount(), 1);
}

TEST(FormStream, ItemsAreTheContainersChildren) {
    vcl::TComponent root(nullptr);
    root.SetName("DataModule");
    auto* list = new TTextList(&root);
    list->SetName("Texts");
    list->DefaultCompressed = true;
    list->AddText("one", 11)->Description = "the first";
    list->AddText(std::string(3000, 'q'))->Compressed = true;
    // The target tree already holds a list named "Texts". Reading must find it by name and fill
    // it, which is why copyRoot still has a single component at the end.
    vcl::TComponent copyRoot(nullptr);
    auto* copy = new TTextList(&copyRoot);
    copy->SetName("Texts");
    widgets::testing::CopyComponentThroughStream(root, copyRoot);
    EXPECT_TRUE(copy->DefaultCompressed);
    ASSERT_EQ(copy->GetCount(), 2);
    // The items belong to the list and not to the root, so freeing the list frees them too.
    EXPECT_EQ(copy->Item(0)->Owner(), copy);
    EXPECT_EQ(copy->Item(0)->Text, "one");
    EXPECT_EQ(copy->Item(0)->Ident, 11);
    EXPECT_EQ(copy->Item(0)->Description, "the first");
    EXPECT_EQ(copy->Item(1)->Text, std::string(3000, 'q'));
    EXPECT_EQ(copyRoot.ComponentCount(), 1);
}

// ---- bitmap payloads -------------------------------------------------------------------

// A picture with a few flat colours, as list bitmaps have.
void Paint(vcl::TBitmap& B, int W, int H) {
    B.SetSize(W, H);
    auto* c = B.Canvas();
    c->Brush()->SetColor(vcl::clWhite);
    c->FillRect({0, 0, W, H});
    c->Brush()->SetColor(vcl::clRed);
    // FillRect leaves out the right and bottom edges. For 13 x 7 the red part covers x 0 to 5 and
    // y 0 to 2, and the black part x 6 to 12 and y 3 to 6. The pixels (1, 1), (12, 0) and (12, 6)
    // checked later so lie in red, white and black.
    c->FillRect({0, 0, W / 2, H / 2});
    c->Brush()->SetColor(vcl::clBlack);
    c->FillRect({W / 2, H / 2, W, H});
}

TEST(BitmapPayload, EveryColourCountCompressedAndNot) {
    vcl::TBitmap bitmap;
    Paint(bitmap, 13, 7);
    // The colour table takes 4 bytes per colour, 16 * 4 = 64 for example; at 16 bits per pixel
    // there is none.
    const struct {
        int32_t colours;
        int bits;
        uint32_t tableBytes;
    } cases[] = {{2, 1, 8}, {16, 4, 64}, {256, 8, 1024}, {65536, 16, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        const Bytes image = BuildDIBImage(&bitmap, 0, c.colours);
        // Rows of a DIB are padded to whole 4-byte units. At 4 bits, 13 pixels are 52 bits, (52 +
        // 31) / 32 = 2 units, so 8 bytes. The image is then 14 + 40 + 64 + 8 * 7 = 174 bytes long.
        const uint32_t stride = ((13u * c.bits + 31) / 32) * 4;
        const uint32_t total = 14 + 40 + c.tableBytes + stride * 7;
        ASSERT_EQ(image.size(), total);
        EXPECT_EQ(image[0], 'B');
        EXPECT_EQ(U32At(image, 2), total);
        EXPECT_EQ(U32At(image, 10), 14 + 40 + c.tableBytes);
        EXPECT_EQ(U32At(image, 14), 40u);
        EXPECT_EQ(image[28], c.bits);
        EXPECT_EQ(U32At(image, 30), 0u); // uncompressed RGB
        EXPECT_EQ(U32At(image, 34), 0u);
    }
    for (int32_t colours : {-1, 2, 16, 256, 65536}) {
        for (bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(colours) + (compressed ? " compressed" : ""));
            vcl::TMemoryStream s;
            WriteBitmapPayload(s, &bitmap, compressed, colours);
            // An uncompressed payload starts with the image's length. The check is limited to an
            // explicit colour count, where BuildDIBImage with the same count gives the size to
            // compare with.
            if (!compressed && colours != -1) {
                EXPECT_EQ(U32At(s.Bytes(), 0), BuildDIBImage(&bitmap, 0, colours).size());
            }
            s.SetPosition(0);
            vcl::TBitmap back;
            ReadBitmapPayload(s, &back, compressed);
            EXPECT_EQ(s.Position(), s.Size());
            ASSERT_EQ(back.Width(), 13);
            ASSERT_EQ(back.Height(), 7);
            // These colours survive every depth; red becomes black at two colours.
            EXPECT_EQ(back.Canvas()->Pixels(1, 1), colours == 2 ? vcl::clBlack : vcl::clRed);
            EXPECT_EQ(back.Canvas()->Pixels(12, 0), vcl::clWhite);
            EXPECT_EQ(back.Canvas()->Pixels(12, 6), vcl::clBlack);
        }
    }
}

TEST(BitmapPayload, OwnDepthAndErrors) {
    vcl::TBitmap bitmap;
    Paint(bitmap, 4, 4);
    // A colour count of 0 keeps the bitmap's own depth. Byte 28 is the low byte of the bit count
    // in the DIB header.
    EXPECT_EQ(BuildDIBImage(&bitmap, 0, 0)[28], 24); // 32 bits become 24
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf8bit);
    EXPECT_EQ(BuildDIBImage(&bitmap, 0, 0)[28], 8);

    vcl::TBitmap empty;
    EXPECT_THROW(BuildDIBImage(&empty, 0, 2), vcl::Exception);
    EXPECT_THROW(BuildDIBImage(nullptr, 0, 2), vcl::Exception);

    vcl::TBitmap target;
    Paint(target, 3, 3);
    // The length claims 500 bytes and 2 follow, so this is a read error. In the next case the
    // length is right but the data does not begin with "BM", so it is a graphic error instead.
    // Neither may touch the target, which stays 3 wide.
    ByteStream tooLong(Cat({Le32(500), {'B', 'M'}}));
    EXPECT_THROW(ReadBitmapPayload(tooLong, &target, false), vcl::EReadError);
    ByteStream notBmp(Cat({Le32(4), {'X', 'Y', 'Z', 'W'}}));
    EXPECT_THROW(ReadBitmapPayload(notBmp, &target, false), vcl::EInvalidGraphic);
    EXPECT_EQ(target.Width(), 3);
}

// A monochrome bitmap goes at 2 colours into the compressed form, whatever was asked.
TEST(BitmapPayload, MonochromeCompressedAtTwoColours) {
    vcl::TBitmap mono;
    Paint(mono, 8, 2);
    mono.SetPixelFormat(vcl::TPixelFormat::pf1bit);
    vcl::TMemoryStream s;
    WriteBitmapPayload(s, &mono, true, 256);
    s.SetPosition(0);
    // The compressed form has no length in front of it: the payload is the block stream itself and
    // can be unpacked directly to look at the stored image.
    vcl::TMemoryStream image;
    DecompressFromStream(s, image);
    EXPECT_EQ(image.Bytes()[28], 1);
}

// ---- list files ------------------------------------------------------------------------

TEST(ListFiles, IndexAndItemsByPosition) {
    os::testing::TempFolder folder;
    TTextList list(nullptr);
    list.AddText("zero");
    list.AddText("one", 5);
    const std::string path = folder.Path() + "/Texts.TXT";
    widgets::testing::WriteListFile(path, lkStringList, list);

    int32_t count = 0;
    std::vector<int32_t> positions;
    EXPECT_EQ(ReadListFileIndex(path, count, &positions), lkStringList);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(positions.size(), 2u);
    // The signature takes a length byte and 8 characters, the count 4 bytes and the two positions
    // 8, so the first item starts at 21. Positions count from the start of the file.
    EXPECT_EQ(positions[0], 9 + 4 + 8);

    TTextItem item(nullptr);
    // With null for the positions the index is taken from the file; the next call passes the
    // positions read earlier.
    EXPECT_TRUE(LoadListFileItem(path, lkStringList, nullptr, 1, &item));
    EXPECT_EQ(item.Text, "one");
    EXPECT_EQ(item.Ident, 5);
    EXPECT_TRUE(LoadListFileItem(path, lkStringList, &positions, 0, &item));
    EXPECT_EQ(item.Text, "zero");
    // An index past the end returns false and leaves the item as it was, while a wrong kind or a
    // missing file raises. Callers must handle both ways of failing.
    EXPECT_FALSE(LoadListFileItem(path, lkStringList, &positions, 2, &item));
    EXPECT_EQ(item.Text, "zero");

    // Found without regard to case.
    EXPECT_EQ(ReadListFileIndex(folder.Path() + "/texts.txt", count, nullptr), lkStringList);
    EXPECT_THROW(LoadListFileItem(path, lkBitmapList, nullptr, 0, &item), vcl::Exception);
    EXPECT_THROW(ReadListFileIndex(folder.Path() + "/missing.txt", count, nullptr), vcl::EFOpenError);
}

TEST(ListFiles, UnknownSignaturesAndDamagedIndexes) {
    os::testing::TempFolder folder;
    const auto write = [&](const std::string& Name, const Bytes& B) {
        const std::string path = folder.Path() + "/" + Name;
        ByteStream s(B);
        s.SaveToFile(path);
        return path;
    };
    int32_t count = 0;
    // The value 99 is a marker: it must still be there after an unknown signature, which shows
    // that the vector is not touched.
    std::vector<int32_t> positions{99};
    const std::string unknown = write("u.bin", Cat({{8, 'N', 'O', 'T', 'A', 'L', 'I', 'S', 'T'}, Le32(0)}));
    EXPECT_EQ(ReadListFileIndex(unknown, count, &positions), lkUnknown);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(positions, std::vector<int32_t>{99});

    Bytes sig = {8};
    const std::string name = ListFileSignature(lkBitmapList);
    sig.insert(sig.end(), name.begin(), name.end());
    // The count announces 0x10000000 positions but the file holds one. It must be checked against
    // the file's size before memory for the index is reserved.
    const std::string huge = write("h.bmp", Cat({sig, Le32(0x10000000), Le32(13)}));
    EXPECT_THROW(ReadListFileIndex(huge, count, &positions), vcl::EReadError);
    // The index itself is complete here, but its one position, 5000, lies beyond the end of this
    // tiny file, so the error comes when the item is loaded.
    const std::string outside = write("o.bmp", Cat({sig, Le32(1), Le32(5000)}));
    TTextItem item(nullptr);
    EXPECT_THROW(LoadListFileItem(outside, lkBitmapList, nullptr, 0, &item), vcl::EReadError);
    const std::string shortFile = write("s.bmp", {8, 'V'});
    EXPECT_THROW(ReadListFileIndex(shortFile, count, nullptr), vcl::EReadError);
    // After a file too short for its signature the count is -1, unlike the 0 seen after a complete
    // but unknown signature.
    EXPECT_EQ(count, -1);
}

} // namespace
