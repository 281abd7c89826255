// The LIFO buffer (limits, circle mode, the stream form and damaged streams) and the
// caret's platform shapes and blink time.
#include "library_fixture.h"

#include "widgets/edits/vesk_caret.h"
#include "widgets/edits/vesk_dyn_lifo_buffer.h"

#include "vcl/caret.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// A malloc'd block holding one int, as the buffer frees items itself.
void* Block(int Value) {
    void* p = std::malloc(sizeof(int));
    std::memcpy(p, &Value, sizeof Value);
    return p;
}

// Copies the number out and leaves the block alone, so a popped item must still be freed by
// whoever popped it.
int ValueOf(void* Item) {
    int v = 0;
    std::memcpy(&v, Item, sizeof v);
    return v;
}

// Oldest first.
std::vector<int> Contents(TVeskDynLIFOBuffer& Buffer) {
    std::vector<int> values;
    TVeskBufferNode* node = nullptr;
    // The walk sets node by reference and removes nothing, so the buffer can be inspected at any
    // point of a test. IsEnd has to be asked before GetItem, which also covers an empty buffer.
    for (Buffer.First(node); !Buffer.IsEnd(node); Buffer.Next(node))
        values.push_back(ValueOf(Buffer.GetItem(node)));
    return values;
}

TEST(LifoBuffer, LimitsWithAndWithoutCircleMode) {
    // Five pushes meet each limit. In circle mode a full buffer drops its oldest item, so with a
    // limit of 3 the pushes of 4 and 5 remove 1 and 2 and nothing is refused. Without it those
    // same two pushes are refused and 1, 2, 3 stay. A limit of -1 means no limit.
    const struct {
        int32_t maxEntries;
        bool circle;
        std::vector<int> kept;
        int refused;
    } cases[] = {
        {3, true, {3, 4, 5}, 0},
        {3, false, {1, 2, 3}, 2},
        {1, true, {5}, 0},
        {-1, false, {1, 2, 3, 4, 5}, 0},
    };
    for (const auto& c : cases) {
        TVeskDynLIFOBuffer buffer;
        buffer.SetMaxEntries(c.maxEntries);
        buffer.CircleMode = c.circle;
        int refused = 0;
        for (int i = 1; i <= 5; ++i) {
            void* item = Block(i);
            if (!buffer.Push(item)) {
                ++refused;
                std::free(item); // a refused item stays with the caller
            }
        }
        EXPECT_EQ(Contents(buffer), c.kept) << c.maxEntries << " " << c.circle;
        EXPECT_EQ(buffer.Count(), static_cast<int32_t>(c.kept.size()));
        EXPECT_EQ(refused, c.refused);
    }
}

TEST(LifoBuffer, PopAnswersTheNewestAndNothingWhenEmpty) {
    TVeskDynLIFOBuffer buffer;
    EXPECT_EQ(buffer.Pop(), nullptr);
    buffer.Push(Block(1));
    buffer.Push(Block(2));
    // Pop hands the block over to the caller, which is why the test frees it.
    void* top = buffer.Pop();
    EXPECT_EQ(ValueOf(top), 2);
    std::free(top);
    EXPECT_EQ(buffer.Count(), 1);
    EXPECT_FALSE(buffer.IsEmpty());
}

TEST(LifoBuffer, DroppedAndClearedItemsGoThroughTheDisposalEvent) {
    std::vector<int> freed;
    {
        TVeskDynLIFOBuffer buffer;
        // The handler takes over the disposal completely and must free the block itself.
        buffer.OnFreeItem = [&](vcl::TObject*, void* Item) {
            freed.push_back(ValueOf(Item));
            std::free(Item);
        };
        buffer.SetMaxEntries(2);
        for (int i = 1; i <= 3; ++i)
            buffer.Push(Block(i));
        // The third push exceeds the limit of 2, and the oldest item goes at once, not when the
        // buffer is destroyed.
        EXPECT_EQ(freed, std::vector<int>{1});
    }
    // The destructor disposes of the remaining items newest first: 3, then 2.
    EXPECT_EQ(freed, (std::vector<int>{1, 3, 2}));
}

