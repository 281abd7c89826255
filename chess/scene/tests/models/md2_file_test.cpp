/*
 * Writes small MD2 models to bytes, reads them back and checks the decoded result or the reason
 * for refusal. Good() gives a valid description; each test changes what it needs, WriteMd2 turns
 * it into a file and ReadMD2File parses it. Fields such as NumTris and the offsets can be set
 * apart from the data, which lets a header contradict its contents.
 */
#include "scene_testing/md2_writer.h"

#include "scene/models/md2_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace scene {
namespace {

using testing::Md2Frame;
using testing::Md2Spec;
using testing::Strip;
using testing::WriteMd2;

// One frame of five vertices and one strip over them: three triangles.
Md2Spec Good() {
    // Scale 1 and translation 0 leave the vertex bytes as they are. A strip of n vertices gives n
    // - 2 triangles, so five give three.
    Md2Spec spec;
    spec.Frames.push_back(
        Md2Frame{{1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}}});
    spec.Lists.push_back(Strip({0, 1, 2, 3, 4}));
    return spec;
}

TEST(Md2File, DecodesFramesAndCommands) {
    Md2Spec spec = Good();
    // A position is byte * scale + translation: 10 * 0.5 - 1 = 4, 0 * 1 + 0 = 0 and 255 * 2 + 3 =
    // 513.
    spec.Frames[0] =
        Md2Frame{{0.5f, 1, 2}, {-1, 0, 3}, {{10, 0, 255}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
    spec.Lists.push_back(Strip({0, 1, 2}, true));
    // Three triangles of the strip and one of the fan. The header must allow for all of them, as
    // the reader refuses commands with more triangles than it states.
    spec.NumTris = 4;
    TMD2File file;
    std::string reason;
    ASSERT_TRUE(ReadMD2File(WriteMd2(spec), file, reason)) << reason;
    const TMD2Vertex& v = file.Frames[0].Vertices[0];
    EXPECT_FLOAT_EQ(v.X, 4);
    EXPECT_FLOAT_EQ(v.Y, 0);
    EXPECT_FLOAT_EQ(v.Z, 513);
    ASSERT_EQ(file.GLCommands.size(), 3u) << "strip, fan and the end marker";
    EXPECT_EQ(file.GLCommands[0].Count, 5);
    // The sign of the count tells the kind: positive for a strip, negative for a fan. The end
    // marker is kept as an entry with count 0.
    EXPECT_EQ(file.GLCommands[1].Count, -3);
    EXPECT_EQ(file.GLCommands[1].Vertices[2].VertexIndex, 2);
    EXPECT_FLOAT_EQ(file.GLCommands[0].Vertices[1].S, 0.25f);
    EXPECT_EQ(file.GLCommands[2].Count, 0);
    EXPECT_EQ(CountCommandTriangles(file.GLCommands), 4);
}

TEST(Md2File, WithoutCommandsOrFramesItStillReads) {
    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void(Md2Spec&)>>>{
             {"no GL commands", [](Md2Spec& s) { s.GLCommandsOffset = 0; }},
             {"no frames", [](Md2Spec& s) { s.Frames.clear(), s.NumVertices = 5; }},
         }) {
        Md2Spec spec = Good();
        // The case without frames sets the vertex count itself, since the commands still name
        // vertices 0 to 4 and those indices must stay in range.
        change(spec);
        TMD2File file;
        std::string reason;
        EXPECT_TRUE(ReadMD2File(WriteMd2(spec), file, reason)) << what << ": " << reason;
    }
}

// Bytes builds the file only when its case runs. Reason is just a part of the expected message.
struct BadFile {
    const char* Name;
    std::function<std::string()> Bytes;
    const char* Reason;
};

TEST(Md2File, RefusesBadFilesWithAReason) {
    // The returned function holds its own copy of the change, because the parameter is gone by the
    // time the case runs.
    const auto with = [](std::function<void(Md2Spec&)> change) {
        return [change] {
            Md2Spec spec = Good();
            change(spec);
            return WriteMd2(spec);
        };
    };
    // Several cases hold this string by reference, so it must outlive the list.
    const std::string good = WriteMd2(Good());
    // The cuts fall in different parts: 40 bytes end inside the 68-byte MD2 header, 80 just behind
    // it. Index 5 is the first one past the five vertices. 512 frames of 4097 triangles are
    // refused for the two together, 2,097,664 in all. The last count is the smallest int, which
    // has no positive counterpart, so the reader cannot simply negate it to get a fan's length.
    const std::vector<BadFile> cases = {
        {"empty", [] { return std::string(); }, "empty"},
        {"header cut", [&] { return good.substr(0, 40); }, "header is cut short"},
        {"wrong magic", [&] { return "IDP3" + good.substr(4); }, "not an MD2 file"},
        {"frames cut", [&] { return good.substr(0, 80); }, "frames are cut short"},
        {"commands cut", [&] { return good.substr(0, good.size() - 20); }, "GL commands are cut short"},
        {"bad vertex index", with([](Md2Spec& s) { s.Lists[0].Vertices[3].VertexIndex = 5; }),
         "names vertex 5"},
        {"negative vertex index", with([](Md2Spec& s) { s.Lists[0].Vertices[0].VertexIndex = -1; }),
         "names vertex -1"},
        {"too many frames", with([](Md2Spec& s) { s.NumFrames = 513; }), "frame count 513"},
        {"negative frames", with([](Md2Spec& s) { s.NumFrames = -1000; }), "frame count -1000"},
        {"too many vertices", with([](Md2Spec& s) { s.NumVertices = 2049; }), "vertex count 2049"},
        {"too many triangles", with([](Md2Spec& s) { s.NumTris = 21667; }), "triangle count 21667"},
        {"too many frames of triangles", with([](Md2Spec& s) { s.NumFrames = 512, s.NumTris = 4097; }),
         "512 frames of 4097 triangles"},
        {"more command triangles than the header's", with([](Md2Spec& s) { s.NumTris = 2; }),
         "more triangles than the header's 2"},
        {"frames outside the file", with([](Md2Spec& s) { s.FramesOffset = 100000; }),
         "frame offset outside"},
        {"commands outside the file", with([](Md2Spec& s) { s.GLCommandsOffset = 100000; }),
         "GL command offset outside"},
        {"a count beyond the data", with([](Md2Spec& s) { s.Lists[0].Count = -2147483647 - 1; }),
         "GL commands are cut short"},
    };
    for (const BadFile& c : cases) {
        TMD2File file;
        std::string reason;
        EXPECT_FALSE(ReadMD2File(c.Bytes(), file, reason)) << c.Name;
        EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.Name << ": " << reason;
    }
}

} // namespace
} // namespace scene
