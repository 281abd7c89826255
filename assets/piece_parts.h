// Parts the classic piece sets are turned and carved from, in world units (a pawn is about
// 0.5 high): a pen that writes lathe profiles from the common mouldings, the knights'
// carved heads, battlements, crowns and crosses.
#pragma once

#include "profile_pen.h"

namespace assets::pieces {

// Texture scale of the pieces: one repeat of the material's picture per this many units.
constexpr float TextureUnit = 0.3f;
// Segments around the small balls and points (eyes, crown points, pommels): a few pixels
// across in the game's views.
constexpr int SmallBallSegments = 8;

// A turned body from the profile.
MeshBuilder Turn(const Profile& profile, int segments, bool faceted = false, float startAngle = 0);

// Everything about the knight's head that differs from set to set.
struct HorseHead {
    Outline side; // silhouette, x forward (towards -z), y up, world units
    float thickness = 0.12f;
    float bevel = 0.02f;
    float muzzleTaper = 0.35f; // the head narrows this much towards the muzzle
    bool mane = true;          // a ridge along the back of the neck
    bool eyes = true;
    Point2 eye;           // where the eyes sit on the silhouette
    bool faceted = false; // flat facets, no rounding (abstract sets)
};
// The head standing on the origin, looking towards -z.
MeshBuilder CarveHorseHead(const HorseHead& head);

// `count` bevelled blocks on a ring between the radii, from y0 to y1, the first centred at
// startAngle: a rook's battlements or a crown's points.
MeshBuilder Battlements(int count, float innerRadius, float outerRadius, float y0, float y1, float gap,
                        float startAngle = 0);
// `count` copies of the part on the circle of radius `ringRadius` at height y.
MeshBuilder Ring(const MeshBuilder& part, int count, float ringRadius, float y, float startAngle = 0);
// A cone (or, faceted, a pyramid) of the radius standing on the origin.
MeshBuilder Cone(float radius, float height, int segments, bool faceted);
// A cross standing on (0, y0): its arms of the given thickness; arm ends with balls when
// `pommels`.
MeshBuilder Cross(float y0, float height, float span, float thickness, bool pommels = false);
// Carves a groove `width` wide and `depth` deep where the tilted plane through (0, y, 0)
// cuts the body's surface; the plane leans by `tilt` radians about the x axis. Normals are
// made again from the faces.
void CarveSlit(MeshBuilder& body, float y, float tilt, float width, float depth, float fromY);

} // namespace assets::pieces
