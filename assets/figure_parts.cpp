/*
 * Makes the body parts, weapons and ornaments that figures are assembled from, each as a new mesh
 * in its own frame. Round shapes are profiles spun about the y axis, mostly through Turned; flat
 * ones are outlines that Plate gives a thickness. Compound shapes append such pieces with Place.
 * Long weapons are turned to run from the origin along +x.
 */
#include "figure_parts.h"
#include "angles.h"

#include "piece_parts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::figures {

using d3d::D3DXVECTOR3;

namespace {

// Passed to the mesh kit for its texture coordinates, which Figure::AddPart overwrites when the
// part is hung on a joint.
constexpr float UvUnit = 0.1f;

} // namespace

// The limb hangs from the origin down -y, with a round cap beyond each end. Length 0.5 with radii
// 0.1 and 0.08 reaches from y = 0.1 to y = -0.58.
MeshBuilder Limb(float length, float r0, float r1, int segments) {
    Profile profile;
    AddArc(profile, 0, -length, r1, -Pi / 2, 0, 2);
    AddArc(profile, 0, 0, r0, 0, Pi / 2, 2);
    return Lathe(profile, {segments, false, 1, UvUnit, 0});
}

MeshBuilder Ellipsoid(float rx, float ry, float rz, int segments) {
    MeshBuilder ball = Ball(1, segments, UvUnit);
    ball.Transform(Place({0, 0, 0}, {0, 0, 0}, {rx, ry, rz}));
    return ball;
}

MeshBuilder Block(float sx, float sy, float sz, float bevel) {
    // Capping the bevel at 0.3 of the shortest side keeps opposite bevels from meeting: a side of
    // 0.02 allows at most 0.006.
    return BevelledBox(Vec(sx, sy, sz), std::min({bevel, sx * 0.3f, sy * 0.3f, sz * 0.3f}), UvUnit);
}

MeshBuilder Spike(float radius, float height, int segments) {
    // The floor keeps the base from shrinking to a point when the radius is zero.
    return pieces::Cone(std::max(radius, 1e-4f), height, segments, false);
}

MeshBuilder Turned(std::initializer_list<Point2> outline, int segments) {
    // Points on the axis at the first and last heights close the ends with flat caps. The outline
    // must hold at least one point and run from bottom to top.
    Profile profile{{0, outline.begin()->y, true}};
    for (const Point2& p : outline)
        profile.push_back({p.x, p.y, false});
    profile.push_back({0, (outline.end() - 1)->y, true});
    profile[1].hard = profile[profile.size() - 2].hard = true;
    return Lathe(profile, {segments, false, 1, UvUnit, 0});
}

MeshBuilder Horn(float length, float radius, float bend, int pieces) {
    MeshBuilder horn;
    D3DXVECTOR3 at(0, 0, 0);
    float angle = 0;
    const float step = length / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        // The radius falls evenly to zero: with 4 pieces and radius 0.04 they start at 0.04, 0.03,
        // 0.02 and 0.01. Each piece is made longer than its step so that the bent joints overlap.
        const float r0 = radius * (1 - static_cast<float>(i) / static_cast<float>(pieces));
        const float r1 = radius * (1 - static_cast<float>(i + 1) / static_cast<float>(pieces));
        // Each segment is a short tapered limb pointing along its own heading.
        MeshBuilder piece =
            i + 1 == pieces ? Spike(r0, step * 1.15f, 6) : Turned({{r0, 0}, {r1 * 1.05f, step * 1.1f}}, 6);
        horn.Append(piece, Place(at, {0, 0, -angle}));
        at += Vec(std::sin(angle), std::cos(angle), 0) * step;
        // The heading changes after a piece is placed, so the first stands straight up. A bend of
        // 1.2 over 4 pieces gives headings 0, 0.3, 0.6 and 0.9.
        angle += bend / static_cast<float>(pieces);
    }
    return horn;
}

MeshBuilder Plate(const Outline& outline, float thickness) {
    // The bevel is 0.3 of the thickness up to 0.004, so a plate of 0.01 gets 0.003.
    return Extrude(outline, thickness, std::min(thickness * 0.3f, 0.004f), UvUnit, 30);
}