class BufferStream : public ::testing::Test {
protected:
    // Three int items, saved with their size.
    void SaveThree() {
        TVeskDynLIFOBuffer source;
        // The buffer holds bare pointers and cannot know how long a block is; this handler tells
        // it how many bytes of each item to write.
        source.OnGetItemSize = [](vcl::TObject*, void*, uint32_t& Size) { Size = sizeof(int); };
        for (int i = 1; i <= 3; ++i)
            source.Push(Block(i * 10));
        source.SaveToStream(stream);
        // Saving leaves the position at the end, so it is rewound for the load that follows.
        stream.SetPosition(0);
    }
    vcl::TMemoryStream stream;
};

TEST_F(BufferStream, LoadingKeepsTheOrder) {
    SaveThree();
    TVeskDynLIFOBuffer target;
    // Loading replaces the contents; this earlier item must be gone afterwards.
    target.Push(Block(99));
    target.LoadFromStream(stream);
    EXPECT_EQ(Contents(target), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(ValueOf(target.Top()->Item), 30);
}

TEST_F(BufferStream, RefusedRecordsOfAFullBufferAreFreed) {
    SaveThree();
    TVeskDynLIFOBuffer target;
    target.SetMaxEntries(2);
    // With circle mode off the third record is refused, so the two oldest are kept instead of the
    // two newest.
    target.CircleMode = false;
    target.LoadFromStream(stream); // the sanitizer build reports a leaked block
    EXPECT_EQ(Contents(target), (std::vector<int>{10, 20}));
}

TEST_F(BufferStream, AWrongMagicKeepsTheBuffer) {
    SaveThree();
    // Overwriting a single byte inside the magic is enough. The load then returns without raising,
    // and the item already in the buffer survives.
    stream.SetPosition(5);
    stream.WriteBuffer("X", 1);
    stream.SetPosition(0);
    TVeskDynLIFOBuffer target;
    target.Push(Block(7));
    target.LoadFromStream(stream);
    EXPECT_EQ(Contents(target), std::vector<int>{7});
}

TEST_F(BufferStream, ADamagedSizeRaisesAndKeepsWhatWasRead) {
    SaveThree();
    // The third record claims more bytes than the stream holds.
    const int64_t third = stream.Size() - 4 - 4;
    stream.SetPosition(third);
    const uint32_t huge = 0x7FFFFFF0;
    stream.WriteBuffer(&huge, sizeof huge);
    stream.SetPosition(0);
    TVeskDynLIFOBuffer target;
    // Unlike a wrong magic, this is found only after the records before it were loaded, so 10 and
    // 20 remain when the exception leaves the call.
    EXPECT_THROW(target.LoadFromStream(stream), vcl::EReadError);
    EXPECT_EQ(Contents(target), (std::vector<int>{10, 20}));
}

TEST_F(BufferStream, WithoutASizeHandlerRecordsAreEmpty) {
    TVeskDynLIFOBuffer source;
    source.Push(Block(1));
    source.SaveToStream(stream);
    const uint32_t header = 4 + sizeof(VeskBufferStreamMagic);
    // With no handler a record is just its 4-byte size field, and no item bytes follow.
    ASSERT_EQ(stream.Size(), header + 4);
    stream.SetPosition(header);
    // Starts at 1 so that the expected 0 can only come from the stream.
    uint32_t size = 1;
    stream.ReadBuffer(&size, sizeof size);
    EXPECT_EQ(size, 0u);
}

class CaretTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form = std::make_unique<vcl::TForm>(nullptr);
        owner = new vcl::TCustomControl(form.get());
        owner->SetParent(form.get());
        // Called for its effect: it creates the window handle under which the caret is later
        // looked up.
        owner->Handle();
    }
    void TearDown() override {
        // The form owns the control, so this frees both, and it happens before the base fixture is
        // torn down.
        form.reset();
        // The blink time is shared beyond one caret, and a test here sets it to 400, so a fixed
        // value is put back for the tests that follow.
        vcl::SetCaretBlinkTime(530);
        LibraryTest::TearDown();
    }
    vcl::TCaretInfo Info() {
        vcl::TCaretInfo info;
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // failure the caller gets the info as it was initialised.
        EXPECT_TRUE(vcl::GetCaretInfo(owner->Handle(), info));
        return info;
    }
    std::unique_ptr<vcl::TForm> form;
    vcl::TCustomControl* owner = nullptr;
};

