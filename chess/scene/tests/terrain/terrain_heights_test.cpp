/*
 * Checks what a built terrain answers about its surface: the height, normal and bounds under a
 * point or rectangle, the cell a ray hits, and the triangle mesh given to ODE. Expected heights
 * are computed from the grid's own vertices, so the tests tie the queries to the triangles that
 * are drawn. Positions passed to the queries are in world space, while vertices are relative to
 * the terrain's position, which is why that position is added so often. The physics tests need a
 * world in the engine before they create a mesh.
 */
#include "terrain_fixture.h"

#include "engine/global_math.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace scene::testing {
namespace {

using engine::D3DXVECTOR3;

// Bumps: every vertex a different height, so that the two triangles of a cell differ.
int32_t Bumps(int32_t X, int32_t Y) {
    // The values run from 0 to 49. The first square has 0, 37, 41 and 28 at its corners; 0 + 28
    // differs from 37 + 41, so its four corners do not lie in one plane and the choice of triangle
    // matters.
    return (X * 37 + Y * 91) % 50;
}

TEST_F(TerrainTest, AFlatGridHasItsPositionsHeightEverywhereOnIt) {
    auto board = Board({0, -6.5f, 0});
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {-10.8f, -10.8f}, {10.8f, 10.8f}, {3.3f, -7.1f}}) {
        // The starting value of 99 shows whether GetHeight wrote a result.
        float h = 99;
        EXPECT_TRUE(board->GetHeight(h, x, z)) << x << "," << z;
        EXPECT_FLOAT_EQ(h, -6.5f);
        EXPECT_EQ(board->PointOnSurface({x, 4, z}), D3DXVECTOR3(x, -6.5f, z));
    }
    float h = 99;
    // Half the board is 4 x 2.7 = 10.8. That edge still belongs to the grid, and 10.81 no longer
    // does.
    EXPECT_FALSE(board->GetHeight(h, 10.81f, 0));
    EXPECT_FALSE(board->GetHeight(h, 0, -10.9f));
    EXPECT_EQ(h, 99) << "untouched off the grid";
    EXPECT_EQ(board->PointOnSurface({11, 4, 0}), D3DXVECTOR3(0, 0, 0));
}

TEST_F(TerrainTest, ContainsPointIncludesItsBounds) {
    auto board = Board({1, 0, 0});
    EXPECT_TRUE(board->ContainsPoint(1 - 10.8f, -10.8f));
    EXPECT_TRUE(board->ContainsPoint(1 + 10.8f, 10.8f));
    EXPECT_FALSE(board->ContainsPoint(1 + 10.9f, 0));
    EXPECT_FALSE(board->ContainsPoint(1, -11));
}

// The height of the bumpy grid's plane through the triangle (a, b, c) at (x, z).
float PlaneHeight(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, float x, float z) {
    // The cross product gives the plane's normal, and the plane equation is then solved for y. The
    // order of the corners may flip the normal, but the sign cancels in the division; n.y must not
    // be zero, so the triangle may not stand upright.
    const D3DXVECTOR3 n = engine::Vec3Cross(b - a, c - a);
    return a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
}

TEST_F(TerrainTest, HeightsOfABumpyGridFollowTheRightTriangle) {
    // An offset on all three axes exposes a query that forgets to convert between world and grid
    // coordinates.
    const D3DXVECTOR3 at(5, 2, -3);
    auto hills = Grid(4, 2.0f, at, 0.1f, Bumps);
    auto vertex = [&](int32_t i, int32_t j) {
        return hills->Vertices[size_t(hills->VertexIndex(i, j))].Position;
    };
    // In cell square (1, 2): the first triangle holds the corner (1, 2), the second (2, 3).
    const D3DXVECTOR3 a = vertex(1, 3), b = vertex(2, 2), c = vertex(1, 2), d = vertex(2, 3);
    struct Case {
        float X, Z, Expected;
    };
    for (const Case& k : {Case{2.5f, 4.5f, PlaneHeight(a, b, c, 2.5f, 4.5f)},
                          Case{3.5f, 5.5f, PlaneHeight(a, d, b, 3.5f, 5.5f)},
                          Case{3.0f, 5.0f, PlaneHeight(a, b, c, 3.0f, 5.0f)}, // on the diagonal
                          Case{2.0f, 4.0f, c.y},                              // on the corner (1, 2)
                          Case{8.0f, 8.0f, vertex(4, 4).y},                   // the far corner
                          Case{8.0f, 1.0f, PlaneHeight(vertex(4, 0), vertex(4, 1), vertex(3, 1), 8, 1)}}) {
        // The cases at x = 8 or z = 8 lie on the outer border, where no further square follows and
        // the last one has to answer.
        float h = 0;
        ASSERT_TRUE(hills->GetHeight(h, at.x + k.X, at.z + k.Z)) << k.X << "," << k.Z;
        EXPECT_NEAR(h, at.y + k.Expected, 1e-4f) << k.X << "," << k.Z;
    }
    // The diagonal gives one height from either triangle.
    EXPECT_NEAR(PlaneHeight(a, b, c, 3, 5), PlaneHeight(a, d, b, 3, 5), 1e-4f);
    // No vertex yields NaN.
    for (const TTerrainVertex& v : hills->Vertices) {
        float h = 0;
        ASSERT_TRUE(hills->GetHeight(h, at.x + v.Position.x, at.z + v.Position.z));
        // A NaN would fail here as well, because no comparison with it is true.
        EXPECT_NEAR(h, at.y + v.Position.y, 1e-4f);
    }
}