MeshBuilder Sword(float length, float width) {
    MeshBuilder sword = Staff(length * 0.22f, width * 0.22f); // grip
    sword.Append(Block(width * 0.5f, width * 0.5f, width * 2.6f), Place({length * 0.2f, 0, 0}));
    const float blade = length * 0.78f;
    // The quarter turn about x lays the blade's width along z, in line with the guard. Grip and
    // blade take 0.22 and 0.78 of the length, so the tip lies at length.
    sword.Append(Plate({{0, -width / 2},
                        {blade * 0.85f, -width / 2},
                        {blade, 0},
                        {blade * 0.85f, width / 2},
                        {0, width / 2}},
                       width * 0.2f),
                 Place({length * 0.22f, 0, 0}, {Pi / 2, 0, 0}));
    return sword;
}

MeshBuilder AxeHead(float size, bool doubleBlade) {
    const float s = size;
    const Outline blade = {{0, -s * 0.15f},      {s * 0.25f, -s * 0.3f}, {s * 0.6f, -s * 0.6f}, {s * 0.7f, 0},
                           {s * 0.6f, s * 0.6f}, {s * 0.25f, s * 0.3f},  {0, s * 0.15f}};
    // The edge faces -y: down when the haft is held forward.
    MeshBuilder head = Plate(blade, s * 0.1f);
    // This turn takes +x to -y. The second blade gets the opposite turn, and both backs meet at
    // the origin.
    head.Transform(Place({0, 0, 0}, {0, 0, -Pi / 2}));
    if (doubleBlade)
        head.Append(Plate(blade, s * 0.1f), Place({0, 0, 0}, {0, 0, Pi / 2}));
    return head;
}

MeshBuilder Club(float length, float thickness) {
    MeshBuilder club = Turned({{thickness * 0.3f, 0},
                               {thickness * 0.35f, length * 0.3f},
                               {thickness, length * 0.8f},
                               {thickness * 0.8f, length}},
                              7);
    club.Transform(Place({0, 0, 0}, {0, 0, -Pi / 2}));
    return club;
}

MeshBuilder Staff(float length, float radius) {
    MeshBuilder staff = Turned({{radius, 0}, {radius, length}}, 6);
    staff.Transform(Place({0, 0, 0}, {0, 0, -Pi / 2}));
    return staff;
}

MeshBuilder Spear(float length, float radius) {
    MeshBuilder spear = Staff(length, radius);
    MeshBuilder head = Spike(radius * 3.5f, length * 0.16f, 4);
    // The head is added at the end of the haft, so the spear is longer than length.
    spear.Append(head, Place({length, 0, 0}, {0, 0, -Pi / 2}));
    return spear;
}

MeshBuilder RoundShield(float radius, float thickness) {
    MeshBuilder shield = Turned({{radius, 0}, {radius, thickness * 0.5f}, {radius * 0.3f, thickness}}, 12);
    shield.Append(Ellipsoid(radius * 0.22f, thickness * 0.8f, radius * 0.22f, 8), Place({0, thickness, 0}));
    // The disc is built facing +y with its boss on top; the turn makes the boss face +z.
    shield.Transform(Place({0, 0, 0}, {Pi / 2, 0, 0}));
    return shield;
}

MeshBuilder Crown(float radius, float height, int points) {
    MeshBuilder crown =
        Turned({{radius, 0}, {radius * 1.04f, height * 0.45f}, {radius * 0.8f, height * 0.45f}}, 12);
    // The points start at 0.4 of the height, just under the band's top at 0.45, so their bases are
    // sunk in it.
    crown.Append(pieces::Ring(Spike(radius * 0.28f, height * 0.6f, 4), points, radius * 0.92f, height * 0.4f),
                 Place({0, 0, 0}));
    return crown;
}

MeshBuilder Wing(float span, float height, float thickness) {
    // The wing's root is at the origin and its tip at -span in x.
    const Outline outline = {{0, 0},
                             {-span * 0.3f, -height * 0.25f},
                             {-span * 0.65f, -height * 0.35f},
                             {-span, -height * 0.2f},
                             {-span * 0.85f, height * 0.2f},
                             {-span * 0.55f, height * 0.6f},
                             {-span * 0.2f, height},
                             {span * 0.05f, height * 0.5f}};
    return Plate(outline, thickness);
}

} // namespace assets::figures
