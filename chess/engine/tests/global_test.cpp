/*
 * Pins down the small geometry, arithmetic and record-building helpers by exact values, with most
 * of the cases sitting right on a boundary. Containment tests count the boundary as inside, while
 * overlap tests count mere touching as apart, and code that mixes the two relies on that
 * difference. The tests share no state; where a helper may leave its output alone, the output is
 * filled with recognisable values first.
 */
#include "engine/global.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

// The bound itself fails: a difference of 0.00001 is unequal, 0.000009 is equal. The negative case
// shows that the size of the difference counts, not its sign.
TEST(Vec3Equal, ToleranceIsStrictlyLessThanAHundredThousandth) {
    const D3DXVECTOR3 origin(0, 0, 0);
    EXPECT_FALSE(Vec3Equal(origin, {0.00001f, 0, 0}));
    EXPECT_TRUE(Vec3Equal(origin, {0, 0.000009f, 0}));
    EXPECT_FALSE(Vec3Equal(origin, {0, 0, -0.00002f}));
    EXPECT_TRUE(Vec2Equal({1, 2}, {1.000001f, 2}));
    EXPECT_FALSE(Vec2Equal({1, 2}, {1, 2.0001f}));
}

TEST(Boxes, BuildersKeepTheirArgumentsAndCombine) {
    const TBoundBox inverted = MakeBox(1, 0, 0, 1, 0, 1); // min x above max x stays that way
    EXPECT_EQ(inverted.Min.x, 1.0f);
    EXPECT_EQ(inverted.Max.x, 0.0f);
    // No x is both at least 1 and at most 0, so an inverted box holds no point, not even its own
    // corners.
    for (const D3DXVECTOR3& p : {D3DXVECTOR3(0.5f, 0.5f, 0.5f), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 0)})
        EXPECT_FALSE(PointInBox(p, inverted));

    const TBoundBox box = MakeBox(-1, 1, -2, 2, 0, 4);
    const TBoundSphere sphere = BoxToSphere(box);
    EXPECT_TRUE(Vec3Equal(sphere.Center, {0, 0, 2}));
    EXPECT_FLOAT_EQ(sphere.Radius, 3.0f); // half of the diagonal (2, 4, 4)

    // Takes the lower minimum and the higher maximum per axis: on y, -2 and -3 give -3, and 2 and
    // 0 give 2.
    const TBoundBox both = BoxUnion(box, MakeBox(0, 5, -3, 0, 1, 2));
    EXPECT_TRUE(Vec3Equal(both.Min, {-1, -3, 0}));
    EXPECT_TRUE(Vec3Equal(both.Max, {5, 2, 4}));

    D3DXVECTOR3 min(0, 0, 0), max(1, 1, 1);
    // Changes both corners in place. The point raises max.x to 2 and lowers min.y to -1; its z of
    // 0.5 lies within the range and moves neither.
    ExtendBox(min, max, {2, -1, 0.5f});
    EXPECT_TRUE(Vec3Equal(min, {0, -1, 0}));
    EXPECT_TRUE(Vec3Equal(max, {2, 1, 1}));
}