TEST_F(TerrainTest, TheLowestAndHighestGroundOfARectangleAreCornersOfItsCells) {
    const D3DXVECTOR3 at(5, 2, -3);
    auto hills = Grid(4, 2.0f, at, 0.1f, Bumps);
    auto vertex = [&](int32_t i, int32_t j) {
        return hills->Vertices[size_t(hills->VertexIndex(i, j))].Position.y;
    };
    // The lowest or highest corner of the grid squares i0..i1 x j0..j1.
    auto corner = [&](int32_t i0, int32_t i1, int32_t j0, int32_t j1, bool high) {
        // Squares i0 to i1 have vertices i0 to i1 + 1, hence the extra step in both loops.
        float h = vertex(i0, j0);
        for (int32_t i = i0; i <= i1 + 1; ++i)
            for (int32_t j = j0; j <= j1 + 1; ++j)
                h = high ? std::max(h, vertex(i, j)) : std::min(h, vertex(i, j));
        return h;
    };
    struct Case {
        float MinX, MinZ, MaxX, MaxZ;
        int32_t i0, i1, j0, j1;
    };
    // With squares of side 2, x from 2.5 to 5.5 touches columns 1 and 2. The full rectangle ends
    // on the border at 8, which counts to column 3 rather than opening a column 4.
    for (const Case& k : {Case{0, 0, 8, 8, 0, 3, 0, 3}, Case{2.5f, 4.5f, 3.5f, 5.5f, 1, 1, 2, 2},
                          Case{2.5f, 4.5f, 5.5f, 5.5f, 1, 2, 2, 2}}) {
        float low = 99, high = -99;
        ASSERT_TRUE(hills->LowestGround(low, at.x + k.MinX, at.z + k.MinZ, at.x + k.MaxX, at.z + k.MaxZ));
        float rangeLow = 99;
        ASSERT_TRUE(
            hills->GroundRange(rangeLow, high, at.x + k.MinX, at.z + k.MinZ, at.x + k.MaxX, at.z + k.MaxZ));
        EXPECT_EQ(rangeLow, low);
        // The answer comes from all corners of the touched squares, even those outside the
        // rectangle. It is a bound on the ground inside, and may be lower or higher than any point
        // there.
        EXPECT_NEAR(low, at.y + corner(k.i0, k.i1, k.j0, k.j1, false), 1e-5f);
        EXPECT_NEAR(high, at.y + corner(k.i0, k.i1, k.j0, k.j1, true), 1e-5f);
        // A step of 0.25 is exact in floating point, so the loops also reach the upper edges of
        // the rectangle.
        for (float x = k.MinX; x <= k.MaxX; x += 0.25f)
            for (float z = k.MinZ; z <= k.MaxZ; z += 0.25f) {
                float ground = 0;
                ASSERT_TRUE(hills->GetHeight(ground, at.x + x, at.z + z));
                EXPECT_LE(low, ground + 1e-5f) << x << "," << z;
                EXPECT_GE(high, ground - 1e-5f) << x << "," << z;
            }
    }
    float h = 99;
    EXPECT_FALSE(hills->LowestGround(h, at.x + 1, at.z + 1, at.x + 9, at.z + 2)) << "leaves the grid";
    EXPECT_FALSE(hills->GroundRange(h, h, at.x + 1, at.z + 1, at.x + 9, at.z + 2)) << "leaves the grid";
    EXPECT_FALSE(hills->LowestGround(h, at.x + 3, at.z + 1, at.x + 2, at.z + 2)) << "no rectangle";
    EXPECT_FALSE(hills->GroundRange(h, h, at.x + 3, at.z + 1, at.x + 2, at.z + 2)) << "no rectangle";
    // None of the four refused calls may write to its results.
    EXPECT_EQ(h, 99);
}