TEST_F(CaretTest, StyleGivesTheShape) {
    const struct {
        TVeskCaretStyles style;
        int width, height;
    } cases[] = {
        {csDefault, 1, 17}, {csBlock, 6, 9}, {csUnder, 6, 1}, {csOver, 6, 1}, {csUnderBlock, 6, 9},
    };
    for (const auto& c : cases) {
        TVeskCaret caret(owner);
        caret.SetStyle(c.style);
        // Index 0 is the width and 1 the height used by the block shapes, and 4 is the height of
        // the default line caret. The under and over shapes take only the width and stay 1 pixel
        // high.
        caret.SetValueByIndex(0, 6);
        caret.SetValueByIndex(1, 9);
        caret.SetValueByIndex(4, 17);
        caret.ShowCaret();
        const vcl::TCaretInfo info = Info();
        EXPECT_EQ(info.Width, c.width) << int(c.style);
        EXPECT_EQ(info.Height, c.height) << int(c.style);
        EXPECT_TRUE(info.Shown);
        EXPECT_FALSE(info.FromBitmap);
    }
}

TEST_F(CaretTest, BitmapModes) {
    const struct {
        TVeskCaretBitmap mode;
        // cbBmpSize keeps the picture's own 3 x 5, while tiling and stretching fill the 8 x 12 set
        // through indices 0 and 1.
        int width, height;
    } cases[] = {{cbBmpSize, 3, 5}, {cbTile, 8, 12}, {cbStretch, 8, 12}};
    for (const auto& c : cases) {
        TVeskCaret caret(owner);
        vcl::TBitmap picture(3, 5);
        caret.SetBitmap(&picture);
        caret.SetStyle(csBitmap);
        caret.SetCaretBmpMode(c.mode);
        caret.SetValueByIndex(0, 8);
        caret.SetValueByIndex(1, 12);
        caret.CreateCaret();
        const vcl::TCaretInfo info = Info();
        EXPECT_TRUE(info.FromBitmap);
        EXPECT_EQ(info.Width, c.width) << int(c.mode);
        EXPECT_EQ(info.Height, c.height) << int(c.mode);
    }
}

TEST_F(CaretTest, BlinkTimeIsRestoredWhenHiddenOrFreed) {
    // Set before the caret is constructed, which then reports 400 as its own rate and returns to
    // it later.
    vcl::SetCaretBlinkTime(400);
    {
        TVeskCaret caret(owner);
        EXPECT_EQ(caret.BlinkRate(), 400);
        caret.SetBlinkRate(150);
        caret.ShowCaret();
        // The caret's own rate applies to the shared blink time while it is shown.
        EXPECT_EQ(vcl::GetCaretBlinkTime(), 150u);
        caret.HideCaret();
        EXPECT_EQ(vcl::GetCaretBlinkTime(), 400u);
        EXPECT_FALSE(Info().Shown);
        // Shown again so that the destructor, rather than HideCaret, has to restore the time and
        // remove the caret.
        caret.ShowCaret();
        EXPECT_TRUE(caret.Created());
    }
    EXPECT_EQ(vcl::GetCaretBlinkTime(), 400u);
    vcl::TCaretInfo info;
    EXPECT_FALSE(vcl::GetCaretInfo(owner->Handle(), info));
}

TEST_F(CaretTest, NothingShowsWhileDisabled) {
    TVeskCaret caret(owner);
    caret.SetEnabled(false);
    caret.ShowCaret();
    // ShowCaret on a disabled caret is ignored altogether, so no caret is created that would have
    // to be removed later.
    EXPECT_FALSE(caret.Visible());
    EXPECT_FALSE(caret.Created());
}

TEST_F(CaretTest, AssignCopiesShapeAndRate) {
    TVeskCaret source(owner);
    source.SetStyle(csBlock);
    source.SetBlinkRate(90);
    source.SetValueByIndex(0, 4);
    source.SetValueByIndex(1, 7);
    TVeskCaret target(owner);
    target.Assign(&source);
    EXPECT_EQ(target.Style(), csBlock);
    EXPECT_EQ(target.BlinkRate(), 90);
    // Width and height are the values set through indices 0 and 1 on the source.
    EXPECT_EQ(target.Width(), 4);
    EXPECT_EQ(target.Height(), 7);
}

} // namespace
