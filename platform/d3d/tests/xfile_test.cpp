/*
 * Tests the .x reader and writer at two levels: ParseXFile and WriteXFile directly, where a
 * refusal is a thrown TXFormatError, and the ID3DXFile interface, where a refusal is a result
 * code. kFrames is the shared valid input: it is enumerated, carried between text and binary, cut
 * short and damaged. A table of small malformed inputs pins the reason given for each refusal.
 * Through the interface, templates must be registered before CreateEnumObject unless the file
 * defines its own; Parse supplies the standard ones itself.
 */
#include "d3d/d3dx_xfile.h"
#include "d3d/xfile_parser.h"
#include "d3d/xfile_writer.h"
#include "interface_ref.h"
#include "os/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace d3d {
namespace {

// Two top-level objects, Root and a Header. Root holds four children in this order: its matrix,
// Arm, Leg and a reference back to Arm. The tests below address them by these positions, so a new
// child in between shifts their indices.
const char kFrames[] = R"(xof 0303txt 0032
// a frame hierarchy with a reference
Frame Root {
  FrameTransformMatrix {
    1.0, 0.0, 0.0, 0.0,
    0.0, 1.0, 0.0, 0.0,
    0.0, 0.0, 1.0, 0.0,
    5.0, 6.0, -7.5, 1.0;;
  }
  Frame Arm {
    FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
    Material Paint { 1.0;0.5;0.25;1.0;; 20.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;;
      TextureFilename { "Holz.jpg"; }
    }
  }
  Frame Leg {
  }
  { Arm }
}
Header { 1; 0; 1; }
)";

TXDocument Parse(const std::string& bytes) {
    return ParseXFile(bytes, StandardTemplates());
}

// Asks for the size first, then for the characters. The size counts the terminating null, so
// "Root" reports 5 and the resize brings the string back to 4.
std::string NameOf(ID3DXFileData* data) {
    SIZE_T size = 0;
    data->GetName(nullptr, &size);
    std::string name(size, '\0');
    data->GetName(name.data(), &size);
    name.resize(size - 1);
    return name;
}

TEST(XFileTest, EnumeratesFramesWithTheirMatricesAndReferences) {
    TRef<ID3DXFile> file;
    ASSERT_EQ(D3DXFileCreate(file.Out()), S_OK);
    ASSERT_EQ(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES), S_OK);
    D3DXF_FILELOADMEMORY memory;
    memory.lpMemory = kFrames;
    // The literal's terminating null is not part of the file, hence the minus one.
    memory.dSize = sizeof(kFrames) - 1;
    TRef<ID3DXFileEnumObject> enumeration;
    ASSERT_EQ(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumeration.Out()), S_OK);
    SIZE_T count = 0;
    enumeration->GetChildren(&count);
    ASSERT_EQ(count, 2u);

    TRef<ID3DXFileData> root;
    ASSERT_EQ(enumeration->GetChild(0, root.Out()), S_OK);
    file.Reset(); // the objects keep what they need
    enumeration.Reset();
    GUID type;
    root->GetType(&type);
    EXPECT_EQ(type, TID_D3DRMFrame);
    EXPECT_EQ(NameOf(root.Get()), "Root");
    root->GetChildren(&count);
    // The reference counts as a child of its own: matrix, Arm, Leg, reference.
    ASSERT_EQ(count, 4u);

    TRef<ID3DXFileData> matrix;
    root->GetChild(0, matrix.Out());
    matrix->GetType(&type);
    EXPECT_EQ(type, TID_D3DRMFrameTransformMatrix);
    SIZE_T size = 0;
    const void* bytes = nullptr;
    ASSERT_EQ(matrix->Lock(&size, &bytes), S_OK);
    // Sixteen floats of 4 bytes each.
    ASSERT_EQ(size, 64u);
    float values[16];
    std::memcpy(values, bytes, 64);
    matrix->Unlock();
    // The matrix lies row after row, so the fourth row, 5, 6, -7.5, 1, fills elements 12 to 15.
    EXPECT_EQ(values[12], 5.0f);
    EXPECT_EQ(values[14], -7.5f);

    TRef<ID3DXFileData> reference;
    root->GetChild(3, reference.Out());
    EXPECT_TRUE(reference->IsReference());
    EXPECT_EQ(NameOf(reference.Get()), "Arm");
    // A reference answers with the name and the children of its target: Arm's matrix and its
    // material Paint.
    SIZE_T armChildren = 0;
    reference->GetChildren(&armChildren);
    EXPECT_EQ(armChildren, 2u);

    TRef<ID3DXFileEnumObject> again;
    // The search by name goes below the direct children: Paint sits inside Arm, two levels under
    // Root.
    ASSERT_EQ(root->GetEnum(again.Out()), S_OK);
    TRef<ID3DXFileData> paint;
    ASSERT_EQ(again->GetDataObjectByName("Paint", paint.Out()), S_OK);
    paint->GetType(&type);
    EXPECT_EQ(type, TID_D3DRMMaterial);
    EXPECT_EQ(again->GetDataObjectByName("Nobody", paint.Out()), D3DXFERR_NOTFOUND);
}

