/*
 * Checks the D3DX math functions against hand-worked matrices, vectors, planes, quaternions and
 * colours. The tests build their inputs, call the function under test and compare through the two
 * ExpectNear overloads; points go through Transform, which applies a matrix as D3D does, with row
 * vectors and a left-handed space. Where a result has no handy closed form, two routes to it are
 * compared instead, such as a quaternion's matrix against a yaw-pitch-roll matrix, or a projected
 * point against its unprojected self. The tests share no state, so they can run in any order.
 */
#include "d3d/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace d3d {
namespace {

// The tolerance is absolute, not relative: it suits values near 1, where float rounding is about
// 1e-7. Longer chains of calculation pass a wider one.
constexpr float kTolerance = 1e-5f;

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = kTolerance) {
    // A mismatch is reported with one-based indices, matching member names such as _41: r = 3, c =
    // 0 prints "element 41". Addition binds tighter than <<, so the sums need no brackets.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "element " << r + 1 << c + 1;
}

// Takes v as a point, with w = 1, so a matrix's translation row applies; the result is divided by
// the transformed w. Projection matrices can therefore be checked directly in normalized device
// coordinates.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

TEST(D3DXMatrix, LookAtLHPutsTheTargetAheadAndPlusZToTheRightWhenLookingDownMinusX) {
    const D3DXVECTOR3 eye(5, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // Hand-worked: z axis (-1,0,0), x axis up x z = (0,0,1), y axis (0,1,0).
    ExpectNear(view, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1));
    // The world origin is 5 units in front of the eye, so it lands on the view's positive z axis.
    ExpectNear(Transform({0, 0, 0}, view), {0, 0, 5});
    ExpectNear(Transform({0, 0, 1}, view), {1, 0, 5});
}

TEST(D3DXMatrix, PerspectiveFovLHMapsNearToDepthZeroAndFarToOne) {
    D3DXMATRIX projection;
    // With a 90 degree field the y scale is cot(45°) = 1, and the aspect of 2 halves it to 0.5 for
    // x. The depth scale is 101 / (101 - 1) = 1.01 and the offset is -1 * 1.01.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
    ExpectNear(projection, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0));
    EXPECT_NEAR(Transform({0, 0, 1}, projection).z, 0.0f, kTolerance);
    // Before the divide z is 101 * 1.01 - 1.01 = 101, and w is the view distance 101, which gives
    // 1.
    EXPECT_NEAR(Transform({0, 0, 101}, projection).z, 1.0f, kTolerance);
    // The top edge of the 90 degree field at distance 10 lands on y = 1.
    EXPECT_NEAR(Transform({0, 10, 10}, projection).y, 1.0f, kTolerance);
}

TEST(D3DXMatrix, OffCenterPerspectiveAndOrthoMatchTheirCentredForms) {
    D3DXMATRIX offCenter, centred;
    // The window from -1 to 1 is 2 wide and 2 high, so it must give the same matrix as the centred
    // form with those sizes.
    D3DXMatrixPerspectiveOffCenterLH(&offCenter, -1, 1, -1, 1, 1, 10);
    D3DXMatrixPerspectiveLH(&centred, 2, 2, 1, 10);
    ExpectNear(offCenter, centred);

    // A window shifted right: its left edge maps to x = -1.
    D3DXMatrixPerspectiveOffCenterLH(&offCenter, 0, 2, -1, 1, 1, 10);
    // Here the x scale is 2 * 1 / (2 - 0) = 1 and the shift per unit of z is -(0 + 2) / (2 - 0) =
    // -1, so x = 0 at z = 1 gives -1.
    EXPECT_NEAR(Transform({0, 0, 1}, offCenter).x, -1.0f, kTolerance);

    D3DXMATRIX ortho;
    D3DXMatrixOrthoLH(&ortho, 4, 2, 0, 10);
    // The volume is 4 wide and 2 high about the origin, so (2, 1) is its upper right corner, and z
    // = 10 is its far plane.
    ExpectNear(Transform({2, 1, 10}, ortho), {1, 1, 1});
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 4, 0, 2, 0, 10);
    ExpectNear(Transform({0, 0, 0}, ortho), {-1, -1, 0});
}

