// Shapes the figures are put together from, in world units around their own origin: limbs,
// bodies, heads, robes, horns, wings and the weapons and shields they carry. Each is a
// closed surface with outward normals, made with the mesh kit and few enough segments that
// a figure stays within the MD2 loader's 2048 vertices.
#pragma once

#include "mesh_shapes.h"

namespace assets::figures {

// A limb hanging from the origin down to -length, radius r0 at the top and r1 at the
// bottom, both ends rounded.
MeshBuilder Limb(float length, float r0, float r1, int segments = 7);
// An ellipsoid with the three half axes, centred on the origin.
MeshBuilder Ellipsoid(float rx, float ry, float rz, int segments = 10);
// A bevelled box centred on the origin.
MeshBuilder Block(float sx, float sy, float sz, float bevel = 0.004f);
// A cone standing on the origin, its point up (radius 0 gives a point).
MeshBuilder Spike(float radius, float height, int segments = 6);
// A body turned from (radius, height) pairs, bottom to top, closed at both ends.
MeshBuilder Turned(std::initializer_list<Point2> outline, int segments = 10);
// A horn from the origin curling along +y and bending towards +x by `bend` radians at its
// tip, in `pieces` tapered segments.
MeshBuilder Horn(float length, float radius, float bend, int pieces = 4);
// A flat plate of the outline (x-y plane), `thickness` through along z.
MeshBuilder Plate(const Outline& outline, float thickness);

// Weapons, held in a hand at the origin, the grip along x (the blade or head beyond +x).
MeshBuilder Sword(float length, float width);
// An axe's blade (or two, back to back) across a haft running along x through the origin.
MeshBuilder AxeHead(float size, bool doubleBlade);
MeshBuilder Club(float length, float thickness);
MeshBuilder Staff(float length, float radius);
MeshBuilder Spear(float length, float radius);
// A round shield facing +z, centred on the origin.
MeshBuilder RoundShield(float radius, float thickness);
// A crown ring of `points` points standing on the origin.
MeshBuilder Crown(float radius, float height, int points);
// A folded wing: its root at the origin, spreading back (-x) and up (+y), flat in x-y.
MeshBuilder Wing(float span, float height, float thickness);

} // namespace assets::figures