TEST(XFileTest, TemplatesMustBeRegisteredOrInTheFile) {
    TRef<ID3DXFile> file;
    D3DXFileCreate(file.Out());
    D3DXF_FILELOADMEMORY memory;
    memory.lpMemory = kFrames;
    memory.dSize = sizeof(kFrames) - 1;
    TRef<ID3DXFileEnumObject> enumeration;
    // Nothing has been registered on this file object and kFrames defines no templates, so its
    // first Frame is already unknown.
    EXPECT_EQ(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumeration.Out()),
              D3DXFERR_PARSEERROR);
    EXPECT_FALSE(enumeration);
    // This file brings its own template, and the length of array b is the value read for a. With a
    // = 2 the data is one DWORD and two floats, 4 + 2 * 4 = 12 bytes.
    const std::string own =
        "xof 0303txt 0032\ntemplate Pair { <11111111-2222-3333-4444-555555555555> DWORD a; "
        "array FLOAT b[a]; }\nPair { 2; 0.5, 1.5; }\n";
    memory.lpMemory = own.data();
    memory.dSize = own.size();
    ASSERT_EQ(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumeration.Out()), S_OK);
    TRef<ID3DXFileData> pair;
    enumeration->GetChild(0, pair.Out());
    SIZE_T size = 0;
    const void* bytes = nullptr;
    pair->Lock(&size, &bytes);
    EXPECT_EQ(size, 12u);
}

// A word that starts with a digit must be read whole as a name, not split into a number and a
// rest, both at the top level and for a nested object.
TEST(XFileTest, ObjectNamesMayBeginWithADigit) {
    const TXDocument document = Parse("xof 0303txt 0032\nFrame 1_Body { Frame 2nd { } }\n");
    EXPECT_EQ(document.Objects[0]->Name, "1_Body");
    EXPECT_EQ(document.Objects[0]->Children[0].Object->Name, "2nd");
}

// Text, then binary, then text again: the document must survive both forms unchanged.
TEST(XFileTest, BinaryAndTextFormsRoundTrip) {
    // Comparing written bytes rather than object trees keeps the check short: each form is parsed
    // and written in the other form, and must equal what the first document gave.
    const TXDocument first = Parse(kFrames);
    const std::string text = WriteXFile(first.Objects, *first.Templates, TXEncoding::Text);
    const std::string binary = WriteXFile(first.Objects, *first.Templates, TXEncoding::Binary);
    EXPECT_EQ(binary.substr(0, 16), "xof 0303bin 0032");
    const TXDocument fromBinary = Parse(binary);
    EXPECT_EQ(WriteXFile(fromBinary.Objects, *fromBinary.Templates, TXEncoding::Text), text);
    const TXDocument fromText = Parse(text);
    EXPECT_EQ(WriteXFile(fromText.Objects, *fromText.Templates, TXEncoding::Binary), binary);

    // The string value and the reference came through.
    const auto& arm = *fromBinary.Objects[0]->Children[1].Object;
    // Arm's second child is Paint, whose first child is the TextureFilename object holding the
    // string.
    EXPECT_EQ(*arm.Children[1].Object->Children[0].Object->Strings[0], "Holz.jpg");
    EXPECT_TRUE(fromBinary.Objects[0]->Children[3].Reference);
    // Equal addresses show that the reference leads to the same object and not to a copy of it.
    EXPECT_EQ(fromBinary.Objects[0]->Children[3].Object.get(), &arm);
}

// One refused input. Reason is only a part of the expected message, and Name ends up in the test's
// name, so it must be unique and made of letters and digits.
struct MalformedCase {
    const char* Name;
    std::string Bytes;
    const char* Reason;
};

// Builds a binary file from 16-bit words, stored in the byte order of the machine. Since the
// header always takes 16 bytes, callers drop it with substr(16) when they append further words
// after raw characters.
std::string Binary(std::initializer_list<uint16_t> words) {
    std::string bytes = "xof 0303bin 0032";
    for (uint16_t w : words)
        bytes.append(reinterpret_cast<const char*>(&w), 2);
    return bytes;
}

