/*
 * Checks the binary component format from single values up to whole component trees. The first
 * test pins the exact bytes a writer produces; the later ones write a component to a memory
 * stream, rewind it and read it back, either as a new object or into an existing one. The sample
 * classes describe their properties once, in DefineProperties, which serves both reading and
 * writing. Reading creates objects by class name, so those classes must be registered first.
 * Damaged or hand-made streams must end in the matching exception, and the last tests cover file
 * streams and saved string lists.
 */
#include "vcl/class_registry.h"
#include "vcl/collections.h"
#include "vcl/filer.h"
#include "vcl/streams.h"
#include "vcl/string_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace vcl;

namespace {

// Runs the callback on a fresh writer and returns just the bytes it produced, with no signature or
// component header around them.
std::vector<uint8_t> Written(const std::function<void(TWriter&)>& write) {
    TMemoryStream stream;
    TWriter writer(stream);
    write(writer);
    return stream.Bytes();
}

TEST(Filer, ValuesHaveTheFrameworksTagsAndLayout) {
    using Bytes = std::vector<uint8_t>;
    // Integers take the smallest width that fits, and the tag tells which: 2 for one byte, 3 for
    // two, 4 for four, low byte first. So -300 is 0xFED4 and is stored as D4 FE, and 70000 is
    // 0x00011170, stored as 70 11 01 00.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(5); }), (Bytes{2, 5}));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(-300); }), (Bytes{3, 0xD4, 0xFE}));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(70000); }), (Bytes{4, 0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString("ab"); }), (Bytes{6, 2, 'a', 'b'}));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent("clRed"); }), (Bytes{7, 5, 'c', 'l', 'R', 'e', 'd'}));
    // The identifier True collapses to a bare tag, with no length or characters after it.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteIdent("True"); }), (Bytes{9}));
    EXPECT_EQ(Written([](TWriter& w) {
                  w.WriteListBegin();
                  w.WriteBoolean(false);
                  w.WriteListEnd();
              }),
              (Bytes{1, 8, 0}));
    // A set has no count: its names follow each other, each with a length byte, until a zero
    // length ends it.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteSet({"fsBold"}); }),
              (Bytes{11, 6, 'f', 's', 'B', 'o', 'l', 'd', 0}));
    // Binary data carries a four-byte length, low byte first, before the raw bytes.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteBinary([](TStream& s) { s.WriteBuffer("xyz", 3); }); }),
              (Bytes{10, 3, 0, 0, 0, 'x', 'y', 'z'}));
}

class Part : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    std::string Caption;
    // The filer calls the first lambda when reading and the second when writing. The last argument
    // says whether the property is written at all; here it is, even for an empty caption.
    void DefineProperties(TFiler& f) override {
        f.DefineProperty(
            "Caption", [this](TReader& r) { Caption = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(Caption); }, true);
    }
};

// A settings object streamed as nested properties (Style.Width).
class Style : public TPersistent {
public:
    // This initial value and the test Width != 1 below must agree. A default value is left out of
    // the stream, so the reader relies on the constructor to have set it.
    int Width = 1;
    int Outline = 0;
    void DefineProperties(TFiler& f) override {
        f.DefineProperty(
            "Width", [this](TReader& r) { Width = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(Width); }, Width != 1);
        // A name longer than the highest value tag: "Look.OutlineWidthInPixels".
        f.DefineProperty(
            "OutlineWidthInPixels", [this](TReader& r) { Outline = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(Outline); }, Outline != 0);
    }
};

class Sample : public TComponent {
public:
    // The collection gets Part as its item class, so Add() makes Part objects. The static_casts in
    // the round-trip test depend on that.
    explicit Sample(TComponent* owner) : TComponent(owner), Parts(this, CollectionItemClass<Part>()) {}

    int64_t Number = 0;
    std::string Text;
    bool Flag = false;
    std::string Kind = "skNone";
    double Ratio = 0;
    std::vector<std::string> Options;
    std::vector<uint8_t> Blob;
    std::vector<int> Pattern;
    TStringList Lines;
    TOwnedCollection Parts;
    Style Look;
    int loadedCalls = 0;
    bool loadingSeenWhileReading = false;

