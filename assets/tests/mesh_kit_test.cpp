// The mesh kit's shapes are closed, wound to agree with their normals, face outward and
// hold the volume their measures give.
#include "assets/mesh_shapes.h"
#include "assets/profile_pen.h"
#include "assets/scene_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace assets {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Volume enclosed by the faces (divergence theorem): positive for a closed surface whose
// faces point out, and wrong for one with holes.
float Volume(const MeshBuilder& mesh) {
    float volume = 0;
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    for (size_t f = 0; f + 2 < i.size(); f += 3)
        volume += Dot(v[i[f]].position, Cross(v[i[f + 1]].position, v[i[f + 2]].position)) / 6;
    return volume;
}

// Every face's (b - a) x (c - a) agrees with its corners' normals, which are unit length.
void ExpectWindingAgreesWithNormals(const MeshBuilder& mesh) {
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    ASSERT_FALSE(mesh.Empty());
    for (size_t f = 0; f + 2 < i.size(); f += 3) {
        const auto face = Normalized(
            Cross(v[i[f + 1]].position - v[i[f]].position, v[i[f + 2]].position - v[i[f]].position));
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(Length(v[i[f + k]].normal), 1.0f, 1e-4f);
            ASSERT_GT(Dot(face, v[i[f + k]].normal), 0.0f) << "face " << f / 3;
        }
    }
}

Profile Cylinder(float r, float h) {
    return {{0, 0}, {r, 0, true}, {r, h, true}, {0, h}};
}

struct ShapeCase {
    const char* name;
    std::function<MeshBuilder()> make;
    float volume;    // expected
    float tolerance; // relative
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreClosedAndFaceOutward) {
    const MeshBuilder mesh = GetParam().make();
    ExpectWindingAgreesWithNormals(mesh);
    EXPECT_NEAR(Volume(mesh), GetParam().volume, GetParam().volume * GetParam().tolerance);
}

// An L of 3 x 1 and 1 x 2: concave, 5 units of area.
const Outline Ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};