// The cylinder is given by the centre of its base, a radius and a height, so base y = 1 and height
// 2 put the top at 3. Outside the mantle, 1 * 1 + 0.1 * 0.1 = 1.01 exceeds the squared radius of
// 1.
TEST(PointTests, IncludeTheirBoundaries) {
    const TBoundBox box = MakeBox(0, 1, 0, 1, 0, 1);
    const TBoundSphere sphere = MakeSphere({0, 0, 0}, 2);
    const TFloatRect rect = MakeRectF(10, 20, 5, 15);
    struct Case {
        const char* name;
        bool actual, expected;
    };
    const Case cases[] = {
        {"box face", PointInBox({1, 0.5f, 0.5f}, box), true},
        {"box corner", PointInBox({0, 0, 0}, box), true},
        {"beyond the box", PointInBox({1.001f, 0.5f, 0.5f}, box), false},
        {"on the sphere", PointInSphere({0, 2, 0}, sphere), true},
        {"outside the sphere", PointInSphere({0, 2.001f, 0}, sphere), false},
        {"exact distance", PointsWithinDistance({1, 1, 1}, {1, 1, 4}, 3), true},
        {"beyond the distance", PointsWithinDistance({1, 1, 1}, {1, 1, 4.01f}, 3), false},
        {"cylinder top", PointInCylinder({0, 3, 0}, {0, 1, 0}, 1, 2), true},
        {"cylinder mantle", PointInCylinder({0, 2, 1}, {0, 1, 0}, 1, 2), true},
        {"below the cylinder", PointInCylinder({0, 0.99f, 0}, {0, 1, 0}, 1, 2), false},
        {"outside the mantle", PointInCylinder({1, 2, 0.1f}, {0, 1, 0}, 1, 2), false},
        {"rectangle edge", PointInRectF(20, 5, rect), true},
        {"beside the rectangle", PointInRectF(9.99f, 10, rect), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The triangle lies in the plane y = 0 and its hypotenuse is x + z = 4. The point (2, 0, 2) sums
// to 4 and is inside, (3, 0, 3) sums to 6 and is not.
TEST(PointInTriangle, CountsEdgesAsInside) {
    const D3DXVECTOR3 a(0, 0, 0), b(4, 0, 0), c(0, 0, 4);
    EXPECT_TRUE(PointInTriangle({1, 0, 1}, a, b, c));
    EXPECT_TRUE(PointInTriangle({2, 0, 0}, a, b, c)); // on an edge
    EXPECT_TRUE(PointInTriangle({2, 0, 2}, a, b, c)); // on the hypotenuse
    EXPECT_FALSE(PointInTriangle({3, 0, 3}, a, b, c));
    EXPECT_FALSE(PointInTriangle({-0.1f, 0, 1}, a, b, c));
    EXPECT_TRUE(SameSide({5, 0, 0}, {1, 0, 1}, a, b)) << "a point on the line is on both sides";
}

TEST(Overlaps, ExcludeTouching) {
    const TBoundBox unit = MakeBox(0, 1, 0, 1, 0, 1);
    EXPECT_TRUE(BoxesOverlap(unit, MakeBox(0.5f, 2, 0.5f, 2, 0.5f, 2)));
    EXPECT_FALSE(BoxesOverlap(unit, MakeBox(1, 2, 0, 1, 0, 1))) << "sharing a face";
    EXPECT_FALSE(BoxesOverlap(unit, MakeBox(0, 1, 0, 1, 2, 3)));

    EXPECT_TRUE(BoxIntersectsSphere(unit, MakeSphere({0.5f, 0.5f, 0.5f}, 0.1f))) << "centre inside";
    // The sphere's centre is 1 away from the face x = 1, so a radius of 1.01 overlaps and a radius
    // of 1 only touches.
    EXPECT_TRUE(BoxIntersectsSphere(unit, MakeSphere({2, 0.5f, 0.5f}, 1.01f)));
    EXPECT_FALSE(BoxIntersectsSphere(unit, MakeSphere({2, 0.5f, 0.5f}, 1))) << "touching a face";
    // The nearest edge is at (1, 1), sqrt(1 + 1) = 1.414 away, just more than the radius.
    EXPECT_FALSE(BoxIntersectsSphere(unit, MakeSphere({2, 2, 0.5f}, 1.4f))) << "near the edge, not reaching";
}

TEST(BoxInFrontOfPlane, TestsOnlyTheMinAndMaxCorners) {
    const D3DXPLANE plane(1, -1, 0, 0); // in front where x > y
    // Min gives 1 - 0 = 1 and Max gives 2 - 1 = 1, both in front. In the next box Min gives 0 -
    // 0.5 and Max gives 1 - 2, both behind, although its corner (1, 0.5) is in front; that corner
    // is not looked at.
    EXPECT_TRUE(BoxInFrontOfPlane(MakeBox(1, 2, 0, 1, 0, 1), plane));
    // The corner (1, 0) is in front, but Min (0, 0) is on the plane... so true; move it behind.
    EXPECT_FALSE(BoxInFrontOfPlane(MakeBox(0, 1, 0.5f, 2, 0, 1), plane))
        << "crosses the plane with both tested corners behind";
}

TEST(IntersectRectF, OverlapInThousandthsAndUnchangedResultOtherwise) {
    // None of the cases can produce these values, so finding them in the result afterwards proves
    // that a failed call wrote nothing.
    const TFloatRect sentinel = MakeRectF(-7, -6, -5, -4);
    struct Case {
        const char* name;
        TFloatRect a, b;
        bool overlaps;
        TFloatRect expected;
    };
    // Edges are rounded to thousandths before they are compared: 9.9996 becomes 10.000, which
    // leaves no width against an edge at 10, and 0.0004 becomes 0.
    const Case cases[] = {
        {"overlap", MakeRectF(0, 10, 0, 10), MakeRectF(5, 15, 2, 8), true, MakeRectF(5, 10, 2, 8)},
        {"shared edge", MakeRectF(0, 10, 0, 10), MakeRectF(10, 20, 0, 10), false, sentinel},
        {"thinner than half a thousandth", MakeRectF(0, 10, 0, 10), MakeRectF(9.9996f, 20, 0, 10), false,
         sentinel},
        {"apart", MakeRectF(0, 1, 0, 1), MakeRectF(2, 3, 2, 3), false, sentinel},
        {"rounded to thousandths", MakeRectF(0.0004f, 1, 0, 1), MakeRectF(0, 1.2344f, 0, 1), true,
         MakeRectF(0, 1, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFloatRect r = sentinel;
        EXPECT_EQ(IntersectRectF(c.a, c.b, r), c.overlaps);
        EXPECT_FLOAT_EQ(r.MinX, c.expected.MinX);
        EXPECT_FLOAT_EQ(r.MaxX, c.expected.MaxX);
        EXPECT_FLOAT_EQ(r.MinY, c.expected.MinY);
        EXPECT_FLOAT_EQ(r.MaxY, c.expected.MaxY);
    }
    TFloatRect r;
    // An edge of 3e6 is 3,000,000,000 thousandths, more than a signed 32-bit integer can hold, and
    // the call throws instead of wrapping.
    EXPECT_THROW(IntersectRectF(MakeRectF(0, 3e6f, 0, 1), MakeRectF(0, 1, 0, 1), r), std::range_error);
}

TEST(Arithmetic, ComponentWiseHelpersPlanesAndMatrices) {
    EXPECT_TRUE(Vec3Equal(Vec3Min({1, 5, -2}, {3, 4, -2}), {1, 4, -2}));
    EXPECT_TRUE(Vec3Equal(Vec3Max({1, 5, -2}, {3, 4, -3}), {3, 5, -2}));
    EXPECT_TRUE(Vec3Equal(Vec3Div({1, 6, -2}, {2, 3, 4}), {0.5f, 2, -0.5f}));
    EXPECT_TRUE(Vec3Equal(Vec3Abs({-1, 2, -3}), {1, 2, 3}));
    EXPECT_EQ(MinOf4(3, -1, 2, 0), -1.0f);
    EXPECT_EQ(MaxOf4(3, -1, 2, 7), 7.0f);
    EXPECT_EQ(FloatAsDWord(1.0f), 0x3F800000u);

    // The normal (0, 2, 0) is brought to length 1. Flipping negates the distance along with it, so
    // 3 becomes -3.
    const D3DXPLANE flipped = MakePlane({0, 2, 0}, true, 3);
    EXPECT_EQ(flipped, D3DXPLANE(-0.0f, -1, -0.0f, -3));
    EXPECT_EQ(MakePlane({0, 0, 5}, false, 1), D3DXPLANE(0, 0, 1, 1));

    D3DXMATRIX translation, scale;
    d3d::D3DXMatrixTranslation(&translation, 1, 2, 3);
    d3d::D3DXMatrixScaling(&scale, 2, 2, 2);
    // A direction takes the scale but not the translation, hence (2, 0, 0).
    EXPECT_TRUE(Vec3Equal(Vec3TransformNormal({1, 0, 0}, MatrixMultiply(scale, translation)), {2, 0, 0}));
    D3DXMATRIX m = scale;
    m = MatrixMultiply(m, translation);
    // The left matrix applies first. Scaling and then moving leaves the offset at 1; the other
    // order would scale it to 2.
    EXPECT_EQ(m._41, 1.0f);
    EXPECT_EQ(m._11, 2.0f);
}

TEST(Builders, VertexRecordsAndImageDefinitions) {
    const TScreenVertex v = MakeScreenVertex(1, 2, 0.5f, 1, 0xFF00FF00, 0.25f, 0.75f);
    EXPECT_EQ(v.Rhw, 1.0f);
    EXPECT_EQ(v.Diffuse, 0xFF00FF00u);
    EXPECT_EQ(v.Tv, 0.75f);
    const TVertexNormColTex n = MakeVertexNormColTex(1, 2, 3, {0, 1, 0}, 0x80FFFFFF, 0, 1);
    EXPECT_EQ(n.NY, 1.0f);
    EXPECT_EQ(n.Diffuse, 0x80FFFFFFu);

    // Ten characters longer than the 50 that an image definition keeps of a texture name.
    const std::string sixty(60, 'a');
    const TAnimInfo info = MakeImageDef(sixty, 0x00FF00FF, true, 2, 16, 4, 4, -20);
    EXPECT_EQ(info.TextureName, std::string(50, 'a'));
    EXPECT_EQ(info.Bitmap, nullptr);
    EXPECT_EQ(info.Speed, -20);
    EXPECT_TRUE(info.ColourKeyed);
    // Characters, not bytes: a cut never splits a letter.
    EXPECT_EQ(CutToCharacters("Läufer", 2), "Lä");
    EXPECT_TRUE(SamePos(MakePos(3, 4), TPos{3, 4}));
    EXPECT_FALSE(SamePos(MakePos(3, 4), TPos{4, 3}));
}

} // namespace
} // namespace engine
