// A pen that writes lathe and sweep profiles from the common mouldings: lines, rounds,
// coves, beads and curves.
#pragma once

#include "mesh_shapes.h"

#include <initializer_list>

namespace assets {

// Writes a profile from the bottom up, each call going on from the last point.
class ProfilePen {
public:
    // Starts at the bottom centre and goes out to the rim of the base (a hard edge).
    explicit ProfilePen(float baseRadius);

    float R() const { return profile_.back().r; }
    float Y() const { return profile_.back().y; }

    // A straight line to (r, y); hard makes the end a fold.
    ProfilePen& Line(float r, float y, bool hard = false);
    // Marks the current point as a fold.
    ProfilePen& Fold();
    // A convex quarter round to (r, y): up first, then across (a shoulder).
    ProfilePen& Round(float r, float y, int steps = 6);
    // A concave quarter round to (r, y): across first, then up (a cove).
    ProfilePen& Cove(float r, float y, int steps = 6);
    // A half-round bead standing out `depth` beyond the current radius, `height` high.
    ProfilePen& Bead(float height, float depth, int steps = 6);
    // A smooth curve through the points (Catmull-Rom), ending at the last one.
    ProfilePen& Curve(std::initializer_list<Point2> points, int stepsPerPoint = 4);
    // An arc of the ball around (0, cy) from the current point over the top to the axis.
    ProfilePen& BallTop(float cy, float radius, int steps = 12);
    // Straight in to the axis at the current height (a flat top).
    ProfilePen& FlatTop();

    const Profile& Get() const { return profile_; }

private:
    Profile profile_;
};

} // namespace assets