TEST(D3DXMatrix, RotationsTurnClockwiseLookingDownTheAxis) {
    struct Case {
        const char* name;
        // The three axis rotations share this signature, so one loop can run them through a
        // pointer.
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        D3DXVECTOR3 in, out;
    };
    // A positive quarter turn carries y to z, z to x and x to y. A sign error in a matrix would
    // turn the expected 1 into -1.
    const Case cases[] = {
        {"x", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {"y", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {"z", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        c.rotate(&m, D3DX_PI / 2);
        ExpectNear(Transform(c.in, m), c.out);
    }
    D3DXMATRIX axis, y;
    // The axis has length 2 on purpose: the result equals a plain rotation about y only if the
    // function normalizes the axis first.
    const D3DXVECTOR3 up(0, 2, 0);
    D3DXMatrixRotationAxis(&axis, &up, 0.7f);
    D3DXMatrixRotationY(&y, 0.7f);
    ExpectNear(axis, y);
}

TEST(D3DXMatrix, YawPitchRollAppliesRollThenPitchThenYaw) {
    D3DXMATRIX m;
    // The arguments come as yaw, pitch, roll, the reverse of the order in which the rotations act
    // on a point.
    D3DXMatrixRotationYawPitchRoll(&m, D3DX_PI / 2, D3DX_PI / 2, 0);
    // Pitch takes +y to +z, yaw then takes +z to +x; the other order would give +z.
    ExpectNear(Transform({0, 1, 0}, m), {1, 0, 0});
    D3DXMatrixRotationYawPitchRoll(&m, 0, D3DX_PI / 2, D3DX_PI / 2);
    // Roll takes +x to +y, pitch then takes +y to +z.
    ExpectNear(Transform({1, 0, 0}, m), {0, 0, 1});
}

TEST(D3DXQuaternion, YawPitchRollQuaternionGivesTheSameMatrix) {
    // The rows hold yaw, pitch and roll. The first three turn about one axis alone, so a failure
    // there points to that axis; the last two mix all three with differing signs.
    const float angles[][3] = {
        {0.3f, 0, 0}, {0, 0.4f, 0}, {0, 0, 0.5f}, {0.3f, -1.2f, 2.0f}, {-2.5f, 0.7f, -0.9f}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]);
        D3DXMATRIX fromQuaternion, direct;
        D3DXMatrixRotationQuaternion(&fromQuaternion, &q);
        D3DXMatrixRotationYawPitchRoll(&direct, a[0], a[1], a[2]);
        ExpectNear(fromQuaternion, direct);

        D3DXQUATERNION back;
        // The way back is judged by the matrix it gives, not by the quaternion's components,
        // because q and -q stand for the same rotation.
        D3DXQuaternionRotationMatrix(&back, &direct);
        D3DXMatrixRotationQuaternion(&fromQuaternion, &back);
        ExpectNear(fromQuaternion, direct);
    }
}

TEST(D3DXQuaternion, QuarterTurnAboutYAndComposition) {
    // A quaternion holds half the angle: for a quarter turn both sin(45°) and cos(45°) are
    // sqrt(0.5).
    const float h = std::sqrt(0.5f);
    const D3DXQUATERNION q(0, h, 0, h);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    ExpectNear(m, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1));

    // Multiply(q1, q2) is q1's rotation followed by q2's, like the matrix product M1 * M2.
    D3DXQUATERNION pitch, yaw, both;
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0);
    D3DXQuaternionRotationAxis(&pitch, &xAxis, 0.8f);
    D3DXQuaternionRotationAxis(&yaw, &yAxis, -0.3f);
    D3DXQuaternionMultiply(&both, &pitch, &yaw);
    D3DXMATRIX mp, my, mBoth;
    D3DXMatrixRotationQuaternion(&mp, &pitch);
    D3DXMatrixRotationQuaternion(&my, &yaw);
    D3DXMatrixRotationQuaternion(&mBoth, &both);
    ExpectNear(mBoth, mp * my);

    D3DXQUATERNION halfway, identity;
    D3DXQuaternionIdentity(&identity);
    // Half way from no turn to 90 degrees is 45, so the components are the sine and cosine of 22.5
    // degrees, about 0.383 and 0.924.
    D3DXQuaternionSlerp(&halfway, &identity, &q, 0.5f);
    EXPECT_NEAR(halfway.y, std::sin(D3DX_PI / 8), kTolerance);
    EXPECT_NEAR(halfway.w, std::cos(D3DX_PI / 8), kTolerance);
}

