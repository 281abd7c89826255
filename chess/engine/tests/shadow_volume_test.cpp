// The shadow volume on the null device: which edges make the silhouette, the extruded
// mesh, when a build is kept, and how the volume draws.
#include "engine/shadow_lod.h"
#include "engine/shadow_volume.h"
#include "shadow_geometry.h"

#include "d3d_testing/null_device_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace engine {
namespace {

using namespace d3d;
using testing::LBlock;
using testing::TShadowGeometry;

// Casts small hand-made meshes from chosen light positions and checks the edge counts, the locked
// mesh buffers and the recorded draws. A silhouette is a flat list of vertex indices, two per edge
// in the direction its lit face runs it, so sizes are compared with twice an edge count. A volume
// gets its Floor and Base before Build, which returns true when it rebuilt and false when it kept
// the old mesh; Visible, Cover and Eye are set before Render. The last tests merge the corners of
// fine meshes and check that what remains still gives closed loops.
std::vector<uint32_t> Edges(const TShadowGeometry& g, const D3DXVECTOR3& light) {
    return SilhouetteEdges(g.Vertices.data(), g.Indices.data(), g.Stride, g.Faces(), light);
}

// A silhouette of whole loops: as many edges start at each vertex as end there.
void ExpectLoops(const std::vector<uint32_t>& Outline) {
    // Three edges, the smallest loop there is. Without this bound an empty outline would pass,
    // since two empty maps are equal.
    EXPECT_GE(Outline.size(), 2u * 3);
    std::map<uint32_t, int> starts, ends;
    for (size_t e = 0; e < Outline.size(); e += 2) {
        ++starts[Outline[e]];
        ++ends[Outline[e + 1]];
    }
    // An open chain would fail here: its first vertex has a start and no end. Counts above one are
    // allowed, so two loops may touch at a vertex.
    EXPECT_EQ(starts, ends);
}

TEST(SilhouetteEdges, LitFacesGiveTheirUnsharedEdges) {
    struct Case {
        const char* name;
        TShadowGeometry geometry;
        D3DXVECTOR3 light;
        size_t edges;
    };
    // The cube's counts follow from its square sides, each with four border edges once its
    // diagonal has cancelled. Two lit sides have 8 edge runs less the 2 of the edge they share,
    // leaving 6; three lit sides have 12 less 2 for each of three shared edges, again 6.
    const Case cases[] = {
        {"triangle facing the light", testing::FlatTriangle(), {0.3f, 5, 0.3f}, 3},
        {"triangle seen edge-on counts as lit", testing::FlatTriangle(), {5, 0, 0.3f}, 3},
        {"triangle turned away", testing::FlatTriangle(), {0.3f, -5, 0.3f}, 0},
        {"square: the shared diagonal cancels", testing::FlatSquare(1, 0), {0, 5, 0}, 4},
        {"cube lit on one side", testing::Cube(), {10, 0, 0}, 4},
        {"cube lit on two sides", testing::Cube(), {10, 10, 0}, 6},
        {"cube lit on three sides", testing::Cube(), {10, 10, 10}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> edges = Edges(c.geometry, c.light);
        ASSERT_EQ(edges.size(), c.edges * 2);
        // A silhouette of a closed or flat mesh is a closed loop: each corner starts one
        // edge and ends one, in the winding of the lit faces.
        std::map<uint32_t, int> starts, ends;
        for (size_t e = 0; e < edges.size(); e += 2) {
            ++starts[edges[e]];
            ++ends[edges[e + 1]];
        }
        EXPECT_EQ(starts, ends);
        // Stricter than equal maps: here no corner may carry two loops, so each case is made of
        // simple loops.
        for (const auto& [corner, count] : starts)
            EXPECT_EQ(count, 1) << "corner " << corner;
    }
}

// The border of the lit side lies in the plane x = 1, so an edge kept by mistake from a
// neighbouring side would bring in a corner with another x.
TEST(SilhouetteEdges, ACubeLitFromOneSideKeepsOnlyThatSidesBorder) {
    const TShadowGeometry cube = testing::Cube();
    for (const uint32_t corner : Edges(cube, {10, 0, 0}))
        EXPECT_FLOAT_EQ(cube.Vertices[corner].x, 1.0f) << "corner " << corner;
}

// The silhouette as the volume once found it at every build: lit faces in order, an edge
// added a second time (either way round) going again.
std::set<std::pair<uint32_t, uint32_t>> ReferenceSilhouette(const TShadowGeometry& g,
                                                            const D3DXVECTOR3& light) {
    // The key is the edge with its smaller index first, the value the same edge as the lit face
    // ran it. Because a second sighting erases whatever the direction, two lit faces running an
    // edge the same way would cancel here though TShadowEdges keeps both; the reference therefore
    // suits meshes whose neighbours run shared edges opposite ways.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, uint32_t>> open;
    for (uint32_t f = 0; f < g.Faces(); ++f) {
        const uint32_t i[3] = {g.Indices[f * 3], g.Indices[f * 3 + 1], g.Indices[f * 3 + 2]};
        const D3DXVECTOR3 p0 = g.Vertices[i[0]], p1 = g.Vertices[i[1]], p2 = g.Vertices[i[2]];
        // The factors are ordered so that the product points away from the light for a lit face.
        // With corners (0,0,0), (0,0,1), (1,0,0) it is (0,-1,0); a light at (0,5,0) gives a ray of
        // about (0.33,-5,0.33) before scaling, so the dot product is positive and the face counts
        // as lit.
        const D3DXVECTOR3 normal = Vec3Cross(p2 - p1, p1 - p0);
        // Strictly less than zero, so a face seen exactly edge-on gives 0 and is kept as lit,
        // matching the edge-on triangle among the cases above.
        if (Vec3Dot(normal, Vec3Normalize((p0 + p1 + p2) * 0.33333334f - light)) < 0)
            continue;
        for (int side = 0; side < 3; ++side) {
            const uint32_t a = i[side], b = i[(side + 1) % 3];
            // minmax returns references to a and b, which live as long as this pass of the loop,
            // so the key must not be kept beyond it. The map stores its own copy.
            const auto key = std::minmax(a, b);
            // erase returns how many entries it removed: 1 means the edge was open and is now
            // cancelled, 0 means it is new and must be added.
            if (!open.erase(key))
                open[key] = {a, b};
        }
    }
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (const auto& [key, edge] : open)
        edges.insert(edge);
    return edges;
}

std::set<std::pair<uint32_t, uint32_t>> AsSet(const std::vector<uint32_t>& edges) {
    std::set<std::pair<uint32_t, uint32_t>> out;
    // A set would swallow a repeated edge, so every insert has to succeed. The pair is stored as
    // it was run, not sorted, which makes later comparisons check the direction as well as the
    // edge.
    for (size_t e = 0; e + 1 < edges.size(); e += 2)
        EXPECT_TRUE(out.insert({edges[e], edges[e + 1]}).second) << "edge listed twice";
    return out;
}

// A bumpy closed surface: a sphere of Rings x Segments quads with shared corners, the
// radius varied so that many faces sit at odd angles to any light.
TShadowGeometry BumpySphere(int Rings, int Segments) {
    TShadowGeometry g;
    const auto at = [&](int ring, int segment) {
        const float theta = 3.14159265f * float(ring) / float(Rings),
                    phi = 6.2831853f * float(segment) / float(Segments);
        // The radius stays between 0.8 and 1.2. At both poles the bump term vanishes, up to
        // rounding, so it does not matter which segment supplies the single pole corner.
        const float r = 1.0f + 0.2f * std::sin(3 * phi) * std::sin(2 * theta);
        return D3DXVECTOR3(r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                           r * std::sin(theta) * std::sin(phi));
    };
    // Maps a ring and segment to a vertex, row by row. The pole rows repeat one index, so the mesh
    // has (Rings - 1) * Segments + 2 vertices: 114 for 9 by 14, and 2,342 for 40 by 60.
    std::vector<uint16_t> index(size_t((Rings + 1) * Segments));
    for (int ring = 0; ring <= Rings; ++ring)
        for (int segment = 0; segment < Segments; ++segment)
            index[size_t(ring * Segments + segment)] =
                (ring == 0 && segment > 0) || (ring == Rings && segment > 0)
                    ? index[size_t(ring * Segments)] // the poles are one corner each
                    : g.Add(at(ring, segment));
    for (int ring = 0; ring < Rings; ++ring)
        for (int segment = 0; segment < Segments; ++segment) {
            // The last segment wraps to the first instead of getting corners of its own at the
            // full turn. Doubled corners there would leave a seam whose edges do not cancel.
            const int next = (segment + 1) % Segments;
            const uint16_t a = index[size_t(ring * Segments + segment)],
                           b = index[size_t(ring * Segments + next)],
                           c = index[size_t((ring + 1) * Segments + next)],
                           d = index[size_t((ring + 1) * Segments + segment)];
            // The middle of the quad's diagonal, taken as a direction from the centre at the
            // origin, serves as the outward side for both triangles.
            const D3DXVECTOR3 out = (g.Vertices[a] + g.Vertices[c]) * 0.5f;
            // On the first ring a and b are the same pole corner, so this triangle would have no
            // area; on the last ring the same holds for c and d in the other one. Leaving them out
            // gives 2 * Segments * (Rings - 1) faces, 4,680 for 40 by 60.
            if (ring > 0)
                g.Face(a, b, c, out);
            if (ring < Rings - 1)
                g.Face(a, c, d, out);
        }
    return g;
}

TEST(ShadowEdges, TheSilhouetteFromEdgesFoundOnceIsTheOneFoundAnewEachTime) {
    const struct {
        const char* name;
        TShadowGeometry geometry;
    } meshes[] = {{"cube", testing::Cube()},
                  {"square", testing::FlatSquare(1, 0)},
                  {"bumpy sphere", BumpySphere(9, 14)}};
    // The last light is about 0.37 from the origin, inside the bumpy sphere, whose surface comes
    // no nearer than about 0.8 at its corners. The others stand outside it.
    const D3DXVECTOR3 lights[] = {
        {10, 0, 0}, {10, 10, 10}, {0.3f, 5, -0.2f}, {-3, -7, 2}, {0.1f, 0.2f, 0.3f}};
    for (const auto& mesh : meshes) {
        const TShadowGeometry& g = mesh.geometry;
        // Made once for each mesh and asked again for each light, so anything one silhouette left
        // behind in the object would spoil the next comparison.
        const TShadowEdges edges(g.Indices.data(), g.Faces());
        EXPECT_EQ(edges.VertexLimit(), g.Vertices.size()) << mesh.name;
        for (const D3DXVECTOR3& light : lights) {
            SCOPED_TRACE(std::string(mesh.name) + " lit from " + std::to_string(light.x) + ", " +
                         std::to_string(light.y) + ", " + std::to_string(light.z));
            const auto expected = ReferenceSilhouette(g, light);
            // Both routes are held against the same reference: the edges kept in the object, and
            // the free function that gets the bare index list at each call.
            EXPECT_EQ(AsSet(edges.Silhouette(g.Vertices.data(), g.Stride, light)), expected);
            EXPECT_EQ(AsSet(Edges(g, light)), expected);
        }
    }
}

TEST(ShadowEdges, AWeldJoinsFacesWhoseCornersAreSplit) {
    // The cube with four corners of its own per face, as a mesh split for its normals has it.
    const TShadowGeometry shared = testing::Cube();
    TShadowGeometry split;
    std::vector<uint32_t> weld;
    // Each index gets a vertex of its own, 36 for the 12 triangles, and weld[n] is the shared
    // corner that split vertex n came from. By index alone no two of these triangles have an edge
    // in common.
    for (const uint16_t corner : shared.Indices) {
        split.Indices.push_back(split.Add(shared.Vertices[corner]));
        weld.push_back(corner);
    }
    const D3DXVECTOR3 light(10, 10, 10); // three sides lit
    const TShadowEdges welded(split.Indices.data(), split.Faces(), weld),
        apart(split.Indices.data(), split.Faces());
    // The outline still names split vertices, not weld values, so it can be used directly with
    // split.Vertices as the loop below does.
    const std::vector<uint32_t> outline = welded.Silhouette(split.Vertices.data(), split.Stride, light);
    EXPECT_EQ(outline.size(), 6u * 2) << "the border of the three lit sides";
    for (size_t e = 0; e < outline.size(); e += 2) {
        const D3DXVECTOR3 a = split.Vertices[outline[e]], b = split.Vertices[outline[e + 1]];
        // Samples one of the three inner edges, the one where the sides x = 1 and y = 1 meet. Both
        // of those sides are lit, so it must have cancelled through the weld.
        EXPECT_FALSE(a.x == 1 && b.x == 1 && a.y == 1 && b.y == 1) << "an edge between two lit sides";
    }
    // Three lit sides of two triangles with three edges each make 18 edges, or 36 indices; even
    // the diagonals stay.
    EXPECT_EQ(apart.Silhouette(split.Vertices.data(), split.Stride, light).size(), 6u * 3 * 2)
        << "unwelded, every lit triangle keeps its three edges";
}

TEST(ShadowEdges, LitFacesCancelOnlyWhereTheyRunAnEdgeBothWays) {
    // Two triangles on the edge a-b, lit from above unless turned down. The edge casts as
    // often as the faces would cast it each alone, less the pairs that run it both ways.
    const D3DXVECTOR3 up(0, 1, 0), down(0, -1, 0), light(0.5f, 5, 0.2f);
    struct Case {
        const char* name;
        D3DXVECTOR3 second; // the second face's third corner
        D3DXVECTOR3 facing; // which way the second face looks
        int edgeCount;      // how often a-b is extruded
        uint32_t edges;
    };
    // Two lit triangles run six edges between them. As neighbours they run a-b in opposite
    // directions, so that pair goes and 4 remain; stacked on the same side they run it the same
    // way, nothing cancels, and a-b appears twice among 6. With the second face turned down, the
    // first alone gives 3.
    for (const Case& c : {Case{"neighbours, both lit", {0.5f, 0, -1}, up, 0, 4},
                          Case{"neighbours, one lit", {0.5f, 0, -1}, down, 1, 3},
                          Case{"stacked, both lit", {0.5f, 0, 0.5f}, up, 2, 6}}) {
        SCOPED_TRACE(c.name);
        TShadowGeometry g;
        const uint16_t a = g.Add({0, 0, 0}), b = g.Add({1, 0, 0});
        g.Face(a, b, g.Add({0.5f, 0, 1}), up);
        g.Face(a, b, g.Add(c.second), c.facing);
        const std::vector<uint32_t> outline =
            TShadowEdges(g.Indices.data(), g.Faces()).Silhouette(g.Vertices.data(), g.Stride, light);
        EXPECT_EQ(outline.size(), c.edges * 2);
        int shared = 0;
        // Counts a-b in either direction by adding a bool. Comparing the smaller index with a is
        // enough because a was added before b.
        for (size_t e = 0; e < outline.size(); e += 2)
            shared += std::min(outline[e], outline[e + 1]) == a && std::max(outline[e], outline[e + 1]) == b;
        EXPECT_EQ(shared, c.edgeCount);
    }
}

// Empty results must come without reading anything: the second check claims four faces behind a
// null index pointer, and the third has real faces but no vertices to place them.
TEST(ShadowEdges, NoFacesOrNoVerticesGiveNoSilhouette) {
    const TShadowGeometry cube = testing::Cube();
    EXPECT_TRUE(TShadowEdges().Silhouette(cube.Vertices.data(), cube.Stride, {5, 5, 5}).empty());
    EXPECT_TRUE(TShadowEdges(nullptr, 4).Empty());
    EXPECT_TRUE(TShadowEdges(cube.Indices.data(), cube.Faces()).Silhouette(nullptr, 12, {5, 5, 5}).empty());
}

class ShadowVolumeTest : public NullDeviceTest {
protected:
    // Goes through the overload that takes raw indices. The overload with a kept TShadowEdges has
    // a test of its own below.
    bool Build(TD3DShadowVolume& volume, const TShadowGeometry& g, const D3DXVECTOR3& light,
               bool force = false) {
        return volume.Build(g.Vertices.data(), g.Indices.data(), g.Stride, g.Faces(), light, force);
    }
};

TEST_F(ShadowVolumeTest, OneLitTriangleExtrudesItsThreeEdgesAwayFromTheLight) {
    TD3DShadowVolume volume(device);
    const D3DXVECTOR3 light(0.3f, 5, 0.3f);
    ASSERT_TRUE(Build(volume, testing::FlatTriangle(), light));
    // Each silhouette edge gives a quad of 4 vertices and 2 triangles, so 3 edges make 12 vertices
    // and 18 indices. VertexCount keeps this number from before welding, which is why it differs
    // from the mesh's own 6, and later tests use it to work back to the edge count.
    EXPECT_EQ(volume.VertexCount, 12);
    EXPECT_EQ(volume.IndexCount, 18);
    ASSERT_NE(volume.Mesh, nullptr);
    EXPECT_EQ(volume.Mesh->GetNumFaces(), 6u);
    EXPECT_EQ(volume.Mesh->GetNumVertices(), 6u) << "each corner and its far point, welded";
    EXPECT_EQ(volume.Mesh->GetFVF(), DWORD(D3DFVF_XYZ));
    EXPECT_FALSE(volume.Mesh->GetOptions() & D3DXMESH_32BIT);

    // Three corners in the plane, three far points on the rays from the light through them.
    void* data = nullptr;
    ASSERT_EQ(volume.Mesh->LockVertexBuffer(0, &data), S_OK);
    const auto* p = static_cast<const D3DXVECTOR3*>(data);
    int near = 0, far = 0;
    for (int i = 0; i < 6; ++i) {
        // Measured from the light, not from the corner. Every corner is at least 5 away from this
        // light, so a length laid off from the corner would miss the tolerance of 1.
        const float distance = Vec3Length(p[i] - light);
        // The near corners keep the triangle's height unchanged, so an exact comparison with 0 is
        // enough to tell them from the far points.
        if (p[i].y == 0) {
            ++near;
        } else {
            ++far;
            EXPECT_NEAR(distance, TD3DShadowVolume::ExtrusionLength, 1.0f);
            EXPECT_LT(p[i].y, -900000.0f) << "away from the light above";
        }
    }
    volume.Mesh->UnlockVertexBuffer();
    EXPECT_EQ(near, 3);
    EXPECT_EQ(far, 3);
}

TEST_F(ShadowVolumeTest, TheLightMustMoveOneHundredthOrTheBuildBeForced) {
    TD3DShadowVolume volume(device);
    const TShadowGeometry g = testing::FlatTriangle();
    // Starting from x = 0 makes the later step to 0.01f exact, so the check at the threshold
    // itself does not depend on rounding.
    ASSERT_TRUE(Build(volume, g, {0, 4, 0}));
    ID3DXMesh* first = volume.Mesh;
    EXPECT_FALSE(Build(volume, g, {0, 4, 0})) << "same light";
    EXPECT_FALSE(Build(volume, g, {0.005f, 4, 0})) << "moved 0.005";
    EXPECT_EQ(volume.Mesh, first);
    // Keeping the old light matters for slow movement: steps below 0.01 add up against it until a
    // rebuild is due. If a skipped build stored the new light, a creeping light would leave the
    // volume behind for good.
    EXPECT_EQ(volume.LastLight, D3DXVECTOR3(0, 4, 0)) << "a kept volume keeps the light it was built for";
    // The previous call asked for x = 0.005, so this step alone is just 0.005. It rebuilds because
    // the distance is taken from LastLight at x = 0.
    EXPECT_TRUE(Build(volume, g, {0.01f, 4, 0})) << "moved 0.01 since the build";
    EXPECT_EQ(volume.LastLight, D3DXVECTOR3(0.01f, 4, 0));
    EXPECT_TRUE(Build(volume, g, {0.01f, 4, 0}, true)) << "forced";
}

TEST_F(ShadowVolumeTest, AVolumeFromKeptEdgesIsBuiltAgainOnlyForANewLightOrNewPositions) {
    TD3DShadowVolume volume(device);
    TShadowGeometry g = testing::Cube();
    TShadowEdges edges(g.Indices.data(), g.Faces());
    const auto build = [&](const D3DXVECTOR3& light) {
        return volume.Build(g.Vertices.data(), g.Stride, edges, light, false);
    };
    ASSERT_TRUE(build({10, 10, 10}));
    // Three sides are lit, giving 6 silhouette edges with four vertices each before welding. The
    // loop passes through 6 corners, and each has one far point, hence the 12 in the mesh.
    EXPECT_EQ(volume.VertexCount, 6 * 4);
    ASSERT_NE(volume.Mesh, nullptr);
    EXPECT_EQ(volume.Mesh->GetNumVertices(), 12u) << "six silhouette corners and their far points, shared";
    EXPECT_FALSE(build({10, 10, 10})) << "nothing changed";
    EXPECT_FALSE(build({10.005f, 10, 10})) << "the light moved 0.005";
    for (D3DXVECTOR3& p : g.Vertices)
        p *= 2;
    // The vertex pointer, stride and light are the same as before, so this call is what marks the
    // positions as new. Code that edits vertices in place has to make it before the next Build.
    edges.PositionsChanged();
    EXPECT_TRUE(build({10, 10, 10})) << "the vertices were scaled";
    // One rebuild uses up the change; the same positions must not cause a second.
    EXPECT_FALSE(build({10, 10, 10}));
    EXPECT_TRUE(build({10, 0, 0})) << "the light moved";
    EXPECT_EQ(volume.VertexCount, 4 * 4) << "one side lit now";
    EXPECT_TRUE(volume.Build(g.Vertices.data(), g.Stride, edges, {10, 0, 0}, true)) << "forced";
}

// The light stands at the origin, where a zeroed LastLight would also be. A first build decided by
// light movement alone would be skipped there and leave no mesh.
TEST_F(ShadowVolumeTest, ANewVolumeBuildsWhereverTheLightIs) {
    TD3DShadowVolume volume(device);
    EXPECT_TRUE(Build(volume, testing::FlatTriangle(-1), {0, 0, 0}));
    EXPECT_NE(volume.Mesh, nullptr);
}

TEST_F(ShadowVolumeTest, NothingLitLeavesAnEmptyVolumeThatDrawsNothing) {
    TD3DShadowVolume volume(device);
    const TShadowGeometry g = testing::FlatTriangle();
    ASSERT_TRUE(Build(volume, g, {0.3f, 5, 0.3f}));
    // The result is true although nothing is lit: it reports that the volume was rebuilt, not that
    // there is a mesh. Callers have to check Mesh separately.
    ASSERT_TRUE(Build(volume, g, {0.3f, -5, 0.3f}));
    EXPECT_EQ(volume.Mesh, nullptr) << "the old mesh goes with the rebuild";
    EXPECT_EQ(volume.VertexCount, 0);
    // Made visible so that the zero below comes from the missing mesh and not from the hidden
    // state a new volume starts in.
    volume.Visible = true;
    device->ClearRecords();
    EXPECT_EQ(volume.Render(), 0);
    EXPECT_TRUE(device->Draws.empty());
}

TEST_F(ShadowVolumeTest, RendersWithItsWorldOnlyWhenVisible) {
    TD3DShadowVolume volume(device);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 2, 0, 3);
    volume.SetWorld(world);
    // SetWorld also works out the inverse: moving by (2, 0, 3) is undone by (-2, 0, -3), found in
    // the fourth row of the matrix.
    EXPECT_FLOAT_EQ(volume.InverseWorld._41, -2);
    EXPECT_FLOAT_EQ(volume.InverseWorld._43, -3);
    ASSERT_TRUE(Build(volume, testing::FlatTriangle(), {0.3f, 5, 0.3f}));
    device->BeginScene();
    device->ClearRecords();
    EXPECT_EQ(volume.Render(), 0) << "a new volume is hidden";
    EXPECT_TRUE(device->Draws.empty());

    volume.Visible = true;
    // Render returns the number of triangles drawn, two for each of the 3 silhouette edges.
    EXPECT_EQ(volume.Render(), 6);
    ASSERT_EQ(device->Draws.size(), 1u);
    const TDrawRecord& draw = device->Draws[0];
    EXPECT_EQ(draw.Call.PrimitiveCount, 6u);
    EXPECT_EQ(draw.State.FVF, DWORD(D3DFVF_XYZ));
    // The draw record holds the device state at the time of the call, so this shows that the
    // volume's world was in place when it was drawn.
    EXPECT_FLOAT_EQ(draw.State.Transform(D3DTS_WORLD)._41, 2);
    EXPECT_FLOAT_EQ(draw.State.Transform(D3DTS_WORLD)._43, 3);
    device->EndScene();
}

TEST_F(ShadowVolumeTest, ASilhouetteBeyondSixteenBitIndicesGetsThirtyTwo) {
    // 10,923 separate lit triangles: 32,769 edges and corners, 65,538 near and far points.
    TShadowGeometry g;
    // The smallest count that passes the limit. Each triangle has 3 corners and 3 far points after
    // welding, so 10,922 would give 65,532 points and still fit the 65,536 values of a 16-bit
    // index.
    for (int t = 0; t < 10923; ++t) {
        // Triangles one unit wide stand two units apart, a hundred to a row, so no two touch and
        // the weld cannot merge corners of different triangles.
        const float x = float(t % 100) * 2, z = float(t / 100) * 2;
        g.Face(g.Add({x, 0, z}), g.Add({x, 0, z + 1}), g.Add({x + 1, 0, z}), {0, 1, 0});
    }
    TD3DShadowVolume volume(device);
    ASSERT_TRUE(Build(volume, g, {100, 50, 50}));
    EXPECT_EQ(volume.VertexCount, 4 * 32769);
    ASSERT_NE(volume.Mesh, nullptr);
    EXPECT_TRUE(volume.Mesh->GetOptions() & D3DXMESH_32BIT);
    EXPECT_EQ(volume.Mesh->GetNumVertices(), 65538u);
    // Two side triangles per edge and nothing more: neither Floor nor Base was set, so no caps are
    // added.
    EXPECT_EQ(volume.Mesh->GetNumFaces(), 2u * 32769u);
}

TEST_F(ShadowVolumeTest, MissingGeometryBuildsAnEmptyVolume) {
    TD3DShadowVolume volume(device);
    // Five faces are claimed behind null pointers. The build still counts as done and returns
    // true, with no mesh as its result.
    EXPECT_TRUE(volume.Build(nullptr, nullptr, 12, 5, {0, 5, 0}, true));
    EXPECT_EQ(volume.Mesh, nullptr);
}

// Twice the signed area of A, B, C seen from above (x right, z up the page).
float SignedTurn(const D3DXVECTOR3& A, const D3DXVECTOR3& B, const D3DXVECTOR3& C) {
    // Positive when the corners turn counterclockwise in that view: for (0,0), (1,0), (0,1) as x
    // and z it is 1 * 1 - 0 * 0 = 1. Heights are ignored, so points on different planes can be
    // compared.
    return (B.x - A.x) * (C.z - A.z) - (B.z - A.z) * (C.x - A.x);
}

// How often the triangles from Faces of Indices over Positions wind around Q seen from above,
// each counted with the sign of its turn.
int Winding(const D3DXVECTOR3* Positions, const std::vector<uint32_t>& Indices, size_t Faces,
            const D3DXVECTOR3& Q) {
    // Signed counting is needed because a fan over an outline with a notch may cover ground
    // outside it. Two triangles lying over the same spot with opposite turns add +1 and -1, so the
    // spot counts as uncovered.
    int winding = 0;
    for (size_t f = Faces; f * 3 < Indices.size(); ++f) {
        const D3DXVECTOR3 &a = Positions[Indices[f * 3]], &b = Positions[Indices[f * 3 + 1]],
                          &c = Positions[Indices[f * 3 + 2]];
        const float turn = SignedTurn(a, b, c);
        // A triangle whose corners fall on one line from above covers nothing and has no turn to
        // count.
        if (turn == 0)
            continue;
        // Multiplying by the sign lets one test serve both turns: Q is inside when it lies
        // strictly on the inner side of all three edges. A point exactly on an edge counts for
        // neither neighbour, so test points should stay clear of the fan's inner edges.
        const float sign = turn > 0 ? 1.0f : -1.0f;
        if (SignedTurn(a, b, Q) * sign > 0 && SignedTurn(b, c, Q) * sign > 0 &&
            SignedTurn(c, a, Q) * sign > 0)
            winding += turn > 0 ? 1 : -1;
    }
    return winding;
}

TEST_F(ShadowVolumeTest, AVolumeEndingFlatOnTheFloorIsClosedByAFanOverItsSilhouette) {
    const TShadowGeometry block = LBlock();
    // Seen from above, the caster's lit top turned round: the way the cap must turn.
    const int capTurn = SignedTurn(block.Vertices[block.Indices[0]], block.Vertices[block.Indices[1]],
                                   block.Vertices[block.Indices[2]]) > 0
                            ? -1
                            : 1;
    struct Case {
        const char* name;
        D3DXVECTOR3 light;
        bool fan; // every far point on the floor
    };
    // With the light at y = 0.75, rays through the block's top corners at y = 1 rise and do not
    // meet the floor. Without a full outline there, the volume is closed by the lit faces
    // themselves instead of a fan.
    for (const Case& c : {Case{"light high above", {0.5f, 10, 0.5f}, true},
                          Case{"light between bottom and top", {-3, 0.75f, 0.5f}, false}}) {
        SCOPED_TRACE(c.name);
        TD3DShadowVolume volume(device);
        // Set before Build, because where the far points land depends on it.
        volume.Floor = D3DXPLANE(0, 1, 0, 0); // y = 0
        ASSERT_TRUE(Build(volume, block, c.light, true));
        ASSERT_NE(volume.Mesh, nullptr);
        // Four vertices and two side triangles belong to each edge, so half the vertex count is
        // the number of side triangles. They come first in the index list, with the caps after
        // them.
        const size_t sides = size_t(volume.VertexCount / 2);
        // Receives the corners of the lit faces, three indices to a face, so a third of its size
        // is the number of lit faces.
        std::vector<uint32_t> lit;
        const size_t edges = TShadowEdges(block.Indices.data(), block.Faces())
                                 .Silhouette(block.Vertices.data(), 12, c.light, &lit)
                                 .size() /
                             2;
        ASSERT_EQ(sides, edges * 2);
        const size_t caps = size_t(volume.Mesh->GetNumFaces()) - sides;
        // A fan has one triangle per silhouette edge, whereas the other closing needs one per lit
        // face.
        EXPECT_EQ(caps, c.fan ? edges : lit.size() / 3);
        if (!c.fan)
            continue;
        void* v = nullptr;
        void* i = nullptr;
        ASSERT_EQ(volume.Mesh->LockVertexBuffer(0, &v), S_OK);
        ASSERT_EQ(volume.Mesh->LockIndexBuffer(0, &i), S_OK);
        const auto* p = static_cast<const D3DXVECTOR3*>(v);
        const auto* index16 = static_cast<const uint16_t*>(i);
        const std::vector<uint32_t> indices(index16, index16 + volume.IndexCount);
        for (size_t f = sides; f < sides + caps; ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[indices[f * 3 + k]].y, 0, 1e-5f) << "cap face " << f;
        // The top's outline seen from the light, scaled by 10 / 9 about (0.5, 0.5) on the floor.
        struct Point {
            D3DXVECTOR3 q;
            int inside;
        };
        // The light is 9 above the block's top and 10 above the floor. The outline at 2 lands at
        // 0.5 + 1.5 * 10 / 9 = 2.17 and the notch at 1 lands at 1.06, so (1.5, 0.5) is in shadow
        // while (1.7, 1.5) falls in the notch.
        for (const Point& at :
             {Point{{0.3f, 0, 0.5f}, 1}, Point{{1.5f, 0, 0.5f}, 1}, Point{{0.5f, 0, 1.5f}, 1},
              Point{{1.7f, 0, 1.5f}, 0}, Point{{3, 0, 3}, 0}, Point{{-1, 0, 0.5f}, 0}})
            EXPECT_EQ(Winding(p, indices, sides, at.q), at.inside * capTurn)
                << "at " << at.q.x << ", " << at.q.z;
        volume.Mesh->UnlockIndexBuffer();
        volume.Mesh->UnlockVertexBuffer();
    }
}

TEST_F(ShadowVolumeTest, TheFanIsLeftOutWhereACoverHidesItFromTheEye) {
    // Far points on y = 0 from (-0.06, -0.06) to (2.17, 2.17), from a light high above.
    const TBoundBox wide{{-5, -0.1f, -5}, {5, 0.2f, 5}};
    struct Case {
        const char* name;
        D3DXVECTOR3 light;
        TBoundBox cover;
        D3DXVECTOR3 eye;
        bool capDrawn;
    };
    // The fan is hidden when sight lines to it pass through the cover's top. From (0.5, 20, 0.5)
    // the line to x = 2.17 crosses y = 0.2 at about 2.15, inside the wide cover but outside the
    // one ending at 2. From (30, 0.5, 0.5) it crosses at about 13.3, far beyond the edge at 5. The
    // first case has its minimum above its maximum, an empty box.
    const Case cases[] = {
        {"no cover", {0.5f, 10, 0.5f}, {{1, 1, 1}, {0, 0, 0}}, {0.5f, 20, 0.5f}, true},
        {"seen from above through the cover", {0.5f, 10, 0.5f}, wide, {0.5f, 20, 0.5f}, false},
        {"seen from the side, under the cover's edge", {0.5f, 10, 0.5f}, wide, {30, 0.5f, 0.5f}, true},
        {"eye below the cover's top", {0.5f, 10, 0.5f}, wide, {0.5f, 0.1f, 0.5f}, true},
        {"cover narrower than the fan",
         {0.5f, 10, 0.5f},
         {{0, -0.1f, 0}, {2, 0.2f, 2}},
         {0.5f, 20, 0.5f},
         true},
        {"cover's top below the fan",
         {0.5f, 10, 0.5f},
         {{-5, -1, -5}, {5, -0.5f, 5}},
         {0.5f, 20, 0.5f},
         true},
        {"closed by lit faces, not a fan", {-3, 0.75f, 0.5f}, wide, {0.5f, 20, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TD3DShadowVolume volume(device);
        volume.Floor = D3DXPLANE(0, 1, 0, 0); // y = 0
        ASSERT_TRUE(Build(volume, LBlock(), c.light, true));
        ASSERT_NE(volume.Mesh, nullptr);
        volume.Visible = true;
        // Cover and Eye are given after the build, so the cap is left out while drawing and the
        // mesh itself keeps all its faces. The same volume can then be drawn for another eye
        // without a rebuild.
        volume.Cover = c.cover;
        volume.Eye = c.eye;
        device->BeginScene();
        device->ClearRecords();
        volume.Render();
        device->EndScene();
        const UINT sides = UINT(volume.VertexCount / 2);
        UINT drawn = 0;
        // Summed over all draws, so the check holds whether sides and cap go out together or
        // apart.
        for (const TDrawRecord& draw : device->Draws)
            drawn += draw.Call.PrimitiveCount;
        EXPECT_EQ(drawn, c.capDrawn ? UINT(volume.Mesh->GetNumFaces()) : sides);
    }
}

// The faces of a volume's mesh: three indices each, and the positions.
struct TVolumeFaces {
    std::vector<D3DXVECTOR3> Positions;
    std::vector<uint32_t> Indices;
};

// Copies the buffers so that the checks can run after they are unlocked. Indices are read as
// 16-bit, so it fits only small volumes, and Mesh must not be null.
TVolumeFaces FacesOf(const TD3DShadowVolume& Volume) {
    TVolumeFaces out;
    void* v = nullptr;
    void* i = nullptr;
    if (Volume.Mesh->LockVertexBuffer(0, &v) != S_OK || Volume.Mesh->LockIndexBuffer(0, &i) != S_OK)
        return out;
    const auto* p = static_cast<const D3DXVECTOR3*>(v);
    out.Positions.assign(p, p + Volume.Mesh->GetNumVertices());
    const auto* index16 = static_cast<const uint16_t*>(i);
    out.Indices.assign(index16, index16 + Volume.IndexCount);
    Volume.Mesh->UnlockIndexBuffer();
    Volume.Mesh->UnlockVertexBuffer();
    return out;
}

TEST_F(ShadowVolumeTest, AVolumeFromTheBaseIsAClosedPrismUnderTheShadowsOutline) {
    // The L block from y = 0.5 to 1 cast from its base at y = 0.55 down to the floor at 0, from
    // a light high over (0.5, 0.5): the outline of its top's shadow, scaled by 9.45 / 9 about
    // that point on the base.
    const D3DXVECTOR3 light(0.5f, 10, 0.5f);
    TD3DShadowVolume volume(device);
    volume.Floor = D3DXPLANE(0, 1, 0, 0);
    // A plane holds a, b, c, d with ax + by + cz + d = 0, so d = -0.55 puts it at y = 0.55,
    // between the block's bottom and top.
    volume.Base = D3DXPLANE(0, 1, 0, -0.55f);
    ASSERT_TRUE(Build(volume, LBlock(), light, true));
    ASSERT_NE(volume.Mesh, nullptr);
    const size_t edges = size_t(volume.VertexCount / 4);
    const size_t sides = edges * 2;
    // For n outline edges there are 2n side triangles and n in each fan, 4n in all. The slices
    // taken further down rely on their order in the index list: sides, near fan, far fan.
    ASSERT_EQ(size_t(volume.Mesh->GetNumFaces()), sides + edges * 2) << "sides, a near fan and a far fan";
    const TVolumeFaces mesh = FacesOf(volume);
    // Closed: every edge of a face is run the other way by another.
    std::map<std::pair<uint32_t, uint32_t>, int> runs;
    // Counts each edge by direction and by vertex index. The sides and fans can therefore match
    // only if they share welded vertices; equal positions under different indices would show up as
    // gaps.
    for (size_t f = 0; f * 3 < mesh.Indices.size(); ++f)
        for (int k = 0; k < 3; ++k)
            ++runs[{mesh.Indices[f * 3 + k], mesh.Indices[f * 3 + (k + 1) % 3]}];
    // A missing reverse edge counts as 0, which no run can equal, so an open border fails here.
    // Equal counts above one pass, as when several faces meet on an edge.
    for (const auto& [edge, run] : runs)
        EXPECT_EQ(run, runs.count({edge.second, edge.first}) ? runs.at({edge.second, edge.first}) : 0)
            << "edge " << edge.first << "-" << edge.second;
    // The near fan lies on the base, the far fan on the floor; seen from above, each covers
    // the shadow once, the near fan turning against the block's lit top as the sides face, the
    // far fan the other way.
    const int litTurn =
        SignedTurn(LBlock().Vertices[LBlock().Indices[0]], LBlock().Vertices[LBlock().Indices[1]],
                   LBlock().Vertices[LBlock().Indices[2]]) > 0
            ? 1
            : -1;
    // Both lists hold whole triangles cut out of the index list but still index the full position
    // array, so Winding gets all positions and starts at face 0.
    const std::vector<uint32_t> nearFan(mesh.Indices.begin() + std::ptrdiff_t(sides * 3),
                                        mesh.Indices.begin() + std::ptrdiff_t((sides + edges) * 3));
    const std::vector<uint32_t> farFan(mesh.Indices.begin() + std::ptrdiff_t((sides + edges) * 3),
                                       mesh.Indices.end());
    for (const uint32_t corner : nearFan)
        EXPECT_NEAR(mesh.Positions[corner].y, 0.55f, 1e-5f);
    for (const uint32_t corner : farFan)
        EXPECT_NEAR(mesh.Positions[corner].y, 0, 1e-5f);
    struct Point {
        float x, z;
        int inside;
    };
    // On the base the outline is scaled by 1.05 about (0.5, 0.5), which takes 2 to 2.075 and the
    // notch at 1 to 1.025. So 1.9 is still covered along either arm, while (1.6, 1.6) lies in the
    // notch.
    for (const Point& at : {Point{0.3f, 0.5f, 1}, Point{1.9f, 0.5f, 1}, Point{0.5f, 1.9f, 1},
                            Point{1.6f, 1.6f, 0}, Point{-0.3f, 0.5f, 0}}) {
        EXPECT_EQ(Winding(mesh.Positions.data(), nearFan, 0, {at.x, 0, at.z}), -at.inside * litTurn)
            << "at " << at.x << ", " << at.z;
        EXPECT_EQ(Winding(mesh.Positions.data(), farFan, 0, {at.x, 0, at.z}), at.inside * litTurn);
    }

    // A cover that hides the far fan leaves out only that fan.
    volume.Visible = true;
    volume.Cover = {{-5, -0.1f, -5}, {5, 0.2f, 5}};
    volume.Eye = {0.5f, 20, 0.5f};
    device->BeginScene();
    device->ClearRecords();
    volume.Render();
    device->EndScene();
    ASSERT_EQ(device->Draws.size(), 1u);
    // The far fan stands last in the index list, so one draw that stops short leaves it out. The
    // near fan is still needed and stays.
    EXPECT_EQ(size_t(device->Draws[0].Call.PrimitiveCount), sides + edges);
}

TEST_F(ShadowVolumeTest, ABaseThatCannotHoldTheShadowLeavesTheSilhouettesVolume) {
    // The light between the block's bottom and top: no outline on the base.
    const D3DXVECTOR3 light(-3, 0.75f, 0.5f);
    TD3DShadowVolume volume(device);
    volume.Floor = D3DXPLANE(0, 1, 0, 0);
    volume.Base = D3DXPLANE(0, 1, 0, -0.55f);
    ASSERT_TRUE(Build(volume, LBlock(), light, true));
    // The number of edges of the block's own silhouette, with 12 bytes as the stride of three
    // floats. The volume must have fallen back to exactly these, four vertices to an edge.
    const size_t silhouette = TShadowEdges(LBlock().Indices.data(), LBlock().Faces())
                                  .Silhouette(LBlock().Vertices.data(), 12, light)
                                  .size() /
                              2;
    EXPECT_EQ(size_t(volume.VertexCount / 4), silhouette);
}

// The light stays put throughout and nothing is forced, so each rebuild here is due to the changed
// plane alone. The plane of four zeros stands for no base, and going back to it counts as a change
// too.
TEST_F(ShadowVolumeTest, ANewBaseBuildsAgain) {
    TD3DShadowVolume volume(device);
    const TShadowGeometry block = LBlock();
    volume.Base = D3DXPLANE(0, 1, 0, -0.55f);
    ASSERT_TRUE(Build(volume, block, {0.5f, 10, 0.5f}));
    EXPECT_FALSE(Build(volume, block, {0.5f, 10, 0.5f})) << "same light, same base";
    volume.Base = D3DXPLANE(0, 1, 0, -0.6f);
    EXPECT_TRUE(Build(volume, block, {0.5f, 10, 0.5f})) << "a new base";
    volume.Base = D3DXPLANE(0, 0, 0, 0);
    EXPECT_TRUE(Build(volume, block, {0.5f, 10, 0.5f})) << "no base any more";
}

// ---- the coarse copy of a finely made shadow mesh

class ShadowLodTest : public NullDeviceTest {
protected:
    // Fills a new mesh with the geometry and hands it to the caller, who must Release it. The
    // vertices can be copied in one block because D3DFVF_XYZ is just three floats, the same layout
    // as D3DXVECTOR3.
    ID3DXMesh* MakeMesh(const TShadowGeometry& g, DWORD Options = D3DXMESH_MANAGED) {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXCreateMeshFVF(g.Faces(), DWORD(g.Vertices.size()), Options, D3DFVF_XYZ, device, &mesh),
                  S_OK);
        void* v = nullptr;
        void* i = nullptr;
        mesh->LockVertexBuffer(0, &v);
        std::memcpy(v, g.Vertices.data(), g.Vertices.size() * sizeof(D3DXVECTOR3));
        mesh->UnlockVertexBuffer();
        mesh->LockIndexBuffer(0, &i);
        // A mesh with this option stores 4 bytes per index, so the 16-bit values are widened one
        // at a time; a plain copy would pack two indices into each slot.
        if (Options & D3DXMESH_32BIT)
            for (size_t n = 0; n < g.Indices.size(); ++n)
                static_cast<uint32_t*>(i)[n] = g.Indices[n];
        else
            std::memcpy(i, g.Indices.data(), g.Indices.size() * sizeof(uint16_t));
        mesh->UnlockIndexBuffer();
        return mesh;
    }
};

TEST_F(ShadowLodTest, AFineClosedMeshBecomesACoarseClosedOneInsideItsBox) {
    ID3DXMesh* mesh = MakeMesh(BumpySphere(40, 60));
    const DWORD faces = mesh->GetNumFaces();
    // The mesh pointer may be replaced by the call, so the tests below go on with the variable and
    // not with a copy taken earlier.
    ASSERT_TRUE(CoarsenShadowMesh(mesh, 8));
    // The sphere starts with 4,680 faces, so fewer than 936 may remain.
    EXPECT_LT(mesh->GetNumFaces(), faces / 5);
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ));
    void* v = nullptr;
    void* i = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &v), S_OK);
    ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &i), S_OK);
    const auto* p = static_cast<const D3DXVECTOR3*>(v);
    // The bumps reach no further than 1 + 0.2 = 1.2 from the centre, and the extra 0.01 leaves
    // room for rounding. Merging corners must not push the surface outwards.
    for (DWORD n = 0; n < mesh->GetNumVertices(); ++n)
        EXPECT_LE(Vec3Length(p[n]), 1.21f) << "vertex " << n;
    // Closed: every edge is run once each way, so each light's silhouette is a set of loops.
    const TShadowEdges edges(static_cast<const uint16_t*>(i), mesh->GetNumFaces());
    // Silhouette reads the positions straight from the locked vertex buffer, so both buffers are
    // unlocked after this loop. The two lights look at the mesh from different sides.
    for (const D3DXVECTOR3& light : {D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(0, -4, 1)}) {
        ExpectLoops(edges.Silhouette(v, sizeof(D3DXVECTOR3), light));
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    mesh->Release();
}