    void DefineProperties(TFiler& f) override {
        f.DefineProperty(
            "Number",
            [this](TReader& r) {
                Number = r.ReadInt64();
                // The loading state is sampled in the middle of a read. This lambda runs only if
                // Number is in the stream, so a test that checks the flag needs a nonzero Number.
                loadingSeenWhileReading = ComponentState().Contains(TComponentStateFlag::csLoading);
            },
            [this](TWriter& w) { w.WriteInteger(Number); }, Number != 0);
        f.DefineProperty(
            "Text", [this](TReader& r) { Text = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(Text); }, !Text.empty());
        // Flag, Kind, Ratio and Options are written unconditionally, so even an untouched Sample
        // produces a stream with several values in it.
        f.DefineProperty(
            "Flag", [this](TReader& r) { Flag = r.ReadBoolean(); },
            [this](TWriter& w) { w.WriteBoolean(Flag); }, true);
        f.DefineProperty(
            "Kind", [this](TReader& r) { Kind = r.ReadIdent(); }, [this](TWriter& w) { w.WriteIdent(Kind); },
            true);
        f.DefineProperty(
            "Ratio", [this](TReader& r) { Ratio = r.ReadFloat(); },
            [this](TWriter& w) { w.WriteFloat(Ratio); }, true);
        f.DefineProperty(
            "Options", [this](TReader& r) { Options = r.ReadSet(); },
            [this](TWriter& w) { w.WriteSet(Options); }, true);
        f.DefineBinaryProperty(
            "Blob",
            [this](TStream& s) {
                // The size of the stream passed in is taken as the blob's length, and the vector
                // must have that size before ReadBuffer fills it.
                Blob.resize(static_cast<size_t>(s.Size()));
                s.ReadBuffer(Blob.data(), static_cast<int32_t>(Blob.size()));
            },
            [this](TStream& s) { s.WriteBuffer(Blob.data(), static_cast<int32_t>(Blob.size())); },
            !Blob.empty());
        f.DefineProperty(
            "Pattern",
            [this](TReader& r) {
                // Reading may fill an object that already has values, so old entries are dropped
                // first; otherwise the new ones would be appended to them.
                Pattern.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    Pattern.push_back(r.ReadInteger());
                // The end mark must be consumed too, or the reader would take it for the start of
                // what follows the list.
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (int v : Pattern)
                    w.WriteInteger(v);
                w.WriteListEnd();
            },
            !Pattern.empty());
        f.DefineObject("Lines", &Lines);
        f.DefineProperty(
            "Parts", [this](TReader& r) { r.ReadCollection(&Parts); },
            [this](TWriter& w) { w.WriteCollection(&Parts); }, Parts.Count() > 0);
        f.DefineObject("Look", &Look);
    }
    // Counts the calls so that tests can show that each component, root or child, is told exactly
    // once that loading is over.
    void Loaded() override {
        TComponent::Loaded();
        ++loadedCalls;
    }
};

class FilerRoundTrip : public testing::Test {
protected:
    // The reader finds a class by the name in the stream, so Sample must be registered before any
    // test here has it create one.
    static void SetUpTestSuite() { RegisterClass<Sample>(); }
};

