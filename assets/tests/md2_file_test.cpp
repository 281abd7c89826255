// MD2 files: strips and fans cover every triangle once in its winding, the writer's files
// read back, quantise within half a step and reach the game's loader with their faces
// turned outward; the reader refuses damaged files with the reason.
#include "assets/files.h"
#include "assets/md2_file.h"
#include "assets/md2_strips.h"
#include "assets/mesh_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace assets {
namespace {

using d3d::D3DXVECTOR3;
using Triangle = std::array<uint32_t, 3>;

// Rotates the smallest corner to the front without changing the winding, so {4, 1, 3} and {1, 3,
// 4} compare equal but {1, 4, 3} does not.
Triangle Canonical(Triangle t) {
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// Works on its own copy and gives a list that no longer depends on the order of the triangles or
// on the corner each starts with.
std::vector<Triangle> Sorted(std::vector<Triangle> list) {
    for (Triangle& t : list)
        t = Canonical(t);
    std::sort(list.begin(), list.end());
    return list;
}

// A grid of w x h quads, two triangles each, wound one way.
std::vector<Triangle> Grid(uint32_t w, uint32_t h) {
    std::vector<Triangle> out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Rows hold w + 1 vertices. With w = 2, the quad at x = 1, y = 1 has a = 4, b = 5, c =
            // 7, d = 8 and gives {4, 5, 8} and {4, 8, 7}. The two run along the diagonal in
            // opposite directions, as neighbours of one winding do.
            const uint32_t a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            out.push_back({a, b, d});
            out.push_back({a, d, c});
        }
    return out;
}

// A disc of n triangles around vertex 0.
std::vector<Triangle> Disc(uint32_t n) {
    std::vector<Triangle> out;
    // The remainder closes the ring: for n = 7 the last triangle is {0, 7, 1}.
    for (uint32_t i = 0; i < n; ++i)
        out.push_back({0, 1 + i, 1 + (i + 1) % n});
    return out;
}

TEST(Md2Strips, CoverEveryTriangleOnceInItsWinding) {
    // In the last case three triangles share the edge between 0 and 1, two of them running along
    // it the same way, so a run cannot count on a single neighbour per edge.
    const struct {
        const char* name;
        std::vector<Triangle> triangles;
    } cases[] = {
        {"one triangle", {{0, 1, 2}}},
        {"a strip of quads", Grid(6, 1)},
        {"a grid", Grid(5, 4)},
        {"a disc", Disc(7)},
        {"two faces over one edge both ways", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Triangle> drawn;
        for (const CornerRun& run : StripsAndFans(c.triangles)) {
            EXPECT_GE(run.corners.size(), 3u);
            for (const Triangle& t : RunTriangles(run))
                drawn.push_back(t);
        }
        // Both sides keep their duplicates, so a triangle drawn twice fails just as a missing one
        // does.
        EXPECT_EQ(Sorted(drawn), Sorted(c.triangles));
    }
}

TEST(Md2Strips, JoinNeighboursIntoLongRuns) {
    // The grid's 16 triangles must fit one strip and the disc's 9 one fan. Correct but broken-up
    // runs would pass the test above and fail here.
    EXPECT_EQ(StripsAndFans(Grid(8, 1)).size(), 1u);
    EXPECT_EQ(StripsAndFans(Disc(9)).size(), 1u);
    EXPECT_TRUE(StripsAndFans(Disc(9))[0].fan);
}

// A bevelled box as a two-frame model: the second frame moved and stretched.
Md2Model BoxModel() {
    // BoxVolume builds its box with the same arguments. Change both together, or the expected
    // volumes no longer belong to this model.
    const MeshBuilder box = BevelledBox(Vec(2, 1, 3), 0.2f, 1);
    Md2Model model;
    model.skin = "box.jpg";
    Md2Frame first{"stand01", {}}, second{"stand02", {}};
    for (const MeshVertex& v : box.Vertices()) {
        first.positions.push_back(v.position);
        // Doubling x takes the box from 2 to 4 wide, so it becomes the longest side and the volume
        // doubles. The shifts change neither.
        second.positions.push_back(Vec(v.position.x * 2 + 5, v.position.y - 1, v.position.z));
        model.texCoords.push_back({std::clamp(v.u / 4, 0.0f, 1.0f), std::clamp(v.v / 4, 0.0f, 1.0f)});
    }
    model.frames = {first, second};
    for (size_t f = 0; f < box.FaceCount(); ++f) {
        Md2Triangle t;
        // Every vertex was given its own texture coordinate in the loop above, so one index serves
        // both.
        for (int k = 0; k < 3; ++k)
            t.vertex[k] = t.texCoord[k] = static_cast<uint16_t>(box.Indices()[3 * f + k]);
        model.triangles.push_back(t);
    }
    return model;
}

float BoxVolume() {
    const MeshBuilder box = BevelledBox(Vec(2, 1, 3), 0.2f, 1);
    float volume = 0;
    for (size_t f = 0; f < box.FaceCount(); ++f) {
        const auto& v = box.Vertices();
        const auto& i = box.Indices();
        // Adds the signed volume of the tetrahedron between the origin and each face. Over a
        // closed surface the parts outside cancel, wherever the origin lies, and the sum is
        // positive when the faces are wound outward.
        volume += Dot(v[i[3 * f]].position, Cross(v[i[3 * f + 1]].position, v[i[3 * f + 2]].position)) / 6;
    }
    return volume;
}

// The same sum as BoxVolume, over the corners in the order the loader delivers them. Faces turned
// inward make it negative.
float TrianglesVolume(const std::vector<LoadedTriangle>& faces) {
    float volume = 0;
    for (const LoadedTriangle& t : faces)
        volume += Dot(t.corner[0], Cross(t.corner[1], t.corner[2])) / 6;
    return volume;
}

TEST(Md2File, ReadsBackWithEveryFrameWithinHalfAStep) {
    const Md2Model model = BoxModel();
    const Md2Read file = ReadMd2(Md2FileBytes(model));
    ASSERT_TRUE(file.Ok()) << file.error;
    EXPECT_EQ(file.header.numFrames, 2);
    EXPECT_EQ(file.header.numTris, static_cast<int>(model.triangles.size()));
    EXPECT_EQ(file.header.numVertices, static_cast<int>(model.frames[0].positions.size()));
    EXPECT_EQ(file.frames[1].name, "stand02");
    for (size_t f = 0; f < 2; ++f) {
        const auto& want = model.frames[f].positions;
        // Each frame spans its own box in 255 steps.
        const float step = (f == 0 ? 3.0f : 4.0f) / 255;
        // Rounding moves a coordinate by at most half a step on each axis, together at most half
        // the root of 3, about 0.866 steps. For the first frame the limit is 3 / 255 * 0.87, about
        // 0.0102.
        for (size_t v = 0; v < want.size(); ++v)
            ASSERT_LE(Length(file.frames[f].positions[v] - want[v]), step * 0.87f) << "frame " << f;
    }
}

TEST(Md2File, TheLoadersReversalTurnsEveryFaceOutward) {
    const Md2Model model = BoxModel();
    const Md2Read file = ReadMd2(Md2FileBytes(model));
    ASSERT_TRUE(file.Ok()) << file.error;
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<LoadedTriangle> faces = LoaderTriangles(file, frame);
        ASSERT_EQ(faces.size(), model.triangles.size());
        D3DXVECTOR3 centre(0, 0, 0);
        for (const auto& p : file.frames[static_cast<size_t>(frame)].positions)
            centre += p / static_cast<float>(file.header.numVertices);
        for (const LoadedTriangle& t : faces) {
            // The box is convex, so the way from its centre to the middle of a face leads outward,
            // and a normal facing outward has a positive product with it.
            const D3DXVECTOR3 middle = (t.corner[0] + t.corner[1] + t.corner[2]) / 3;
            ASSERT_GT(Dot(t.Normal(), middle - centre), 0) << "frame " << frame;
        }
        // A closed surface, all faces out: the box's volume, doubled by the stretch.
        const float want = BoxVolume() * (frame == 0 ? 1.0f : 2.0f);
        EXPECT_NEAR(TrianglesVolume(faces), want, want * 0.03f);
    }
}

TEST(Md2File, LoaderTrianglesFollowTheGameReadingOrder) {
    // A strip a b c d e gives (c, b, a), (c, d, b), (e, d, c); a fan a b c d (c, b, a), (d, c, a).
    Md2Read file;
    // Built by hand instead of read from bytes, so that the lists can be as short as the order
    // needs. Vertex i lies at x = i.
    file.header.numVertices = 5;
    file.frames.push_back({"f", {Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 0, 0), Vec(3, 0, 0), Vec(4, 0, 0)}});
    // The count is passed apart from the corners because its sign tells the kind: 5 is a strip of
    // five corners, -4 a fan of four.
    auto list = [](int32_t count, std::initializer_list<int32_t> vertices) {
        Md2GLList l{count, {}};
        for (int32_t v : vertices)
            l.corners.push_back({0, 0, v});
        return l;
    };
    file.lists = {list(5, {0, 1, 2, 3, 4}), list(-4, {0, 1, 2, 3})};
    // The first three triangles come from the strip, the last two from the fan. The strip's
    // second, b c d, becomes {2, 3, 1}: every other triangle of a strip is already wound the other
    // way, so it is not reversed like its neighbours.
    const std::vector<std::array<int32_t, 3>> want = {{2, 1, 0}, {2, 3, 1}, {4, 3, 2}, {2, 1, 0}, {3, 2, 0}};
    const auto faces = LoaderTriangles(file, 0);
    ASSERT_EQ(faces.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(faces[i].vertex, want[i]) << "triangle " << i;
}

TEST(Md2File, TheWriterRefusesModelsBeyondTheLoadersLimits) {
    const struct {
        const char* name;
        std::function<void(Md2Model&)> spoil;
    } cases[] = {
        {"no frames", [](Md2Model& m) { m.frames.clear(); }},
        {"513 frames", [](Md2Model& m) { m.frames.resize(513, m.frames[0]); }},
        {"2049 vertices",
         [](Md2Model& m) {
             // All frames grow alike, so they still agree with each other and only the number of
             // vertices is out of bounds.
             for (Md2Frame& f : m.frames)
                 f.positions.resize(2049);
         }},
        {"frames of two sizes", [](Md2Model& m) { m.frames[1].positions.pop_back(); }},
        {"a corner out of range", [](Md2Model& m) { m.triangles[0].vertex[1] = 9999; }},
    };
    for (const auto& c : cases) {
        // A fresh model for each case, so that no case fails because of the damage done by the one
        // before.
        Md2Model model = BoxModel();
        c.spoil(model);
        EXPECT_THROW(Md2FileBytes(model), std::runtime_error) << c.name;
    }
}

TEST(Md2File, TheReaderNamesWhatIsWrongWithADamagedFile) {
    const Bytes good = Md2FileBytes(BoxModel());
    // Binding the reference to a member keeps the whole temporary result alive until the end of
    // the test, which the cases below need as they capture h by reference.
    const Md2Header& h = ReadMd2(good).header;
    // Overwrites four bytes in place. The length stays the same, so the offsets in the header
    // remain valid and only the chosen value is wrong.
    auto put = [](Bytes& b, size_t at, uint32_t v) {
        Bytes word;
        PutU32(word, v);
        std::copy(word.begin(), word.end(), b.begin() + static_cast<long>(at));
    };
    // Byte 40 is the header's frame count. In the commands, the first word is the count of the
    // first list, followed by two texture coordinates and the vertex number at byte 12. A zero
    // count ends the commands at once, leaving the words behind it unread.
    const struct {
        const char* name;
        std::function<void(Bytes&)> spoil;
        const char* says;
    } cases[] = {
        {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, "magic"},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 10); }, "outside the file"},
        {"shorter than a header", [](Bytes& b) { b.resize(40); }, "header"},
        {"too many frames", [&](Bytes& b) { put(b, 40, 600); }, "frame count"},
        {"a command corner beyond the vertices",
         [&](Bytes& b) { put(b, static_cast<size_t>(h.glCommandsOffset) + 12, 5000); }, "out of range"},
        {"a command list dropped", [&](Bytes& b) { put(b, static_cast<size_t>(h.glCommandsOffset), 0); },
         "word count"},
        {"a triangle's corner changed",
         [&](Bytes& b) {
             // A triangle starts with its 16-bit vertex numbers, so this exchanges the low bytes
             // of the first two. The commands stay as they were and no longer match the triangle.
             const size_t at = static_cast<size_t>(h.trisOffset);
             std::swap(b[at], b[at + 2]);
         },
         "cover every triangle"},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        c.spoil(bytes);
        const Md2Read file = ReadMd2(bytes);
        // Looks for a part of the message, not just for a failure, so a file refused for another
        // reason does not pass. A file read without complaint has no such text and fails too.
        EXPECT_NE(file.error.find(c.says), std::string::npos) << c.name << ": " << file.error;
    }
}

} // namespace
} // namespace assets
