#include "engine/frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// A camera at the origin looking down +z with a 90 degree field, square aspect, planes at
// 1 and 100: the side planes are x = +-z and y = +-z. The near side is formed from the sum
// of the third and fourth columns, which for depth 0..1 puts it at z = 100/199, a little
// before the projection's near plane: everything the camera can see passes.
constexpr float kNear = 100.0f / 199.0f;

class FrustumTest : public testing::Test {
protected:
    FrustumTest() {
        D3DXMATRIX view, projection;
        d3d::D3DXMatrixIdentity(&view);
        d3d::D3DXMatrixPerspectiveFovLH(&projection, d3d::D3DX_PI / 2, 1, 1, 100);
        ExtractFrustumPlanes(view, projection, planes);
    }
    TFrustumPlanes planes;
};

TEST_F(FrustumTest, PlanesComeInOrderWithInwardUnitNormals) {
    const float h = std::sqrt(0.5f);
    const D3DXPLANE expected[6] = {
        {-h, 0, h, 0}, {h, 0, h, 0}, {0, h, h, 0}, {0, -h, h, 0}, {0, 0, -1, 100}, {0, 0, 1, -kNear},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(planes[i].a, expected[i].a, 1e-4f);
        EXPECT_NEAR(planes[i].b, expected[i].b, 1e-4f);
        EXPECT_NEAR(planes[i].c, expected[i].c, 1e-4f);
        EXPECT_NEAR(planes[i].d, expected[i].d, 1e-3f);
    }
}

TEST_F(FrustumTest, PointsOnAPlaneAreOutside) {
    EXPECT_TRUE(PointInFrustum({0, 0, 10}, planes));
    EXPECT_FALSE(PointInFrustum({0, 0, 0.5f}, planes)) << "before the near side";
    EXPECT_TRUE(PointInFrustum({0, 0, 0.6f}, planes)) << "between the near side and the near plane";
    EXPECT_FALSE(PointInFrustum({0, 0, 200}, planes)) << "beyond the far plane";
    EXPECT_FALSE(PointInFrustum({11, 0, 10}, planes)) << "right of the view";
    EXPECT_FALSE(PointInFrustum({0, 1, 1}, planes)) << "on the top plane";
}

TEST_F(FrustumTest, SphereAnswersZeroBehindAPlaneElseRadiusPlusNearDistance) {
    EXPECT_NEAR(SphereInFrustum({0, 0, 10}, planes, 2), 2 + 10 - kNear, 1e-3f);
    EXPECT_EQ(SphereInFrustum({0, 0, -3}, planes, 2), 0.0f) << "behind the near side";
    EXPECT_GT(SphereInFrustum({0, 0, -0.9f}, planes, 2), 0.0f) << "reaching over the near plane";
    EXPECT_GT(SphereInFrustum({11, 0, 10}, planes, 2), 0.0f) << "partly inside on the right";
    EXPECT_EQ(SphereInFrustum({20, 0, 10}, planes, 2), 0.0f);
}

TEST_F(FrustumTest, BoxIsRejectedOnlyWhenWhollyBehindOnePlane) {
    EXPECT_TRUE(BoxInFrustum({-1, -1, 5}, {1, 1, 6}, planes));
    EXPECT_TRUE(BoxInFrustum({-50, -50, -50}, {50, 50, 50}, planes)) << "around the camera";
    EXPECT_FALSE(BoxInFrustum({-1, -1, 101}, {1, 1, 102}, planes));
    EXPECT_FALSE(BoxInFrustum({20, -1, 5}, {21, 1, 6}, planes));
    EXPECT_TRUE(BoxInFrustum({5, -1, 8}, {15, 1, 9}, planes)) << "across the right plane";
    EXPECT_FALSE(BoxInFrustum({9, 9, 8}, {12, 12, 9}, planes))
        << "a corner on the right plane is not in front";
}

TEST(SphereInFrustum, ExactlyARadiusBehindAPlaneIsOutside) {
    // The cube -10..10 as six exact planes.
    const TFrustumPlanes cube = {D3DXPLANE(-1, 0, 0, 10), D3DXPLANE(1, 0, 0, 10),  D3DXPLANE(0, 1, 0, 10),
                                 D3DXPLANE(0, -1, 0, 10), D3DXPLANE(0, 0, -1, 10), D3DXPLANE(0, 0, 1, 10)};
    EXPECT_EQ(SphereInFrustum({0, 0, -12}, cube, 2), 0.0f);
    EXPECT_EQ(SphereInFrustum({12, 0, 0}, cube, 2), 0.0f);
    EXPECT_FLOAT_EQ(SphereInFrustum({0, 0, -11.5f}, cube, 2), 0.5f);
    EXPECT_FALSE(PointInFrustum({10, 0, 0}, cube));
}

TEST(NormalizePlane, DividesAllFourComponents) {
    D3DXPLANE p(0, 3, 4, 10);
    NormalizePlane(p);
    EXPECT_FLOAT_EQ(p.b, 0.6f);
    EXPECT_FLOAT_EQ(p.c, 0.8f);
    EXPECT_FLOAT_EQ(p.d, 2.0f);
}

} // namespace
} // namespace engine
