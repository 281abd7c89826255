// Shapes of the mesh kit: bodies turned on a lathe from a profile curve, profiles swept
// around an outline (board frames), outlines extruded with bevelled edges (the knights'
// heads, crosses, battlements), bevelled boxes, and flat caps. Every shape is a closed
// surface (apart from a sweep's open ends, which callers cap), with normals that point out
// and texture coordinates: cylindrical on lathes, along the outline and the profile on
// sweeps, planar on caps.
#pragma once

#include "mesh_kit.h"

#include <vector>

namespace assets {

// A point of a profile: r is the distance from the axis (lathe) or the offset outward from
// the outline (sweep), y the height. At a hard point the surface folds: the faces on
// either side keep their own normals.
struct ProfilePoint {
    float r = 0;
    float y = 0;
    bool hard = false;
};
using Profile = std::vector<ProfilePoint>;

struct Point2 {
    float x = 0, y = 0;
};
using Outline = std::vector<Point2>;

// Appends points along a circular arc around (cr, cy) from angle a0 to a1 (radians, 0 along
// +r, counter-clockwise towards +y), `steps` pieces, the first point included.
void AddArc(Profile& profile, float cr, float cy, float radius, float a0, float a1, int steps);

// Turns the profile about the y axis. A profile walks from the bottom to the top with the
// body on its left (bottom centre first, r = 0 at both ends closes the body). Faceted
// bodies have flat sides between the segments. The texture goes uRepeats times around and
// once per vUnit along the profile.
struct LatheOptions {
    int segments = 32;
    bool faceted = false;
    float uRepeats = 2;
    float vUnit = 1;
    float startAngle = 0; // radians; where the first segment (and a faceted body's first corner) lies
};
MeshBuilder Lathe(const Profile& profile, const LatheOptions& options);

// Sweeps the profile around the closed outline (x-z plane): a profile point (r, y) lies r
// outward from the outline at height y. The profile walks with the body on its left, as for
// a lathe; corners turning more than hardAngle degrees are folds. The ends stay open.
MeshBuilder SweepAround(const Outline& outline, const Profile& profile, float uvUnit, float hardAngle = 35);

// Extrudes the closed outline (x-y plane, any orientation) along z from -depth / 2 to
// depth / 2, every rim bevelled by `bevel` inward (0 for sharp rims).
MeshBuilder Extrude(const Outline& outline, float depth, float bevel, float uvUnit, float hardAngle = 35);

// A box centred on the origin whose edges are bevelled by `bevel`.
MeshBuilder BevelledBox(const d3d::D3DXVECTOR3& size, float bevel, float uvUnit);

// A sphere (lathe of a half circle) centred on the origin.
MeshBuilder Ball(float radius, int segments, float uvUnit);

// A flat polygon in the x-z plane at height y facing up (or down), triangulated by ear
// clipping (the outline may be concave), planar texture coordinates.
void AddCap(MeshBuilder& mesh, const Outline& outline, float y, bool up, float uvUnit);

// A rectangle's outline with its corners cut off by `chamfer` (0: plain rectangle), centred
// on the origin, counter-clockwise.
Outline ChamferedRectangle(float width, float depth, float chamfer);

} // namespace assets