TEST(D3DXMatrix, InverseWithDeterminantAndSingularMatrix) {
    D3DXMATRIX scale, translation, inverse, expected, inverseTranslation, inverseScale;
    D3DXMatrixScaling(&scale, 2, 4, 8);
    D3DXMatrixTranslation(&translation, 1, 2, 3);
    const D3DXMATRIX m = scale * translation;
    float determinant = 0;
    // Success is signalled by returning the output pointer; a singular matrix gives null, as
    // checked further down.
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
    // The determinant is the product of the scales, 2 * 4 * 8; the translation adds nothing to it.
    EXPECT_NEAR(determinant, 64.0f, kTolerance);
    D3DXMatrixTranslation(&inverseTranslation, -1, -2, -3);
    D3DXMatrixScaling(&inverseScale, 0.5f, 0.25f, 0.125f);
    // Inverting a product reverses its factors: the translation is undone first, then the scale.
    ExpectNear(inverse, inverseTranslation * inverseScale);

    // The inverse may replace its input.
    D3DXMATRIX inPlace = m;
    D3DXMatrixInverse(&inPlace, nullptr, &inPlace);
    ExpectNear(inPlace, inverse);

    D3DXMATRIX singular;
    // The zero y scale flattens space, so the determinant is 0 and no inverse exists.
    D3DXMatrixScaling(&singular, 1, 0, 1);
    D3DXMATRIX untouched = translation;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &determinant, &singular), nullptr);
    // The variable still held 64 from the earlier call, so reading 0 shows that the determinant is
    // written even on failure, while the output matrix keeps its contents.
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(untouched, translation);
}

TEST(D3DXMatrix, ProductOrderTransposeAndAliasing) {
    D3DXMATRIX scale, translation;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    D3DXMatrixTranslation(&translation, 10, 0, 0);
    // Row vectors: the left factor applies first.
    ExpectNear(Transform({1, 1, 1}, scale * translation), {12, 2, 2});
    // Translating first scales the offset as well: (1 + 10) * 2 = 22, against 1 * 2 + 10 = 12
    // above.
    ExpectNear(Transform({1, 1, 1}, translation * scale), {22, 2, 2});

    D3DXMATRIX m = scale;
    // The output is also the left factor, so writing elements before the inputs have been read
    // would spoil the product.
    D3DXMatrixMultiply(&m, &m, &translation);
    ExpectNear(m, scale * translation);

    D3DXMATRIX transposed;
    D3DXMatrixTranspose(&transposed, &translation);
    EXPECT_EQ(transposed._14, 10.0f);
    EXPECT_EQ(transposed._41, 0.0f);
}

TEST(D3DXMatrix, ReflectNormalizesThePlane) {
    // The second plane, 2y - 2 = 0, is y = 1 with a normal of length 2. Mirroring y = 3 in it must
    // give 1 - 2 = -1, which needs the normal and the distance scaled together.
    const D3DXPLANE floor(0, 1, 0, 0), raised(0, 2, 0, -2);
    D3DXMATRIX m;
    D3DXMatrixReflect(&m, &floor);
    ExpectNear(Transform({1, 2, 3}, m), {1, -2, 3});
    D3DXMatrixReflect(&m, &raised);
    ExpectNear(Transform({1, 3, 0}, m), {1, -1, 0});
}

TEST(D3DXVector, TransformsNormalizeCrossDotLengthLerp) {
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 5, 6, 7);
    const D3DXVECTOR3 v(1, 2, 3);
    D3DXVECTOR3 out;
    // Normals are directions, so the translation row must not move them.
    D3DXVec3TransformNormal(&out, &v, &translation);
    ExpectNear(out, v);

    // A projective matrix: the result is divided by w.
    const D3DXMATRIX doubleW(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    ExpectNear(Transform(v, doubleW), {0.5f, 1, 1.5f});

    const D3DXVECTOR3 zero(0, 0, 0);
    // A zero vector has no direction; the result must stay zero, where a plain division by its
    // length would give NaN.
    D3DXVec3Normalize(&out, &zero);
    ExpectNear(out, zero);
    const D3DXVECTOR3 long_(3, 0, 4);
    D3DXVec3Normalize(&out, &long_);
    ExpectNear(out, {0.6f, 0, 0.8f});
    EXPECT_FLOAT_EQ(D3DXVec3Length(&long_), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&long_), 25.0f);

    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    D3DXVec3Cross(&out, &x, &y);
    ExpectNear(out, {0, 0, 1});
    // The sum is 1 * 3 + 2 * 0 + 3 * 4 = 15.
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &long_), 15.0f);
    D3DXVec3Lerp(&out, &x, &y, 0.25f);
    ExpectNear(out, {0.75f, 0.25f, 0});
}

