// The outline of a shadow on a plane: closed loops on the plane over which a fan, each
// triangle counted by the way it faces the light, counts once inside the shadow.
#include "engine/global_math.h"
#include "engine/shadow_outline.h"
#include "shadow_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace engine {
namespace {

using testing::LBlock;
using testing::TShadowGeometry;

const D3DXPLANE kGround(0, 1, 0, 0); // y = 0, up

bool Outline(const TShadowGeometry& G, const D3DXVECTOR3& Light, TShadowOutline& Out,
             const D3DXPLANE& Plane = kGround) {
    const std::vector<uint32_t> faces(G.Indices.begin(), G.Indices.end());
    return ShadowOutlineOnPlane(G.Vertices.data(), G.Stride, uint32_t(G.Vertices.size()), faces, Light, Plane,
                                ShadowOutlineCells, Out);
}

// Twice the signed area of A, B, C seen from above (x right, z up the page).
float Turn(const D3DXVECTOR3& A, const D3DXVECTOR3& B, const D3DXVECTOR3& C) {
    return (B.x - A.x) * (C.z - A.z) - (B.z - A.z) * (C.x - A.x);
}

// How often the fan from the outline's centre over its edges covers (X, Z) on the ground,
// each triangle counted +1 where it faces Light as a lit face does and -1 where it turns away.
int LitCount(const TShadowOutline& Outline, const D3DXVECTOR3& Light, float X, float Z) {
    D3DXVECTOR3 centre(0, 0, 0);
    for (const D3DXVECTOR3& p : Outline.Points)
        centre += p;
    centre *= 1.0f / float(Outline.Points.size());
    const D3DXVECTOR3 q(X, 0, Z);
    int count = 0;
    for (size_t e = 0; e + 1 < Outline.Edges.size(); e += 2) {
        const D3DXVECTOR3 &a = Outline.Points[Outline.Edges[e]], &b = Outline.Points[Outline.Edges[e + 1]];
        const float turn = Turn(centre, a, b);
        if (turn == 0 || Turn(centre, a, q) * turn <= 0 || Turn(a, b, q) * turn <= 0 ||
            Turn(b, centre, q) * turn <= 0)
            continue;
        // As the silhouette decides: clockwise faces have their cross product out of the back.
        const D3DXVECTOR3 normal = Vec3Cross(b - a, a - centre);
        count += Vec3Dot(normal, (centre + a + b) * (1.0f / 3) - Light) >= 0 ? 1 : -1;
    }
    return count;
}

// Closed loops on the ground: as many edges start at each point as end there.
void ExpectLoopsOnTheGround(const TShadowOutline& Outline) {
    ASSERT_GE(Outline.Edges.size(), 2u * 3);
    std::map<uint32_t, int> starts, ends;
    for (size_t e = 0; e + 1 < Outline.Edges.size(); e += 2) {
        ++starts[Outline.Edges[e]];
        ++ends[Outline.Edges[e + 1]];
    }
    EXPECT_EQ(starts, ends);
    for (const D3DXVECTOR3& p : Outline.Points)
        EXPECT_NEAR(p.y, 0, 1e-4f);
}

struct Probe {
    float x, z;
    int count;
};

TEST(ShadowOutline, TheLoopsOnThePlaneCountOnceInsideTheShadowAndNowhereElse) {
    // The L block's top, from a light high over (0.5, 0.5), falls scaled by 10 / 9 about that
    // point: arms to x and z = 2.17, the notch's corner at (1.06, 1.06).
    const D3DXVECTOR3 light(0.5f, 10, 0.5f);
    TShadowOutline outline;
    ASSERT_TRUE(Outline(LBlock(), light, outline));
    ExpectLoopsOnTheGround(outline);
    for (const Probe& at :
         {Probe{0.3f, 0.5f, 1}, Probe{1.9f, 0.4f, 1}, Probe{0.4f, 1.9f, 1}, Probe{2.1f, 0.9f, 1},
          Probe{1.5f, 1.5f, 0}, Probe{2.3f, 0.5f, 0}, Probe{-0.2f, 0.5f, 0}, Probe{3, 3, 0}})
        EXPECT_EQ(LitCount(outline, light, at.x, at.z), at.count) << "at " << at.x << ", " << at.z;
}

TEST(ShadowOutline, AHoleInTheShadowStaysLitAndAThinPartStaysDark) {
    // A flat square ring at y = 1 (outer half side 1, inner 0.5) with a spike a hundredth wide
    // running from it to x = 3, lit from high over the origin: all scaled by 10 / 9.
    TShadowGeometry ring;
    const float outer = 1, inner = 0.5f;
    const D3DXVECTOR3 up(0, 1, 0);
    uint16_t o[4], i[4];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        o[k] = ring.Add({corners[k][0] * outer, 1, corners[k][1] * outer});
        i[k] = ring.Add({corners[k][0] * inner, 1, corners[k][1] * inner});
    }
    for (int k = 0; k < 4; ++k) {
        ring.Face(o[k], o[(k + 1) % 4], i[(k + 1) % 4], up);
        ring.Face(o[k], i[(k + 1) % 4], i[k], up);
    }
    ring.Face(ring.Add({1, 1, -0.005f}), ring.Add({3, 1, 0}), ring.Add({1, 1, 0.005f}), up);
    const D3DXVECTOR3 light(0, 10, 0);
    TShadowOutline outline;
    ASSERT_TRUE(Outline(ring, light, outline));
    ExpectLoopsOnTheGround(outline);
    for (const Probe& at : {Probe{0.85f, 0.1f, 1}, Probe{-0.2f, 0.9f, 1}, Probe{0.1f, 0.2f, 0},
                            Probe{0, 0, 0}, Probe{1.3f, 0.6f, 0}, Probe{2.5f, 0, 1}, Probe{2.5f, 0.1f, 0}})
        EXPECT_EQ(LitCount(outline, light, at.x, at.z), at.count) << "at " << at.x << ", " << at.z;
}