TEST_F(ShadowLodTest, AMeshThatCannotGetCoarserOrHasWideIndicesStaysAsItIs) {
    // Each case has one reason to refuse: 24 cells are too fine for the cube's corners to meet,
    // while a single cell would be coarse enough, so there only the 32-bit indices stand in the
    // way. In all three the pointer and the 12 faces must be untouched.
    for (const auto& [name, options, cells] :
         {std::tuple{"nothing merges", D3DXMESH_MANAGED, 24u},
          std::tuple{"32-bit indices", D3DXMESH_MANAGED | D3DXMESH_32BIT, 1u},
          std::tuple{"no cells", D3DXMESH_MANAGED, 0u}}) {
        SCOPED_TRACE(name);
        ID3DXMesh* mesh = MakeMesh(testing::Cube(), DWORD(options));
        ID3DXMesh* before = mesh;
        EXPECT_FALSE(CoarsenShadowMesh(mesh, cells));
        EXPECT_EQ(mesh, before);
        EXPECT_EQ(mesh->GetNumFaces(), 12u);
        mesh->Release();
    }
}

TEST(CoarseShadowEdges, CornersMeetOnlyWhereEveryPoseHasThemTogether) {
    // A square of two triangles with corners of their own (six vertices); in the second
    // pose the two triangles come apart along their diagonal, or stay together.
    TShadowGeometry rest;
    // Vertices 0 and 3 share a position, as do 2 and 4, and these are the two ends of the
    // diagonal. By index the triangles have nothing in common, so their edges cancel only after a
    // weld.
    for (const D3DXVECTOR3& p : {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(1, 0, 1),
                                 D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 1), D3DXVECTOR3(1, 0, 0)})
        rest.Add(p);
    rest.Indices = {0, 1, 2, 3, 4, 5};
    TShadowGeometry apart = rest;
    // The whole second triangle moves by the same step, so it keeps its shape and only the pairs
    // on the diagonal come apart.
    apart.Vertices[3] += D3DXVECTOR3(0.5f, 0, -0.5f);
    apart.Vertices[4] += D3DXVECTOR3(0.5f, 0, -0.5f);
    apart.Vertices[5] += D3DXVECTOR3(0.5f, 0, -0.5f);
    const D3DXVECTOR3 light(0.5f, 5, 0.5f);
    ASSERT_EQ(Edges(rest, light).size(), 6u * 2) << "as given, the diagonal is cast twice";
    struct Case {
        const char* name;
        std::vector<const void*> poses;
        uint32_t edges;
    };
    // Six edges less the diagonal's two runs leave 4 when the pairs are joined. A corner pair
    // parted in any one pose must stay split, because the same edges serve all the poses.
    for (const Case& c : {Case{"one pose", {rest.Vertices.data()}, 4},
                          Case{"the same pose twice", {rest.Vertices.data(), rest.Vertices.data()}, 4},
                          Case{"a pose that parts them", {rest.Vertices.data(), apart.Vertices.data()}, 6}}) {
        SCOPED_TRACE(c.name);
        const TShadowEdges edges =
            CoarseShadowEdges(c.poses, rest.Stride, 6, rest.Indices.data(), rest.Faces(), WeldShadowCells);
        // The outline is taken in the rest pose for each case, so the 6 of the last one comes from
        // the poses given when the edges were made, not from the positions cast here.
        EXPECT_EQ(edges.Silhouette(rest.Vertices.data(), rest.Stride, light).size(), c.edges * 2);
        EXPECT_LE(edges.VertexLimit(), 6u);
    }
}