INSTANTIATE_TEST_SUITE_P(
    Kit, Shapes,
    testing::Values(
        // A 64-gon holds sin(2 pi / 64) 64 / (2 pi) of the circle's area.
        ShapeCase{"lathe",
                  [] {
                      return Lathe(Cylinder(1, 2), {64, false, 2, 1, 0});
                  },
                  2 * Pi * 0.99839f, 0.002f},
        ShapeCase{"faceted_lathe",
                  [] {
                      return Lathe(Cylinder(1, 1), {4, true, 1, 1, 0});
                  },
                  2.0f, 0.002f},
        ShapeCase{"ball", [] { return Ball(1, 48, 1); }, 4.0f / 3 * Pi, 0.02f},
        ShapeCase{"extruded_ell", [] { return Extrude(Ell, 0.5f, 0, 1); }, 2.5f, 0.001f},
        // The rounded rims take off less than the bevel's full square.
        ShapeCase{"bevelled_ell", [] { return Extrude(Ell, 0.5f, 0.1f, 1); }, 2.4f, 0.04f},
        ShapeCase{"box",
                  [] {
                      return BevelledBox({2, 1, 3}, 0, 1);
                  },
                  6.0f, 0.001f},
        ShapeCase{"bevelled_box",
                  [] {
                      return BevelledBox({2, 1, 3}, 0.1f, 1);
                  },
                  5.86f, 0.02f},
        // A square ring 1 wide and 1 high around a 4 x 4 hole: outer 6 x 6 less 4 x 4.
        ShapeCase{"swept_ring",
                  [] {
                      const Profile loop = {{0, 0}, {1, 0, true}, {1, 1, true}, {0, 1, true}, {0, 0}};
                      return SweepAround(ChamferedRectangle(4, 4, 0), loop, 1);
                  },
                  20.0f, 0.001f}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(MeshKit, LeavesOutFacesWithoutArea) {
    MeshBuilder mesh;
    const uint32_t a = mesh.AddVertex({Vec(0, 0, 0), Vec(0, 1, 0)});
    const uint32_t b = mesh.AddVertex({Vec(1, 0, 0), Vec(0, 1, 0)});
    const uint32_t c = mesh.AddVertex({Vec(2, 0, 0), Vec(0, 1, 0)});
    const uint32_t d = mesh.AddVertex({Vec(0, 0, 1), Vec(0, 1, 0)});
    mesh.AddTriangle(a, b, c); // on one line
    mesh.AddTriangle(a, a, d); // a corner twice
    EXPECT_EQ(mesh.FaceCount(), 0u);
    mesh.AddTriangle(a, b, d);
    EXPECT_EQ(mesh.FaceCount(), 1u);
    ExpectWindingAgreesWithNormals(mesh);
}

TEST(MeshKit, MirroredPartsKeepTheirFacesOutward) {
    MeshBuilder mesh;
    mesh.Append(BevelledBox({1, 1, 1}, 0.1f, 1), Place({0, 0, 0}, {0, 0, 0}, {-1, 2, 1}));
    ExpectWindingAgreesWithNormals(mesh);
    EXPECT_GT(Volume(mesh), 0);
}

TEST(MeshKit, AppendKeepsOrSharesMaterials) {
    MeshBuilder part;
    part.AddMaterial({});
    MeshMaterial red;
    red.diffuse = {1, 0, 0, 1};
    part.AddMaterial(red);
    part.Append(Ball(1, 8, 1), Place({0, 0, 0}));
    MeshBuilder joined;
    joined.AddMaterial({});
    joined.Append(part, Place({0, 0, 0}), false);
    EXPECT_EQ(joined.Materials().size(), 3u);
    EXPECT_EQ(joined.FaceMaterials().front(), 2u);
    joined.Append(part, Place({0, 0, 0}));
    EXPECT_EQ(joined.Materials().size(), 3u);
    EXPECT_EQ(joined.FaceMaterials().back(), 0u);
}

TEST(MeshKit, LatheTextureWrapsAroundAndRunsUpTheProfile) {
    const MeshBuilder mesh = Lathe(Cylinder(1, 2), {16, false, 2, 4, 0});
    float uMax = 0, vMax = 0;
    for (const MeshVertex& v : mesh.Vertices()) {
        uMax = std::max(uMax, v.u);
        vMax = std::max(vMax, v.v);
    }
    EXPECT_FLOAT_EQ(uMax, 2.0f);
    EXPECT_FLOAT_EQ(vMax, 1.0f); // profile length 4 at one repeat per 4 units
}

TEST(MeshKit, HardPointsFoldAndSmoothPointsBlend) {
    ProfilePen pen(1);
    pen.Line(1, 1).Round(0.5f, 1.5f, 4).FlatTop();
    const MeshBuilder mesh = Lathe(pen.Get(), {8, false, 1, 1, 0});
    // At the rim of the base (a fold) some corners look straight down, some straight out;
    // none looks between.
    for (const MeshVertex& v : mesh.Vertices())
        if (std::fabs(v.position.y) < 1e-6f && Length(Vec(v.position.x, 0, v.position.z)) > 0.99f) {
            EXPECT_TRUE(std::fabs(v.normal.y + 1) < 1e-4f || std::fabs(v.normal.y) < 1e-4f) << v.normal.y;
        }
    ExpectWindingAgreesWithNormals(mesh);
}

} // namespace
} // namespace assets

namespace assets {
namespace {

TEST(SceneParts, RodsRunFromTheirStartToTheirEnd) {
    using d3d::D3DXVECTOR3;
    const std::pair<D3DXVECTOR3, D3DXVECTOR3> rods[] = {
        {{0, 0, 0}, {0, 2, 0}},   {{1, 1, 1}, {1, -2, 1}}, {{0, 0, 0}, {3, 0, 0}},
        {{2, 1, -1}, {-1, 3, 4}}, {{0, 0, 0}, {0, 0, -2}},
    };
    const float r = 0.01f;
    for (const auto& [from, to] : rods) {
        SCOPED_TRACE(testing::Message() << to.x << ", " << to.y << ", " << to.z);
        MeshBuilder rod;
        AddRod(rod, from, to, r, 8, 1);
        const MeshBox box = rod.Bounds();
        const float lows[] = {box.min.x, box.min.y, box.min.z}, highs[] = {box.max.x, box.max.y, box.max.z};
        const float a[] = {from.x, from.y, from.z}, b[] = {to.x, to.y, to.z};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lows[k], std::min(a[k], b[k]), 2 * r) << k;
            EXPECT_NEAR(highs[k], std::max(a[k], b[k]), 2 * r) << k;
        }
        const float cylinder = Pi * r * r * Length(to - from);
        EXPECT_GT(Volume(rod), 0.85f * cylinder);
        EXPECT_LT(Volume(rod), 1.01f * cylinder);
    }
}

} // namespace
} // namespace assets