TEST(D3DXPlane, FromPointsNormalAndLineIntersection) {
    const D3DXVECTOR3 a(0, 0, 0), b(0, 0, 1), c(1, 0, 0);
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, &a, &b, &c);
    // Clockwise seen from above (left-handed): the normal points up.
    EXPECT_EQ(plane, D3DXPLANE(0, 1, 0, 0));

    const D3DXVECTOR3 point(0, 2, 0), normal(0, 1, 0);
    // The plane's last coefficient is minus the dot product of normal and point, here -(2 * 1) =
    // -2.
    D3DXPlaneFromPointNormal(&plane, &point, &normal);
    EXPECT_EQ(plane, D3DXPLANE(0, 1, 0, -2));

    // The line is infinite: the hit may lie beyond the two points.
    const D3DXVECTOR3 from(1, 0, 1), to(1, 1, 1);
    D3DXVECTOR3 hit;
    ASSERT_NE(D3DXPlaneIntersectLine(&hit, &plane, &from, &to), nullptr);
    // Along the line y equals t, and y - 2 = 0 gives t = 2, past the second point at t = 1.
    ExpectNear(hit, {1, 2, 1});
    const D3DXVECTOR3 along(2, 0, 1);
    // This line runs along x, at right angles to the normal, so it is parallel to the plane and
    // has no hit.
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &from, &along), nullptr);
}

TEST(D3DXVector, UnprojectInvertsProjectAndFindsTheNearPlane) {
    D3DXMATRIX view, projection, world;
    const D3DXVECTOR3 eye(0, 3, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 800.0f / 600.0f, 1.0f, 100.0f);
    D3DXMatrixTranslation(&world, 1, 0, 0);
    D3DVIEWPORT9 viewport;
    viewport.Width = 800;
    viewport.Height = 600;

    const D3DXVECTOR3 point(0.5f, 1.5f, 2.0f);
    D3DXVECTOR3 screen, back;
    D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
    D3DXVec3Unproject(&back, &screen, &viewport, &projection, &view, &world);
    // The round trip goes through matrix products, an inverse and two divisions by w, so rounding
    // adds up and a wider tolerance is needed.
    ExpectNear(back, point, 1e-3f);

    // The look-at target projects to the screen centre; the centre at depth 0 lies one
    // unit (the near plane) from the eye toward the target.
    D3DXVec3Project(&screen, &at, &viewport, &projection, &view, nullptr);
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
    const D3DXVECTOR3 centreNear(400, 300, 0);
    // A null world matrix stands for the identity, so the result is in world space and can be
    // compared with the eye position.
    D3DXVec3Unproject(&back, &centreNear, &viewport, &projection, &view, nullptr);
    D3DXVECTOR3 direction = at - eye;
    // Input and output are the same vector, so the length has to be taken before any component is
    // overwritten.
    D3DXVec3Normalize(&direction, &direction);
    ExpectNear(back, eye + direction, 1e-4f);
}

TEST(D3DXColor, PacksAndUnpacksArgbWithClamping) {
    // The bytes run alpha, red, green, blue from the top: 0x80 = 128, 0xFF = 255, 0x40 = 64 and 0.
    const D3DXCOLOR c(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_EQ(D3DCOLOR(c), 0x80FF4000u);
    // Red 1.5 clamps to 255 and green -0.2 to 0. Blue is 0.5 * 255 = 127.5, which must round up to
    // 128 = 0x80; cutting it off would give 0x7F.
    EXPECT_EQ(D3DCOLOR(D3DXCOLOR(1.5f, -0.2f, 0.5f, 1.0f)), 0xFFFF0080u);
}

} // namespace
} // namespace d3d