TEST(ShadowOutline, NoOutlineWithoutALightOverThePlaneAndEveryCorner) {
    const TShadowGeometry block = LBlock(); // from y = 0.5 to 1
    const std::vector<uint32_t> faces(block.Indices.begin(), block.Indices.end());
    struct Case {
        const char* name;
        D3DXVECTOR3 light;
        D3DXPLANE plane;
        uint32_t vertices, cells;
        std::vector<uint32_t> faces;
    };
    const uint32_t all = uint32_t(block.Vertices.size());
    for (const Case& c :
         {Case{"light below the plane", {0.5f, -1, 0.5f}, kGround, all, 64, faces},
          Case{"light between the bottom and the top", {-3, 0.75f, 0.5f}, kGround, all, 64, faces},
          Case{"plane turned away from the light", {0.5f, 10, 0.5f}, {0, -1, 0, 0}, all, 64, faces},
          Case{"an index beyond the vertices", {0.5f, 10, 0.5f}, kGround, all - 1, 64, faces},
          Case{"no faces", {0.5f, 10, 0.5f}, kGround, all, 64, {}},
          Case{"no cells", {0.5f, 10, 0.5f}, kGround, all, 0, faces}}) {
        SCOPED_TRACE(c.name);
        TShadowOutline outline;
        outline.Points.push_back({1, 2, 3}); // an earlier outline goes
        EXPECT_FALSE(ShadowOutlineOnPlane(block.Vertices.data(), block.Stride, c.vertices, c.faces, c.light,
                                          c.plane, c.cells, outline));
        EXPECT_TRUE(outline.Points.empty());
        EXPECT_TRUE(outline.Edges.empty());
    }
    TShadowGeometry broken = block;
    broken.Vertices[0].x = std::numeric_limits<float>::infinity();
    TShadowOutline outline;
    EXPECT_FALSE(Outline(broken, {0.5f, 10, 0.5f}, outline)) << "a corner at infinity";
    EXPECT_TRUE(outline.Edges.empty());
}

} // namespace
} // namespace engine