TEST(CoarseShadowEdges, AFineMeshGetsFewerFacesOverItsOwnVertices) {
    const TShadowGeometry sphere = BumpySphere(40, 60);
    const uint32_t count = uint32_t(sphere.Vertices.size());
    const TShadowEdges edges = CoarseShadowEdges({sphere.Vertices.data()}, sphere.Stride, count,
                                                 sphere.Indices.data(), sphere.Faces(), 8);
    // Out of 4,680 faces fewer than 936 may be left, the same bound as for the mesh on the device.
    EXPECT_LT(edges.FaceCount(), sphere.Faces() / 5);
    EXPECT_LE(edges.VertexLimit(), count);
    const std::vector<uint16_t> faces =
        CoarseFaces({sphere.Vertices.data()}, sphere.Stride, count, sphere.Indices.data(), sphere.Faces(), 8);
    EXPECT_EQ(faces.size(), size_t(edges.FaceCount()) * 3) << "the edges are the coarse faces'";
    // Coarse faces pick among the vertices the mesh already has, so no second vertex buffer is
    // needed and the same list fits each pose.
    EXPECT_TRUE(std::all_of(faces.begin(), faces.end(), [count](uint16_t i) { return i < count; }));
    // Still closed: the silhouette is a set of loops.
    ExpectLoops(edges.Silhouette(sphere.Vertices.data(), sphere.Stride, {5, 5, 5}));
}

