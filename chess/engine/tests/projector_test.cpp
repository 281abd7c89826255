/*
 * Checks that a projector looks from its position towards its target, and that restoring a saved
 * placement leaves the current matrices alone until the next Update.
 */
#include "engine/projector.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectSameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(a(row, column), b(row, column)) << row << "," << column;
}

TEST(ProjectorTest, DirectionPointsAtTheTarget) {
    TProjector projector;
    projector.Fov = 1;
    // The target is 5 units away along z, which gives the unit direction (0, 0, 1) and a
    // view-space depth of 5.
    projector.SetPositionTarget({1, 2, 3}, {1, 2, 8});
    const D3DXVECTOR3 direction = projector.GetDirection();
    EXPECT_FLOAT_EQ(direction.x, 0);
    EXPECT_FLOAT_EQ(direction.y, 0);
    EXPECT_FLOAT_EQ(direction.z, 1);
    const D3DXVECTOR3 target(1, 2, 8);
    D3DXVECTOR3 seen;
    d3d::D3DXVec3TransformCoord(&seen, &target, &projector.View);
    EXPECT_NEAR(seen.x, 0, 1e-5f);
    EXPECT_NEAR(seen.z, 5, 1e-5f) << "the target lies straight ahead";
    EXPECT_NE(projector.GetProjection()(0, 0), 0);
}

TEST(ProjectorTest, RestoringThePlacementKeepsTheTemporaryMatrices) {
    TProjector projector;
    projector.Fov = 1;
    projector.SetPositionTarget({0, 10, 0}, {0, 0, 1});
    projector.SaveState();
    projector.SetPositionTarget({5, 5, 5}, {5, 0, 6});
    // This has to be a copy, since it is compared after RestoreState and again after Update.
    const D3DXMATRIX temporary = projector.GetView();
    projector.RestoreState();
    EXPECT_FLOAT_EQ(projector.GetPosition().y, 10);
    EXPECT_FLOAT_EQ(projector.Target.z, 1);
    ExpectSameMatrix(projector.GetView(), temporary);
    projector.Update();
    // Element (3, 0) is the view's x translation; the eye is at x = 5 in the temporary placement
    // and at x = 0 in the restored one.
    EXPECT_NE(projector.GetView()(3, 0), temporary(3, 0)) << "the next update uses the restored placement";
}

} // namespace
} // namespace engine
