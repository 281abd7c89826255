// The wave object (header checks, the sized and compressed forms, playing on the null sound
// device) and the wave and string lists' item bytes.
#include "item_bytes.h"
#include "library_fixture.h"
#include "media_testing/wave_writer.h"
#include "property_stream.h"

#include "widgets/lists/vesk_cont.h"
#include "widgets/lists/vesk_string_list.h"
#include "widgets/lists/vesk_wave_list.h"

#include "media/simple_sound.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace widgets;
using widgets::testing::ByteStream;
using widgets::testing::Written;
using Bytes = std::vector<uint8_t>;

namespace {

// Only the frame count is set here, so the rest of the format comes from WaveSpec's defaults, the
// same ones BareHeader uses. The header test reads 8000 samples a second back from those defaults,
// so 8000 frames last one second.
Bytes ToneWave() {
    media::testing::WaveSpec spec;
    spec.Frames = 8000; // one second: still playing when asked
    return media::testing::MakeWave(spec);
}

// The 44 bytes of a header: "RIFF", length, "WAVE", "fmt " and a PCM format, no samples.
Bytes BareHeader() {
    media::testing::WaveSpec spec;
    spec.Frames = 0;
    return media::testing::MakeWave(spec);
}

// The stream is a local that is gone when this returns, so a later look through DataOf sees what
// the wave itself kept. An exception from LoadFromStream passes straight through, which the
// refusal tests count on.
void LoadBytes(TVeskWave& Wave, const Bytes& B) {
    ByteStream s(B);
    Wave.LoadFromStream(s);
}

// Data() may be null. That case becomes an empty vector, so a wave without data can be compared
// like one with data instead of crashing the test.
Bytes DataOf(const TVeskWave& Wave) {
    return Wave.Data() == nullptr ? Bytes{} : Wave.Data()->Bytes();
}

// Builds the expected sized form by hand: a four-byte length in the machine's byte order, then the
// image. On a little-endian machine the 44-byte header becomes 48 bytes that start with 44, 0, 0,
// 0.
Bytes Sized(const Bytes& B) {
    Bytes out(4);
    const auto n = static_cast<uint32_t>(B.size());
    std::memcpy(out.data(), &n, 4);
    out.insert(out.end(), B.begin(), B.end());
    return out;
}

TEST(VeskWave, AcceptsAHeaderAndReadsItsFigures) {
    const Bytes header = BareHeader();
    ASSERT_EQ(header.size(), 44u);
    TVeskWave wave;
    int changes = 0;
    // Counts notifications, because one load has to report exactly one change, not one for
    // clearing and another for filling.
    wave.OnChange = [&](vcl::TObject*) { ++changes; };
    LoadBytes(wave, header);
    EXPECT_EQ(DataOf(wave), header);
    EXPECT_EQ(wave.GetSize(), 44);
    EXPECT_EQ(changes, 1);

    TVeskWaveInfo info;
    ASSERT_TRUE(GetWaveData(wave.Data(), info));
    EXPECT_EQ(info.SampleRate, 8000u);
    EXPECT_EQ(info.ChannelMode, 1);
    EXPECT_TRUE(info.PCM);
    EXPECT_EQ(info.BlockAlign, 2);
    // GetWaveData reads through the wave's own data stream, so it has to leave the position at 0
    // for whoever reads next.
    EXPECT_EQ(wave.Data()->Position(), 0);
}

TEST(VeskWave, RefusesWhatIsNoWaveAndKeepsItsData) {
    struct Case {
        const char* name;
        size_t offset; // where a tag is spoilt; SIZE_MAX cuts the header instead
        bool checkError;
    };
    // The offsets follow the RIFF layout: the first tag at 0, the length at 4, "WAVE" at 8 and
    // "fmt " at 12. Offset 4 is not tried because it holds a number and no tag.
    const Case cases[] = {{"first tag", 0, false},
                          {"WAVE tag", 8, false},
                          {"fmt tag", 12, false},
                          {"cut header", SIZE_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVeskWave wave;
        const Bytes good = ToneWave();
        // A good wave is loaded first, so the comparison at the end of the loop can tell a refused
        // load that left the data alone from one that cleared it.
        LoadBytes(wave, good);
        Bytes bad = BareHeader();
        // Thirty bytes keep the three tags whole, since the last one ends at byte 16, but cut into
        // the 16-byte format that runs from byte 20 to 36. The failure is therefore a short read,
        // not a wrong tag.
        if (c.offset == SIZE_MAX)
            bad.resize(30);
        else
            bad[c.offset] = 'X';
        // The two failures have different exception types: a wrong tag raises EInvalidWave, while
        // a header that cannot be read to its end raises EErrorCheckingWave.
        if (c.checkError)
            EXPECT_THROW(LoadBytes(wave, bad), EErrorCheckingWave);
        else
            EXPECT_THROW(LoadBytes(wave, bad), EInvalidWave);
        EXPECT_EQ(DataOf(wave), good);
    }
}

TEST(VeskWave, LoadFromStreamAtTheEndRaisesAndAnEmptyStreamClears) {
    TVeskWave wave;
    ByteStream atEnd(ToneWave());
    // The stream has bytes but none are left after the seek. That counts as an invalid wave,
    // unlike the stream of size 0 below, which is a valid way to say "no wave".
    atEnd.Seek(0, vcl::TSeekOrigin::soEnd);
    EXPECT_THROW(wave.LoadFromStream(atEnd), EInvalidWave);

    // Filled beforehand so that IsEmpty afterwards proves the empty stream cleared something.
    LoadBytes(wave, ToneWave());
    vcl::TMemoryStream empty;
    wave.LoadFromStream(empty);
    EXPECT_TRUE(wave.IsEmpty());
    EXPECT_EQ(wave.GetSize(), 0);
}

TEST(VeskWave, SizedFormRoundTripsAndSizeZeroIsAnEmptyWave) {
    TVeskWave wave;
    LoadBytes(wave, ToneWave());
    vcl::TMemoryStream s;
    wave.WriteSized(s);
    EXPECT_EQ(s.Bytes(), Sized(ToneWave()));

    TVeskWave copy;
    // Writing left the position at the end; without the rewind ReadSized would find no length to
    // read.
    s.SetPosition(0);
    copy.ReadSized(s);
    EXPECT_EQ(DataOf(copy), ToneWave());

    // An empty wave writes size 0 inside a larger stream; it reads back as empty.
    TVeskWave empty;
    // The zero length sits between two foreign bytes in front and one behind. It fills bytes 2 to
    // 5, so a reader that starts at 2 must stop at 6 and leave the "z" alone. The copy still holds
    // the tone at this point, so reading size 0 also has to clear it.
    vcl::TMemoryStream t;
    t.WriteBuffer("xy", 2);
    empty.WriteSized(t);
    t.WriteBuffer("z", 1);
    t.SetPosition(2);
    copy.ReadSized(t);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(t.Position(), 6);

    // A size beyond the stream raises before anything changes.
    LoadBytes(copy, ToneWave());
    // The true length is 44. Overwriting its low byte makes the prefix claim 200 bytes while 44
    // follow.
    Bytes claimed = Sized(BareHeader());
    claimed[0] = 200;
    ByteStream c(claimed);
    EXPECT_THROW(copy.ReadSized(c), vcl::EReadError);
    EXPECT_EQ(DataOf(copy), ToneWave());
}

TEST(VeskWave, CompressedFormDataPropertyAndAssignKeepTheImage) {
    TVeskWave wave;
    LoadBytes(wave, ToneWave());
    vcl::TMemoryStream packed;
    wave.SaveToCompressedStream(packed);
    // The stored form must be smaller than the image, which shows that packing took place and the
    // bytes were not just copied.
    EXPECT_LT(packed.Size(), static_cast<int64_t>(ToneWave().size()));
    packed.SetPosition(0);
    TVeskWave unpacked;
    unpacked.LoadFromCompressedStream(packed);
    EXPECT_EQ(DataOf(unpacked), ToneWave());

    TVeskWave streamed;
    widgets::testing::CopyThroughStream(wave, streamed);
    EXPECT_EQ(DataOf(streamed), ToneWave());

    TVeskWave assigned;
    assigned.Assign(&wave);
    EXPECT_EQ(DataOf(assigned), ToneWave());
    // Equal bytes but separate data objects: if both waves shared one, changing or freeing either
    // would reach the other.
    EXPECT_NE(assigned.Data(), wave.Data());
    assigned.Assign(nullptr);
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST(VeskWave, PlaysOnTheNullDeviceAndRefusesWhatThePlatformCannotPlay) {
    // An assertion, not an expectation, because the checks below mean nothing without an output
    // device.
    ASSERT_TRUE(WaveOutAvailable());
    TVeskWave wave;
    // An empty wave answers false, whereas a loaded wave the device refuses raises, as the end of
    // this test shows.
    EXPECT_FALSE(wave.Play());

    LoadBytes(wave, ToneWave());
    EXPECT_TRUE(wave.Play());
    // Play has to return while the sound is still running, otherwise this would already be false.
    EXPECT_TRUE(media::SimpleSoundPlaying());
    wave.Stop();
    EXPECT_FALSE(media::SimpleSoundPlaying());

    // The header checks pass, but 24-bit samples are no format the output takes.
    media::testing::WaveSpec spec;
    spec.Bits = 24;
    LoadBytes(wave, media::testing::MakeWave(spec));
    EXPECT_THROW(wave.Play(), vcl::EOSError);
}

TEST(VeskWaveList, ItemBytesAndRoundTrips) {
    TVeskWaveList list(nullptr);
    auto* item = list.GetItem(list.Add(nullptr));
    EXPECT_EQ(list.ListKind(), lkWaveList);

    // An empty wave: the header alone, without the payload bit.
    EXPECT_EQ(Written(*item), Bytes{0x00});
    {
        TVeskWaveListItem back(nullptr);
        LoadBytes(*back.Wave(), ToneWave());
        // The 0xEE must stay unread: a header without the payload bit ends the item after one
        // byte. The wave loaded just before has to go, so a reused item cannot keep stale data.
        ByteStream s(Bytes{0x00, 0xEE});
        back.ReadData(s);
        EXPECT_TRUE(back.IsEmpty());
        EXPECT_EQ(s.Position(), 1);
    }

    LoadBytes(*item->Wave(), ToneWave());
    // An uncompressed item without description or ident is the payload bit followed by the sized
    // form, with nothing between them.
    Bytes plain{ihfPayload};
    const Bytes sized = Sized(ToneWave());
    plain.insert(plain.end(), sized.begin(), sized.end());
    EXPECT_EQ(Written(*item), plain);

    // Both storage forms must give back the same wave and properties, so the flag may change the
    // bytes but not the content.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        item->Compressed = compressed;
        item->Description = "Fanfare";
        item->Ident = 7;
        TVeskWaveListItem back(nullptr);
        widgets::testing::CopyThroughStream(*item, back);
        EXPECT_EQ(back.Compressed, compressed);
        EXPECT_EQ(back.Description, "Fanfare");
        EXPECT_EQ(back.Ident, 7);
        EXPECT_EQ(DataOf(*back.Wave()), ToneWave());

        TVeskWaveListItem assigned(nullptr);
        assigned.Assign(item);
        EXPECT_EQ(assigned.Ident, 7);
        EXPECT_EQ(DataOf(*assigned.Wave()), ToneWave());
    }
}

TEST(VeskStringList, ItemBytesAndRoundTrips) {
    TVeskStringList list(nullptr);
    auto* item = list.GetItem(list.Add(nullptr));
    EXPECT_EQ(list.ListKind(), lkStringList);
    EXPECT_EQ(Written(*item), Bytes{0x00});

    item->Items()->Add("a");
    item->Items()->Add("b");
    // The strings are stored as one text with a line end after each: "a" and "b" take three bytes
    // apiece, hence the length 6 in four bytes, low byte first.
    const Bytes expected{ihfPayload, 6, 0, 0, 0, 'a', '\r', '\n', 'b', '\r', '\n'};
    EXPECT_EQ(Written(*item), expected);

    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        item->Compressed = compressed;
        TVeskStringListItem back(nullptr);
        // An old string shows that reading replaces the list and does not append to it.
        back.Items()->Add("old");
        ByteStream s(Written(*item));
        back.ReadData(s);
        // The reader must use up exactly what was written, in the compressed form too, or the next
        // item in a stream would start at the wrong byte.
        EXPECT_EQ(s.Position(), s.Size());
        EXPECT_EQ(back.Items()->Text(), "a\r\nb\r\n");
    }

    // A length beyond the stream raises and keeps the strings.
    TVeskStringListItem damaged(nullptr);
    damaged.Items()->Add("keep");
    // The length claims 60 bytes and one follows.
    ByteStream s(Bytes{ihfPayload, 60, 0, 0, 0, 'a'});
    EXPECT_THROW(damaged.ReadData(s), vcl::EReadError);
    EXPECT_EQ(damaged.Items()->Text(), "keep\r\n");

    // Without the payload bit the strings go.
    ByteStream none(Bytes{0x00});
    damaged.ReadData(none);
    EXPECT_TRUE(damaged.IsEmpty());
}

TEST(VeskStringList, AssignTakesStringListsAndItems) {
    vcl::TStringList plain;
    plain.Add("x");
    TVeskStringListItem item(nullptr);
    item.Ident = 3;
    item.Assign(&plain);
    EXPECT_EQ(item.Items()->Text(), "x\r\n");
    // A plain string list has no ident to give, so the item keeps its own. Assigning from another
    // item, as below, takes the ident along with the strings.
    EXPECT_EQ(item.Ident, 3);

    TVeskStringListItem copy(nullptr);
    copy.Assign(&item);
    EXPECT_EQ(copy.Ident, 3);
    EXPECT_EQ(copy.Items()->Text(), "x\r\n");
}

using ContainerLists = widgets::testing::LibraryTest;

TEST_F(ContainerLists, ADesignedContainerFeedsTheGlobalWaveAndStringLists) {
    TVeskContainer designed(nullptr);
    designed.SetDesigning(true);
    auto* wave = new TVeskWaveListItem(designed.WaveList());
    // The wave is filled before the item is added, so the content is complete when the list first
    // sees it.
    LoadBytes(*wave->Wave(), ToneWave());
    designed.WaveList()->Add(wave);
    auto* text = new TVeskStringListItem(designed.StringList());
    text->Items()->Add("line");
    designed.StringList()->Add(text);

    TVeskContainer* global = GlobalContainer();
    // Asserted because Items(0) is used on the next line and needs an entry.
    ASSERT_EQ(global->WaveList()->GetCount(), 1);
    EXPECT_EQ(DataOf(*global->WaveList()->Items(0)->Wave()), ToneWave());
    ASSERT_EQ(global->StringList()->GetCount(), 1);
    EXPECT_EQ(global->StringList()->Items(0)->Items()->Text(), "line\r\n");
    // Nothing was added to the designed container's bitmap list, so the global one must stay
    // empty.
    EXPECT_EQ(global->BitmapList()->GetCount(), 0);
}

} // namespace