TEST_F(FilerRoundTrip, EveryKindOfValueAndChildComponentsComeBack) {
    Sample original(nullptr);
    original.SetName("Root");
    // This needs 41 bits, so a path that went through 32-bit integers would lose it.
    original.Number = 1LL << 40;
    // More than 255 bytes do not fit the one-byte length used for short strings.
    original.Text = std::string(300, 'x') + "ü"; // long and not 7-bit
    original.Flag = true;
    original.Kind = "skFancy";
    original.Ratio = 0.375;
    original.Options = {"foBold", "foItalic"};
    original.Blob = {0, 1, 2, 255};
    // The zeros, including the last one, check that a value of 0 is not mistaken for the list's
    // end mark: it is stored with an integer tag in front.
    original.Pattern = {1, 2, 0, 2, 1, 1, 0};
    original.Lines.SetText("one\ntwo");
    static_cast<Part*>(original.Parts.Add())->Caption = "first";
    static_cast<Part*>(original.Parts.Add())->Caption = "second";
    // Both values differ from their defaults; otherwise neither would be written and the check on
    // the copy would prove nothing.
    original.Look.Width = 7;
    original.Look.Outline = 2;
    auto* child = new Sample(&original);
    child->SetName("Child");
    child->Text = "inner";

    TMemoryStream stream;
    stream.WriteComponent(&original);
    // Writing leaves the position at the end, so the stream is rewound before reading.
    stream.SetPosition(0);
    // With no root passed in, the reader creates one and the caller owns it. Its children go with
    // it.
    std::unique_ptr<TComponent> read(stream.ReadComponent(nullptr));

    auto* copy = dynamic_cast<Sample*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Root");
    EXPECT_EQ(copy->Number, original.Number);
    EXPECT_EQ(copy->Text, original.Text);
    EXPECT_TRUE(copy->Flag);
    EXPECT_EQ(copy->Kind, "skFancy");
    EXPECT_DOUBLE_EQ(copy->Ratio, 0.375);
    EXPECT_EQ(copy->Options, original.Options);
    EXPECT_EQ(copy->Blob, original.Blob);
    EXPECT_EQ(copy->Pattern, original.Pattern);
    // The list keeps lines, not the original text, so each line comes back with CR LF, the last
    // one included.
    EXPECT_EQ(copy->Lines.Text(), "one\r\ntwo\r\n");
    ASSERT_EQ(copy->Parts.Count(), 2);
    EXPECT_EQ(static_cast<Part*>(copy->Parts.Items(1))->Caption, "second");
    EXPECT_EQ(copy->Look.Width, 7);
    EXPECT_EQ(copy->Look.Outline, 2);
    EXPECT_TRUE(copy->loadingSeenWhileReading);
    EXPECT_EQ(copy->loadedCalls, 1);
    EXPECT_FALSE(copy->ComponentState().Contains(TComponentStateFlag::csLoading));

    auto* readChild = dynamic_cast<Sample*>(copy->FindComponent("Child"));
    ASSERT_NE(readChild, nullptr);
    EXPECT_EQ(readChild->Owner(), copy);
    EXPECT_EQ(readChild->Text, "inner");
    EXPECT_EQ(readChild->loadedCalls, 1);
}

// Children are matched by name. The stream's "Panel" fills the panel the target already has, so
// the count stays at 1 instead of growing to 2.
TEST_F(FilerRoundTrip, ReadingIntoAnExistingRootFillsItsExistingChildren) {
    Sample source(nullptr);
    source.SetName("Form");
    (new Sample(&source))->SetName("Panel");
    static_cast<Sample*>(source.FindComponent("Panel"))->Number = 3;
    TMemoryStream stream;
    stream.WriteComponent(&source);

    Sample target(nullptr);
    auto* panel = new Sample(&target);
    panel->SetName("Panel");
    stream.SetPosition(0);
    stream.ReadComponent(&target);
    EXPECT_EQ(target.ComponentCount(), 1);
    EXPECT_EQ(panel->Number, 3);
}

// A component that owns the children streamed inside it, as list containers own their items.
class Holder : public TComponent {
public:
    using TComponent::TComponent;
    // Records the children in the order in which they are given this parent.
    std::vector<TComponent*> placed;
    // Makes the reader create the streamed children with this component as owner, where the root
    // would otherwise own them.
    TComponent* GetChildOwner() override { return this; }
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) override {
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
};

class Held : public Sample {
public:
    using Sample::Sample;
    // Parents of another kind are ignored: the cast gives null and nothing is recorded.
    void SetParentComponent(TComponent* Value) override {
        if (auto* holder = dynamic_cast<Holder*>(Value))
            holder->placed.push_back(this);
    }
};