TEST(CoarseShadowEdges, PosesThatOnlyShiftTheGridKeepTheMeshCoarse) {
    // One bump of the sphere reaching further out in each of ten frames, or pulled far out
    // in a second frame: each frame's box, and with it a grid laid over it, differs, so cell
    // borders pass between corners that stay close together in every frame.
    const TShadowGeometry sphere = BumpySphere(40, 60);
    const uint32_t count = uint32_t(sphere.Vertices.size());
    // The face count with a single pose is the yardstick for the moving cases below.
    const uint32_t still = CoarseShadowEdges({sphere.Vertices.data()}, sphere.Stride, count,
                                             sphere.Indices.data(), sphere.Faces(), 8)
                               .FaceCount();
    std::vector<TShadowGeometry> reaching(10, sphere);
    // Vertex 1171 lies on the equator at radius 1. Frame 0 leaves it there and frame 9 takes it to
    // 1.99, with equal steps of 0.11 between; all other vertices stand still.
    for (size_t frame = 0; frame < reaching.size(); ++frame)
        reaching[frame].Vertices[count / 2] *= 1.0f + 0.11f * float(frame);
    TShadowGeometry pulled = sphere;
    pulled.Vertices[count / 2] *= 3.0f;
    struct Case {
        const char* name;
        std::vector<const TShadowGeometry*> poses;
    };
    // The pointers are taken once the vector has its final ten entries; adding more afterwards
    // could move them and leave these dangling.
    std::vector<const TShadowGeometry*> frames;
    for (const TShadowGeometry& g : reaching)
        frames.push_back(&g);
    for (const Case& c :
         {Case{"one bump reaching out", frames}, Case{"one bump pulled out", {&sphere, &pulled}}}) {
        SCOPED_TRACE(c.name);
        std::vector<const void*> poses;
        for (const TShadowGeometry* g : c.poses)
            poses.push_back(g->Vertices.data());
        const TShadowEdges edges =
            CoarseShadowEdges(poses, sphere.Stride, count, sphere.Indices.data(), sphere.Faces(), 8);
        // Allows a tenth more faces than the still sphere. If each frame's shifted cell borders
        // split corners, the borders of ten frames would add up and the count would climb well
        // past this.
        EXPECT_LE(edges.FaceCount(), still + still / 10) << "about as coarse as the sphere standing still";
        // Cast in the last pose, where the moved corner is furthest out. Whether the loops close
        // depends on the faces and not on the positions, so they must close here too.
        ExpectLoops(edges.Silhouette(c.poses.back()->Vertices.data(), sphere.Stride, {5, 5, 5}));
    }
}