class MalformedXFileTest : public testing::TestWithParam<MalformedCase> {};

// Passes only if parsing throws TXFormatError with the expected text in its message. FAIL catches
// input that is accepted, and an exception of another type is not caught here, so it fails the
// test too.
TEST_P(MalformedXFileTest, IsRefusedWithItsReason) {
    try {
        Parse(GetParam().Bytes);
        FAIL() << "accepted";
    } catch (const TXFormatError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Reason), std::string::npos) << error.what();
    }
}

const std::string kTextHeader = "xof 0303txt 0032\n";

// Each input breaks one rule. 70000 does not fit a 16-bit field, whose limit is 65535, and 1x
// reads as a name because names may begin with a digit. In the binary cases a 32-bit length is
// spelled as two words, low half first: 6, 0 fits the six letters of Header, 1000, 0 promises a
// thousand entries where a single word follows, and 0xFFFF twice claims over four billion
// characters.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedXFileTest,
    testing::Values(
        MalformedCase{"Empty", "", "not an .x file"},
        MalformedCase{"Compressed", "xof 0303tzip0032", "compressed"},
        MalformedCase{"OddFloats", "xof 0303txt 0016", "float size"},
        MalformedCase{"UnknownTemplate", kTextHeader + "Gadget { 1; }", "unknown template 'Gadget'"},
        MalformedCase{"Unclosed", kTextHeader + "Header { 1; 0; 1;", "end of the file"},
        MalformedCase{"TooFewValues", kTextHeader + "Header { 1; }", "a number for 'minor'"},
        MalformedCase{"TooManyValues", kTextHeader + "Header { 1; 0; 1; 4; }", "more values"},
        MalformedCase{"OutOfRange", kTextHeader + "Header { 70000; 0; 1; }", "whole number in range"},
        MalformedCase{"NameForNumber", kTextHeader + "Header { 1x; 0; 1; }", "a number for 'major'"},
        MalformedCase{"Fraction", kTextHeader + "Header { 1.5; 0; 1; }", "whole number in range"},
        MalformedCase{"HugeArray", kTextHeader + "Mesh { 4000000000; }", "longer than the rest of the file"},
        MalformedCase{"UnknownReference", kTextHeader + "Frame A { { B } }", "unknown object 'B'"},
        MalformedCase{"ReferenceCycle", kTextHeader + "Frame A { Frame B { { A } } }", "reference to itself"},
        MalformedCase{"DeepNesting",
                      kTextHeader +
                          [] {
                              std::string s;
                              // A hundred frames are opened and none is closed, so the nesting
                              // limit has to strike before the reader meets the end of the file,
                              // which would give a different reason.
                              for (int i = 0; i < 100; ++i)
                                  s += "Frame {";
                              return s;
                          }(),
                      "nested more than"},
        MalformedCase{"UnclosedString", kTextHeader + "TextureFilename { \"abc }", "closing quote"},
        MalformedCase{"BadGuid", kTextHeader + "template X { <not-a-guid> }", "is not a GUID"},
        MalformedCase{"SelfContaining",
                      kTextHeader +
                          "template Loop { <11111111-2222-3333-4444-555555555555> Loop inner; } Loop { }",
                      "nests too deep"},
        MalformedCase{"StrayCharacter", kTextHeader + "Header { 1; 0; 1; } @", "unexpected character"},
        MalformedCase{"BinaryShortList",
                      Binary({1, 6, 0}) + "Header" + Binary({10, 6, 1000, 0, 1}).substr(16),
                      "runs past the end"},
        MalformedCase{"BinaryStringWithoutSeparator",
                      Binary({1, 15, 0}) + "TextureFilename" + Binary({10, 2, 1, 0}).substr(16) + "a" +
                          Binary({99}).substr(16),
                      "not ended by ';' or ','"},
        MalformedCase{"BinaryUnknownToken", Binary({99}), "unknown token 99"},
        MalformedCase{"BinaryLongName", Binary({1, 0xFFFF, 0xFFFF}), "runs past the end"},
        MalformedCase{"BinaryCutToken", Binary({3, 7}), "ends inside a token"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each frame names the one before it twice, so writing targets out in place of references would
// double the work at every step: 2^24, or 16777216, copies of F0 under F24 alone. The small size
// limit shows that references stay references, and the 25 objects are F0 to F24.
TEST(XFileTest, ReferencesAreWrittenOnceWhateverTheirFanOut) {
    std::string text = "xof 0303txt 0032\nFrame F0 { }\n";
    for (int i = 1; i <= 24; ++i)
        text += "Frame F" + std::to_string(i) + " { { F" + std::to_string(i - 1) + " } { F" +
                std::to_string(i - 1) + " } }\n";
    const TXDocument document = Parse(text);
    const std::string binary = WriteXFile(document.Objects, *document.Templates, TXEncoding::Binary);
    EXPECT_LT(binary.size(), 4096u);
    EXPECT_EQ(Parse(binary).Objects.size(), 25u);
}

// Loads bytes through the file interface: the result code, and for a refusal the logged
// reason. What is read is never more than the whole file holds.
class DamagedXFile {
public:
    // The log sink outlives this constructor and holds a pointer to the object, so the destructor
    // has to take it away again before log_ is gone.
    DamagedXFile() {
        D3DXFileCreate(file_.Out());
        file_->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
        os::SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    ~DamagedXFile() { os::SetLogSink({}); }

    // Loads one input and checks that the result, the output and the log agree: success logs
    // nothing and gives at most wholeCount top-level objects, refusal gives a parse error, no
    // enumeration and exactly one line with the reason. The log is cleared first so that earlier
    // loads do not count.
    HRESULT Load(const std::string& bytes, SIZE_T wholeCount) {
        log_.clear();
        D3DXF_FILELOADMEMORY memory;
        memory.lpMemory = bytes.data();
        memory.dSize = bytes.size();
        TRef<ID3DXFileEnumObject> enumeration;
        const HRESULT hr = file_->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumeration.Out());
        if (hr == S_OK) {
            SIZE_T count = 0;
            enumeration->GetChildren(&count);
            EXPECT_LE(count, wholeCount);
            EXPECT_TRUE(log_.empty());
        } else {
            EXPECT_EQ(hr, D3DXFERR_PARSEERROR);
            EXPECT_FALSE(enumeration);
            EXPECT_EQ(log_.size(), 1u);
            // EXPECT does not stop the test, so the emptiness check is repeated here to keep
            // log_[0] from being read in an empty log.
            EXPECT_TRUE(!log_.empty() && log_[0].find("refused: ") != std::string::npos);
        }
        return hr;
    }

private:
    TRef<ID3DXFile> file_;
    std::vector<std::string> log_;
};

// Every cut and many damaged copies of a valid file are refused with the parse error and
// a logged reason, or read as far as they hold whole objects; never a crash.
TEST(XFileTest, DamagedFilesAreRefusedCleanly) {
    const TXDocument document = Parse(kFrames);
    const SIZE_T wholeCount = document.Objects.size();
    DamagedXFile loader;
    for (const TXEncoding encoding : {TXEncoding::Binary, TXEncoding::Text}) {
        SCOPED_TRACE(encoding == TXEncoding::Binary ? "binary" : "text");
        const std::string good = WriteXFile(document.Objects, *document.Templates, encoding);
        // The undamaged bytes must load first; otherwise the refusals below would prove nothing
        // about the damage.
        ASSERT_EQ(loader.Load(good, wholeCount), S_OK);
        // Templates come first and a cut after a whole one is a valid file; every cut inside
        // the frame hierarchy, the first data object, is refused. (Up to 8 bytes before the
        // second object's name lie its token header or blanks, after the hierarchy's end.)
        const size_t hierarchyStart = good.find("Root");
        // Searching from the back finds the data object's name, not an earlier use of the word
        // among the templates.
        const size_t hierarchyEnd = good.rfind("Header");
        ASSERT_LT(hierarchyStart, hierarchyEnd);
        for (size_t length = 0; length < good.size(); ++length) {
            const HRESULT hr = loader.Load(good.substr(0, length), wholeCount);
            if (length > hierarchyStart && length + 8 < hierarchyEnd) {
                EXPECT_EQ(hr, D3DXFERR_PARSEERROR) << "cut at " << length;
            }
        }
        // The fixed seed makes the same damage on each run, so a failing round can be repeated.
        std::mt19937 random(7);
        int refused = 0;
        for (int round = 0; round < 2000; ++round) {
            std::string bad = good;
            for (int flips = 0; flips < 3; ++flips)
                bad[random() % bad.size()] = char(random());
            // Up to three bytes are overwritten, and some copies stay readable, for instance when
            // only a value or a blank changes. Load checks either outcome, so the count merely has
            // to show that refusals do occur.
            refused += loader.Load(bad, wholeCount) == D3DXFERR_PARSEERROR;
        }
        EXPECT_GT(refused, 0);
    }
}

} // namespace
} // namespace d3d