TEST_F(FilerRoundTrip, ChildrenAreOwnedByTheirParentsChildOwner) {
    // Only Held needs registering here. The target already contains a Holder named "List", which
    // the reader fills instead of creating one.
    RegisterClass<Held>();
    TComponent source(nullptr);
    source.SetName("Module");
    auto* holder = new Holder(&source);
    holder->SetName("List");
    (new Held(holder))->Number = 1;
    (new Held(holder))->Number = 2;
    TMemoryStream stream;
    stream.WriteComponent(&source);

    TComponent target(nullptr);
    auto* copy = new Holder(&target);
    copy->SetName("List");
    stream.SetPosition(0);
    stream.ReadComponent(&target);
    // The root owns just the holder; both items belong to the holder itself.
    EXPECT_EQ(target.ComponentCount(), 1);
    ASSERT_EQ(copy->ComponentCount(), 2);
    ASSERT_EQ(copy->placed.size(), 2u);
    EXPECT_EQ(copy->placed[0], copy->Components(0));
    EXPECT_EQ(static_cast<Held*>(copy->placed[1])->Number, 2);
}

TEST_F(FilerRoundTrip, BadStreamsRaiseReadErrors) {
    Sample source(nullptr);
    source.Number = 12;
    TMemoryStream good;
    good.WriteComponent(&source);

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The tag case counts back four bytes: over the two closing list ends and the last value's own
    // end mark, to that value's tag. Changing which property Sample writes last can move that
    // spot.
    const Case cases[] = {
        {"wrong signature", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
        {"unknown value tag", [](std::vector<uint8_t>& b) { b[b.size() - 4] = 0x7F; }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so the cases do not add up.
        std::vector<uint8_t> bytes = good.Bytes();
        c.damage(bytes);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        // The delete matters only if the read wrongly succeeds: it then frees the component that
        // came back.
        EXPECT_THROW(delete stream.ReadComponent(nullptr), EReadError);
    }
}

TEST_F(FilerRoundTrip, UnknownPropertiesAndClassesAreNamedInTheError) {
    TMemoryStream stream;
    TWriter w(stream);
    // A component is laid out by hand: signature, class name, component name, properties with
    // their values, then one end mark for the properties and one for the children.
    w.WriteSignature();
    w.WriteStr("Sample");
    w.WriteStr("S");
    w.WritePropName("Colour");
    w.WriteInteger(1);
    w.WriteListEnd();
    w.WriteListEnd();
    stream.SetPosition(0);
    try {
        delete stream.ReadComponent(nullptr);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("Property Colour does not exist"), std::string::npos)
            << e.what();
    }

    TMemoryStream other;
    TWriter w2(other);
    w2.WriteSignature();
    w2.WriteStr("TNoSuchThing");
    w2.WriteStr("X");
    other.SetPosition(0);
    // The stream stops right after the names, so the unknown class must be reported before
    // anything further is read.
    EXPECT_THROW(other.ReadComponent(nullptr), EClassNotFound);
}

TEST(Streams, FileStreamReportsMissingFilesAndRoundTrips) {
    EXPECT_THROW(TFileStream("/nonexistent/dir/file.bin", fmOpenRead), EFOpenError);
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = testing::TempDir() + "vcl_stream_" + std::to_string(::getpid());
    {
        // The inner block destroys the stream, and so closes the file, before it is loaded again.
        TFileStream out(path, fmCreate);
        out.WriteBuffer("hello", 5);
    }
    TMemoryStream in;
    in.LoadFromFile(path);
    EXPECT_EQ(std::string(in.Bytes().begin(), in.Bytes().end()), "hello");
    char buffer[10];
    in.SetPosition(3);
    // From position 3 of 5 only two bytes are left. Read returns that shorter count, while
    // ReadBuffer must deliver everything asked for and throws even for a single missing byte.
    EXPECT_EQ(in.Read(buffer, 10), 2);
    EXPECT_THROW(in.ReadBuffer(buffer, 1), EReadError);
    std::remove(path.c_str());
}

TEST(Streams, SavedListsReadBackAndAnImpossibleSaveRaises) {
    const std::string path = testing::TempDir() + "vcl_keep_" + std::to_string(::getpid());
    TStringList lines;
    lines.Add("old game");
    lines.SaveToFile(path);
    EXPECT_THROW(TStringList().SaveToFile("/nonexistent-folder/game.sav"), EFCreateError);
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Text(), "old game\r\n");
    std::remove(path.c_str());
}

} // namespace