TEST(CoarseShadowEdges, WithoutAGridThereIsNoCopyAndTheFacesCastAsGiven) {
    const TShadowGeometry cube = testing::Cube();
    const uint32_t count = uint32_t(cube.Vertices.size());
    std::vector<uint16_t> beyond = cube.Indices;
    // The count itself is the first index past the last vertex, the smallest one that is out of
    // range.
    beyond[4] = uint16_t(count);
    struct Case {
        const char* name;
        std::vector<const void*> poses;
        const std::vector<uint16_t>* indices;
        uint32_t cells;
    };
    for (const Case& c : {Case{"an index beyond the vertices", {cube.Vertices.data()}, &beyond, 4},
                          Case{"no cells", {cube.Vertices.data()}, &cube.Indices, 0},
                          Case{"a missing pose", {cube.Vertices.data(), nullptr}, &cube.Indices, 4},
                          Case{"no pose", {}, &cube.Indices, 4}}) {
        SCOPED_TRACE(c.name);
        // An empty list says that no coarse copy could be made; it is not an error by itself,
        // since the edges below are still found from the given faces.
        EXPECT_TRUE(CoarseFaces(c.poses, cube.Stride, count, c.indices->data(), 12, c.cells).empty());
        const TShadowEdges edges =
            CoarseShadowEdges(c.poses, cube.Stride, count, c.indices->data(), 12, c.cells);
        EXPECT_EQ(edges.FaceCount(), 12u);
        // The limit is the highest index plus one, and the fallback keeps the faces unaltered. In
        // the first case it therefore comes to count + 1, more than the vertices there are, which
        // a caller can compare before casting.
        EXPECT_EQ(edges.VertexLimit(), *std::max_element(c.indices->begin(), c.indices->end()) + 1u);
    }
}

} // namespace
} // namespace engine