TEST_F(TerrainTest, TheNormalUnderAPointIsItsTrianglesNormal) {
    // A ramp rising along x: every face normal leans towards -x.
    auto ramp = Grid(2, 1.0f, {0, 0, 0}, 1.0f, [](int32_t x, int32_t) { return x; });
    D3DXVECTOR3 n(0, 0, 0);
    // The height grows by 1 per unit of x, so the normal is (-1, 1, 0) divided by the root of 2.
    // The point (0.2, 0.2) lies in the first triangle of its square, and (0.9, 0.9) below in the
    // second.
    ramp->GetCellTriangles(n, 0.2f, 0.2f);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-5f);
    ramp->GetCellTriangles(n, 0.9f, 0.9f);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-5f);
}

TEST_F(TerrainTest, ARayFromAboveHitsTheCellUnderIt) {
    auto board = Board({0, -1, 0});
    float distance = 0;
    D3DXVECTOR3 hit;
    int32_t x = -1, y = -1;
    // The two arguments are points on the ray. From z = 9.5 the grid square is (9.5 + 10.8) / 2.7,
    // cut to 7, which is row 0; x = -9 gives column 0.
    ASSERT_TRUE(board->IntersectRay({-9, 9, 9.5f}, {-9, -9, 9.5f}, distance, hit, x, y));
    EXPECT_EQ((TPos{x, y}), (TPos{0, 0}));
    EXPECT_NEAR(distance, 10, 1e-4f);
    EXPECT_NEAR(hit.y, -1, 1e-5f);
    EXPECT_NEAR(hit.x, -9, 1e-5f);
    // Through the engine's contract, which also carries two unused coordinates.
    float u = 0, v = 0;
    // The cast selects the base class's signature. The second point lies only 1 below the first,
    // yet the hit is 4 away: it sets the direction, not the end of the ray.
    ASSERT_TRUE(static_cast<engine::TD3DTerrain&>(*board).IntersectRay({5, 3, -5}, {5, 2, -5}, u, v, distance,
                                                                       hit, x, y));
    EXPECT_EQ((TPos{x, y}), board->CellAt(5, -5));
    EXPECT_NEAR(distance, 4, 1e-4f);

    EXPECT_FALSE(board->IntersectRay({20, 9, 0}, {20, -9, 0}, distance, hit, x, y));
    // A miss sets the distance to -1, so the value of an earlier hit is not left standing.
    EXPECT_EQ(distance, -1);
    // The ray that hit at the start of the test must now find nothing.
    board->Pickable = false;
    EXPECT_FALSE(board->IntersectRay({-9, 9, 9.5f}, {-9, -9, 9.5f}, distance, hit, x, y));
    EXPECT_EQ(distance, -1);
}

TEST_F(TerrainTest, ARayHitsATiltedTerrainOnItsTurnedSurface) {
    auto board = Board();
    // Rolled about z around its corner at x = -10.8: the surface rises along +x.
    board->SetRotation({0, 0, 0.2f});
    const float slope = std::tan(0.2f);
    float distance = 0;
    D3DXVECTOR3 hit;
    int32_t x = -1, y = -1;
    for (auto [worldX, column] : {std::pair{0.0f, 4}, {6.0f, 6}}) {
        ASSERT_TRUE(board->IntersectRay({worldX, 20, 0.5f}, {worldX, -20, 0.5f}, distance, hit, x, y));
        // At world x = 0 the surface has risen by 10.8 x tan(0.2), about 2.19.
        const float surface = (worldX + 10.8f) * slope;
        EXPECT_NEAR(hit.y, surface, 1e-3f);
        EXPECT_NEAR(distance, 20 - surface, 1e-3f);
        // Columns are counted along the tilted surface: 16.8 / cos(0.2) is about 17.14, and
        // divided by 2.7 this falls in column 6.
        EXPECT_EQ(x, column);
    }
}

class TerrainPhysicsTest : public TerrainTest {
protected:
    // CreateTriMeshBody fails without a physics world, so the world is made before any test builds
    // its terrain.
    TerrainPhysicsTest() { engine.CreatePhysicsWorld(); }
};

TEST_F(TerrainPhysicsTest, TheTriangleMeshKeepsItsBorderInsideTheGrid) {
    auto board = Board();
    ASSERT_TRUE(board->CreateTriMeshBody(false));
    ASSERT_NE(board->Geom, nullptr);
    EXPECT_EQ(board->TriVertexCount, 81);
    EXPECT_EQ(board->TriIndexCount, 384);
    EXPECT_EQ(board->TriIndices, board->Indices);
    auto triX = [&](int32_t i, int32_t j) {
        // The mesh stores four floats per vertex: x first, then y at + 1 and z at + 2.
        return board->TriVertices[size_t(board->VertexIndex(i, j)) * 4];
    };
    // Border vertices are moved inwards by 0.001, to 0.001 and 21.599, while inner ones such as 3
    // x 2.7 keep their place.
    EXPECT_FLOAT_EQ(triX(0, 3), 0.001f);
    EXPECT_FLOAT_EQ(triX(8, 3), 21.6f - 0.001f);
    EXPECT_FLOAT_EQ(triX(3, 3), 3 * 2.7f);
    EXPECT_FLOAT_EQ(board->TriVertices[size_t(board->VertexIndex(3, 8)) * 4 + 2], 21.6f - 0.001f);
    // The geometry's user data points to the terrain's Info, by which the engine knows the object
    // in a collision.
    EXPECT_EQ(dGeomGetData(board->Geom), &board->Info);
}

