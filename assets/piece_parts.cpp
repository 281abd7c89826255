/*
 * Builds the shared parts of chess pieces: turned bodies, horse heads, rings, crosses and slits.
 * Most functions assemble simple solids from the mesh kit and return a new MeshBuilder, while
 * CarveSlit reshapes the vertices of a mesh it is given. Sizes are worked out so that joined parts
 * stay within the measures the caller asked for. Wherever a smooth surface is bent after its
 * creation, its normals are computed again.
 */
#include "piece_parts.h"
#include "angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::pieces {

using d3d::D3DXVECTOR3;

namespace {

// Eases from 0 at e0 to 1 at e1, level at both ends and clamped outside. The two edges must
// differ.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

MeshBuilder Turn(const Profile& profile, int segments, bool faceted, float startAngle) {
    return Lathe(profile, {segments, faceted, 2, TextureUnit, startAngle});
}

// Works in the outline's plane, with x forward and thickness along z. The taper comes first so
// that it leaves the mane's width alone, and the turn to -z comes last because mane and eyes are
// placed in outline coordinates.
MeshBuilder CarveHorseHead(const HorseHead& head) {
    const float hardAngle = head.faceted ? 1.0f : 40.0f;
    MeshBuilder body = Extrude(head.side, head.thickness, head.bevel, TextureUnit, hardAngle);
    float front = -1e9f, back = 1e9f;
    for (const Point2& p : head.side) {
        front = std::max(front, p.x);
        back = std::min(back, p.x);
    }
    // Narrower towards the muzzle, as a horse's head is.
    const float middle = (front + back) / 2;
    // Full thickness from the back to the middle, then narrowing: a muzzleTaper of 0.4 leaves 0.6
    // of the thickness at the very front.
    auto taper = [&](float x) { return 1 - head.muzzleTaper * Smooth(middle, front, x); };
    for (MeshVertex& v : body.Vertices())
        v.position.z *= taper(v.position.x);
    // Scaling z leaves the old normals behind; a faceted head keeps those from the extrusion.
    if (!head.faceted)
        body.RecomputeNormals();

    if (head.mane) {
        // A ridge of even width along the back of the neck, thinner than the neck and
        // standing a little proud, from the base up to below the ears.
        float top = -1e9f, bottom = 1e9f;
        for (const Point2& p : head.side) {
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
        }
        Outline neck;
        for (const Point2& p : head.side)
            if (p.x < middle - (front - back) * 0.05f && p.y < top - (top - bottom) * 0.12f)
                neck.push_back(p);
        // A closed strip: along the neck points shifted back by 0.012, then in reverse order
        // shifted forward by 0.03, which makes it 0.042 deep in x.
        Outline mane;
        for (const Point2& p : neck)
            mane.push_back({p.x - 0.012f, p.y});
        for (auto p = neck.rbegin(); p != neck.rend(); ++p)
            mane.push_back({p->x + 0.03f, p->y});
        // A single neck point would give an outline of only two points, which encloses no area.
        if (neck.size() >= 2)
            body.Append(Extrude(mane, head.thickness * 0.45f, head.bevel * 0.3f, TextureUnit, hardAngle),
                        Place({0, 0, 0}));
    }
    if (head.eyes) {
        const float radius = head.thickness * 0.1f;
        // Sinks the eye by 35% of its radius into the tapered side. With thickness 0.2 and no
        // taper the radius is 0.02 and the centre lies at 0.093, so the ball stands 0.013 proud.
        const float side = head.thickness / 2 * taper(head.eye.x) - radius * 0.35f;
        for (float z : {-side, side})
            body.Append(Ball(radius, SmallBallSegments, TextureUnit), Place({head.eye.x, head.eye.y, z}));
    }
    // The outline's forward x looks down -z.
    body.Transform(Place({0, 0, 0}, {0, Pi / 2, 0}));
    return body;
}

MeshBuilder Battlements(int count, float innerRadius, float outerRadius, float y0, float y1, float gap,
                        float startAngle) {
    MeshBuilder ring;
    const float middle = (innerRadius + outerRadius) / 2;
    // Each block gets its share of the middle circle less the gap: 8 blocks at radius 0.2 with gap
    // 0.05 are about 0.157 - 0.05 = 0.107 wide. The gap must stay below that share.
    const float width = 2 * Pi * middle / static_cast<float>(count) - gap;
    const MeshBuilder block = BevelledBox({width, y1 - y0, outerRadius - innerRadius},
                                          std::min(width, y1 - y0) * 0.12f, TextureUnit);
    for (int i = 0; i < count; ++i) {
        // The block's depth runs along z, so at a quarter turn, where it sits on the z axis, it
        // needs no rotation; elsewhere Pi / 2 - a keeps the depth radial.
        const float a = startAngle + 2 * Pi * static_cast<float>(i) / static_cast<float>(count);
        ring.Append(block,
                    Place({middle * std::cos(a), (y0 + y1) / 2, middle * std::sin(a)}, {0, Pi / 2 - a, 0}));
    }
    return ring;
}

// Copies are moved but not turned, unlike the blocks of Battlements, so a part without round
// symmetry keeps facing the same way.
MeshBuilder Ring(const MeshBuilder& part, int count, float ringRadius, float y, float startAngle) {
    MeshBuilder ring;
    for (int i = 0; i < count; ++i) {
        const float a = startAngle + 2 * Pi * static_cast<float>(i) / static_cast<float>(count);
        ring.Append(part, Place({ringRadius * std::cos(a), y, ringRadius * std::sin(a)}));
    }
    return ring;
}

MeshBuilder Cone(float radius, float height, int segments, bool faceted) {
    ProfilePen pen(radius);
    pen.Line(0, height, true);
    // A faceted cone is turned by half a segment, 45 degrees for four sides.
    return Turn(pen.Get(), segments, faceted, faceted ? Pi / static_cast<float>(segments) : 0);
}

MeshBuilder Cross(float y0, float height, float span, float thickness, bool pommels) {
    MeshBuilder cross;
    const float bevel = thickness * 0.2f;
    const float pommel = pommels ? thickness * 0.75f : 0;
    // Leaves room for the ball, whose centre sits 0.6 radii above the stem. With height 0.5 and
    // thickness 0.1 the pommel is 0.075, the stem 0.38, and the ball's top 0.38 + 1.6 * 0.075 =
    // 0.5. The arms are shortened likewise at both ends.
    const float stem = height - 1.6f * pommel;
    cross.Append(BevelledBox({thickness, stem, thickness}, bevel, TextureUnit), Place({0, y0 + stem / 2, 0}));
    const float armY = y0 + stem * 0.66f, armSpan = span - 2 * 1.6f * pommel;
    cross.Append(BevelledBox({armSpan, thickness, thickness}, bevel, TextureUnit), Place({0, armY, 0}));
    if (pommels) {
        const MeshBuilder ball = Ball(pommel, SmallBallSegments, TextureUnit);
        cross.Append(ball, Place({0, y0 + stem + pommel * 0.6f, 0}));
        for (float x : {-1.0f, 1.0f})
            cross.Append(ball, Place({x * (armSpan / 2 + pommel * 0.6f), armY, 0}));
    }
    return cross;
}

// Pushes existing vertices towards the y axis and adds none, so the body needs vertex rows closer
// together than the width for the groove to show. Vertices below fromY stay untouched.
void CarveSlit(MeshBuilder& body, float y, float tilt, float width, float depth, float fromY) {
    // Normal of the groove's plane through (0, y, 0). A positive tilt lowers the groove towards
    // the front: at 45 degrees it lies 0.1 below y where z is -0.1.
    const D3DXVECTOR3 normal(0, std::cos(tilt), -std::sin(tilt));
    for (MeshVertex& v : body.Vertices()) {
        if (v.position.y < fromY)
            continue;
        const float distance = Dot(v.position - Vec(0, y, 0), normal);
        if (std::fabs(distance) >= width / 2)
            continue;
        const float radius = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
        // A vertex on the axis has no direction to move in, and the divisions below would be by
        // zero.
        if (radius <= 0)
            continue;
        // Deepest in the middle of the groove, and only across the front half.
        const float across = 1 - (2 * distance / width) * (2 * distance / width);
        // The ratio is the cosine of the angle from -z: nothing is cut at the sides or behind, and
        // the full depth is reached within about 53 degrees of straight ahead.
        const float front = Smooth(0.0f, 0.6f, -v.position.z / radius);
        // The cap leaves at least 40% of the radius, so a deep slit can't pull a vertex through
        // the axis.
        const float cut = std::min(depth * across * front, radius * 0.6f);
        v.position.x -= v.position.x / radius * cut;
        v.position.z -= v.position.z / radius * cut;
    }
    body.RecomputeNormals();
}

} // namespace assets::pieces