TEST_F(TerrainPhysicsTest, NewHeightsRebuildTheMesh) {
    auto ramp = Grid(2, 1.0f, {0, 0, 0}, 0.5f, [](int32_t x, int32_t) { return 2 * x; });
    ASSERT_TRUE(ramp->CreateTriMeshBody(false));
    const size_t top = size_t(ramp->VertexIndex(2, 1)) * 4 + 1;
    EXPECT_FLOAT_EQ(ramp->TriVertices[top], 2);
    ramp->SetHeightFactor(1.5f);
    ASSERT_NE(ramp->Geom, nullptr);
    // The red value at x = 2 is 4, so the mesh height goes from 4 x 0.5 = 2 to 4 x 1.5 = 6.
    // Without the rebuild, objects would still collide with the old ground.
    EXPECT_FLOAT_EQ(ramp->TriVertices[top], 6);
}

TEST_F(TerrainPhysicsTest, NoMeshWithoutAWorldOrBeyondTheLimit) {
    TD3DTerrain big({0, 0, 0}, 5, 0);
    auto picture = HeightPicture(260, 260, [](int32_t, int32_t) { return 0; });
    // One vertex per pixel makes 260 x 260 = 67600 vertices. The grid itself is built; only its
    // mesh is refused.
    ASSERT_TRUE(big.BuildFromHeightMap(picture.get(), -1, 1, 1, 0, 1, 1, 1, 1, false, false));
    logged.clear();
    EXPECT_FALSE(big.CreateTriMeshBody(false));
    EXPECT_NE(logged.find("no physics mesh"), std::string::npos);
    engine.DestroyPhysicsWorld();
    auto board = Board();
    EXPECT_FALSE(board->CreateTriMeshBody(false));
    EXPECT_EQ(board->Geom, nullptr);
}

TEST_F(TerrainPhysicsTest, ASphereDroppedOnBumpsComesToRestOnTheSurface) {
    // Six cells of 2 starting at -6 put the grid around the origin. The bumps rise at most 49 x
    // 0.005 = 0.245, so the slopes are gentle enough for a ball to settle.
    const D3DXVECTOR3 at(-6, -2, -6);
    auto hills = Grid(6, 2.0f, at, 0.005f, Bumps);
    ASSERT_TRUE(hills->CreateTriMeshBody(false));
    // ODE keeps only the pointer to this object, so it must live until the sphere is destroyed.
    engine::TObjectInfo ball;
    dBodyID body = dBodyCreate(engine.PhysicsWorld);
    dGeomID sphere = dCreateSphere(engine.PhysicsSpace, 0.5);
    dGeomSetBody(sphere, body);
    dGeomSetData(sphere, &ball); // contacts are made between known objects only
    dMass mass;
    dMassSetSphere(&mass, 1, 0.5);
    dBodySetMass(body, &mass);
    // The damping takes the spin out of the ball, which might otherwise keep rolling.
    dBodySetAngularDamping(body, 0.05);
    dBodySetPosition(body, 0.7, 3, -0.4);
    engine.FrameTime = 0.03f;
    // 400 steps with a frame time of 0.03 make 12 seconds for the fall and the settling.
    for (int32_t frame = 0; frame < 400; ++frame)
        engine.StepPhysics();
    const dReal* p = dBodyGetPosition(body);
    float ground = 0;
    // The ground is read where the ball ended up, not where it was dropped. The call also fails if
    // the ball has rolled off the grid.
    ASSERT_TRUE(hills->GetHeight(ground, float(p[0]), float(p[2])));
    // Resting on a gently sloped surface: the centre half a radius (and a little) above it.
    EXPECT_NEAR(float(p[1]) - ground, 0.5f, 0.06f);
    EXPECT_LT(std::fabs(float(dBodyGetLinearVel(body)[1])), 0.05f);
    // The test created the sphere and its body itself, so it destroys them before the engine and
    // its world go.
    dGeomDestroy(sphere);
    dBodyDestroy(body);
}

} // namespace
} // namespace scene::testing
